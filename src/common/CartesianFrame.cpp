#include "common/CartesianFrame.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "platform/Platform.h"

namespace qv {

namespace {

constexpr double DegToRad = 3.14159265358979 / 180;

}  // namespace

void GetTransfMatrToDescartes(const IndexingStructure& s, Mat3& M) {
  try {
    const double a = s.Lattice(1), b = s.Lattice(2), c = s.Lattice(3);
    const double alpha = s.Lattice(4) * DegToRad, beta = s.Lattice(5) * DegToRad, gamma = s.Lattice(6) * DegToRad;
    const double gammaStar = s.ReciprocalLattice(6) * DegToRad;
    M(1, 1) = a;
    M(2, 1) = 0;
    M(3, 1) = 0;
    M(1, 2) = b * std::cos(gamma);
    M(2, 2) = b * std::sin(gamma);
    M(3, 2) = 0;
    M(1, 3) = c * std::cos(beta);
    M(2, 3) = Div(c * (std::cos(alpha) - std::cos(beta) * std::cos(gamma)), std::sin(gamma));
    M(3, 3) = Div(c * std::sin(alpha) * std::sin(beta) * std::sin(gammaStar), std::sin(gamma));
  } catch (const std::exception& e) {
    ShowError("GetTransfMatrToDescartes", e);
  }
}

void GetDescartesOfRealBaseWithIndexingStructure(const IndexingStructure& s, Mat3& B) {
  try {
    const double a = s.Lattice(1), b = s.Lattice(2), c = s.Lattice(3);
    const double alpha = s.Lattice(4) * DegToRad, beta = s.Lattice(5) * DegToRad, gamma = s.Lattice(6) * DegToRad;
    const double cg = std::cos(gamma), sg = std::sin(gamma);
    B(1, 1) = a;
    B(2, 1) = 0;
    B(3, 1) = 0;
    B(1, 2) = b * cg;
    B(2, 2) = b * sg;
    B(3, 2) = 0;
    B(1, 3) = c * std::cos(beta);
    const double t = c * std::cos(alpha);
    B(2, 3) = t * sg - Div(cg * (B(1, 3) - cg * t), sg);
    const double sum = B(2, 3) * B(2, 3) + B(1, 3) * B(1, 3);
    if (c * c < sum) {
      MsgBox("Illegal value in Descartian decomposition of transformed vectors in "
             "GetDescartesOfRealBaseWithIndexingStructure");
      return;
    }
    B(3, 3) = std::sqrt(c * c - sum);
  } catch (const std::exception& e) {
    ShowError("GetDescartesOfRealBaseWithIndexingStructure", e);
  }
}

void GetVectorProductInDescartes(const Vec3& x, const Vec3& y, Vec3& z) {
  z(1) = x(2) * y(3) - x(3) * y(2);
  z(2) = x(3) * y(1) - x(1) * y(3);
  z(3) = x(1) * y(2) - x(2) * y(1);
}

namespace {

template <class At, class Rhs>
bool RunMatInv13(At&& at, Rhs&& rhs, int n) {
  try {
    if (detail::GaussJordan(at, rhs, n, 1) == detail::GaussJordanResult::Singular) {
      ErrorOccurred = true;
      MsgBox("Singular matrix in the Gauss-Jordan inversion routine", MsgButtons::OK, MsgIcon::Exclamation);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    ShowError("MatInv_GJ13", e);
    return false;
  }
}

}  // namespace

bool MatInv_GJ13(VbArray2<double>& a, int16_t n, VbArray<double>& b) {
  return RunMatInv13([&](int i, int j) -> double& { return a(i, j); }, [&](int i) -> double& { return b(i); }, n);
}

bool MatInv_GJ13(Mat3& a, int16_t n, Vec3& b) {
  return RunMatInv13(
      [&](int i, int j) -> double& {
        if (i < 1 || i > 3 || j < 1 || j > 3) Raise(ErrSubscript);
        return a(i, j);
      },
      [&](int i) -> double& {
        if (i < 1 || i > 3) Raise(ErrSubscript);
        return b(i);
      },
      n);
}

namespace {

void CrossInNative(const IndexingStructure& s, double u1, double v1, double w1, double u2, double v2, double w2,
                   float& x, float& y, float& z) {
  try {
    Mat3 B;
    GetDescartesOfRealBaseWithIndexingStructure(s, B);
    Vec3 X, Y, Z;
    for (int i = 1; i <= 3; ++i) {
      X(i) = B(i, 1) * u1 + B(i, 2) * v1 + B(i, 3) * w1;
      Y(i) = B(i, 1) * u2 + B(i, 2) * v2 + B(i, 3) * w2;
    }
    GetVectorProductInDescartes(X, Y, Z);
    Mat3 C = B;
    Vec3 rhs;
    rhs(1) = 1;
    rhs(2) = 3;
    rhs(3) = 5;
    MatInv_GJ13(C, 3, rhs);
    x = 0;
    y = 0;
    z = 0;
    for (int k = 1; k <= 3; ++k) {
      x = CSng(x + C(1, k) * Z(k));
      y = CSng(y + C(2, k) * Z(k));
      z = CSng(z + C(3, k) * Z(k));
    }
  } catch (const std::exception& e) {
    ShowError("CrossProductOfRealVectorsInNative", e);
  }
}

}  // namespace

void CrossProductOfRealVectorsInNative(const IndexingStructure& s, float u1, float v1, float w1, float u2, float v2,
                                       float w2, float& x, float& y, float& z) {
  CrossInNative(s, u1, v1, w1, u2, v2, w2, x, y, z);
}

void CrossProductOfRealVectorsInNativeN(const IndexingStructure& s, int16_t u1, int16_t v1, int16_t w1, int16_t u2,
                                        int16_t v2, int16_t w2, float& x, float& y, float& z) {
  CrossInNative(s, u1, v1, w1, u2, v2, w2, x, y, z);
}

}  // namespace qv
