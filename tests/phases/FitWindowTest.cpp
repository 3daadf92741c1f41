// The whole-profile fit through the real windows: a two-phase ring pattern (gold and
// silicon, written by the test) opened, calibrated and integrated, background points and
// the fitting interval double-clicked on the chart, the phases added on the fly, phase
// analysis chosen, "Fit": the chart shows the fit and the phase scales stand in the ratio
// the pattern was drawn with. "Cancel" during a second fit ends it cleanly; the commands
// sent while it runs are refused.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "PhasesFixture.h"
#include "app/QtApplication.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "phases/WilsonEstimate.h"
#include "state/RautoMax.h"
#include "app/QtShell.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/LongOperation.h"
#include "crystal/StructureFile.h"
#include "fitting/FitState.h"
#include "pattern/PatternWindowFixture.h"
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

constexpr int kFitSide = 512;
constexpr double kScaleGold = 1.0, kScaleSilicon = 1.6;

class FitWindow : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    InitScatteringTables();
    Drive_structure.clear();
    Path_structure = TempDir();
    ScatterFactorChoice = 0;
    IncludeForbiddenLinesFlag = false;
    ApplyDWFlag = false;
    DynamicNeededFlag = false;
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{}, MarkerStructures(i) = CrystalStructure{};
    NMarkers = 0;
    NMarkerStructureNames = 0;
    NPeaksFound = 0;
    BKGShape.clear();
    // Phase analysis with one common pseudo-Voigt width; the camera constant varied.
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    VaryAmplitudesFlag = false;
    plat.settings["Quorvane/Startup/PhaseAnalysisOrStructureRefinementActiveFlag"] = "True";
    PeakShapeDescription = "Pseudo-Voigt";
    IndependentWidthsFlag = DifferentWidthPerMarkerFlag = DifferentWidthPerStructureFlag = false;
    VaryWidthFlag = true;
    VaryWidthWithFormulaFlag = false;
    FitIndividualPositionsFlag = KeepAllPositionsFixedFlag = false;
    EnableLimitSettingFlag = false;
    FitCriterionName = "R-weighted pattern";
    FTOL = 1e-6;
    MaxIterations = 3000;
    FitTo = "Gross";
    BKGSource = "Gross";
  }
  void ResetHooks() override {
    RadialHooks = {};
    CalcQHook = nullptr;
    DValuesHintShownFlag = false;
    SetDocumentWindows(nullptr);
    ChartView = nullptr;
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{}, MarkerStructures(i) = CrystalStructure{};
    NMarkers = 0;
    NMarkerStructureNames = 0;
    FittingStartChan = FittingStopChan = 0;
    FitMeasuredArray.Erase();
    PeakSearchValleys = nullptr;
    NPeaksFound = 0;
    PhaseAnalysisOrStructureRefinementActiveFlag = false;
    VaryAmplitudesFlag = true;
    FitResultsExist = false;
    BKGShape.clear();
    NBKGPoints = 0;
  }
  static QAction* Item(const char* name) { return fChart->MenuEntry(name); }
  std::string StructureFile(const char* name) {
    CrystalStructure s = StructureOf(ReadCalibrants().at(name), 0.005);
    s.Name = name;
    s.Centering = "F";
    s.SGSymbol = std::string(name) == "Au" ? "F m -3 m" : "F d -3 m";
    const std::string path = TempDir() + name + ".str";
    WriteStructureFile(path, s);
    return path;
  }
  void AddOnTheFly(const char* name) {
    plat.AnswerFile(StructureFile(name), 1, "Open");
    plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
    Item("mnuMarkerAddOnTheFly")->trigger();
  }
  // Rings with a Gaussian radial profile: each line of each phase at its radius, height
  // scale x intensity (common factor to fit 8 bits), on a flat floor of 10.
  static std::vector<Bytes> Rings(const std::vector<std::pair<double, double>>& lines) {
    std::vector<double> grey(kFitSide * kFitSide, 0.0);
    double top = 0;
    for (int y = 0; y < kFitSide; ++y)
      for (int x = 0; x < kFitSide; ++x) {
        const double r = std::hypot(x + 0.5 - kFitSide / 2.0, y + 0.5 - kFitSide / 2.0);
        double v = 0;
        for (const auto& [radius, height] : lines) v += height * std::exp(-2 * (r - radius) * (r - radius) / 16.0);
        grey[size_t(y) * kFitSide + x] = v;
        top = std::max(top, v);
      }
    std::vector<Bytes> rows(kFitSide, Bytes(kFitSide, 10));
    for (int y = 0; y < kFitSide; ++y)
      for (int x = 0; x < kFitSide; ++x)
        rows[size_t(y)][size_t(x)] = static_cast<uint8_t>(std::lround(10 + 235 * grey[size_t(y) * kFitSide + x] / top));
    return rows;
  }
  void DoubleClickOn(const std::string& curve, int channel) {
    PickModeView& view = *fChart;
    for (int s = 1; s <= fChart->Chart()->SeriesCount(); ++s)
      if (view.CurveName(static_cast<int16_t>(s)) == curve) {
        bool cancel = false;
        emit fChart->Chart()->PointActivated(s, channel, 0, cancel);
        return;
      }
    ADD_FAILURE() << "no curve " << curve;
  }
  static void Choose(QListWidget* list, const char* text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    list->setCurrentItem(found.first());
  }
  bool ChartShows(const std::string& ending) {
    QtChartControl* c = fChart->Chart();
    for (int s = 1; s <= c->SeriesCount(); ++s) {
      const std::string l = c->Series(s).LegendText;
      if (l.size() >= ending.size() && l.compare(l.size() - ending.size(), ending.size(), ending) == 0) return true;
    }
    return false;
  }
};

TEST_F(FitWindow, PhaseAnalysisOfATwoPhasePatternAndACancel) {
  // A first, flat pattern gives the calibrated channels; the phases added on the fly give
  // the radii and intensities the ring pattern is drawn with.
  OpenFromFileMenu(Write("flat.bmp", MakeBmp(kFitSide, kFitSide, std::vector<Bytes>(kFitSide, Bytes(kFitSide, 10)),
                                             IdentityPalette())));
  CalibrateAndIntegrate();
  FittingStartChan = 1;
  FittingStopChan = Rdim;
  plat.answerUnscripted = true;  // a flat pattern: no peak width, no Wilson regions
  AddOnTheFly("Au");
  AddOnTheFly("Si");
  plat.answerUnscripted = false;
  ASSERT_EQ(NMarkers, 2);
  std::vector<std::pair<double, double>> lines;
  const double scales[] = {kScaleGold, kScaleSilicon};
  for (int16_t p = 1; p <= 2; ++p)
    for (long j = 1; j <= Markers(p).DIndexMax; ++j)
      if (Markers(p).Position(j) < 240) lines.emplace_back(Markers(p).Position(j), scales[p - 1] * Markers(p).Intensity(j));

  plat.answerUnscripted = true;  // the markers wait for the new pattern's calibration
  OpenFromFileMenu(Write("rings.bmp", MakeBmp(kFitSide, kFitSide, Rings(lines), IdentityPalette())));
  CalibrateAndIntegrate();
  plat.answerUnscripted = false;
  ASSERT_TRUE(GrossExistFlag);
  // The background: a straight line through points between the rings.
  Item("mnuProcessBackground")->trigger();
  Choose(fChart->LstBKGShape, "Polinomial");
  fChart->LstN_orderBKG->setCurrentRow(0);
  Choose(fChart->LstFitBKGTo, "Gross");
  for (int c : {40, 60, 250}) DoubleClickOn("Gross", c);
  fChart->CmndOKBKG->click();
  ASSERT_TRUE(BKGExistFlag);
  // The fitting interval, picked on the chart.
  Item("mnuSetFittingInterval")->trigger();
  DoubleClickOn("Gross", 50);
  DoubleClickOn("Gross", 240);
  EXPECT_EQ(FittingStartChan, 50);
  EXPECT_EQ(FittingStopChan, 240);

  // Phase analysis, as the options window shows it when Fit presses its "OK".
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  plat.answerUnscripted = true;  // the reports and notes of the preparation
  plat.messages.clear();
  Item("mnuQuantifyFit")->trigger();
  plat.answerUnscripted = false;
  ASSERT_TRUE(FitResultsExist);
  EXPECT_FALSE(FitRunningFlag);
  EXPECT_TRUE(ShowFitted);
  EXPECT_TRUE(ChartShows("_bmp Fitted"));
  EXPECT_NEAR(Markers(1).WilsonWeight / Markers(2).WilsonWeight, kScaleGold / kScaleSilicon,
              0.02 * kScaleGold / kScaleSilicon);
  EXPECT_TRUE(Item("mnuQuantifyContinue")->isEnabled());
  EXPECT_TRUE(fChart->isEnabled());

  // A second fit, cancelled at its third iteration; a new integration and a new background
  // asked for while it runs are refused.
  const long channels = Rdim;
  bool sent = false;
  plat.onDoEvents = [this, &sent] {
    if (!sent && PassRunning()) {
      sent = true;
      MenuItem(w, "mnuProcessRadial")->trigger();
      Item("mnuProcessBackground")->trigger();
    }
    if (plat.cancelPanelVisible && plat.progressValue >= 3) UserAbort = true;
  };
  plat.messages.clear();
  plat.answerUnscripted = true;
  Item("mnuQuantifyContinue")->trigger();
  plat.answerUnscripted = false;
  plat.onDoEvents = nullptr;
  ASSERT_TRUE(sent);
  EXPECT_EQ(std::count(plat.messages.begin(), plat.messages.end(), kPassRunningText), 2);
  EXPECT_EQ(Rdim, channels);
  EXPECT_FALSE(FitRunningFlag);
  EXPECT_FALSE(QuantificationSetupFlag);
  EXPECT_EQ(plat.statusText, "Operation terminated by User");
  EXPECT_TRUE(fChart->isEnabled());
  EXPECT_TRUE(Item("mnuQuantifyFit")->isEnabled());
  EXPECT_TRUE(Item("mnuQuantifyContinue")->isEnabled());
  UserAbort = false;
}

}  // namespace
}  // namespace qv::test
