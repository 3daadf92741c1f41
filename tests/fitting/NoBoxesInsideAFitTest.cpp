// No message box from inside an evaluation of a fit, over the background shapes x the line
// shapes, with the background refitted at every evaluation: three phases on a polynomial
// background and a fourth phase without any line in the fitting interval, one background
// point on a line. The only box is the note before the fit about that point; what the
// evaluations would have said at every point is told once, for the result, in the report
// and the status bar.
#include <gtest/gtest.h>

#include <string>

#include "FitFixture.h"
#include "fitting/FitDriver.h"
#include "fitting/FitState.h"
#include "state/ResultDocuments.h"

namespace qv {
namespace {

using test::FitTest;

struct ShapeCase {
  const char* background;
  const char* lines;
};

class NoBoxesInsideAFit : public FitTest, public ::testing::WithParamInterface<ShapeCase> {
 protected:
  void TearDown() override {
    BKGExistFlag = false;
    NBKGPoints = 0;
    BKGShape.clear();
    BKGLogNormalFlag = false;
    NDocuments = 0;
    FitEndWarning.clear();
    FitEndNotes.clear();
    FitTest::TearDown();
  }
};

TEST_P(NoBoxesInsideAFit, TellsWhatHoldsForTheResultOnce) {
  const test::TruthCase truth = test::ReadTruth("three_pv_poly");
  Calibrate(truth.R);
  Distribution(truth.y, truth.s);
  for (const test::TruthPhase& p : truth.phases) AddMarker(p.name, p.lines, 60, 1000);
  AddMarker("D", {{19.5, 100}, {19.7, 50}}, 60, 1000);  // lines beyond the interval
  FittingStartChan = truth.first;
  FittingStopChan = truth.last;
  std::vector<double> points = truth.bkgPoints;
  points.insert(points.begin() + 3, 90);  // on phase B's line at channel 90
  GrossTarget(points);
  BKGShape = GetParam().background;
  BKGLogNormalFlag = BKGShape == "log-Normal";
  VaryBKGFlag = true;
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  PeakShapeDescription = GetParam().lines;
  VaryWeigthOfGaussFlag = PeakShapeDescription == "Pseudo-Voigt";
  MaxIterations = 40;
  TakeBackgroundPointsOnLinesNote();
  PerformPeakFit();
  EXPECT_EQ(pointsOnLinesNotes, 1);
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  // Said once, for the result: the phase without lines.
  ASSERT_GE(NDocuments, 1);
  const std::string report = DocumentWindows().Text(NDocuments);
  const std::string note = "Note: Problem: the following phase(s) do not have lines in the selected interval:";
  const size_t at = report.find(note);
  EXPECT_NE(at, std::string::npos) << report;
  EXPECT_EQ(report.find(note, at + 1), std::string::npos) << report;
  EXPECT_TRUE(plat.statusText == "Fit ended with notes: see the report" ||
              plat.statusText.find("see the report") != std::string::npos)
      << plat.statusText;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, NoBoxesInsideAFit,
    ::testing::Values(ShapeCase{"Polinomial", "Gaussian"}, ShapeCase{"Polinomial", "Lorentzian"},
                      ShapeCase{"Polinomial", "Pseudo-Voigt"}, ShapeCase{"Spline", "Gaussian"},
                      ShapeCase{"Spline", "Lorentzian"}, ShapeCase{"Spline", "Pseudo-Voigt"},
                      ShapeCase{"Normal", "Gaussian"}, ShapeCase{"Normal", "Lorentzian"},
                      ShapeCase{"Normal", "Pseudo-Voigt"}, ShapeCase{"log-Normal", "Gaussian"},
                      ShapeCase{"log-Normal", "Lorentzian"}, ShapeCase{"log-Normal", "Pseudo-Voigt"}));

}  // namespace
}  // namespace qv
