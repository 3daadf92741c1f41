// A phase analysis through the distribution window that starts away from the truth: the
// gold and silicon ring pattern calibrated with a camera length 5 % off, the phases added on
// the fly, Gaussian lines of one common width fitted to "Net" as the options window sets
// it. With room to converge the fit reaches the drawn phase scales, ring width and camera
// length, and the status bar and report show a clean convergence; stopped by a small
// iteration limit, both say that it did not converge. Drawn larger, where at the camera
// length typed no line meets its ring, or only some lines meet rings of the other phase, the
// fit searches the camera constant and still ends at the drawn camera length, with the
// background held or varied; so it does with the
// background held as a spline whose first point lies inside the fitting interval.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "FitWindowFixture.h"
#include "fitting/FitState.h"
#include "fitting/PeakShapes.h"
#include "fitting/Simplex.h"
#include "project/ProjectFile.h"
#include "state/BackgroundState.h"
#include "state/DistributionState.h"
#include "state/ResultDocuments.h"
#include "support/ButtonClick.h"

namespace qv::test {
namespace {

// The options window's tab `index` of the general fit pages clicked.
void Page(frmOptions& o, int index) {
  QTest::mouseClick(o.tbsGeneralFit, Qt::LeftButton, {}, o.tbsGeneralFit->tabRect(index).center());
}

// A phase analysis of Gaussian lines chosen on the options window's pages, the background
// varied with the lines or held where `varyBackground` is given, back on the first page.
void ChooseGaussianPhaseAnalysis(frmOptions& o, std::optional<bool> varyBackground = std::nullopt) {
  Page(o, 1);
  ClickCaption(o.OptPhaseAnalysis);
  Page(o, 2);
  ClickCaption(o.OptGauss);
  if (varyBackground) {
    // The fourth tab may lie beyond the strip's scroll buttons offscreen: the click it gives.
    emit o.tbsGeneralFit->tabBarClicked(3);
    ASSERT_TRUE(o.ChkVaryBKG->isVisible());
    // On its box: the wide button takes no click on the space beyond its caption.
    if (o.ChkVaryBKG->isChecked() != *varyBackground)
      QTest::mouseClick(o.ChkVaryBKG, Qt::LeftButton, {}, QPoint(8, o.ChkVaryBKG->height() / 2));
  }
  Page(o, 0);
}

struct LimitCase {
  const char* iterations;  // typed into the options window; "" keeps the fixture's 3000
  bool converges;
};

class OffCameraLength : public FitWindowFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(OffCameraLength, GaussianPhaseAnalysisToNet) {
  // The rings at the radii of a calibration with 1000 mm; the pattern itself opened with
  // 1050 mm, so every line starts 5 % outside its ring.
  const auto lines = GoldAndSiliconLines(nullptr, true);
  const double truthR = R_to_QConst;
  double greyPerHeight = 0;
  OpenRingsWithBackground(lines, 0, "1050", &greyPerHeight);
  ASSERT_NEAR(R_to_QConst, truthR / 1.05, 1e-6 * truthR);
  plat.answerUnscripted = true;  // the notes of the phases added and of the net curve
  AddOnTheFly("Au");
  AddOnTheFly("Si");
  Item("mnuProcessNet")->trigger();
  plat.answerUnscripted = false;
  ASSERT_EQ(NMarkers, 2);
  // On the window's pages in turn: the analysis type, the peak shape, the iteration limit.
  ChooseFitTarget("Net", [](frmOptions& o) {
    ChooseGaussianPhaseAnalysis(o);
    if (*GetParam().iterations) {
      o.TxtNMaxIter->selectAll();
      QTest::keyClicks(o.TxtNMaxIter, GetParam().iterations);
    }
  });
  ASSERT_TRUE(PhaseAnalysisOrStructureRefinementActiveFlag);
  ASSERT_EQ(PeakShapeDescription, "Gaussian");

  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  ASSERT_GE(NDocuments, 1);
  const std::string text = DocumentWindows().Text(NDocuments);
  const size_t cycle = text.rfind("Cycle 1   FittingStartChan=");
  ASSERT_NE(cycle, std::string::npos) << text;
  const std::string report = text.substr(cycle);
  // The camera constant and one common width: a phase analysis, not a decomposition.
  EXPECT_NE(report.find("N. of fitted parameters = 2 "), std::string::npos) << report;
  EXPECT_NE(report.find("*** Phase Analysis / Structure Refinement ***"), std::string::npos) << report;
  EXPECT_EQ(report.find("collapsed"), std::string::npos) << report;

  if (!GetParam().converges) {
    EXPECT_EQ(SimplexIterations, MaxIterations);
    EXPECT_EQ(plat.statusText, "Fit stopped at the iteration limit without converging: see the report");
    EXPECT_NE(report.find("Perfect convergence has not beeen reached in Amoeba during " +
                          std::string(GetParam().iterations) + " iterations."),
              std::string::npos)
        << report;
    return;
  }
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_LT(SimplexIterations, MaxIterations);
  EXPECT_EQ(report.find("Perfect convergence has not"), std::string::npos) << report;
  // The truth: the camera length of the drawing, shown again in the sample-information
  // window; the drawn ring width, widened by the channels of one pixel the integration
  // sums the rings into (a variance of 1/12 pixel^2 more); each phase scale the area of a
  // line of intensity 1 as drawn.
  EXPECT_NEAR(R_to_QConst, truthR, 1e-3 * truthR);
  EXPECT_NEAR(fSampleInfo->TxtL->text().toDouble(), 1000, 1.0);
  const double width = std::sqrt(kRingWidth * kRingWidth + 4.0 / 12);
  const double scales[] = {kScaleGold, kScaleSilicon};
  for (int16_t p = 1; p <= 2; ++p) {
    SCOPED_TRACE(Markers(p).Name);
    const MarkerRecord& m = Markers(p);
    EXPECT_NEAR(m.WGauss(m.StrongLine), width, 0.05);
    const double scale = greyPerHeight * scales[p - 1] * kGaussNorm * kRingWidth;
    EXPECT_NEAR(m.WilsonWeight, scale, 0.005 * scale);
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, OffCameraLength,
                         ::testing::Values(LimitCase{"", true}, LimitCase{"10", false}));

// The background varied with the lines, fitted to "Gross", the fitting interval
// double-clicked to start before the first background point; the peak shape chosen in the
// options window stays the user's when a phase is added on the fly afterwards. The model
// carries the background on every channel of the interval, so the fit follows the
// measurement there too and ends converged.
using VariedBackgroundWindow = FitWindowFixture;

TEST_F(VariedBackgroundWindow, CoversTheIntervalBeforeItsFirstPointAndKeepsThePeakShape) {
  const auto lines = GoldAndSiliconLines(nullptr, true);
  OpenRingsWithBackground(lines, 0, "1003");
  ASSERT_EQ(BKGPointsX(1), 40);
  plat.answerUnscripted = true;
  AddOnTheFly("Au");
  plat.answerUnscripted = false;
  ChooseFitTarget("Gross", [](frmOptions& o) { ChooseGaussianPhaseAnalysis(o, true); });
  ASSERT_TRUE(VaryBKGFlag);
  ASSERT_EQ(PeakShapeDescription, "Gaussian");
  plat.answerUnscripted = true;
  AddOnTheFly("Si");
  plat.answerUnscripted = false;
  ASSERT_EQ(NMarkers, 2);
  EXPECT_EQ(PeakShapeDescription, "Gaussian");
  Item("mnuSetFittingInterval")->trigger();
  DoubleClickOnCurve("Gross", 30);
  DoubleClickOnCurve("Gross", 240);
  ASSERT_EQ(FittingStartChan, 30);

  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_LT(SimplexIterations, MaxIterations);
  // Below the first point the model is the refitted background (with the line tails), as
  // the measurement is.
  for (long c = 30; c < 40; ++c) {
    EXPECT_NEAR(BKGFitted(c), BKGPolynomialCoefficients(0) + BKGPolynomialCoefficients(1) * c,
                1e-9 * std::fabs(BKGFitted(c)))
        << "channel " << c;
    EXPECT_NEAR(FittedDistribution(c), Gross(c), 0.02 * Gross(c)) << "channel " << c;
  }
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The gold and silicon rings drawn for a camera length of 2000 mm, the pattern calibrated
// with 1900 or 2100 mm typed (5 % off), Gaussian lines fitted to "Gross" with the background
// held or varied with the lines. At the calibration typed no line of the model meets its ring
// (or the run from there ends where none does), and a simplex alone said "No phase was found":
// the fit searches the camera constant and starts where the phases meet the data. With 1960 or
// 2060 mm typed some lines meet rings of the other phase, and the run from the calibration
// typed reaches the drawn camera length itself: the check of where it ended (the camera
// constant searched about it) finds no lower valley, and the report says nothing of a search.
// Both end at the drawn camera length on both roads.
struct TypedOff {
  const char* cameraLength;
  bool variedBackground;
  bool linesMeetRingsInPart = false;
};
void PrintTo(const TypedOff& c, std::ostream* os) {
  *os << c.cameraLength << " mm, background " << (c.variedBackground ? "varied" : "held");
}
class CameraLengthTypedOff : public FitWindowFixture, public ::testing::WithParamInterface<TypedOff> {};

TEST_P(CameraLengthTypedOff, TheFitFindsThePhasesAndTheCameraLength) {
  std::vector<std::pair<double, double>> rings;
  for (const auto& [radius, height] : GoldAndSiliconLines(nullptr, true))
    if (2 * radius < 250) rings.emplace_back(2 * radius, height);
  const double truthR = R_to_QConst / 2;
  OpenRingsWithBackground(rings, 0, GetParam().cameraLength);
  ASSERT_NEAR(R_to_QConst, truthR * 2000 / std::atof(GetParam().cameraLength), 1e-6 * truthR);
  plat.answerUnscripted = true;
  AddOnTheFly("Au");
  AddOnTheFly("Si");
  plat.answerUnscripted = false;
  const bool varied = GetParam().variedBackground;
  ChooseFitTarget("Gross", [varied](frmOptions& o) { ChooseGaussianPhaseAnalysis(o, varied); });
  ASSERT_EQ(VaryBKGFlag, varied);
  ASSERT_EQ(PeakShapeDescription, "Gaussian");

  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_NEAR(R_to_QConst, truthR, 1e-3 * truthR);
  EXPECT_NEAR(fSampleInfo->TxtL->text().toDouble(), 2000, 2.0);
  for (int16_t p = 1; p <= 2; ++p) EXPECT_GT(Markers(p).WilsonWeight, 5) << Markers(p).Name;
  const std::string report = DocumentWindows().Text(NDocuments);
  EXPECT_EQ(report.find("searched the camera constant within 10 % of the one given") == std::string::npos,
            GetParam().linesMeetRingsInPart)
      << report;
  EXPECT_EQ(report.find("not found"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Roads, CameraLengthTypedOff,
                         ::testing::Values(TypedOff{"1900", false}, TypedOff{"1900", true}, TypedOff{"2100", false},
                                           TypedOff{"2100", true}, TypedOff{"1960", false, true},
                                           TypedOff{"1960", true, true}, TypedOff{"2060", false, true},
                                           TypedOff{"2060", true, true}));

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The gold and silicon rings calibrated with a camera length 5 % off (1050 or 950 mm for the
// drawn 1000), the background held as the spline through points double-clicked between the
// rings from channel 115 on, the fitting interval double-clicked from channel 50: its first
// rings lie below the first point. Continued below that point as the cubic of its first
// interval, the held spline ran far off the measurement there, and the fit ended 4 % off
// the camera length with a clean "Status", or said that no line met the data. Below its
// first point the held spline keeps that point's height, and the fit ends at the drawn
// camera length with both phases.
class HeldSplineWindow : public FitWindowFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(HeldSplineWindow, EndsAtTheDrawnCameraLengthWithItsFirstPointInsideTheInterval) {
  const auto lines = GoldAndSiliconLines(nullptr, true);
  const double truthR = R_to_QConst;
  plat.answerUnscripted = true;  // the markers present wait for the new pattern's calibration
  OpenFromFileMenu(Write("rings.bmp", MakeBmp(kFitSide, kFitSide, Rings(lines), IdentityPalette())));
  CalibrateAndIntegrate(GetParam());
  plat.answerUnscripted = false;
  Item("mnuProcessBackground")->trigger();
  Choose(fChart->LstBKGShape, "Spline");
  Choose(fChart->LstFitBKGTo, "Gross");
  for (int c : {115, 118, 140, 165, 190, 235}) DoubleClickOnCurve("Gross", c);
  fChart->CmndOKBKG->click();
  ASSERT_TRUE(BKGExistFlag);
  ASSERT_EQ(BKGShape, "Spline");
  Item("mnuSetFittingInterval")->trigger();
  DoubleClickOnCurve("Gross", 50);
  DoubleClickOnCurve("Gross", 240);
  ASSERT_EQ(FittingStartChan, 50);
  plat.answerUnscripted = true;
  AddOnTheFly("Au");
  AddOnTheFly("Si");
  plat.answerUnscripted = false;
  ChooseFitTarget("Gross", [](frmOptions& o) { ChooseGaussianPhaseAnalysis(o); });
  ASSERT_FALSE(VaryBKGFlag);

  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_NEAR(R_to_QConst, truthR, 1e-3 * truthR);
  EXPECT_NEAR(fSampleInfo->TxtL->text().toDouble(), 1000, 1.0);
  for (int16_t p = 1; p <= NMarkers; ++p) EXPECT_GT(Markers(p).WilsonWeight, 0) << Markers(p).Name;
  for (long c : {50L, 80L, 114L}) EXPECT_DOUBLE_EQ(BKGFitted(c), BKGPointsY(1)) << "channel " << c;
}

INSTANTIATE_TEST_SUITE_P(TypedCameraLength, HeldSplineWindow, ::testing::Values("1050", "950"));

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The gold rings drawn for a camera length of 2000 mm, the pattern calibrated with the camera
// length typed, gold added on the fly and fitted by a peak decomposition (an area per line,
// the camera constant varied) to "Gross" over the straight background held. Typed 4 to 5 %
// off, no line meets its ring at the calibration typed, and the simplex alone ended where it
// started with a clean "Status", one line listed 4 % off its ring. The fit searches the
// camera constant about where its first run ended, the lines' widths and areas refitted at
// each camera constant, runs again from the lower valley of the figure of merit (of two about
// as low, one on the ring of another line, the one nearer the calibration typed) and ends at
// the drawn camera length; typed 3 %
// off or at the drawn one, its first run reaches it and is the result. Typed 25 % off, beyond
// the search, the fit says that no line meets the data and that the calibration may be off.
struct TypedDecomposition {
  const char* cameraLength;
  bool firstRunOff;  // the run from the calibration typed ends off the drawn one
};
void PrintTo(const TypedDecomposition& c, std::ostream* os) { *os << c.cameraLength << " mm"; }
class DecompositionTypedOff : public FitWindowFixture, public ::testing::WithParamInterface<TypedDecomposition> {
 protected:
  // The report of the fit; `truthR` gets the drawn calibration.
  std::string Fit(const char* cameraLength, double& truthR) {
    // Gold's lines (the first marker's) drawn at twice their radii.
    const auto lines = GoldAndSiliconLines();
    std::vector<std::pair<double, double>> rings;
    size_t gold = 0;
    for (long j = 1; j <= Markers(1).DIndexMax; ++j) gold += Markers(1).Position(j) < 240;
    for (size_t i = 0; i < gold && i < lines.size(); ++i)
      if (2 * lines[i].first < 250) rings.emplace_back(2 * lines[i].first, lines[i].second);
    Item("mnuMarkerClear")->trigger();
    EXPECT_EQ(NMarkers, 0);
    truthR = R_to_QConst / 2;
    OpenRingsWithBackground(rings, 0, cameraLength);
    plat.answerUnscripted = true;
    AddOnTheFly("Au");
    plat.answerUnscripted = false;
    ChooseFitTarget("Gross", [](frmOptions& o) {
      QTest::mouseClick(o.tbsGeneralFit, Qt::LeftButton, {}, o.tbsGeneralFit->tabRect(1).center());
      ClickCaption(o.OptPatternDecomposition);
      QTest::mouseClick(o.tbsGeneralFit, Qt::LeftButton, {}, o.tbsGeneralFit->tabRect(0).center());
    });
    EXPECT_FALSE(PhaseAnalysisOrStructureRefinementActiveFlag);
    EXPECT_TRUE(VaryAmplitudesFlag);
    QuantifyCommand("mnuQuantifyFit");
    EXPECT_TRUE(FitResultsExist);
    return NDocuments >= 1 ? DocumentWindows().Text(NDocuments) : std::string();
  }
};

TEST_P(DecompositionTypedOff, EndsAtTheDrawnCameraLength) {
  double truthR = 0;
  const std::string report = Fit(GetParam().cameraLength, truthR);
  ASSERT_TRUE(FitResultsExist);
  EXPECT_EQ(plat.statusText, "Status") << report;
  // A single line in the interval on a straight background: the drawn calibration within 0.2 %.
  EXPECT_NEAR(R_to_QConst, truthR, 2e-3 * truthR) << report;
  EXPECT_NEAR(fSampleInfo->TxtL->text().toDouble(), 2000, 4.0);
  const bool off = GetParam().firstRunOff;
  EXPECT_EQ(report.find("The first run ended at the camera constant ") != std::string::npos, off) << report;
  EXPECT_EQ(report.find("with the other parameters at that result, the lines' widths and areas refitted at each "
                        "camera constant, and started a run from the camera constant ") != std::string::npos,
            off)
      << report;
  EXPECT_EQ(report.find("calibration may be off"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(TypedCameraLength, DecompositionTypedOff,
                         ::testing::Values(TypedDecomposition{"1940", false}, TypedDecomposition{"1920", true},
                                           TypedDecomposition{"2080", true}, TypedDecomposition{"2100", true},
                                           TypedDecomposition{"2000", false}));

TEST_F(DecompositionTypedOff, BeyondTheSearchSaysTheCalibrationMayBeOff) {
  double truthR = 0;
  const std::string report = Fit("1500", truthR);
  ASSERT_TRUE(FitResultsExist);
  EXPECT_EQ(plat.statusText, "Fit ended where no line meets the data, the calibration may be off: see the report")
      << report;
  EXPECT_NE(report.find("Note: No line meets the measured data where the fit ended: the lines lower the figure of "
                        "merit of the model without them by less than a thousandth, and no run from another camera "
                        "constant within 10 % of the one given (from the lower valleys of the figure of merit, the "
                        "areas at their start values, at the result, or refitted with the widths at each camera "
                        "constant) ended clearly lower. The positions and areas of the lines do not describe the "
                        "measured peaks: the calibration may be off."),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The gold and silicon rings on a diffuse ring, calibrated with a camera length typed 4 % off
// the drawn 2000 mm, the background a Normal or log-Normal curve through points double-clicked
// between the rings and varied with the lines, Gaussian lines fitted to "Gross" by a phase
// analysis or a peak decomposition. That refit takes the logarithm of the points' heights
// lowered by the lines; start areas or steps of the scale solve that lowered all but two of
// them to 0 stopped the fit with "The fit could not evaluate its start". Every road runs to
// the drawn camera length, or says that the calibration may be off, without a message for
// the developer.
struct LogarithmicRoad {
  const char* shape;
  bool phases;
};
void PrintTo(const LogarithmicRoad& c, std::ostream* os) {
  *os << c.shape << (c.phases ? ", phase analysis" : ", decomposition");
}
class LogarithmicBackgroundFit : public FitWindowFixture {
 protected:
  // The drawn pattern calibrated 4 % off, its background of `shape` through points
  // double-clicked and varied with the lines, the fitting interval, the phases and the fit
  // chosen in the options window. Leaves the drawn calibration in `truthR`.
  void Prepare(const char* shape, bool phases) {
    std::vector<std::pair<double, double>> rings;
    for (const auto& [radius, height] : GoldAndSiliconLines(nullptr, true))
      if (2 * radius < 250) rings.emplace_back(2 * radius, height);
    truthR = R_to_QConst / 2;
    plat.answerUnscripted = true;  // the markers present wait for the new pattern's calibration
    OpenFromFileMenu(Write("rings.bmp", MakeBmp(kFitSide, kFitSide, Rings(rings), IdentityPalette())));
    CalibrateAndIntegrate("2080");
    plat.answerUnscripted = false;
    Item("mnuProcessBackground")->trigger();
    Choose(fChart->LstBKGShape, shape);
    Choose(fChart->LstFitBKGTo, "Gross");
    for (int c : {40, 70, 110, 150, 200, 250}) DoubleClickOnCurve("Gross", c);
    fChart->CmndOKBKG->click();
    ASSERT_TRUE(BKGExistFlag);
    ASSERT_EQ(BKGShape, shape);
    Item("mnuSetFittingInterval")->trigger();
    DoubleClickOnCurve("Gross", 50);
    DoubleClickOnCurve("Gross", 240);
    plat.answerUnscripted = true;
    AddOnTheFly("Au");
    AddOnTheFly("Si");
    plat.answerUnscripted = false;
    ChooseFitTarget("Gross", [phases](frmOptions& o) {
      Page(o, 1);
      ClickCaption(phases ? o.OptPhaseAnalysis : o.OptPatternDecomposition);
      Page(o, 2);
      ClickCaption(o.OptGauss);
      emit o.tbsGeneralFit->tabBarClicked(3);
      if (!o.ChkVaryBKG->isChecked())
        QTest::mouseClick(o.ChkVaryBKG, Qt::LeftButton, {}, QPoint(8, o.ChkVaryBKG->height() / 2));
      Page(o, 0);
    });
    ASSERT_TRUE(VaryBKGFlag);
    ASSERT_EQ(PhaseAnalysisOrStructureRefinementActiveFlag, phases);
  }
  double truthR = 0;
};
class LogarithmicBackgroundWindow : public LogarithmicBackgroundFit,
                                    public ::testing::WithParamInterface<LogarithmicRoad> {};

TEST_P(LogarithmicBackgroundWindow, EndsAtTheDrawnCameraLength) {
  Prepare(GetParam().shape, GetParam().phases);
  if (HasFatalFailure()) return;
  plat.answerUnscripted = true;  // the note of background points on the lines where they start
  QuantifyCommand("mnuQuantifyFit");
  for (const std::string& m : plat.messages) {
    EXPECT_EQ(m.find("could not evaluate"), std::string::npos) << m;
    EXPECT_EQ(m.find("Error in"), std::string::npos) << m;
  }
  ASSERT_TRUE(FitResultsExist);
  const std::string report = DocumentWindows().Text(NDocuments);
  if (plat.statusText.find("the calibration may be off") == std::string::npos) {
    EXPECT_NEAR(R_to_QConst, truthR, 1e-2 * truthR) << plat.statusText << "\n" << report;
    EXPECT_NEAR(fSampleInfo->TxtL->text().toDouble(), 2000, 20.0);
  }
  EXPECT_EQ(report.find("not found"), std::string::npos) << report;
}

// "Cancel" at any step of such a fit (a step of its first run, of the searches of the camera
// constant after it, or of a run they start) leaves the project as it was: saved again, it is
// the same file byte for byte. The fit takes 40 steps: the last is the last of the searches.
class CancelledLogarithmicFit : public LogarithmicBackgroundFit, public ::testing::WithParamInterface<int> {};

TEST_P(CancelledLogarithmicFit, LeavesTheSavedProjectAsItWas) {
  Prepare("Normal", true);
  if (HasFatalFailure()) return;
  const auto saved = [this](const std::string& name) {
    const std::string path = TempDir() + "/" + name;
    SaveProjectFile(path);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = saved("before.qvp");
  ASSERT_FALSE(before.empty());
  int steps = 0;
  plat.onDoEvents = [this, &steps] {
    if (FitRunningFlag && ++steps == GetParam()) UserAbort = true;
  };
  QuantifyCommand("mnuQuantifyFit");
  plat.onDoEvents = nullptr;
  ASSERT_GE(steps, GetParam());
  EXPECT_NE(plat.statusText.find("Operation terminated by User"), std::string::npos) << plat.statusText;
  UserAbort = false;
  EXPECT_EQ(saved("after.qvp"), before);
}

INSTANTIATE_TEST_SUITE_P(Steps, CancelledLogarithmicFit, ::testing::Values(1, 10, 20, 30, 40));

INSTANTIATE_TEST_SUITE_P(Roads, LogarithmicBackgroundWindow,
                         ::testing::Values(LogarithmicRoad{"Normal", true}, LogarithmicRoad{"Normal", false},
                                           LogarithmicRoad{"log-Normal", true},
                                           LogarithmicRoad{"log-Normal", false}));

}  // namespace
}  // namespace qv::test
