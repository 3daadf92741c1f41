#include "common/LinearAlgebra.h"

#include "common/CommonState.h"
#include "common/Messages.h"
#include "platform/Platform.h"

namespace qv {

const char* const SingularMatrixMessage =
    "Singular matrix in the Gauss-Jordan inversion routine\r\n"
    "Most probably caused by on of the following reasons:\r\n"
    "1/ Two Markers are IDENTICAL within the fitting interval\r\n"
    "2/ One Marker does NOT have lines within the fitting interval";

void MultiplyFromRightD(const Vec3& v, const Mat3& M, Vec3& r) {
  for (int a = 1; a <= 3; ++a) {
    double sum = 0.0;
    for (int i = 1; i <= 3; ++i) sum += v(i) * M(a, i);
    r(a) = sum;
  }
}

void MultiplyMatrix(const Mat3& A, const Mat3& B, Mat3& C) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      C(i, j) = 0.0;
      for (int k = 1; k <= 3; ++k) C(i, j) += A(i, k) * B(k, j);
    }
}

float Determinant3x3(const Mat3f& M) {
  const float t1 = (M(3, 3) * M(2, 2) - M(3, 2) * M(2, 3)) * M(1, 1);
  const float t2 = (M(3, 3) * M(2, 1) - M(3, 1) * M(2, 3)) * M(1, 2);
  const float t3 = (M(3, 2) * M(2, 1) - M(3, 1) * M(2, 2)) * M(1, 3);
  const float det = t1 - t2 + t3;
  return det;
}

namespace {

template <class At, class Rhs>
bool RunMatInv(At&& at, Rhs&& rhs, int n) {
  try {
    if (detail::GaussJordan(at, rhs, n, 0) == detail::GaussJordanResult::Singular) {
      ErrorOccurred = true;
      MsgBox(SingularMatrixMessage, MsgButtons::OK, MsgIcon::Exclamation);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("MatInv_GJ", ". #", e);
    return false;
  }
}

}  // namespace

bool MatInv_GJ(VbArray2<double>& a, int16_t n, VbArray<double>& b) {
  if (n < 1) Raise(ErrSubscript);
  return RunMatInv([&](int i, int j) -> double& { return a(i, j); }, [&](int i) -> double& { return b(i); }, n);
}

bool MatInv_GJ(double (&a)[3][3], int16_t n, double (&b)[3]) {
  if (n < 1) Raise(ErrSubscript);
  return RunMatInv(
      [&](int i, int j) -> double& {
        if (n > 3) Raise(ErrSubscript);
        return a[i][j];
      },
      [&](int i) -> double& { return b[i]; }, n);
}

}  // namespace qv
