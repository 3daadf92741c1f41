#include "common/IndexingStructure.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "platform/Platform.h"

namespace qv {

void InitIndexingStructure(IndexingStructure& s) {
  s.Name.clear();
  s.BravaisName.clear();
  s.BravaisIndex = -1;
  s.Centering.assign(1, ' ');
  s.Lattice = {};
  s.RhombohedralCellFlag = false;
  s.ChangedFlag = false;
  s.MetricG = {};
  s.InvMetricG = {};
  s.UniqueAxisFlag = false;
  s.CellChoice = 0;
}

std::string CellProblem(const FixedVec<double, 6>& lattice) {
  static const char* const kNames[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (int i = 1; i <= 3; ++i)
    if (!(lattice(i) > 0))
      return std::string("The lattice parameter ") + kNames[i - 1] + " = " + NumText(lattice(i)) +
             " is no length: a, b and c must be above 0 Angstrom.";
  // Beyond these no crystal has its cell, and the metric of the cell (the squares and
  // products of the edges) would no longer be a number.
  for (int i = 1; i <= 3; ++i)
    if (lattice(i) < kShortestCellEdge || lattice(i) > kLongestCellEdge)
      return std::string("The lattice parameter ") + kNames[i - 1] + " = " + NumText(lattice(i)) +
             " Angstrom is no edge of a unit cell: a, b and c lie between " + NumText(kShortestCellEdge) + " and " +
             NumText(kLongestCellEdge) + " Angstrom.";
  for (int i = 4; i <= 6; ++i)
    if (!(lattice(i) > 0 && lattice(i) < 180))
      return std::string("The cell angle ") + kNames[i - 1] + " = " + NumText(lattice(i)) +
             " degrees is refused: alpha, beta and gamma must lie above 0 and below 180 degrees.";
  constexpr double kDegree = 3.14159265358979 / 180;
  const double ca = std::cos(lattice(4) * kDegree), cb = std::cos(lattice(5) * kDegree),
               cg = std::cos(lattice(6) * kDegree);
  // The squared volume of the cell of unit edges.
  const double v2 = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  if (!(v2 > 1e-6))
    return "The cell angles alpha = " + NumText(lattice(4)) + ", beta = " + NumText(lattice(5)) + ", gamma = " +
           NumText(lattice(6)) +
           " degrees close no unit cell: each must be smaller than the sum of the other two, and the three "
           "together below 360 degrees.";
  return {};
}

void MetricFromCell(double a, double b, double c, double alpha, double beta, double gamma, Mat3& G, Mat3& inverse) {
  constexpr double kDegree = 3.14159265358979 / 180;
  G(1, 1) = a * a;
  G(2, 2) = b * b;
  G(3, 3) = c * c;
  G(1, 2) = G(2, 1) = a * b * std::cos(gamma * kDegree);
  G(1, 3) = G(3, 1) = a * c * std::cos(beta * kDegree);
  G(2, 3) = G(3, 2) = b * c * std::cos(alpha * kDegree);
  double work[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) work[i][j] = G(i + 1, j + 1);
  double rhs[3] = {1, 3, 5};
  MatInv_GJ(work, 3, rhs);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inverse(i + 1, j + 1) = work[i][j];
}

void CalcMetricMatrixSingle(IndexingStructure& s) {
  try {
    for (int i = 1; i <= 6; ++i) {
      if (!(s.Lattice(i) > 0.0)) {
        MsgBox("Invalid structure file");
        ErrorOccurred = true;
        return;
      }
    }
    MetricFromCell(s.Lattice(1), s.Lattice(2), s.Lattice(3), s.Lattice(4), s.Lattice(5), s.Lattice(6), s.MetricG,
                   s.InvMetricG);
    DecodeReciprocalCell(s);
  } catch (const std::exception& e) {
    ShowError("CalcMetricMatrixSingle", e);
  }
}

void DecodeReciprocalCell(IndexingStructure& s) {
  try {
    const Mat3& M = s.InvMetricG;
    double star[4] = {};
    for (int i = 1; i <= 3; ++i) {
      if (!(M(i, i) > 0.0)) {
        const std::string element = "M(" + std::to_string(i) + "," + std::to_string(i) + ")=";
        MsgBox("Error: Diagonal element of Inverse Metric Matrix is non-positive: " + element + NumText(M(i, i)));
        return;
      }
      star[i] = std::sqrt(M(i, i));
      s.ReciprocalLattice(i) = star[i];
    }
    s.ReciprocalLattice(6) = GetAngRadFromcosAng(M(1, 2) / (star[1] * star[2])) * 180 / 3.14159265358979;
    s.ReciprocalLattice(5) = GetAngRadFromcosAng(M(1, 3) / (star[1] * star[3])) * 180 / 3.14159265358979;
    s.ReciprocalLattice(4) = GetAngRadFromcosAng(M(2, 3) / (star[2] * star[3])) * 180 / 3.14159265358979;
  } catch (const std::exception& e) {
    ShowError("DecodeReciprocalCell", e);
  }
}

double GetAngRadFromcosAng(double x) {
  try {
    if (std::fabs(std::fabs(x) - 1) > 0.00001) return std::atan(-x / Sqr(1 - x * x)) + 2 * std::atan(1.0);
    return x > 0 ? 0.0 : 3.14159265358979;
  } catch (const std::exception& e) {
    ShowError("GetAngRadFromcosAng", e);
    return 0.0;
  }
}

}  // namespace qv
