// The background refitted under fitted peaks, against closed forms: a measured curve made
// of a known background and known peak profiles gives the background back once the
// profiles are taken off the points; lines left out of the fit are not taken off; the
// normal shape leaves out points that the peaks take below zero, saying so once.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "background/BackgroundFit.h"
#include "background/BackgroundRefit.h"
#include "common/CommonState.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittedPeaksState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Gauss(double a, double x0, double w, double x) {
  return a / (std::sqrt(kPi / 2) * w) * std::exp(-2 * (x - x0) * (x - x0) / (w * w));
}
double Lorentz(double a, double x0, double w, double x) { return 2 * a / kPi * w / (4 * (x - x0) * (x - x0) + w * w); }

struct Line {
  double x0, aGauss, wGauss, aLorentz, wLorentz;
  bool include = true, neglect = false;
};

class BackgroundRefitTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Rdim = 600;
    RmaxOfPattern = 600;
    GrossMax = 1e6;
    FitRunningFlag = true;  // no chart here
    ErrorOccurred = false;
    Gross.ReDim(1, Rdim);
    BKGFitted.Erase();
    BKGFittedSigma.Erase();
    BackgroundHooks = {};
    FittedPeakHooks = {};
    BKGSource = "Gross";
    IncludeAmorphousFlag = IncludeManualPeaksFlag = false;
    PeakShapeDescription = "Pseudo-Voigt";
    NMarkers = 0;
  }
  void TearDown() override {
    FitRunningFlag = false;
    Rdim = 0;
    RmaxOfPattern = 0;
    GrossMax = 0;
    NBKGPoints = 0;
    // The refit leaves a drawn background of 600 channels; the next chart must not meet it.
    BKGExistFlag = ShowBKG = false;
    BKGFitted.Erase();
    BKGFittedSigma.Erase();
    NMarkers = 0;
    Markers(1) = MarkerRecord{};
    FittedPeakHooks = {};
    PeakShapeDescription = "Pseudo-Voigt";
    // A completed fit shows its curve: later redraws must not meet it over other channels.
    ShowBKG = BKGExistFlag = BKGFittedFlag = false;
    BKGFitted.Erase();
    BKGFittedSigma.Erase();
    ScriptedTest::TearDown();
  }
  static void MarkerLines(const std::vector<Line>& lines) {
    NMarkers = 1;
    MarkerRecord& m = Markers(1);
    m = MarkerRecord{};
    m.DIndexMax = static_cast<int16_t>(lines.size());
    const long n = m.DIndexMax + 1;
    for (auto* a : {&m.x0, &m.AGauss, &m.WGauss, &m.ALorentz, &m.WLorentz}) a->ReDim(1, n);
    m.IncludePeakFlag.ReDim(1, n);
    m.NeglectFlag.ReDim(1, n);
    for (long j = 1; j <= m.DIndexMax; ++j) {
      const Line& l = lines[static_cast<size_t>(j - 1)];
      m.x0(j) = l.x0;
      m.AGauss(j) = l.aGauss;
      m.WGauss(j) = l.wGauss;
      m.ALorentz(j) = l.aLorentz;
      m.WLorentz(j) = l.wLorentz;
      m.IncludePeakFlag(j) = l.include;
      m.NeglectFlag(j) = l.neglect;
    }
  }
  static void Points(const std::vector<double>& channels) {
    NBKGPoints = static_cast<int16_t>(channels.size());
    BKGPointsX.ReDim(1, NBKGPoints);
    BKGPointsY.ReDim(1, NBKGPoints);
    for (size_t i = 0; i < channels.size(); ++i) BKGPointsX(static_cast<long>(i) + 1) = channels[i];
  }
};

TEST_F(BackgroundRefitTest, ThePeakProfilesTakenOffGiveTheLineBack) {
  auto line = [](double x) { return 100 + 0.5 * x; };
  const Line fitted{250, 5000, 40, 3000, 30};
  // A line left out of the fit and a neglected one lie close to the points: not taken off.
  Line excluded{200, 8000, 30, 0, 1};
  excluded.include = false;
  Line neglected{100, 8000, 30, 0, 1};
  neglected.neglect = true;
  const struct {
    const char* shape;
    bool gauss, lorentz;
  } cases[] = {{"Pseudo-Voigt", true, true}, {"Gaussian", true, false}, {"Lorentzian", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    PeakShapeDescription = c.shape;
    MarkerLines({fitted, excluded, neglected});
    for (long i = 1; i <= Rdim; ++i) {
      const double x = static_cast<double>(i);
      Gross(i) = line(x) + (c.gauss ? Gauss(fitted.aGauss, 250, 40, x) : 0) +
                 (c.lorentz ? Lorentz(fitted.aLorentz, 250, 30, x) : 0);
    }
    BKGShape = "Polinomial";
    BKGPolynomialOrder = 1;
    Points({100, 200, 300, 400});
    ASSERT_TRUE(RecalculateBKGusingPeaks());
    EXPECT_FALSE(ErrorOccurred);
    for (long j = 1; j <= 4; ++j) EXPECT_NEAR(BKGPointsY(j), line(BKGPointsX(j)), 1e-9) << j;
    for (long i : {150L, 250L, 380L}) EXPECT_NEAR(BKGFitted(i), line(static_cast<double>(i)), 1e-6) << i;
  }
}

TEST_F(BackgroundRefitTest, AmorphousAndManualPeaksComeFromTheFitAndStartFromTheMeasuredValues) {
  for (long i = 1; i <= Rdim; ++i) Gross(i) = 400 + Gauss(20000, 300, 80, static_cast<double>(i)) + 50;
  int flagsSet = 0;
  FittedPeakHooks.InitIncludeFlagsForManualAndAmorphous = [&] { ++flagsSet; };
  FittedPeakHooks.AmorphousPeaksAt = [](double x) { return Gauss(20000, 300, 80, x); };
  FittedPeakHooks.ManualPeaksAt = [](double) { return 50.0; };
  BKGShape = "Spline";
  Points({100, 250, 320, 450, 550});
  // Without the switches nothing but marker lines (none here) is taken off.
  ASSERT_TRUE(RecalculateBKGusingPeaks());
  EXPECT_NEAR(BKGPointsY(2), Gross(250), 1e-9);
  IncludeAmorphousFlag = IncludeManualPeaksFlag = true;
  // Twice: each refit reads the measured values again, so nothing accumulates.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(RecalculateBKGusingPeaks());
    for (long j = 1; j <= NBKGPoints; ++j) EXPECT_NEAR(BKGPointsY(j), 400, 1e-9) << j;
  }
  EXPECT_NEAR(BKGFitted(400), 400, 1e-6);
  EXPECT_EQ(flagsSet, 3);
}

// Inside a profile fit (the refit's only caller), which refits at every evaluation, nothing
// is shown: the count is kept for the fit to tell where it holds for the fit's result.
TEST_F(BackgroundRefitTest, NormalShapeLeavesOutPointsTakenBelowZeroAndKeepsTheirCount) {
  auto background = [](double x) { return 5000 * std::exp(-1e-5 * x * x); };
  for (long i = 1; i <= Rdim; ++i) Gross(i) = background(static_cast<double>(i));
  // A fitted line that overshoots the measured curve at channel 300.
  MarkerLines({{300, 1e6, 4, 0, 1}});
  PeakShapeDescription = "Gaussian";
  BKGShape = "Normal";
  BKGLogNormalFlag = false;
  Points({50, 120, 200, 300, 420, 500});
  ASSERT_TRUE(FitRunningFlag);
  for (int evaluation = 0; evaluation < 3; ++evaluation) {
    ASSERT_TRUE(RecalculateBKGusingPeaks());  // no message
    EXPECT_EQ(BKGPointsLeftOutOfRefit, 1);
  }
  EXPECT_EQ(NBKGPoints, 6) << "the point list stays whole";
  EXPECT_LT(BKGPointsY(4), 0) << "the reduced value is not clipped";
  EXPECT_EQ(NBKGFitPoints, 6);
  for (long i : {80L, 300L, 450L}) EXPECT_NEAR(BKGFitted(i), background(static_cast<double>(i)), 1e-6 * 5000) << i;
  // Without the line every point is taken.
  MarkerLines({});
  ASSERT_TRUE(RecalculateBKGusingPeaks());
  EXPECT_EQ(BKGPointsLeftOutOfRefit, 0);
}

TEST_F(BackgroundRefitTest, AnUnknownShapeIsAnError) {
  BKGShape.clear();
  Points({100, 200});
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected BKGShape : ");
  EXPECT_FALSE(RecalculateBKGusingPeaks());
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(plat.statusText, "Status");
}

}  // namespace
}  // namespace qv::test
