// The whole-profile fit through the real windows: the chart's fitting menus on a calibrated,
// integrated ring pattern of gold and silicon that the test draws, phase analysis with one
// common pseudo-Voigt width, the phases added on the fly from structure files.
#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "PhasesFixture.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "crystal/StructureFile.h"
#include "fitting/FitState.h"
#include "pattern/PatternWindowFixture.h"
#include "phases/WilsonEstimate.h"
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ResultDocuments.h"

namespace qv::test {

inline constexpr int kFitSide = 512;
inline constexpr double kScaleGold = 1.0, kScaleSilicon = 1.6;
// The broad diffuse ring under the crystalline ones: radius and 1/e half-width [pixels].
inline constexpr double kHumpRadius = 150, kHumpWidth = 30;

class FitWindowFixture : public AllWindowsTest {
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
  // scale x intensity (common factor to fit 8 bits), with a broad diffuse ring of height
  // `hump` under them, on a flat floor of 10.
  static std::vector<Bytes> Rings(const std::vector<std::pair<double, double>>& lines, double hump = 0) {
    std::vector<double> grey(kFitSide * kFitSide, 0.0);
    double top = 0;
    for (int y = 0; y < kFitSide; ++y)
      for (int x = 0; x < kFitSide; ++x) {
        const double r = std::hypot(x + 0.5 - kFitSide / 2.0, y + 0.5 - kFitSide / 2.0);
        double v = 0;
        for (const auto& [radius, height] : lines) v += height * std::exp(-2 * (r - radius) * (r - radius) / 16.0);
        v += hump * std::exp(-std::pow((r - kHumpRadius) / kHumpWidth, 2));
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

}  // namespace qv::test
