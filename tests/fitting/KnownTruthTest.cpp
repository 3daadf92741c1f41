// Whole fits of distributions with a known truth (tools/gen_fit_reference.py): two and three
// phases, Gaussian, Lorentzian and pseudo-Voigt lines, common and per-marker widths, phase
// scales solved at every evaluation; a noisy case against scipy's least squares.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "FitFixture.h"
#include "fitting/FitDriver.h"
#include "fitting/Objective.h"

namespace qv {
namespace {

using test::FitTest;

class KnownTruth : public FitTest {
 protected:
  test::TruthCase truth;

  void Load(const std::string& name) {
    truth = test::ReadTruth(name);
    ASSERT_EQ(static_cast<long>(truth.y.size()), truth.rdim);
    // The fit starts from a camera constant 0.3 % off: lines about a channel away.
    Calibrate(truth.R * 1.003);
    Distribution(truth.y, truth.s);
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

}  // namespace
}  // namespace qv
