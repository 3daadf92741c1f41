// A phase analysis started off its calibration, where no line of the model meets a measured
// line: every phase scale solves to 0 there and the figure of merit does not change with the
// lines, so a simplex started there ends where it starts. The fit searches the camera
// constant about the calibration given and starts where the phases meet the data, with the
// background held or refitted with the lines; where no point of the search meets the data it
// says that no line met the data and that the calibration may be off, never that the phases
// are absent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FitFixture.h"
#include "fitting/FitDriver.h"
#include "fitting/FitState.h"
#include "fitting/PeakShapes.h"
#include "state/ResultDocuments.h"

namespace qv {
namespace {

class OffTheCalibration : public test::FitTest, public ::testing::WithParamInterface<bool> {
 protected:
  static constexpr double kR = 0.05;  // the truth: 1/nm per channel
  void TearDown() override {
    BKGExistFlag = false;
    NBKGPoints = 0;
    BKGShape.clear();
    NDocuments = 0;
    FitEndWarning.clear();
    FitEndNotes.clear();
    FitTest::TearDown();
  }
  std::string Report() const { return NDocuments >= 1 ? DocumentWindows().Text(NDocuments) : std::string(); }

  // Phases of Gaussian lines of one width over the background b0 + b1 x + b2 x^2, fitted to
  // "Gross" from channel `first` to 390 through the background points; the calibration
  // `start` times the truth; the background varied with the lines (GetParam) or held.
  struct Generated {
    double start, width;
    std::vector<double> scales;
    std::vector<std::vector<std::pair<double, double>>> phases;  // (channel, intensity)
    double b0, b1, b2;
    std::vector<double> points;
    long first;
  };
  // The case with the phases A, B, ... of the first `markers` phases among the markers.
  void Case(const Generated& c, size_t markers) {
    Calibrate(kR * c.start);
    std::vector<double> y(400);
    for (size_t i = 0; i < y.size(); ++i) {
      const double x = static_cast<double>(i + 1);
      y[i] = c.b0 + c.b1 * x + c.b2 * x * x;
      for (size_t p = 0; p < c.phases.size(); ++p)
        for (const auto& [channel, intensity] : c.phases[p]) y[i] += GaussP(c.scales[p] * intensity, channel, c.width, x);
    }
    Distribution(y, {});
    for (size_t p = 0; p < markers; ++p) {
      std::vector<std::pair<double, double>> lines;
      for (const auto& [channel, intensity] : c.phases[p]) lines.emplace_back(channel * kR, intensity);
      AddMarker(std::string(1, static_cast<char>('A' + p)), lines);
    }
    FittingStartChan = c.first;
    FittingStopChan = 390;
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    VaryAmplitudesFlag = false;
    PeakShapeDescription = "Gaussian";
    GrossTarget(c.points);
    VaryBKGFlag = GetParam();
    TakeBackgroundPointsOnLinesNote();  // the lines at the calibration given reach over points
  }
  // Two phases of narrow Gaussian lines (width 3 channels, scales 30 and 20) over the
  // background 400 + 1.5 x - 0.003 x^2, six points, two of them on the flanks of lines,
  // fitted from channel 200. With `onlyA` the phase B is not among the markers.
  void Case(double start, bool onlyA = false) {
    Case({start, 3, {30, 20}, {{{260, 100}, {330, 70}}, {{295, 100}, {365, 60}}}, 400, 1.5, -0.003,
          {210, 255, 290, 325, 360, 385}, 200},
         onlyA ? 1 : 2);
  }
};

// Started 3, 4 and 5 % above the camera constant (where the run of the simplex alone ended at
// its start: "No phase was found") and 5 % below: the fit reaches the truth and its report
// says where it started.
TEST_P(OffTheCalibration, ReachesTheTruthFromAStartWhereNoLineMeetsTheData) {
  for (double start : {1.03, 1.04, 1.05, 0.95}) {
    SCOPED_TRACE("start x " + std::to_string(start));
    TearDown();
    SetUp();
    Case(start);
    PerformPeakFit();
    ASSERT_FALSE(ErrorOccurred);
    ASSERT_TRUE(FitResultsExist);
    EXPECT_EQ(plat.statusText, "Status");
    EXPECT_NEAR(R_to_QConst, kR, 1e-6 * kR);
    EXPECT_GT(Markers(1).WilsonWeight, 25);
    EXPECT_GT(Markers(2).WilsonWeight, 15);
    if (GetParam()) {
      // The background refitted with the lines: the model is the truth.
      EXPECT_NEAR(Markers(1).WilsonWeight, 30, 1e-4 * 30);
      EXPECT_NEAR(Markers(2).WilsonWeight, 20, 1e-4 * 20);
    }
    const std::string report = Report();
    if (start > 1.035) {
      // The camera constant (L lambda) goes as 1 / R: the fit raised it.
      EXPECT_NE(report.find("At the calibration given no line of any phase met the measured data (every phase scale "
                            "0): the fit searched the camera constant within 10 % of the one given and started from "
                            "the camera constant +"),
                std::string::npos)
          << report;
    }
    EXPECT_EQ(report.find("not found"), std::string::npos) << report;
    EXPECT_EQ(report.find("No phase was found"), std::string::npos) << report;
  }
}

// Phase A alone, started 50 % above: its line in the interval stays clear of every measured
// line wherever the search takes it. The fit says that no line met the data and that the
// calibration may be off, and keeps the calibration given.
TEST_P(OffTheCalibration, BeyondTheSearchSaysThatNoLineMetTheData) {
  Case(1.5, true);
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  EXPECT_EQ(plat.statusText,
            "Fit did not move from its start: no line meets the data there, the calibration may be off: see the report");
  EXPECT_NEAR(R_to_QConst, 1.5 * kR, 1e-12);
  const std::string report = Report();
  EXPECT_NE(report.find("Note: The fit did not move from its start: no line of any phase meets the measured data "
                        "there, and no camera constant within 10 % of the one given brings a line onto the data."),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("This does not show that the phases are absent: the calibration may be off."),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("A_Random_Kin: no line meets the measured data (scale 0, amount not determined)"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("not found"), std::string::npos) << report;
  EXPECT_EQ(report.find("No phase was found"), std::string::npos) << report;
}

// Phases whose lines overlap in part, started 3.75 % above and 3.6 % below the camera
// constant: at the start a line of one phase lies on a measured line of the other, so the
// scales are not all 0, and the simplex alone ended in the minimum that line makes, a
// camera constant 3 to 9 % off, with a clean "Status". The fit searches the camera constant
// about where the run ended, runs again from the lower valley it finds and reaches the
// truth; the report says where each run started and ended.
TEST_P(OffTheCalibration, ReachesTheTruthFromAStartWhereLinesMeetTheDataInPart) {
  const Generated cases[] = {
      {1.0375, 2.91246, {19.94, 20.25},
       {{{148.7, 91}, {154.4, 44}, {300.5, 26}, {334.6, 100}, {351.8, 42}},
        {{97.0, 90}, {143.2, 63}, {221.5, 30}, {335.5, 100}, {350.2, 33}}},
       383.15, 0.6454, 0.0015313, {62, 106, 164, 193, 237, 281, 324, 368}, 40},
      {0.964, 3.74108, {49.01, 12.94, 44.07},
       {{{184.7, 52}, {216.8, 100}, {241.1, 37}, {286.2, 89}}, {{76.5, 100}, {155.2, 74}, {197.8, 83}},
        {{207.4, 100}, {345.5, 67}}},
       273.81, 0.94898, -0.00067169, {62, 106, 144, 173, 229, 274, 324, 368}, 40},
  };
  for (const Generated& c : cases) {
    SCOPED_TRACE("start x " + std::to_string(c.start));
    TearDown();
    SetUp();
    Case(c, c.phases.size());
    PerformPeakFit();
    ASSERT_FALSE(ErrorOccurred);
    ASSERT_TRUE(FitResultsExist);
    EXPECT_EQ(plat.statusText, "Status");
    EXPECT_NEAR(R_to_QConst, kR, 1e-4 * kR);
    for (size_t p = 0; p < c.scales.size(); ++p)
      EXPECT_NEAR(Markers(static_cast<int>(p + 1)).WilsonWeight, c.scales[p], 1e-2 * c.scales[p]);
    // The run from the calibration given ends in the minimum those lines make; the search of
    // the camera constant about it finds the truth's valley lower, and the run from there is
    // the result.
    const std::string report = Report();
    EXPECT_NE(report.find("The first run ended at the camera constant "), std::string::npos) << report;
    EXPECT_NE(report.find("The fit searched the camera constant within 10 % of the one given, with the other "
                          "parameters at "),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(", and started a run from the camera constant " + std::string(c.start > 1 ? "+" : "-")),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("that run ended lower, and its end is the result."), std::string::npos) << report;
  }
}

// A background held through the fit that lies above the measured data (its points typed
// 400 counts above them) leaves every phase scale 0 where the fit ends: the fit says that
// the background lies above the data, not that the calibration may be off. The tops of the
// lines still reach above it, and lines narrower than those the fit starts with add a
// little there: the note does not say that no line adds at any camera constant.
TEST_P(OffTheCalibration, BackgroundHeldAboveTheDataIsNamedNotTheCalibration) {
  if (GetParam()) GTEST_SKIP() << "a background varied with the lines is not held where its points were typed";
  for (double start : {1.0, 1.04}) {
    SCOPED_TRACE("start x " + std::to_string(start));
    TearDown();
    SetUp();
    Case(start);
    for (long k = 1; k <= NBKGPoints; ++k) BKGPointsY(k) += 400;
    PerformPeakFit();
    ASSERT_FALSE(ErrorOccurred);
    ASSERT_TRUE(FitResultsExist);
    EXPECT_EQ(plat.statusText, "No phase was fitted: the background held lies above the measured data: see the report");
    const std::string report = Report();
    EXPECT_NE(report.find("Note: Every phase scale is 0: the background held for the fit lies above the measured data "
                          "(in the fitting interval it holds more counts than the data), and no line of any phase "
                          "adds to the model where the fit ended."),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("at any camera constant"), std::string::npos) << report;
    EXPECT_NE(report.find("A_Random_Kin: no line rises above the background held (scale 0, amount not determined)"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("calibration may be off"), std::string::npos) << report;
    EXPECT_EQ(report.find("not found"), std::string::npos) << report;
    EXPECT_EQ(report.find("No phase was found"), std::string::npos) << report;
  }
}

// A log-Normal background through a point of 0 counts: the logarithm it is fitted in has no
// value there. The fit's preparation fits the background without that point and says so,
// and the fit runs to its end, where "Error in FillxyFromBKGYforNormLogNorm: 5 : Invalid
// procedure call or argument" was shown and the background was not fitted.
TEST_P(OffTheCalibration, ALogNormalBackgroundLeavesOutAPointOfNoCounts) {
  // Refitted with the lines, the points at or below 0 after the lines are taken off are left
  // out at every evaluation and counted in a note of the report (FitFromTheMenuTest).
  if (GetParam()) GTEST_SKIP() << "the held background's road";
  Case(1.0);
  BKGShape = "log-Normal";
  BKGLogNormalFlag = true;
  Gross(290) = 0;
  BKGPointsY(3) = 0;
  ASSERT_EQ(BKGPointsX(3), 290);
  plat.AnswerMsgBox(MsgResult::OK, "Background point(s) 3 (channel 290, 0 counts) hold no counts above 0: the "
                                   "log-Normal background is fitted to the logarithm of the points' heights");
  PerformPeakFit();
  BKGLogNormalFlag = false;
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  for (const std::string& m : plat.messages) EXPECT_EQ(m.find("Error in"), std::string::npos) << m;
  EXPECT_EQ(Report().find("Error in"), std::string::npos) << Report();
  EXPECT_NEAR(R_to_QConst, kR, 1e-2 * kR);
}

INSTANTIATE_TEST_SUITE_P(Background, OffTheCalibration, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Varied" : "Held"; });

}  // namespace
}  // namespace qv
