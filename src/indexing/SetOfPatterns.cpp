#include "indexing/SetOfPatterns.h"

#include <algorithm>
#include <cmath>

#include "common/CartesianFrame.h"
#include "common/CommonState.h"
#include "common/Hexagonal.h"
#include "common/IndexVectors.h"
#include "common/IndexingStructure.h"
#include "common/MetricTensor.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "indexing/SpotIndexing.h"
#include "platform/Platform.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr const char* kCrLf = "\r\n";

std::string I(long v) { return std::to_string(v); }
std::string Fmt(double x) { return FormatNumber(x, "###0.0"); }

std::string ZoneAxisText(const std::array<int16_t, 3>& z, const char* open) {
  std::string t = std::string(open) + I(z[0]) + " " + I(z[1]) + " " + I(z[2]) + "]";
  if (IsFourIndexModel(CurrentIndexingStructure)) {
    int16_t U = 0, V = 0, T = 0, W = 0;
    FourFromThree(z[0], z[1], z[2], U, V, T, W);
    t += " = [" + I(U) + " " + I(V) + " " + I(T) + " " + I(W) + "]";
  }
  return t;
}

std::string ModelHead() {
  const IndexingStructure& s = CurrentIndexingStructure;
  std::string t = s.Name + "  : " + s.BravaisName + "       Centering : " + s.Centering;
  if (s.BravaisIndex == 4) t += s.RhombohedralCellFlag ? "   Rhombohedral Unit Cell" : "   Hexagonal Unit Cell";
  return t;
}

void EnsureDocument() {
  if (NDocuments < 1) {
    LoadNewDoc();
    if (NDocuments >= 1) DocumentWindows().ShowDocument(NDocuments);
  }
}

}  // namespace

void EmptySet() {
  SETCount = 0;
  SETMembers.ReDim(1, 1);
}

int16_t CommitSetMember(SetEntry m) {
  if (SETCount < 1) {
    SETCount = 1;
    SETMembers.ReDim(1, 1);
    SETMembers(1) = std::move(m);
    return 1;
  }
  for (int a = 1; a <= SETCount; ++a)
    if (SETMembers(a).PhotoNo == m.PhotoNo) {
      SETMembers(a) = std::move(m);
      return a;
    }
  ++SETCount;
  SETMembers.ReDimPreserve(SETCount);
  SETMembers(SETCount) = std::move(m);
  return SETCount;
}

void DeleteSetMember(int16_t s) {
  if (s < 1 || s > SETCount) return;
  SETMembers(s) = SETMembers(SETCount);
  --SETCount;
  if (SETCount > 0) SETMembers.ReDimPreserve(SETCount);
  else SETMembers.ReDim(1, 1);
}

SetPairSolution& SETPairSolutions(int16_t i, int16_t j) {
  return SETPairSolutionTable.at(static_cast<size_t>(i)).at(static_cast<size_t>(j));
}

// ---------------------------------------------------------------------------------------
// The report

namespace {

void ReportSingleSolution(int16_t n) {
  const SetEntry& m = SETMembers(n);
  ReportText(std::string(kCrLf) + "*** Single solution : " + m.PhotoNo + "     Model : " + ModelHead());
  for (int s = 1; s <= m.NSolutions; ++s)
    ReportText(std::string(kCrLf) + "    " + I(s) + ":  " + m.SolutionText[static_cast<size_t>(s - 1)]);
  ReportText(std::string(kCrLf) + "*** End of Single solution : " + m.PhotoNo + kCrLf);
}

void ReportTriple(int16_t i, int16_t j, int16_t k, int16_t ki, int16_t kj, int16_t kk, int16_t nTriple) {
  const SetPairSolution& ij = SETPairSolutions(i, j);
  const SetPairSolution& jk = SETPairSolutions(j, k);
  const SetPairSolution& ik = SETPairSolutions(i, k);
  if (ij.PhotoNo2 != jk.PhotoNo1) {
    MsgBox("Unexpected data in ReportTriple. PhotoNo : " + ij.PhotoNo2 + " <> " + jk.PhotoNo1);
    return;
  }
  const auto zi = SETMembers(i).Zone[static_cast<size_t>(ij.Solution1[static_cast<size_t>(ki - 1)] - 1)];
  const auto zj = SETMembers(j).Zone[static_cast<size_t>(jk.Solution1[static_cast<size_t>(kj - 1)] - 1)];
  const auto zk = SETMembers(k).Zone[static_cast<size_t>(ik.Solution2[static_cast<size_t>(kk - 1)] - 1)];
  const std::string pad = IsFourIndexModel(CurrentIndexingStructure) ? std::string(19, ' ') : std::string();
  const std::string b13(13, ' ');
  ReportText(std::string(kCrLf) + "####### Triplet solution  " + I(nTriple) + b13 + ij.PhotoNo2 + ZoneAxisText(zj, " : [") +
             b13 + ik.PhotoNo2 + ZoneAxisText(zk, " : [") + "  ki=" + I(ki) + "  kj=" + I(kj) + "  kk=" + I(kk));
  ReportText(std::string(kCrLf) + std::string(8, ' ') + ij.PhotoNo1 + ZoneAxisText(zi, " : [") + pad +
             std::string(22, ' ') + "Expij=" + Fmt(ij.ExperimentalAngle) + std::string(19, ' ') + "Expjk=" +
             Fmt(jk.ExperimentalAngle) + kCrLf + std::string(19, ' ') + pad + std::string(45, ' ') + "Compij=" +
             Fmt(ij.CalculatedAngle[static_cast<size_t>(ki - 1)]) + std::string(15, ' ') + "Compjk=" +
             Fmt(jk.CalculatedAngle[static_cast<size_t>(kj - 1)]));
  ReportText(std::string(kCrLf) + std::string(8, ' ') + ij.PhotoNo2 + " : [" + I(zj[0]) + " " + I(zj[1]) + " " +
             I(zj[2]) + "]" + pad + std::string(65, ' ') + "Expik=" + Fmt(ik.ExperimentalAngle) + kCrLf +
             std::string(16, ' ') + pad + std::string(76, ' ') + "Compik=" +
             Fmt(ik.CalculatedAngle[static_cast<size_t>(kk - 1)]));
  ReportText(std::string(kCrLf) + "####### End of Triplet solution" + kCrLf);
}

}  // namespace

void ShowSetResults() {
  if (SETCount < 1) {
    MsgBox(std::string("SET is empty") + kCrLf + "Please add solved patterns to the SET first!");
    return;
  }
  for (int n = 1; n <= SETCount; ++n) {
    EnsureDocument();
    ReportSingleSolution(n);
  }
  if (SETCount < 2) return;
  const IndexingStructure& s = CurrentIndexingStructure;
  SETPairSolutionTable.assign(static_cast<size_t>(SETCount) + 1,
                              std::vector<SetPairSolution>(static_cast<size_t>(SETCount) + 1));
  for (int16_t i = 1; i < SETCount; ++i) {
    const SetEntry& a = SETMembers(i);
    if (a.ModelName != s.Name) {
      MsgBox("Contradiction: Pattern " + a.PhotoNo + " was solved with model=" + a.ModelName + kCrLf +
             "while CurrentIndexingStructure is " + s.Name);
      continue;
    }
    for (int j = static_cast<int16_t>(i + 1); j <= SETCount; ++j) {
      const SetEntry& b = SETMembers(j);
      SetPairSolution& p = SETPairSolutions(i, j);
      p = SetPairSolution{};
      p.PhotoNo1 = a.PhotoNo;
      p.PhotoNo2 = b.PhotoNo;
      // The member's own values, as it was added.
      p.ZoneAngleTolerance = a.ZoneAngleTolerance;
      p.MaxZoneIndex = a.MaxZoneIndex;
      if (b.ModelName != a.ModelName) {
        MsgBox("Contradiction: Pattern " + a.PhotoNo + " was solved with model=" + a.ModelName + kCrLf +
               "while pattern " + b.PhotoNo + " was solved with model " + b.ModelName);
        continue;
      }
      p.ModelName = a.ModelName;
      const double e = TiltDifferenceDegrees(a.GoniometerTilt, a.HolderTilt, b.GoniometerTilt, b.HolderTilt);
      p.ExperimentalAngle = static_cast<float>(e);
      ReportText(std::string(kCrLf) + "$$$ Pair solution:   Experimental angle between patterns " + a.PhotoNo +
                 "   and  " + b.PhotoNo + " = " + Fmt(e) + " [degrees]" + "      Zone angle tolerance = " +
                 Fmt(p.ZoneAngleTolerance) + " [degrees]");
      for (int ki = 1; ki <= a.NSolutions; ++ki) {
        const auto& zi = a.Zone[static_cast<size_t>(ki - 1)];
        for (int kj = 1; kj <= b.NSolutions; ++kj) {
          const auto& zj = b.Zone[static_cast<size_t>(kj - 1)];
          if (zi == zj) continue;
          const double A = AngleFromSingleMetricG(s, zi[0], zi[1], zi[2], zj[0], zj[1], zj[2]) * 180 / kPi;
          if (!(static_cast<float>(std::fabs(A - e)) < p.ZoneAngleTolerance)) continue;
          ++p.NP;
          p.Solution1.push_back(ki);
          p.Solution2.push_back(kj);
          p.CalculatedAngle.push_back(static_cast<float>(A));
          ReportText(std::string(kCrLf) + "    NP=" + I(p.NP) + " : Calculated angle between zones " +
                     ZoneAxisText(zi, "[ ") + "    and    " + ZoneAxisText(zj, "[ ") + "  =  " + Fmt(A) + " [degrees]");
        }
      }
      if (p.NP == 0)
        ReportText(std::string(kCrLf) + "$$$   No solution was found for pattern-pair " + a.PhotoNo + "   and  " +
                   b.PhotoNo + kCrLf);
      else
        ReportText(std::string(kCrLf) + "$$$   End of section for pattern-pair " + a.PhotoNo + "   and  " + b.PhotoNo +
                   "  Number of solutions found : " + I(p.NP) + kCrLf);
    }
  }
  if (NDocuments >= 1) DocumentWindows().ShowDocument(NDocuments);
  if (SETCount < 3) return;
  int16_t triple = 0;
  for (int16_t i = 1; i < SETCount; ++i)
    for (int j = static_cast<int16_t>(i + 1); j <= SETCount; ++j)
      for (int k = static_cast<int16_t>(j + 1); k <= SETCount; ++k) {
        const auto& ij = SETPairSolutions(i, j);
        const auto& jk = SETPairSolutions(j, k);
        const auto& ik = SETPairSolutions(i, k);
        for (int ki = 1; ki <= ij.NP; ++ki)
          for (int kj = 1; kj <= jk.NP; ++kj)
            for (int kk = 1; kk <= ik.NP; ++kk) {
              const auto u = [](int16_t x) { return static_cast<size_t>(x - 1); };
              if (ij.Solution1[u(ki)] != ik.Solution1[u(kk)]) continue;
              if (ij.Solution2[u(ki)] != jk.Solution1[u(kj)]) continue;
              if (ik.Solution2[u(kk)] != jk.Solution2[u(kj)]) continue;
              ReportTriple(i, j, k, ki, kj, kk, ++triple);
            }
      }
}

// ---------------------------------------------------------------------------------------
// Grain boundaries

int32_t ExactSigma(int16_t x, int16_t y, int16_t z, double angle, int16_t* mOut, int16_t* nOut) {
  const double a = angle * kPi / 180 / 2;
  const long N = long(x) * x + long(y) * y + long(z) * z;
  if (N <= 0) return 0;
  const double ratio = std::tan(a) / std::sqrt(static_cast<double>(N));
  if (!std::isfinite(ratio)) return 0;
  for (int m = 1; m <= 1000; ++m) {
    const double v = m * std::fabs(ratio);
    const double n = std::nearbyint(v);
    if (std::fabs(v - n) < 0.001) {
      if (mOut) *mOut = static_cast<int16_t>(m);
      if (nOut) *nOut = static_cast<int16_t>(n);
      int32_t sigma = static_cast<int32_t>(N * n * n + double(m) * m);
      ReduceToOdd(sigma);
      return sigma;
    }
  }
  return 0;
}

void NearestCSL(int16_t x, int16_t y, int16_t z, float angle, float& cslAngle, int32_t& sigma) {
  const long N = long(x) * x + long(y) * y + long(z) * z;
  cslAngle = 0;
  sigma = 100000000;
  if (N <= 0 || !std::isfinite(angle)) return;
  const double rootN = std::sqrt(static_cast<double>(N));
  // The rotation angle 2 atan(j / i sqrt(N)) grows with j / i: only the j of a narrow band
  // can lie within 10 degrees (a margin of one on each side; each is tested exactly).
  const double lo = angle - 10 <= 0 ? 0 : std::tan((angle - 10) * kPi / 360) / rootN;
  const double hi = angle + 10 >= 180 ? 1e300 : std::tan((angle + 10) * kPi / 360) / rootN;
  for (int i = 1; i <= 100; ++i) {
    const int j0 = std::max(1, static_cast<int>(std::floor(lo * i)) - 1);
    const int j1 = static_cast<int>(std::min(100.0, std::ceil(hi * i) + 1));
    for (int j = j0; j <= j1; ++j) {
      const float t = static_cast<float>(2 * std::atan(double(j) / i * rootN) * 180 / kPi);
      if (!(std::fabs(t - angle) < 10)) continue;
      int32_t e = static_cast<int32_t>(N * j * j + i * i);
      ReduceToOdd(e);
      if (e < sigma) {
        sigma = e;
        cslAngle = t;
      }
    }
  }
}

void GBReset() {
  GBGrainCount = 0;
  if (!(GBAngleTolerance > 0)) GBAngleTolerance = 2;
}

void GBAddPair() {
  if (SETCount != 2) {
    MsgBox("Only works if a pair of goniometer settings are solved for the crystal");
    return;
  }
  if (GBGrainCount >= 2) {
    MsgBox(std::string("You have already filled both grains") + kCrLf + "Reset first to fill with new values!");
    return;
  }
  if (SETPairSolutionTable.size() < 3 || SETPairSolutionTable[1].size() < 3 ||
      SETPairSolutions(1, 2).PhotoNo1 != SETMembers(1).PhotoNo || SETPairSolutions(1, 2).PhotoNo2 != SETMembers(2).PhotoNo) {
    MsgBox("First show the SET results of the present pair (menu \"Show SET results\")!");
    return;
  }
  const int16_t g = static_cast<int16_t>(GBGrainCount + 1);
  // The tilts of the members themselves.
  const SetEntry& m1 = SETMembers(1);
  const SetEntry& m2 = SETMembers(2);
  if (g == 2 && (m1.GoniometerTilt != GBGonio1Tilt || m1.HolderTilt != GBGonio1HolderTilt)) {
    MsgBox("Discrepancy: the first grain was solved for different Goniometer settings");
    return;
  }
  const SetPairSolution& p = SETPairSolutions(1, 2);
  GBGrainCount = g;
  GBGrainPhotoNo[static_cast<size_t>(g - 1)] = {m1.PhotoNo, m2.PhotoNo};
  GBGrainNP[static_cast<size_t>(g - 1)] = p.NP;
  if (g == 1) {
    GBGonio1Tilt = m1.GoniometerTilt;
    GBGonio1HolderTilt = m1.HolderTilt;
    GBGonio2Tilt = m2.GoniometerTilt;
    GBGonio2HolderTilt = m2.HolderTilt;
  }
  auto& z1 = g == 1 ? GBZonesGrain1Gonio1 : GBZonesGrain2Gonio1;
  auto& z2 = g == 1 ? GBZonesGrain1Gonio2 : GBZonesGrain2Gonio2;
  z1.clear();
  z2.clear();
  for (int16_t q = 0; q < p.NP; ++q) {
    z1.push_back(m1.Zone[static_cast<size_t>(p.Solution1[static_cast<size_t>(q)] - 1)]);
    z2.push_back(m2.Zone[static_cast<size_t>(p.Solution2[static_cast<size_t>(q)] - 1)]);
  }
}

void GBDetermineAngle() {
  if (GBGrainCount != 2) {
    MsgBox("First fill both grains with solution pairs!");
    return;
  }
  const IndexingStructure& s = CurrentIndexingStructure;
  EnsureDocument();
  ReportText(std::string(kCrLf) + "*** Grain Boundary :  Grain1: " + GBGrainPhotoNo[0][0] + " + " + GBGrainPhotoNo[0][1] +
             kCrLf + "                               and  Grain2: " + GBGrainPhotoNo[1][0] + " + " +
             GBGrainPhotoNo[1][1] + kCrLf + "     at Goniometer positions : " + NumText(GBGonio1Tilt) + " ; " +
             NumText(GBGonio1HolderTilt) + " / " + NumText(GBGonio2Tilt) + " ; " + NumText(GBGonio2HolderTilt) + kCrLf +
             "     Solved with Model : " + ModelHead());
  int32_t lowestSigma = 10000000;
  float lowestDiff = 15, bestAngle = 0;
  std::array<int16_t, 3> bestAxis{};
  long accepted = 0;
  for (size_t k = 0; k < GBZonesGrain1Gonio1.size(); ++k)
    for (size_t q = 0; q < GBZonesGrain2Gonio1.size(); ++q) {
      const std::array<const std::array<int16_t, 3>*, 2> g1{&GBZonesGrain1Gonio1[k], &GBZonesGrain1Gonio2[k]};
      const std::array<const std::array<int16_t, 3>*, 2> g2{&GBZonesGrain2Gonio1[q], &GBZonesGrain2Gonio2[q]};
      std::array<float, 2> A{};
      for (size_t t = 0; t < 2; ++t) {
        const auto &a = *g1[t], &b = *g2[t];
        A[t] = static_cast<float>(AngleFromSingleMetricG(s, a[0], a[1], a[2], b[0], b[1], b[2]) * 180 / kPi);
      }
      if (!(std::fabs(A[0] - A[1]) < GBAngleTolerance)) continue;
      ++accepted;
      std::string block = std::string(kCrLf) + "Angle(" + I(accepted) + ") : ";
      for (size_t t = 0; t < 2; ++t) {
        const auto &a = *g1[t], &b = *g2[t];
        const char* gonio = t == 0 ? "Gonio1" : "Gonio2";
        block += std::string(kCrLf) + "    { Grain1 " + gonio + ": [" + I(a[0]) + " " + I(a[1]) + " " + I(a[2]) +
                 "]  /  Grain2 " + gonio + ": [" + I(b[0]) + " " + I(b[1]) + " " + I(b[2]) + "] }  =  " +
                 FormatNumber(A[t], "##0.0");
        float x = 0, y = 0, z = 0;
        CrossProductOfRealVectorsInNativeN(s, a[0], a[1], a[2], b[0], b[1], b[2], x, y, z);
        if (std::fabs(x) < 1e-4f && std::fabs(y) < 1e-4f && std::fabs(z) < 1e-4f) {
          // Parallel zone axes: no rotation axis.
          block += "   parallel zone axes: no rotation axis";
          continue;
        }
        Convert3SinglesToIntegers(x, y, z, 0.001f, 1000);
        const auto X = static_cast<int16_t>(std::lround(x)), Y = static_cast<int16_t>(std::lround(y)),
                   Z = static_cast<int16_t>(std::lround(z));
        int16_t m = 0, n = 0;
        const int32_t sigma = ExactSigma(X, Y, Z, A[t], &m, &n);
        float cslAngle = 0;
        int32_t cslSigma = 0;
        NearestCSL(X, Y, Z, A[t], cslAngle, cslSigma);
        const long N = long(X) * X + long(Y) * Y + long(Z) * Z;
        block += "   around axis : [" + I(X) + " " + I(Y) + " " + I(Z) + "]   =>  CSL Sigma = " +
                 (sigma > 0 ? FormatNumber(sigma, "###############0") : std::string("no CSL"));
        block += std::string(kCrLf) + "                a=" + FormatNumber(A[t] * kPi / 180 / 2, "####0.000") +
                 "      x:" + I(m) + "     y:" + I(n) + "     N:" + I(N);
        block += std::string(kCrLf) + "                Nearest low Sigma CSL around the same axis : Angle = " +
                 FormatNumber(cslAngle, "###0.00") + "    Sigma : " + I(cslSigma);
        if (cslSigma < lowestSigma) {
          const float diff = std::fabs(cslAngle - A[t]);
          if (diff > lowestDiff)
            MsgBox("Contradiction: lowest CSL Sigma (" + I(cslSigma) + ") comes with larger angular difference: ExpDif=" +
                   NumText(diff) + "  than the previous LowestDiff=" + NumText(lowestDiff) + "  that came with CSL : " +
                   I(lowestSigma));
          lowestSigma = cslSigma;
          lowestDiff = diff;
          bestAngle = cslAngle;
          bestAxis = {X, Y, Z};
        }
      }
      ReportText(block);
    }
  ReportText(std::string(kCrLf) + kCrLf + "Number of solution pairs : " + I(accepted) + "      with GBAngleTolerance = " +
             NumText(GBAngleTolerance) + "   and AverageAngleTolerance=0.01" + kCrLf + "    LowestSigma : " +
             I(lowestSigma) + "  For that Sigma, the LowestAngularDifference from measured = " +
             FormatNumber(lowestDiff, "####0.00") + "              Angle = " + FormatNumber(bestAngle, "###0.00") +
             "    around axis: [" + I(bestAxis[0]) + " " + I(bestAxis[1]) + " " + I(bestAxis[2]) + "]" + kCrLf);
  if (NDocuments >= 1) DocumentWindows().ShowDocument(NDocuments);
}

void GBSpecifyTolerance() {
  const auto answer = Plat().InputBox("GBAngleTolerance [degrees] = ", "Specify new value", NumText(GBAngleTolerance));
  if (!answer) return;
  std::string text = *answer;
  ComaToPoint(text);
  // The tolerance is kept as a single: a number it does not hold is refused saying why.
  const auto v = ParseNumber(text);
  const std::string size = SingleRangeFault(text);
  if (!v || !(*v > 0) || !size.empty()) {
    MsgBox("Invalid answer" + (size.empty() ? std::string() : ": " + size) + ". Please specify a number");
    return;
  }
  GBAngleTolerance = static_cast<float>(*v);
}

}  // namespace qv
