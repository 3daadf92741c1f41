// What a fit says about where it ended, in its report and the status bar: a width held at the
// edge of its physical range (one channel, the length of the fitting interval), a scale out
// of all proportion to what the interval measures, and a solve of the phase scales that its
// cap of rounds ended (the active set's, or the relinearisation of a Normal background
// refitted with the lines). A clean end says none of it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FitFixture.h"
#include "fitting/FitDriver.h"
#include "fitting/FitState.h"
#include "fitting/ParameterLayout.h"
#include "fitting/PeakShapes.h"
#include "state/ResultDocuments.h"

namespace qv {
namespace {

using test::FitTest;

class WhereTheFitEnds : public FitTest {
 protected:
  void TearDown() override {
    BKGExistFlag = false;
    NBKGPoints = 0;
    BKGShape.clear();
    NDocuments = 0;
    FitEndWarning.clear();
    FitEndNotes.clear();
    ScaleSolveRoundCap = 0;
    BackgroundRelinearisationCap = 20;
    FitTest::TearDown();
  }
  std::string Report() const { return NDocuments >= 1 ? DocumentWindows().Text(NDocuments) : std::string(); }

  // One phase of three lines at the channels given (R = 0.05 1/nm per channel, 400
  // channels), drawn with `width` and shape `shape` at scale 10 as a net target; the
  // fitting interval 60..320; a phase analysis with the camera constant held.
  void NarrowLines(const char* shape, double width, const std::vector<double>& channels) {
    constexpr double R = 0.05;
    Calibrate(R);
    const double intensities[] = {100, 60, 40};
    std::vector<double> y(400, 0.0);
    std::vector<std::pair<double, double>> lines;
    for (size_t k = 0; k < channels.size(); ++k) {
      lines.emplace_back(channels[k] * R, intensities[k]);
      for (size_t i = 0; i < y.size(); ++i) {
        const double x = static_cast<double>(i + 1);
        y[i] += std::string(shape) == "Gaussian" ? GaussP(10 * intensities[k], channels[k], width, x)
                                                 : LorentzP(10 * intensities[k], channels[k], width, x);
      }
    }
    Distribution(y, {});
    AddMarker("N", lines);
    FittingStartChan = 60;
    FittingStopChan = 320;
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    VaryAmplitudesFlag = false;
    PeakShapeDescription = shape;
    VaryWeigthOfGaussFlag = false;
    KeepAllPositionsFixedFlag = true;
  }
  // The reference case `name` (tests/data/fitting): its calibration, channels, phases and
  // fitting interval.
  test::TruthCase Truth(const char* name) {
    test::TruthCase truth = test::ReadTruth(name);
    Calibrate(truth.R);
    Distribution(truth.y, truth.s);
    for (const test::TruthPhase& p : truth.phases) AddMarker(p.name, p.lines);
    FittingStartChan = truth.first;
    FittingStopChan = truth.last;
    return truth;
  }
};

// Lines narrower than a channel: the fit narrows the common width down to one channel and no
// further, and says that it ended there.
class LinesNarrowerThanAChannel : public WhereTheFitEnds, public ::testing::WithParamInterface<const char*> {};

TEST_P(LinesNarrowerThanAChannel, EndAtTheNarrowestWidthAndSaySo) {
  NarrowLines(GetParam(), 0.5, {100, 180, 260});
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  const MarkerRecord& m = Markers(1);
  const double width = std::string(GetParam()) == "Gaussian" ? m.WGauss(m.StrongLine) : m.WLorentz(m.StrongLine);
  EXPECT_GE(width, kNarrowestLineWidth);
  EXPECT_LT(width, 1.01 * kNarrowestLineWidth);
  EXPECT_EQ(plat.statusText, "Fit ended with a parameter at a limit of its range: see the report");
  const std::string report = Report();
  EXPECT_NE(report.find("Note: Parameter(s) that ended at a limit of their range:\r\n    parameter 1 (width of phase " +
                        m.Name + ") = "),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("at its lower limit of 1 channel"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LinesNarrowerThanAChannel, ::testing::Values("Gaussian", "Lorentzian"));

// Lines drawn far wider than the fitting interval (a hump more than a line): the fit widens
// the common width up to the interval's length and no further, and says that it ended there.
TEST_F(WhereTheFitEnds, LinesWiderThanTheIntervalEndAtItsLengthAndSaySo) {
  NarrowLines("Gaussian", 900, {100, 180, 260});
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  const MarkerRecord& m = Markers(1);
  const double widest = FittingStopChan - FittingStartChan;
  ASSERT_EQ(WidestLineWidth(), widest);
  EXPECT_LE(m.WGauss(m.StrongLine), widest);
  EXPECT_GT(m.WGauss(m.StrongLine), 0.99 * widest);
  EXPECT_EQ(plat.statusText, "Fit ended with a parameter at a limit of its range: see the report");
  const std::string report = Report();
  EXPECT_NE(report.find("parameter 1 (width of phase " + m.Name + ") = "), std::string::npos) << report;
  EXPECT_NE(report.find("at its upper limit of 260 channels (the length of the fitting interval)"), std::string::npos)
      << report;
}

// The same lines drawn four channels wide: the fit ends at their width, in range, and says
// nothing of limits.
TEST_F(WhereTheFitEnds, LinesOfAFewChannelsEndCleanly) {
  NarrowLines("Gaussian", 4, {100, 180, 260});
  PerformPeakFit();
  ASSERT_TRUE(FitResultsExist);
  EXPECT_NEAR(Markers(1).WGauss(Markers(1).StrongLine), 4, 1e-3);
  EXPECT_NEAR(Markers(1).WilsonWeight, 10, 1e-3);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_EQ(Report().find("Note: "), std::string::npos) << Report();
}

// Widths the user holds at a fifth of a channel on lines that lie half-way between two
// channels: the channels sample almost nothing of each line, and the scale that explains
// the measurement makes the lines' area thousands of times what the interval holds. The fit
// says so instead of ending as a clean fit.
TEST_F(WhereTheFitEnds, AScaleOutOfAllProportionIsSaid) {
  NarrowLines("Gaussian", 1.5, {100.5, 180.5, 260.5});
  MarkerRecord& m = Markers(1);
  for (long j = 1; j <= m.DIndexMax; ++j) {
    m.IncludePeakFlag(j) = true;
    m.x0(j) = m.Position(j);
    m.WGauss(j) = m.WLorentz(j) = 0.2;
  }
  VaryWidthFlag = false;
  QuantifyContinueFlag = true;
  PerformPeakFit();
  ASSERT_TRUE(FitResultsExist);
  EXPECT_GT(Markers(1).WilsonWeight, 1e4);
  EXPECT_EQ(plat.statusText, "Fit ended with a scale out of all proportion: see the report");
  const std::string report = Report();
  EXPECT_NE(report.find("Note: A scale out of all proportion:\r\n    " + Markers(1).Name + ": scale "), std::string::npos)
      << report;
}

// The cap of rounds of a scale solve ends the solve of the result: the active set's on three
// phases that share channels, the relinearisation of a Normal background refitted with the
// lines. The report says that the scales may not be the optimum; with the caps the program
// has, the same fits end without it.
TEST_F(WhereTheFitEnds, ASolveEndedByItsCapIsSaid) {
  for (int cap : {0, 1}) {
    SCOPED_TRACE("active set, cap " + std::to_string(cap));
    if (cap > 0) {
      TearDown();
      SetUp();
    }
    Truth("nnls_three");
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    VaryAmplitudesFlag = false;
    PeakShapeDescription = "Gaussian";
    KeepAllPositionsFixedFlag = true;
    ScaleSolveRoundCap = cap;
    PerformPeakFit();
    ASSERT_TRUE(FitResultsExist);
    const bool said = Report().find("Note: The solve of the phase scales at the result ended at its cap of rounds") !=
                      std::string::npos;
    EXPECT_EQ(said, cap > 0) << Report();
    if (cap > 0) {
      EXPECT_EQ(plat.statusText, "Fit ended with notes: see the report");
    }
  }
  for (int cap : {20, 1}) {
    SCOPED_TRACE("Normal background, cap " + std::to_string(cap));
    TearDown();
    SetUp();
    const test::TruthCase truth = Truth("three_pv_poly");
    GrossTarget(truth.bkgPoints);
    BKGShape = "Normal";
    VaryBKGFlag = true;
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    VaryAmplitudesFlag = false;
    KeepAllPositionsFixedFlag = true;
    BackgroundRelinearisationCap = cap;
    TakeBackgroundPointsOnLinesNote();  // the start estimates' widths reach over some points
    PerformPeakFit();
    ASSERT_TRUE(FitResultsExist);
    const bool said = Report().find("Note: At the result the phase scales were still moving when the relinearisation "
                                    "of the Normal background refitted with the lines reached its cap of rounds") !=
                      std::string::npos;
    EXPECT_EQ(said, cap < 20) << Report();
    EXPECT_EQ(plat.statusText.find("Fit ended with notes"), cap < 20 ? 0u : std::string::npos) << plat.statusText;
  }
}

}  // namespace
}  // namespace qv
