// The whole-profile fit through the real windows: the chart's fitting menus on a calibrated,
// integrated ring pattern of gold and silicon that the test draws, phase analysis with one
// common pseudo-Voigt width, the phases added on the fly from structure files.
#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PhasesFixture.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/NumberText.h"
#include "crystal/StructureFile.h"
#include "fitting/FitState.h"
#include "app/QtChildWindow.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "pattern/PatternWindowFixture.h"
#include "phases/WilsonEstimate.h"
#include "phases/frmFilter.h"
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/ResultDocuments.h"
#include "support/CurveClick.h"

namespace qv::test {

inline constexpr int kFitSide = 512;
inline constexpr double kScaleGold = 1.0, kScaleSilicon = 1.6;
// The broad diffuse ring under the crystalline ones: radius and 1/e half-width [pixels].
inline constexpr double kHumpRadius = 150, kHumpWidth = 30;
// The width of the crystalline rings' radial profile [pixels] (the fit's Gaussian width:
// twice the standard deviation).
inline constexpr double kRingWidth = 4;

class FitWindowFixture : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    InitScatteringTables();
    // Folders the options window accepts when a fit presses its "OK".
    for (std::string* path : {&Path_distribution, &Path_structure, &Path_EDM, &Path_XRDMarker, &Path_Pdf,
                              &Path_PdfIndex})
      *path = TempDir();
    for (std::string* drive : {&Drive_distribution, &Drive_structure, &Drive_EDM, &Drive_XRDMarker, &Drive_Pdf,
                               &Drive_PdfIndex})
      drive->clear();
    ScatterFactorChoice = 0;
    IncludeForbiddenLinesFlag = false;
    ApplyDWFlag = false;
    DynamicNeededFlag = false;
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{}, MarkerStructures(i) = CrystalStructure{};
    NMarkers = 0;
    NMarkerStructureNames = 0;
    NPeaksFound = 0;
    BKGShape.clear();
    // Phase analysis with one common pseudo-Voigt width; the camera constant varied. Opening
    // a pattern puts back the start-up settings in force (the defaults, or what the options
    // window's "OK" saved), the analysis type and the peak shape among them: a test sets
    // these again after opening its pattern, or chooses them in the options window.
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
    VaryBKGFlag = false;
    FitResultsExist = false;
    BKGShape.clear();
    NBKGPoints = 0;
    // The amorphous peaks a test defined are not the next test's.
    IncludeAmorphousFlag = VaryAmorphousFlag = false;
    NAmorphousPeaks = 0;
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
  // Rings with a Gaussian radial profile of width kRingWidth: each line of each phase at its
  // radius, height scale x intensity (times a common factor, `greyPerHeight`, to fit 8 bits),
  // with a broad diffuse ring of height `hump` under them, on a flat floor of 10.
  static std::vector<Bytes> Rings(const std::vector<std::pair<double, double>>& lines, double hump = 0,
                                  double* greyPerHeight = nullptr) {
    std::vector<double> grey(kFitSide * kFitSide, 0.0);
    double top = 0;
    for (int y = 0; y < kFitSide; ++y)
      for (int x = 0; x < kFitSide; ++x) {
        const double r = std::hypot(x + 0.5 - kFitSide / 2.0, y + 0.5 - kFitSide / 2.0);
        double v = 0;
        for (const auto& [radius, height] : lines)
          v += height * std::exp(-2 * (r - radius) * (r - radius) / (kRingWidth * kRingWidth));
        v += hump * std::exp(-std::pow((r - kHumpRadius) / kHumpWidth, 2));
        grey[size_t(y) * kFitSide + x] = v;
        top = std::max(top, v);
      }
    if (greyPerHeight) *greyPerHeight = 235 / top;
    std::vector<Bytes> rows(kFitSide, Bytes(kFitSide, 10));
    for (int y = 0; y < kFitSide; ++y)
      for (int x = 0; x < kFitSide; ++x)
        rows[size_t(y)][size_t(x)] = static_cast<uint8_t>(std::lround(10 + 235 * grey[size_t(y) * kFitSide + x] / top));
    return rows;
  }
  // The lines below channel 240 of gold and silicon (position, scale x intensity), from the
  // two phases added on the fly to a flat, calibrated pattern; `strongest` gets the largest
  // height. With `clear` the two markers are deleted again ("Delete all Markers").
  std::vector<std::pair<double, double>> GoldAndSiliconLines(double* strongest = nullptr, bool clear = false) {
    OpenFromFileMenu(Write("flat.bmp", MakeBmp(kFitSide, kFitSide, std::vector<Bytes>(kFitSide, Bytes(kFitSide, 10)),
                                               IdentityPalette())));
    CalibrateAndIntegrate();
    FittingStartChan = 1;
    FittingStopChan = Rdim;
    plat.answerUnscripted = true;  // a flat pattern: no peak width, no Wilson regions
    AddOnTheFly("Au");
    AddOnTheFly("Si");
    plat.answerUnscripted = false;
    std::vector<std::pair<double, double>> lines;
    EXPECT_EQ(NMarkers, 2);
    const double scales[] = {kScaleGold, kScaleSilicon};
    double top = 0;
    for (int16_t p = 1; p <= std::min<int16_t>(NMarkers, 2); ++p)
      for (long j = 1; j <= Markers(p).DIndexMax; ++j)
        if (Markers(p).Position(j) < 240) {
          lines.emplace_back(Markers(p).Position(j), scales[p - 1] * Markers(p).Intensity(j));
          top = std::max(top, lines.back().second);
        }
    if (strongest) *strongest = top;
    if (clear) {
      Item("mnuMarkerClear")->trigger();
      EXPECT_EQ(NMarkers, 0);
    }
    return lines;
  }
  // Opens the ring pattern of `lines` (a diffuse ring of height `hump` under them), calibrated
  // with the camera length given, fits a straight background to "Gross" through channels 40,
  // 60 and 250 and double-clicks the fitting interval 50..240.
  void OpenRingsWithBackground(const std::vector<std::pair<double, double>>& lines, double hump = 0,
                               const char* cameraLength = "1000", double* greyPerHeight = nullptr) {
    plat.answerUnscripted = true;  // markers present wait for the new pattern's calibration
    // Into the project in hand when it has the phases' markers, else as a new project.
    const std::string rings =
        Write("rings.bmp", MakeBmp(kFitSide, kFitSide, Rings(lines, hump, greyPerHeight), IdentityPalette()));
    if (NMarkers > 0)
      OpenIntoProject(rings);
    else
      OpenFromFileMenu(rings);
    CalibrateAndIntegrate(cameraLength);
    plat.answerUnscripted = false;
    ASSERT_TRUE(GrossExistFlag);
    BackgroundAndFittingInterval();
  }
  // A straight background fitted to "Gross" through channels 40, 60 and 250, and the fitting
  // interval 50..240 double-clicked.
  void BackgroundAndFittingInterval() {
    Item("mnuProcessBackground")->trigger();
    Choose(fChart->LstBKGShape, "Polinomial");
    fChart->LstN_orderBKG->setCurrentRow(0);
    Choose(fChart->LstFitBKGTo, "Gross");
    for (int c : {40, 60, 250}) DoubleClickOnCurve("Gross", c);
    fChart->CmndOKBKG->click();
    ASSERT_TRUE(BKGExistFlag);
    Item("mnuSetFittingInterval")->trigger();
    DoubleClickOnCurve("Gross", 50);
    DoubleClickOnCurve("Gross", 240);
    ASSERT_EQ(FittingStartChan, 50);
    ASSERT_EQ(FittingStopChan, 240);
  }
  // The diffuse ring as an amorphous peak: three double-clicks on the gross curve between
  // channels 110 and 200, clear of every marker's lines, then the definition's "OK".
  void AmorphousPeakOnTheDiffuseRing() {
    Item("mnuQuantifyModelAmorphous")->trigger();
    ASSERT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
    std::vector<int> clear;
    for (int c = 110; c <= 200 && clear.size() < 3; ++c) {
      bool free = clear.empty() || c - clear.back() >= 18;
      for (int p = 1; p <= NMarkers && free; ++p)
        for (long j = 1; j <= Markers(p).DIndexMax && free; ++j) free = std::abs(Markers(p).Position(j) - c) > 8;
      if (free) clear.push_back(c);
    }
    ASSERT_EQ(clear.size(), 3u);
    for (int c : clear) DoubleClickOnCurve("Gross", c);
    fChart->CmdOKAmorphousDefinition->click();
    ASSERT_EQ(NAmorphousPeaks, 1);
    ASSERT_TRUE(IncludeAmorphousFlag);
  }
  // Twice the gross distribution from channel `from` on, written as a distribution file over k,
  // loaded from the distribution window's File menu into the next compare memory.
  void LoadTwiceGrossIntoCompareMemory(long from = 1) {
    const std::string path = TempDir() + "twice_k-Gross" + std::to_string(from) + ".dat";
    std::ofstream out(path, std::ios::binary);
    out << "\"[Quorvane_V1.0.0]\"\r\n\"[Date : 2026-01-01]\"\r\n\"[File : twice_k-Gross.dat]\"\r\n"
        << "\"[Source = TEM]\"\r\n\"[X-axis_type = k {=2*Pi/d} [1/nm]]\"\r\n\"[Number of columns = 3]\"\r\n"
        << "\"[Number of lines = " << Rdim - from + 1 << " ]\"\r\n\" k\",\"Gross\",\" Standard Deviation\"\r\n";
    for (long c = from; c <= Rdim; ++c) out << NumText(QAxis(c)) << "," << NumText(2 * Gross(c)) << ",0\r\n";
    out.close();
    plat.answerUnscripted = true;
    plat.AnswerFile(path, 1, "Open");
    fChart->MenuEntry("mnuFileLoadToIndividualMemory", NCompareMemories + 1)->trigger();
    plat.answerUnscripted = false;
  }
  // "Find Peaks" searched with its dialog's settings, then the gross distribution kept in
  // `memories` compare memories ("Gross" of the distribution menu), the search's window and
  // the memories' notes answered as they come.
  void PeakSearchAndGrossMemories(int memories) {
    plat.answerUnscripted = true;
    Item("mnuProcessFindPeaks")->trigger();
    ASSERT_NE(fFilter, nullptr);
    fFilter->CmdSearch->click();
    for (int m = 0; m < memories; ++m) Item("mnuDistributionGross")->trigger();
    plat.answerUnscripted = false;
    ASSERT_TRUE(PeaksIdentified);
    ASSERT_EQ(NCompareMemories, memories);
  }
  // "Fit" or "Continue" from the "&Quantify Peaks" menu, the notes of the preparation answered.
  void QuantifyCommand(const char* item) {
    plat.answerUnscripted = true;
    Item(item)->trigger();
    plat.answerUnscripted = false;
  }
  // The fit target picked in the options window's list as a user does, the window's other
  // choices made by `more`, then "OK".
  void ChooseFitTarget(const char* target, const std::function<void(frmOptions&)>& more = {}) {
    Item("mnuQuantifyFitOptions")->trigger();
    frmOptions* o = LoadedInstance<frmOptions>();
    ASSERT_NE(o, nullptr);
    const auto found = o->LstFitTo->findItems(target, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << target;
    o->LstFitTo->scrollToItem(found.first());
    QTest::mouseClick(o->LstFitTo->viewport(), Qt::LeftButton, {}, o->LstFitTo->visualItemRect(found.first()).center());
    if (more) more(*o);
    plat.answerUnscripted = true;  // the window's notes on the file locations
    o->CmdOKFitParameters->click();
    plat.answerUnscripted = false;
    ASSERT_EQ(FitTo, target);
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

}  // namespace qv::test
