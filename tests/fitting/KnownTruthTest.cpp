// Whole fits of distributions with a known truth (tools/gen_fit_reference.py): two and three
// phases, Gaussian, Lorentzian and pseudo-Voigt lines, common and per-marker widths, phase
// scales solved at every evaluation; a noisy case against scipy's least squares.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "FitFixture.h"
#include "fitting/FitDriver.h"
#include "fitting/Objective.h"
#include "state/ResultDocuments.h"

namespace qv {
namespace {

using test::FitTest;

using KnownTruthBase = FitTest;

class KnownTruth : public FitTest {
 protected:
  test::TruthCase truth;

  void TearDown() override {
    BKGExistFlag = false;
    NBKGPoints = 0;
    BKGShape.clear();
    FitFirstRunFlag = true;
    KnownTruthBase::TearDown();
  }
  // `start`: the factor between the camera constant the fit starts from and the truth; by
  // default 0.3 % off, lines about a channel away.
  void Load(const std::string& name, double start = 1.003) {
    truth = test::ReadTruth(name);
    ASSERT_EQ(static_cast<long>(truth.y.size()), truth.rdim);
    Calibrate(truth.R * start);
    Distribution(truth.y, truth.s);
    // Gross channels: the background through points clear of the lines.
    if (!truth.bkg.empty()) GrossTarget({60, 80, 110, 200, 290, 375, 455, 620});
    double volume = 50;
    for (const test::TruthPhase& p : truth.phases) AddMarker(p.name, p.lines, volume += 10, 1000);
    FittingStartChan = static_cast<double>(truth.first);
    FittingStopChan = static_cast<double>(truth.last);
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    VaryAmplitudesFlag = false;
    PeakShapeDescription = truth.shape == "G" ? "Gaussian" : truth.shape == "L" ? "Lorentzian" : "Pseudo-Voigt";
    VaryWeigthOfGaussFlag = truth.shape == "V";
    DifferentWidthPerMarkerFlag = truth.perMarker;
    QuantifyContinueFlag = false;
  }
  void Fit() {
    const auto t0 = std::chrono::steady_clock::now();
    PerformPeakFit();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_FALSE(ErrorOccurred);
    ASSERT_TRUE(FitResultsExist);
    EXPECT_FALSE(FitRunningFlag);
  }
  double Width(int16_t p) const {
    const MarkerRecord& m = Markers(p);
    return truth.shape == "L" ? m.WLorentz(m.StrongLine) : m.WGauss(m.StrongLine);
  }
  double seconds = 0;
};

class NoiseFree : public KnownTruth, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoiseFree, RecoversScalesPositionsAndWidths) {
  Load(GetParam());
  Fit();
  for (size_t k = 0; k < truth.phases.size(); ++k) {
    const int16_t p = static_cast<int16_t>(k + 1);
    const test::TruthPhase& t = truth.phases[k];
    SCOPED_TRACE("phase " + t.name);
    EXPECT_NEAR(Markers(p).WilsonWeight, t.scale, 0.005 * t.scale);
    EXPECT_NEAR(Width(p), t.width, 0.02 * t.width);
    const MarkerRecord& m = Markers(p);
    for (long j = 1; j <= m.DIndexMax; ++j) EXPECT_NEAR(m.x0(j), t.lines[size_t(j - 1)].first / truth.R, 0.05);
  }
  if (truth.shape == "V") {
    EXPECT_NEAR(Markers(1).GaussFractionPV(1), truth.eta, 0.02);
  }
  // The fitted curve and its difference over the window.
  EXPECT_NEAR(DifferenceForFitted(200), 0, 0.01 * std::fabs(FitMeasuredArray(200)) + 1e-6);
  EXPECT_DOUBLE_EQ(DifferenceForFitted(200), FitMeasuredArray(200) - FittedDistribution(200));
  EXPECT_LT(seconds, 30.0);  // reported only; the bench keeps the time
}

INSTANTIATE_TEST_SUITE_P(Cases, NoiseFree, ::testing::Values("two_pv_common", "two_g_permarker", "three_l_common"));

TEST_F(KnownTruth, NoisyFitAgreesWithLeastSquares) {
  Load("two_pv_noisy");
  Fit();
  double se = 0;
  const double R = truth.Lsq("R", &se);
  EXPECT_NEAR(R_to_QConst, R, 3 * se);
  const double w = truth.Lsq("w1", &se);
  EXPECT_NEAR(Width(1), w, 3 * se);
  const double eta = truth.Lsq("eta", &se);
  EXPECT_NEAR(Markers(1).GaussFractionPV(1), eta, 3 * se);
  for (int16_t p = 1; p <= 2; ++p) {
    const double s = truth.Lsq("scale" + std::to_string(p), &se);
    EXPECT_NEAR(Markers(p).WilsonWeight, s, 3 * se);
  }
}

TEST_F(KnownTruth, CancelEndsTheFitCleanly) {
  Load("two_pv_common");
  plat.onDoEvents = [this] {
    if (plat.doEventsCalls == 5) UserAbort = true;
  };
  PerformPeakFit();
  plat.onDoEvents = nullptr;
  EXPECT_FALSE(FitRunningFlag);
  EXPECT_FALSE(FitResultsExist);
  EXPECT_FALSE(ShowFitted);
  EXPECT_EQ(plat.statusText, "Operation terminated by User");
  EXPECT_FALSE(plat.cancelPanelVisible);
  UserAbort = false;
}

// Narrow Gaussian lines over a wide window, net and on a polynomial background, started far
// off the camera constant and from the start estimates: trial widths at or below zero score
// as outside, so the simplex does not settle where they would all be replaced by one width;
// the fit reaches the truth and ends as a clean convergence.
struct NarrowCase {
  const char* name;
  double start;
};
class NarrowLines : public KnownTruth, public ::testing::WithParamInterface<NarrowCase> {};

TEST_P(NarrowLines, ReachTheTruthAndEndConverged) {
  Load(GetParam().name, GetParam().start);
  PeakWidth = 5;
  Fit();
  for (int16_t p = 1; p <= 2; ++p) {
    const test::TruthPhase& t = truth.phases[size_t(p - 1)];
    SCOPED_TRACE("phase " + t.name);
    EXPECT_NEAR(Markers(p).WilsonWeight, t.scale, 0.005 * t.scale);
    EXPECT_NEAR(Width(p), t.width, 0.05);
  }
  EXPECT_NEAR(R_to_QConst, truth.R, 1e-4 * truth.R);
  EXPECT_FALSE(AnyLineCollapsedFlag);
  EXPECT_TRUE(FitEndWarning.empty()) << FitEndWarning;
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_LT(SimplexIterations, MaxIterations);
}

INSTANTIATE_TEST_SUITE_P(Cases, NarrowLines,
                         ::testing::Values(NarrowCase{"narrow_net", 1.05}, NarrowCase{"narrow_net", 0.95},
                                           NarrowCase{"narrow_gross", 1.003}, NarrowCase{"narrow_gross", 1.05}));

// A fit that ends where its common width is at or below zero (a continued fit started there,
// stopped by the iteration limit before its first step): the report and the status bar say
// that lines collapsed and that the fit did not converge. With cycles after a collapse
// (FitFirstRunFlag False), no line of either phase would be left for the next one: no
// further cycle is set up, the message names that cause, and the result of the cycle is
// kept and reported.
struct CollapseCase {
  bool firstRunOnly;
  const char* message;  // part of the message box, "" for none
};
class CollapsedEnd : public KnownTruth, public ::testing::WithParamInterface<CollapseCase> {};

TEST_P(CollapsedEnd, IsReportedAndKeptWhenNoCycleCanFollow) {
  Load("narrow_net", 1.0);
  PeakWidth = 5;
  Fit();
  const double scale = Markers(1).WilsonWeight;
  for (int16_t p = 1; p <= 2; ++p)
    for (long j = 1; j <= Markers(p).DIndexMax; ++j) Markers(p).WGauss(j) = -2;
  FitFirstRunFlag = GetParam().firstRunOnly;
  MaxIterations = 0;
  QuantifyContinueFlag = true;
  plat.messages.clear();
  if (*GetParam().message) plat.AnswerMsgBox(MsgResult::OK, GetParam().message);
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_TRUE(FitResultsExist);
  // The model holds the cycle's best point: the lines drawn with the replacement width.
  EXPECT_EQ(Markers(1).WGauss(Markers(1).StrongLine), PeakWidth);
  EXPECT_NE(Markers(1).WilsonWeight, scale);
  EXPECT_EQ(plat.statusText, "Fit ended with collapsed lines: see the report");
  ASSERT_GE(NDocuments, 1);
  const std::string text = DocumentWindows().Text(NDocuments);
  const size_t cycle = text.rfind("Cycle 2   FittingStartChan=");
  ASSERT_NE(cycle, std::string::npos) << text;
  EXPECT_NE(text.find("Perfect convergence has not beeen reached", cycle), std::string::npos) << text.substr(cycle);
  EXPECT_NE(text.find("phase 2 (" + Markers(2).Name + "): 5 line(s)", cycle), std::string::npos)
      << text.substr(cycle);
  EXPECT_EQ(text.find("Singular matrix"), std::string::npos);
  for (const std::string& m : plat.messages) EXPECT_EQ(m.find("Singular matrix"), std::string::npos) << m;
}

INSTANTIATE_TEST_SUITE_P(Cases, CollapsedEnd,
                         ::testing::Values(CollapseCase{true, ""},
                                           CollapseCase{false, "is left to fit, so no further cycle is run"}));

}  // namespace
}  // namespace qv
