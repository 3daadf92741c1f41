// Cubic indexing through the real windows: a gold ring pattern opened, calibrated and
// integrated, its peaks found with "Find &Peaks", and "Face centered" turning the first
// peak into a marker whose lines fall on the measured rings.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

#include "PhasesFixture.h"
#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/PatternGeometry.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "phases/frmFilter.h"
#include "radial/RadialHooks.h"
#include "state/PhasesState.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

constexpr int kSide = 512;

class IndexingWindow : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    InitScatteringTables();
    ScatterFactorChoice = 0;
    PeakSearchedDistr = "Gross";
    PeakWidthInt = 5;
    FilterSigmaMultiplier = 3;
    PeakWidthFoundFlag = false;
    NetExistFlag = false;
    MinInttoShow = 1;
    ShowMarkers = false;
    ClearAll();
  }
  void ResetHooks() override {
    if (auto* f = LoadedInstance<frmFilter>()) f->Unload();
    RadialHooks = {};
    CalcQHook = nullptr;
    DValuesHintShownFlag = false;
    SetDocumentWindows(nullptr);
    ChartView = nullptr;
    ClearAll();
  }
  static void ClearAll() {
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{}, MarkerStructures(i) = CrystalStructure{};
    NMarkers = 0;
    CurrentStructure = CrystalStructure{};
  }
  static double Lambda() { return 12.26 / std::sqrt(1000 * 200 * (1 + 0.0009788 * 200)); }
  // Gold's rings (111), (200), (220), (311), (222) [pixels] at 200 kV, L = 1000 mm, 100 um pixels.
  static std::vector<double> GoldRadii() {
    std::vector<double> r;
    for (int n : {3, 4, 8, 11, 12})
      r.push_back(RpixelfromQ1pernm(62.8318530717958 * std::sqrt(double(n)) / 4.0782, 1000 * Lambda(), 254, Lambda()));
    return r;
  }
  // The gold rings as an 8-bit pattern.
  void OpenGoldPattern() {
    std::vector<Bytes> rows(kSide, Bytes(kSide, 10));
    const auto radii = GoldRadii();
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
        for (size_t k = 0; k < radii.size(); ++k)
          if (std::abs(r - radii[k]) <= 1.5) rows[y][x] = static_cast<uint8_t>(k == 0 ? 250 : 200 - 20 * k);
      }
    OpenFromFileMenu(Write("gold.bmp", MakeBmp(kSide, kSide, rows, IdentityPalette())));
  }
  void FindPeaks() {
    fChart->MenuEntry("mnuProcessFindPeaks")->trigger();
    frmFilter* f = LoadedInstance<frmFilter>();
    ASSERT_NE(f, nullptr);
    f->HScrWidth->setValue(3);
    f->CmdSearch->click();
    ASSERT_EQ(IdentifiedPeakCount, 5);
  }
  std::vector<std::string> ListLines() const {
    std::vector<std::string> v;
    for (int i = 0; i < fChart->d_values->count(); ++i) v.push_back(fChart->d_values->item(i)->text().toStdString());
    return v;
  }
  void OpenGoldPatternAndFindPeaks() {
    std::vector<Bytes> rows(kSide, Bytes(kSide, 10));
    const auto radii = GoldRadii();
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
        for (size_t k = 0; k < radii.size(); ++k)
          if (std::abs(r - radii[k]) <= 1.5) rows[y][x] = static_cast<uint8_t>(k == 0 ? 250 : 200 - 20 * k);
      }
    OpenFromFileMenu(Write("gold.bmp", MakeBmp(kSide, kSide, rows, IdentityPalette())));
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    // Before the peak search the command says what to do first.
    IdentifiedPeakCount = 0;
    plat.AnswerMsgBox(MsgResult::OK, "Peaks must be identified first.");
    MenuItem(fChart, "mnuIndexCubicP")->trigger();
    EXPECT_EQ(NMarkers, 0);
    fChart->MenuEntry("mnuProcessFindPeaks")->trigger();
    frmFilter* f = LoadedInstance<frmFilter>();
    ASSERT_NE(f, nullptr);
    f->HScrWidth->setValue(3);
    f->CmdSearch->click();
    ASSERT_EQ(IdentifiedPeakCount, 5);
  }
};

TEST_F(IndexingWindow, FaceCenteredPutsAGoldMarkerOnTheRings) {
  OpenGoldPatternAndFindPeaks();
  // No list shown: the face-centred command lists the peaks again first.
  PeaksIdentified = false;
  fChart->d_values->clear();
  plat.AnswerMsgBox(MsgResult::OK, "First line in the list serves a major role in indexing.Edit list if needed!");
  MenuItem(fChart, "mnuIndexCubicF")->trigger();
  EXPECT_EQ(fChart->d_values->count(), 3 + 5);

  ASSERT_EQ(NMarkers, 1);
  const MarkerRecord& m = Markers(1);
  EXPECT_EQ(m.Name.substr(0, 14), "Cubic_F_a=4.07");
  EXPECT_NEAR(CurrentStructure.aCell(1), 4.0782, 0.005);
  EXPECT_TRUE(CurrentStructure.EditedFlag);
  // Index order: (111), (200), (220), (222), (311).
  const auto radii = GoldRadii();
  const size_t ring[] = {0, 1, 2, 4, 3};
  for (long i = 1; i <= 5; ++i) EXPECT_NEAR(m.Position(i), radii[ring[i - 1]], 0.5) << i;
  EXPECT_NEAR(m.Intensity(1), 100, 1e-3);
  EXPECT_TRUE(ShowMarkers);
  EXPECT_FALSE(ShowPeaks);
  EXPECT_TRUE(MenuItem(fChart, "mnuMarkerDelete")->isEnabled());

  // "Primitive" and "Body centered" add their own markers from the same first peak.
  plat.AnswerMsgBox(MsgResult::OK, "First line");
  MenuItem(fChart, "mnuIndexCubicP")->trigger();
  plat.AnswerMsgBox(MsgResult::OK, "First line");
  MenuItem(fChart, "mnuIndexCubicI")->trigger();
  ASSERT_EQ(NMarkers, 3);
  EXPECT_EQ(Markers(2).Name.substr(0, 10), "Cubic_P_a=");
  EXPECT_EQ(Markers(3).Name.substr(0, 10), "Cubic_I_a=");
  EXPECT_NEAR(Markers(2).Position(1), radii[0], 0.5);
  EXPECT_NEAR(Markers(3).Position(1), radii[0], 0.5);
}

TEST_F(IndexingWindow, UncalibratedPatternIsRefusedWithoutAnError) {
  // No camera constant and no resolution: the peak list holds radii only.
  OpenGoldPattern();
  MenuItem(w, "mnuProcessRadial")->trigger();
  ASSERT_TRUE(GrossExistFlag);
  ASSERT_FALSE(QAxisValidFlag);
  FindPeaks();
  const auto listed = ListLines();
  CurrentStructure.aCell(1) = 7;
  CurrentStructure.EditedFlag = false;
  const char* refusal =
      "The peak list can only be indexed on a calibrated distribution.\r\nFirst you must fill in camera constant "
      "[mmA] and resolution [pixel/inch] data in the Info Window";
  for (const char* item : {"mnuIndexCubicF", "mnuIndexCubicP", "mnuIndexCubicI"}) {
    SCOPED_TRACE(item);
    PeaksIdentified = false;
    ASSERT_TRUE(MenuItem(fChart, item)->isEnabled());
    plat.AnswerMsgBox(MsgResult::OK, "First line in the list serves a major role in indexing.Edit list if needed!");
    plat.AnswerMsgBox(MsgResult::OK, refusal);
    MenuItem(fChart, item)->trigger();
    EXPECT_EQ(NMarkers, 0);
    EXPECT_FALSE(PeaksIdentified);
    EXPECT_EQ(ListLines(), listed);
    EXPECT_EQ(CurrentStructure.aCell(1), 7);
    EXPECT_FALSE(CurrentStructure.EditedFlag);
  }

  // The camera-constant calibrations ask for the calibration data and start no mode (the
  // marker one may be reached once the correlation cursor has re-enabled it).
  MenuItem(fChart, "mnuCalibrateCamera")->setEnabled(true);
  for (const char* item : {"mnuCalibrateCamera", "mnuCalibrateByMemory"}) {
    SCOPED_TRACE(item);
    ASSERT_TRUE(MenuItem(fChart, item)->isEnabled());
    plat.AnswerMsgBox(MsgResult::OK,
                      "First you must fill in camera constant [mmA] and resolution [pixel/inch] data in the Info Window");
    MenuItem(fChart, item)->trigger();
    EXPECT_FALSE(CalibrFlag || CalibrToMemoryFlag);
    EXPECT_FALSE(fChart->FrmSelect->isVisible());
  }
  for (const std::string& m : plat.messages) EXPECT_EQ(m.find("Inform Program Developer"), std::string::npos) << m;
}

}  // namespace
}  // namespace qv::test
