// The phase scales of a fit are the non-negative least-squares optimum of each evaluation,
// against scipy (tools/gen_fit_nnls.py): phases whose lines share channels and whose measured
// lines are off their list intensities (texture), where the unconstrained solve has negative
// scales and dropping every such phase at once loses a phase that is there, and where the
// solve must take back a phase it took out on the way. A fit in which no phase is found says
// so. With the background refitted with the lines, the scales are the optimum of the model
// the figure of merit scores (the background moving with them), and fits started off the
// camera constant reach the truth.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FitFixture.h"
#include "fitting/FitDriver.h"
#include "fitting/FitState.h"
#include "fitting/PhaseProfiles.h"
#include "state/ResultDocuments.h"

namespace qv {
namespace {

using test::FitTest;

class NonNegativeScales : public FitTest {
 protected:
  test::TruthCase truth;

  void TearDown() override {
    BKGExistFlag = false;
    NBKGPoints = 0;
    BKGShape.clear();
    NDocuments = 0;
    FitEndWarning.clear();
    FitEndNotes.clear();
    plat.onDoEvents = nullptr;
    FitTest::TearDown();
  }
  // The case as a net target; phase analysis, the camera constant `start` x the truth.
  void Load(const std::string& name, double start = 1.0) {
    truth = test::ReadTruth(name);
    ASSERT_EQ(static_cast<long>(truth.y.size()), truth.rdim);
    Calibrate(truth.R * start);
    Distribution(truth.y, truth.s);
    for (const test::TruthPhase& p : truth.phases) AddMarker(p.name, p.lines, 60, 1000);
    FittingStartChan = static_cast<double>(truth.first);
    FittingStopChan = static_cast<double>(truth.last);
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    VaryAmplitudesFlag = false;
    PeakShapeDescription = truth.shape == "G" ? "Gaussian" : truth.shape == "L" ? "Lorentzian" : "Pseudo-Voigt";
    VaryWeigthOfGaussFlag = false;
  }
  // The lines at their true places and widths, nothing varied: the fit's scales are those
  // of the true profiles.
  void HoldTheProfilesAtTheTruth() {
    for (int16_t p = 1; p <= NMarkers; ++p) {
      MarkerRecord& m = Markers(p);
      for (long j = 1; j <= m.DIndexMax; ++j) {
        m.x0(j) = m.Position(j);
        m.WGauss(j) = m.WLorentz(j) = truth.phases[size_t(p - 1)].width;
        m.GaussFractionPV(j) = truth.eta;
      }
    }
    VaryWidthFlag = false;
    KeepAllPositionsFixedFlag = true;
    QuantifyContinueFlag = true;
  }
  std::string Report() const { return NDocuments >= 1 ? DocumentWindows().Text(NDocuments) : std::string(); }
  // g_j = P_j . (y - sum s P) over the window, on the profiles of the fit's last evaluation.
  std::vector<double> Gains(std::vector<double>* sizes = nullptr) const {
    const PhaseProfileSet& prof = LastPhaseProfiles;
    std::vector<double> g(size_t(NMarkers), 0.0);
    if (sizes) sizes->assign(size_t(NMarkers), 0.0);
    for (long ch = prof.window.first; ch <= prof.window.last; ++ch) {
      double r = FitMeasuredArray(ch);
      for (int16_t p = 1; p <= NMarkers; ++p) r -= Markers(p).WilsonWeight * prof.At(p, ch);
      for (int16_t p = 1; p <= NMarkers; ++p) {
        g[size_t(p - 1)] += prof.At(p, ch) * r;
        if (sizes) (*sizes)[size_t(p - 1)] += std::fabs(prof.At(p, ch) * FitMeasuredArray(ch));
      }
    }
    return g;
  }
};

TEST_F(NonNegativeScales, ThreePhasesSharingChannelsGiveTheLeastSquaresOptimum) {
  Load("nnls_three");
  // The case is one where it matters: the unconstrained solve has negative scales, and the
  // solve that drops them all at once finds phase B absent.
  ASSERT_LT(truth.Expect("free2"), 0);
  ASSERT_EQ(truth.Expect("dropall2"), 0);
  ASSERT_GT(truth.Expect("nnls2"), 0.2);
  HoldTheProfilesAtTheTruth();
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  for (int16_t p = 1; p <= 3; ++p)
    EXPECT_NEAR(Markers(p).WilsonWeight, truth.Expect("nnls" + std::to_string(p)), 1e-6) << "phase " << p;
  // Phase C is not there: amount 0, the others share the whole; the report says it was not
  // found.
  EXPECT_EQ(Markers(3).WilsonWeight, 0);
  EXPECT_EQ(Markers(3).RelativeAmount, 0);
  EXPECT_NEAR(Markers(1).RelativeAmount + Markers(2).RelativeAmount, 1, 1e-6);
  const std::string report = Report();
  EXPECT_NE(report.find(Markers(3).Name + ": not found in the fitting interval (amount 0)"), std::string::npos)
      << report;
  EXPECT_EQ(report.find("Problem: Markers(phase)"), std::string::npos) << report;
  EXPECT_EQ(plat.statusText, "Status");
}

// Four phases whose lines share channels: on the way to the optimum the solve takes phase A
// in, takes it out when phase D joins, and must take it back once phase B is in. A solve
// that never takes a phase back, or that takes a phase in only when it gains more than a
// hundredth of the size of its terms, reports A absent; one that follows the gain with the
// wrong sign finds nothing.
TEST_F(NonNegativeScales, APhaseTakenOutOnTheWayIsTakenBack) {
  Load("nnls_four");
  ASSERT_GT(truth.Expect("nnls1"), 0.1);
  ASSERT_EQ(truth.Expect("noreadmit1"), 0);
  ASSERT_EQ(truth.Expect("coarse1"), 0);
  HoldTheProfilesAtTheTruth();
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  for (int16_t p = 1; p <= 4; ++p)
    EXPECT_NEAR(Markers(p).WilsonWeight, truth.Expect("nnls" + std::to_string(p)), 1e-6) << "phase " << p;
  EXPECT_EQ(Markers(4).WilsonWeight, 0);
  const std::string report = Report();
  EXPECT_EQ(report.find(Markers(1).Name + ": not found"), std::string::npos) << report;
  EXPECT_NE(report.find(Markers(4).Name + ": not found in the fitting interval (amount 0)"), std::string::npos)
      << report;
  EXPECT_EQ(plat.statusText, "Status");
}

// A fit whose widths and camera constant vary ends where no phase left at 0 would lower the
// residual by rising, and every phase kept is solved exactly: the optimality conditions of
// the non-negative least squares, on the profiles of the fit's own last evaluation.
TEST_F(NonNegativeScales, AFitWithItsProfilesVariedEndsAtTheOptimalityConditions) {
  Load("nnls_three", 1.002);
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  std::vector<double> sizes;
  const std::vector<double> g = Gains(&sizes);
  for (int16_t p = 1; p <= 3; ++p) {
    SCOPED_TRACE("phase " + std::to_string(p));
    if (Markers(p).WilsonWeight > 0) EXPECT_NEAR(g[size_t(p - 1)], 0, 1e-5 * sizes[size_t(p - 1)]);
    else EXPECT_LE(g[size_t(p - 1)], 1e-6 * sizes[size_t(p - 1)]);
  }
  EXPECT_GT(Markers(2).WilsonWeight, 0.1);  // phase B is there
}

// A net distribution that holds none of the phases' lines (dips where they lie): every
// scale solves to 0, and the fit says that no phase was found instead of ending as a
// converged fit.
TEST_F(NonNegativeScales, AFitThatFindsNoPhaseSaysSo) {
  Load("nnls_three");
  for (long ch = 1; ch <= Rdim; ++ch) {
    double near = 0;
    for (int16_t p = 1; p <= NMarkers; ++p)
      for (long j = 1; j <= Markers(p).DIndexMax; ++j)
        near = std::max(near, std::exp(-std::pow((ch - Markers(p).Position(j)) / 8.0, 2)));
    FitMeasuredArray(ch) = Net(ch) = 2 - 5 * near;
  }
  HoldTheProfilesAtTheTruth();
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  for (int16_t p = 1; p <= 3; ++p) EXPECT_EQ(Markers(p).WilsonWeight, 0) << "phase " << p;
  EXPECT_EQ(plat.statusText, "No phase was found in the fitting interval: see the report");
  const std::string report = Report();
  EXPECT_NE(report.find("Note: No phase was found in the fitting interval"), std::string::npos) << report;
  for (int16_t p = 1; p <= 3; ++p)
    EXPECT_NE(report.find(Markers(p).Name + ": not found in the fitting interval (amount 0)"), std::string::npos);
}

// The same three pseudo-Voigt phases as a net target (the distribution less its
// background): the scale solve without a background, from a camera constant started
// anywhere within 4 % of the truth, ends at the truth.
class NetOffStart : public NonNegativeScales, public ::testing::WithParamInterface<double> {};

TEST_P(NetOffStart, ReachesTheTruth) {
  Load("three_pv_poly", GetParam());
  ASSERT_EQ(truth.bkg.size(), 3u);
  std::vector<double> net = truth.y;
  for (size_t i = 0; i < net.size(); ++i) {
    const double x = static_cast<double>(i + 1);
    net[i] -= truth.bkg[0] + truth.bkg[1] * x + truth.bkg[2] * x * x;
  }
  Distribution(net, truth.s);
  VaryWeigthOfGaussFlag = true;
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_NEAR(R_to_QConst, truth.R, 1e-6 * truth.R);
  for (size_t k = 0; k < truth.phases.size(); ++k) {
    const int16_t p = static_cast<int16_t>(k + 1);
    SCOPED_TRACE("phase " + truth.phases[k].name);
    EXPECT_NEAR(Markers(p).WilsonWeight, truth.phases[k].scale, 1e-4 * truth.phases[k].scale);
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, NetOffStart, ::testing::Values(0.96, 0.97, 0.98, 0.99, 1.01, 1.02, 1.03, 1.04));

// Noisy data over a polynomial or a spline background, four phases of which the fourth is not
// there (its unconstrained scale is below zero), three background points on lines of A, B, C,
// the background refitted through the points lowered by the lines: the scales are the
// non-negative least-squares optimum of the model the figure of merit scores, in which the
// background moves with the scales (scipy's nnls over each line's profile less the
// background's answer to it), and the background is the refit at those scales.
struct VariedCase {
  const char* name;
  const char* shape;
};
void PrintTo(const VariedCase& c, std::ostream* os) { *os << c.name << " (" << c.shape << ")"; }
class VariedBackgroundScales : public NonNegativeScales, public ::testing::WithParamInterface<VariedCase> {};

TEST_P(VariedBackgroundScales, AreTheLeastSquaresOptimumOfTheScoredModel) {
  Load(GetParam().name);
  ASSERT_EQ(truth.bkgPoints.size(), 13u);
  GrossTarget(truth.bkgPoints);
  BKGShape = GetParam().shape;
  VaryBKGFlag = true;
  HoldTheProfilesAtTheTruth();
  TakeBackgroundPointsOnLinesNote();
  PerformPeakFit();
  EXPECT_EQ(pointsOnLinesNotes, 1);
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  for (int16_t p = 1; p <= 4; ++p) {
    const double expected = truth.Expect("nnls" + std::to_string(p));
    EXPECT_NEAR(Markers(p).WilsonWeight, expected, 1e-6 * truth.Expect("nnls3")) << "phase " << p;
  }
  EXPECT_EQ(Markers(4).WilsonWeight, 0);
  const std::string report = Report();
  EXPECT_NE(report.find(Markers(4).Name + ": not found in the fitting interval (amount 0)"), std::string::npos);
  // The points on lines, judged again at the result.
  EXPECT_NE(report.find("Note: At the result, background point(s) within a line's width of a marker line:"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("point at channel 150: line (2 2 0) of " + Markers(2).Name), std::string::npos) << report;
  // The background of the result: the refit with the lines at those scales.
  if (BKGShape == "Polinomial") {
    for (int k = 0; k <= 2; ++k) {
      const double expected = truth.Expect("bkg" + std::to_string(k));
      EXPECT_NEAR(BKGPolynomialCoefficients(k), expected, 1e-6 * std::fabs(expected)) << "coefficient " << k;
    }
  } else {
    for (long k = 1; k <= NBKGPoints; ++k) {
      const double expected = truth.Expect("bkg" + std::to_string(k - 1));
      EXPECT_NEAR(BKGPointsY(k), expected, 1e-6 * std::fabs(expected)) << "point " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, VariedBackgroundScales,
                         ::testing::Values(VariedCase{"varied_poly", "Polinomial"},
                                           VariedCase{"varied_spline", "Spline"}));

// Low counts over a Normal background (Poisson noise), three phases, three background points
// on lines: the background refitted through the points lowered by the lines is not linear in
// the scales, and the solve relinearises it about the scales it finds. They end at the
// least-squares optimum of the model the figure of merit scores (scipy's least_squares with
// the exact Jacobian of the program's Normal refit, tools/gen_fit_nnls.py) to a millionth,
// with the background the refit at them, and the report says nothing of a solve ended short.
TEST_F(NonNegativeScales, ANormalBackgroundRefittedWithTheLinesGivesTheLeastSquaresOptimum) {
  Load("varied_normal");
  ASSERT_EQ(truth.bkgPoints.size(), 13u);
  GrossTarget(truth.bkgPoints);
  BKGShape = "Normal";
  VaryBKGFlag = true;
  HoldTheProfilesAtTheTruth();
  TakeBackgroundPointsOnLinesNote();
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  for (int16_t p = 1; p <= 3; ++p) {
    const double expected = truth.Expect("opt" + std::to_string(p));
    EXPECT_NEAR(Markers(p).WilsonWeight, expected, 1e-6 * expected) << "phase " << p;
  }
  EXPECT_NEAR(BKGLogCoef2, truth.Expect("bkgcoef2"), 1e-6 * std::fabs(truth.Expect("bkgcoef2")));
  EXPECT_NEAR(BKGLogCoef0, truth.Expect("bkgcoef0"), 1e-6 * std::fabs(truth.Expect("bkgcoef0")));
  EXPECT_EQ(Report().find("relinearisation"), std::string::npos) << Report();
}

// Three pseudo-Voigt phases over a background, 13 background points between the lines, the
// background refitted with the lines at every evaluation, the fit started 3 and 4 % below
// the camera constant: it reaches the truth (a polynomial, or the spline through the
// points, as the background). Started 4 % off with the spline, a solve that dropped the
// phases at trial points ended at once "converged" with every phase 0.
struct OffStart {
  const char* name;
  const char* shape;
  double start;
};
void PrintTo(const OffStart& c, std::ostream* os) { *os << c.name << " (" << c.shape << "), start x " << c.start; }
class VariedBackgroundOffStart : public NonNegativeScales, public ::testing::WithParamInterface<OffStart> {};

TEST_P(VariedBackgroundOffStart, ReachesTheTruth) {
  Load(GetParam().name, GetParam().start);
  ASSERT_EQ(truth.bkgPoints.size(), 13u);
  GrossTarget(truth.bkgPoints);
  BKGShape = GetParam().shape;
  VaryBKGFlag = true;
  VaryWeigthOfGaussFlag = true;
  QuantifyContinueFlag = false;
  TakeBackgroundPointsOnLinesNote();  // the lines start off their places
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  EXPECT_EQ(plat.statusText, "Status");
  // The note before the fit spoke of where the lines started; at the result every point is
  // clear of the lines, and the report says nothing of them.
  EXPECT_EQ(pointsOnLinesNotes, 1);
  EXPECT_EQ(Report().find("background point(s) within a line's width"), std::string::npos) << Report();
  EXPECT_NEAR(R_to_QConst, truth.R, 1e-6 * truth.R);
  for (size_t k = 0; k < truth.phases.size(); ++k) {
    const int16_t p = static_cast<int16_t>(k + 1);
    SCOPED_TRACE("phase " + truth.phases[k].name);
    EXPECT_NEAR(Markers(p).WilsonWeight, truth.phases[k].scale, 1e-4 * truth.phases[k].scale);
  }
}

// Started 3 and 4 % above the camera constant, where the lines start a line's width or more
// off their peaks: a fit that keeps no phase says so and does not end as a converged fit.
TEST_P(VariedBackgroundOffStart, AboveTheTruthNeverEndsConvergedWithEveryPhaseZero) {
  Load(GetParam().name, 2 - GetParam().start);
  GrossTarget(truth.bkgPoints);
  BKGShape = GetParam().shape;
  VaryBKGFlag = true;
  VaryWeigthOfGaussFlag = true;
  QuantifyContinueFlag = false;
  TakeBackgroundPointsOnLinesNote();
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  bool anyPhase = false;
  for (int16_t p = 1; p <= NMarkers; ++p) anyPhase = anyPhase || Markers(p).WilsonWeight > 0;
  if (!anyPhase) EXPECT_EQ(plat.statusText, "No phase was found in the fitting interval: see the report");
  else EXPECT_NE(plat.statusText, "No phase was found in the fitting interval: see the report");
}

INSTANTIATE_TEST_SUITE_P(Cases, VariedBackgroundOffStart,
                         ::testing::Values(OffStart{"three_pv_spline", "Spline", 0.96},
                                           OffStart{"three_l_spline", "Spline", 0.98},
                                           OffStart{"three_l_spline", "Spline", 1.02},
                                           OffStart{"three_l_spline", "Spline", 1.03},
                                           OffStart{"three_pv_spline", "Spline", 0.97},
                                           OffStart{"three_pv_poly", "Polinomial", 0.96},
                                           OffStart{"three_pv_poly", "Polinomial", 0.97}));

}  // namespace
}  // namespace qv
