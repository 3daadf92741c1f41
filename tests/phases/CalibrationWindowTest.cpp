// The camera-constant calibration through the real windows: a gold ring pattern recorded
// at L = 1000 mm, entered with a wrong camera length, integrated, and calibrated against a
// gold marker line or against a compare memory stored under the right calibration.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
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
#include "chart/DistributionWindowLogic.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/PatternGeometry.h"
#include "crystal/StructureFile.h"
#include "distribution/CompareMemories.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "phases/WilsonEstimate.h"
#include "phases/frmFilter.h"
#include "radial/RadialHooks.h"
#include "state/ProjectState.h"
#include "state/ResultDocuments.h"
#include "support/CurveClick.h"

namespace qv::test {
namespace {

constexpr int kGoldSide = 512;

class CalibrationWindow : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    InitScatteringTables();
    Drive_structure.clear();
    Path_structure = TempDir();
    ScatterFactorChoice = 0;
    IncludeForbiddenLinesFlag = false;
    ClearMarkers();
    MultiCompClear();
    NPeaksFound = 0;
    PeakSearchedDistr = "Gross";
    NetExistFlag = false;
  }
  void ResetHooks() override {
    if (auto* f = LoadedInstance<frmFilter>()) f->Unload();
    ForgetDistributionWindow();
    ClearMarkers();
    CalibrFlag = CalibrToMemoryFlag = false;
    CalibrMarkerR = CalibrMeasuredR = 0;
    PeakSearchValleys = nullptr;
    NPeaksFound = 0;
    HintActiveFlag = false;
  }
  static void ClearMarkers() {
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{}, MarkerStructures(i) = CrystalStructure{};
    NMarkers = 0;
  }
  static double Lambda() { return 12.26 / std::sqrt(1000 * 200 * (1 + 0.0009788 * 200)); }
  // The camera constant the pattern was recorded with [mm A].
  static double TrueConstant() { return 1000 * Lambda(); }
  // The radii [pixels] of gold's rings (111), (200), (220), (311), (222) at L = 1000 mm,
  // 200 kV and pixels of 100 um.
  static std::vector<double> GoldRadii() {
    std::vector<double> r;
    for (int n : {3, 4, 8, 11, 12})
      r.push_back(RpixelfromQ1pernm(62.8318530717958 * std::sqrt(double(n)) / 4.0782, TrueConstant(), 254, Lambda()));
    return r;
  }
  // The pattern, with the camera length `typedLength` entered in the sample-information
  // window, integrated.
  void OpenGoldPattern(const char* typedLength) {
    std::vector<Bytes> rows(kGoldSide, Bytes(kGoldSide, 10));
    const auto radii = GoldRadii();
    for (int y = 0; y < kGoldSide; ++y)
      for (int x = 0; x < kGoldSide; ++x) {
        const double r = std::hypot(x + 0.5 - kGoldSide / 2.0, y + 0.5 - kGoldSide / 2.0);
        for (size_t k = 0; k < radii.size(); ++k)
          if (std::abs(r - radii[k]) <= 1.5) rows[y][x] = static_cast<uint8_t>(k == 0 ? 250 : 200 - 20 * k);
      }
    OpenFromFileMenu(Write("gold.bmp", MakeBmp(kGoldSide, kGoldSide, rows, IdentityPalette())));
    SetCameraLength(typedLength);
    MenuItem(w, "mnuProcessRadial")->trigger();
    ASSERT_TRUE(GrossExistFlag);
  }
  void SetCameraLength(const char* typedLength) {
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText(typedLength);
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
  }
  std::string GoldStructureFile() {
    const auto calibrants = ReadCalibrants();
    CrystalStructure au = StructureOf(calibrants.at("Au"), 0.005);
    au.Name = "Au";
    au.Centering = "F";
    au.SGSymbol = "F m -3 m";
    const std::string path = TempDir() + "Au.str";
    WriteStructureFile(path, au);
    return path;
  }
  void AddGold() {
    plat.AnswerFile(GoldStructureFile(), 1, "Open");
    plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
    ChartItem("mnuMarkerAddOnTheFly")->trigger();
    ASSERT_EQ(NMarkers, 1);
  }
  void FindPeaks() {
    fChart->MenuEntry("mnuProcessFindPeaks")->trigger();
    frmFilter* f = LoadedInstance<frmFilter>();
    ASSERT_NE(f, nullptr);
    f->HScrWidth->setValue(3);
    f->CmdSearch->click();
    ASSERT_EQ(IdentifiedPeakCount, 5);
  }
  static QAction* ChartItem(const char* name, int index = -1) { return fChart->MenuEntry(name, index); }
  static std::vector<std::string> ListLines() {
    std::vector<std::string> v;
    for (int i = 0; i < fChart->d_values->count(); ++i) v.push_back(fChart->d_values->item(i)->text().toStdString());
    return v;
  }
  static double& Llambda() { return CurrentPictureInfo.ExperimentalInfo.Llambda; }
};

TEST_F(CalibrationWindow, MarkerLineRecoversTheCameraConstant) {
  OpenGoldPattern("1020");  // 2 % too long
  // The marker first: its scale estimate runs a peak search of its own (with the width it
  // measures), which replaces the peak list.
  AddGold();
  FindPeaks();
  const MarkerRecord& m = Markers(1);
  const auto radii = GoldRadii();
  ASSERT_GE(m.DIndexMax, 5);
  EXPECT_NEAR(m.Position(5), radii[4] * 1.02, 0.01);  // (222) where the wrong constant puts it

  ChartItem("mnuCalibrateCamera")->trigger();
  EXPECT_TRUE(CalibrFlag);
  EXPECT_TRUE(fChart->FrmSelect->isVisible());
  EXPECT_EQ(fChart->FrmMarker->title(), "Marker");
  EXPECT_TRUE(fChart->CmdStartCalibrate->isEnabled());
  EXPECT_TRUE(ShowMarkers);
  EXPECT_FALSE(ShowPeaks);

  // The (222) line, then the measured (222) peak.
  const long reference = std::lround(m.Position(5));
  const long measured = std::lround(PeakTable(3 * 4 + 2));
  DoubleClickOnCurve("Marker 1", int(reference));
  DoubleClickOnCurve("Gross", int(measured));
  EXPECT_EQ(fChart->TxtMarker->text().toLong(), reference);
  EXPECT_EQ(fChart->TxtSAED->text().toLong(), measured);

  const double before = Llambda();
  fChart->CmdStartCalibrate->click();
  EXPECT_FALSE(CalibrFlag);
  EXPECT_FALSE(fChart->FrmSelect->isVisible());
  EXPECT_TRUE(ProjectChanged);
  EXPECT_DOUBLE_EQ(Llambda(), before * double(measured) / double(reference));
  EXPECT_NEAR(Llambda() / TrueConstant(), 1.0, 0.002);

  // The camera length follows; the sample-information window shows both.
  const ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
  EXPECT_TRUE(x.CameraLengthValidFlag);
  EXPECT_DOUBLE_EQ(x.CameraLength, Llambda() / x.LambdaA);
  EXPECT_NEAR(x.CameraLength, 1000, 2);
  // The camera length with one decimal; the constant cut after the second one.
  const QString length = fSampleInfo->TxtL->text();
  EXPECT_NEAR(length.toDouble(), x.CameraLength, 0.05);
  EXPECT_EQ(length.size() - length.indexOf('.'), 2) << length.toStdString();
  const double shown = fSampleInfo->TxtLlambda->text().toDouble();
  EXPECT_LE(shown, Llambda());
  EXPECT_GT(shown, Llambda() - 0.01);
  EXPECT_NEAR(shown * 100, std::round(shown * 100), 1e-9);

  // Marker lines, axes and the peak list moved with it.
  for (long k = 1; k <= 5; ++k) {
    EXPECT_NEAR(m.Position(k), radii[size_t(k - 1)], 0.002 * radii[size_t(k - 1)]) << k;
    EXPECT_DOUBLE_EQ(m.x0(k), m.Position(k)) << k;
  }
  EXPECT_NEAR(QAxis(100), Q1pernmfromRpixel(Llambda(), 254, 100, x.LambdaA), 1e-9);
  const auto lines = ListLines();
  ASSERT_GE(lines.size(), 4u);
  const double d111 = std::stod(lines[3].substr(lines[3].rfind(' ')));
  EXPECT_NEAR(d111 / (4.0782 / std::sqrt(3.0)), 1.0, 0.003) << lines[3];
  EXPECT_TRUE(fChart->isEnabled());
  EXPECT_TRUE(w->isEnabled());
}

TEST_F(CalibrationWindow, MarkerLinesFollowTheSampleInformation) {
  OpenGoldPattern("1000");
  AddGold();
  const MarkerRecord& m = Markers(1);
  const auto radii = GoldRadii();
  MenuItem(w, "mnuEditSampleInfo")->trigger();
  fSampleInfo->TxtL->setText("1100");
  for (long k = 1; k <= 5; ++k) {
    EXPECT_NEAR(m.Position(k), 1.1 * radii[size_t(k - 1)], 1e-6) << k;
    EXPECT_EQ(m.x0(k), m.Position(k)) << k;
  }
  fSampleInfo->TxtL->setText("1000");
  fSampleInfo->CmdOKSample->click();
  EXPECT_NEAR(m.Position(5), radii[4], 1e-6);
}

TEST_F(CalibrationWindow, CompareMemoryRestoresTheCalibrationItWasStoredWith) {
  OpenGoldPattern("1000");
  ChartItem("mnuDistributionGross")->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  const double right = Llambda();
  SetCameraLength("1040");
  ASSERT_NEAR(Llambda(), 1.04 * right, 1e-9);

  HintActiveFlag = true;
  ChartItem("mnuCalibrateByMemory")->trigger();
  EXPECT_TRUE(CalibrToMemoryFlag);
  EXPECT_FALSE(CalibrFlag);
  EXPECT_EQ(fChart->FrmMarker->title(), "Memory");
  EXPECT_TRUE(fChart->FrmWarn->isVisible());
  EXPECT_TRUE(fChart->Label1->text().startsWith("Double-click on point in Memory and then double-click"));
  EXPECT_TRUE(ShowCompareMemories);
  EXPECT_FALSE(ShowMarkers);
  // Point 213 of the memory lies at channel 213 under the calibration it was stored with,
  // at 1.04 x 213 under the present one.
  DoubleClickOnCurve("Memory 1", 213);
  DoubleClickOnCurve("Gross", 213);
  EXPECT_NEAR(fChart->TxtMarker->text().toDouble(), 213 * 1.04, 1e-6);
  fChart->CmdStartCalibrate->click();
  EXPECT_NEAR(Llambda(), right, 1e-9);
  EXPECT_NEAR(CurrentPictureInfo.ExperimentalInfo.CameraLength, 1000, 1e-6);
  EXPECT_EQ(fSampleInfo->TxtL->text(), "1000.0");
  EXPECT_FALSE(CalibrToMemoryFlag);
  EXPECT_TRUE(fChart->FrmWarn->isVisible());  // the hints come back
}

// A pair picked, then the camera length, the voltage or the pixel size changed in the sample
// information while the pair waits, then Start: the measured peak goes to the reference's Q
// (the marker line's, the memory point's), as when the change comes first and the pair is
// picked after it; a reference that the change puts beyond the channels is refused, the
// constant as the change left it.
TEST_F(CalibrationWindow, AValueChangedWhileThePairWaitsCalibratesAsWhenChangedFirst) {
  OpenGoldPattern("1000");
  ChartItem("mnuDistributionGross")->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  AddGold();
  if (HasFatalFailure()) return;
  const auto base = [this] {
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("1000");
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
    ASSERT_NEAR(Llambda(), TrueConstant(), 1e-9);
  };
  struct Change {
    QLineEdit* frmSampleInfo::*box;
    double value;
  };
  std::vector<Change> changes;
  for (double length = 250; length < 4000; length *= 1.35) changes.push_back({&frmSampleInfo::TxtL, std::round(length)});
  for (double kV = 60; kV <= 400; kV += 35) changes.push_back({&frmSampleInfo::TxtE0, kV});
  for (double um = 15; um <= 300; um *= 1.4) changes.push_back({&frmSampleInfo::TxtPixelSize, std::round(um)});
  // A marker whose lines the change puts beyond the chart says so as the chart is drawn.
  plat.answerUnscripted = true;
  const auto change = [](const Change& c) {
    MenuItem(fSAED, "mnuEditSampleInfo")->trigger();
    (fSampleInfo->*c.box)->setText(QString::number(c.value));
    fSampleInfo->CmdOKSample->click();
  };
  constexpr int kMeasured = 210;
  const PictureInfo& p = CurrentPictureInfo;
  for (bool memory : {true, false}) {
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(memory ? "memory" : "marker") + ", " +
                   (fSampleInfo->*c.box)->objectName().toStdString() + " " + std::to_string(c.value));
      base();
      if (HasFatalFailure()) return;
      // The reference: point 213 of the memory, or the row of the (222) line, and its Q.
      const int reference = memory ? 213 : int(std::lround(Markers(1).Position(5)));
      const double q = memory ? CompareX(reference, 1)
                              : Q1pernmfromRpixel(Llambda(), p.ScannerResolution, reference,
                                                  p.ExperimentalInfo.LambdaA);
      ChartItem(memory ? "mnuCalibrateByMemory" : "mnuCalibrateCamera")->trigger();
      DoubleClickOnCurve(memory ? "Memory 1" : "Marker 1", reference);
      DoubleClickOnCurve("Gross", kMeasured);
      change(c);
      ASSERT_TRUE(memory ? CalibrToMemoryFlag : CalibrFlag) << "the pair waits";
      const double changed = Llambda();
      ASSERT_NE(changed, 0);
      // Where the reference's Q lies with the values changed.
      const double r = RpixelfromQ1pernm(q, changed, p.ScannerResolution, p.ExperimentalInfo.LambdaA);
      const bool onTheChannels = r > 1 && r <= UpperChannel;
      plat.messages.clear();
      fChart->CmdStartCalibrate->click();
      const double whileWaiting = Llambda();
      EXPECT_EQ(plat.SawMessage("=> Abort"), !onTheChannels) << r;
      if (!onTheChannels) {
        EXPECT_EQ(whileWaiting, changed);
        continue;
      }
      EXPECT_NEAR(whileWaiting / (changed * kMeasured / r), 1, 1e-12);
      EXPECT_NEAR(Q1pernmfromRpixel(whileWaiting, p.ScannerResolution, kMeasured, p.ExperimentalInfo.LambdaA) / q, 1,
                  1e-12);

      // The same change made first, the pair picked after it.
      base();
      change(c);
      ChartItem(memory ? "mnuCalibrateByMemory" : "mnuCalibrateCamera")->trigger();
      const int row = memory ? reference : int(std::lround(Markers(1).Position(5)));
      DoubleClickOnCurve(memory ? "Memory 1" : "Marker 1", row);
      DoubleClickOnCurve("Gross", kMeasured);
      fChart->CmdStartCalibrate->click();
      // A memory's point is its Q; a marker's row is the line's radius rounded.
      EXPECT_NEAR(Llambda() / whileWaiting, 1, memory ? 1e-12 : 0.6 / row);
    }
  }
}

TEST_F(CalibrationWindow, RefusalsAndAborts) {
  OpenGoldPattern("1000");
  const double constant = Llambda();
  // Nothing to calibrate against.
  plat.AnswerMsgBox(MsgResult::OK, "No Markers are active\r\nPlease acivate a Marker");
  ChartItem("mnuCalibrateCamera")->trigger();
  plat.AnswerMsgBox(MsgResult::OK, "No Compare Memories are active\r\nPlease fill a Memory");
  ChartItem("mnuCalibrateByMemory")->trigger();
  EXPECT_FALSE(CalibrFlag || CalibrToMemoryFlag);
  EXPECT_FALSE(fChart->FrmSelect->isVisible());

  // "Start" without picks, then picks on channel 1 and beyond the last channel.
  ChartItem("mnuDistributionGross")->trigger();
  for (auto [memoryPoint, grossPoint] : {std::pair{0, 0}, std::pair{1, 100}, std::pair{100, int(UpperChannel) + 1}}) {
    SCOPED_TRACE(grossPoint);
    ChartItem("mnuCalibrateByMemory")->trigger();
    if (memoryPoint > 0) DoubleClickOnCurve("Memory 1", memoryPoint);
    if (grossPoint > 0) DoubleClickOnCurve("Gross", grossPoint);
    plat.AnswerMsgBox(MsgResult::OK, "No selection was made for calibration => Abort");
    fChart->CmdStartCalibrate->click();
    EXPECT_EQ(Llambda(), constant);
    EXPECT_FALSE(CalibrToMemoryFlag);
  }

  // "Cancel" ends the mode and changes nothing.
  ChartItem("mnuCalibrateByMemory")->trigger();
  DoubleClickOnCurve("Memory 1", 120);
  DoubleClickOnCurve("Gross", 110);
  fChart->CmdCancelCalibrate->click();
  EXPECT_FALSE(CalibrToMemoryFlag);
  EXPECT_FALSE(fChart->FrmSelect->isVisible());
  EXPECT_EQ(Llambda(), constant);
  EXPECT_EQ(plat.statusText, "Operation terminated by User");

  // Without a voltage at the time of the calibration there is no camera length, but the
  // camera constant still calibrates the pattern: the markers and memories stay shown and
  // the next calibration starts as before.
  ChartItem("mnuCalibrateByMemory")->trigger();
  DoubleClickOnCurve("Memory 1", 120);
  DoubleClickOnCurve("Gross", 120);
  CurrentPictureInfo.ExperimentalInfo.E0ValidFlag = false;
  fChart->CmdStartCalibrate->click();
  EXPECT_NEAR(Llambda(), constant, 1e-9);
  EXPECT_EQ(CurrentPictureInfo.ExperimentalInfo.CameraLength, 0);
  EXPECT_TRUE(CurrentPictureInfo.ExperimentalInfo.CameraLengthValidFlag);
  EXPECT_EQ(fSampleInfo->TxtL->text(), "");
  EXPECT_TRUE(ChartItem("mnuCalibrateCamera")->isEnabled());
  ChartItem("mnuCalibrateByMemory")->trigger();
  EXPECT_TRUE(CalibrToMemoryFlag);
  EXPECT_TRUE(fChart->FrmSelect->isVisible());
  fChart->CmdCancelCalibrate->click();
}

}  // namespace
}  // namespace qv::test
