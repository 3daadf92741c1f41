// The background and the net intensity through the distribution window as a user drives
// them: "Calculate &Background" opens the frame, the shape, order and source are chosen in
// its lists, points are double-clicked on the Gross curve, "OK" fits and draws the
// background; "Calculate &Net Peaks" draws the net intensity.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/NumberText.h"
#include "distribution/CompareMemories.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/MarkerState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"
#include "support/CurveClick.h"

namespace qv::test {
namespace {

class BackgroundWindowTest : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    MultiCompClear();
    BKGShape.clear();
    BKGPolynomialOrder = 0;
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_NE(fChart, nullptr);
    ASSERT_GT(Rdim, 60);
  }
  void ResetHooks() override {
    ForgetDistributionWindow();
    BKGSelectionActive = false;
  }

  QAction* Item(const char* name) {
    QAction* a = fChart->MenuEntry(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  std::vector<std::string> Legends() {
    std::vector<std::string> v;
    QtChartControl* c = fChart->Chart();
    for (int s = 1; s <= c->SeriesCount(); s += 2) v.push_back(c->Series(s).LegendText);
    return v;
  }
  bool Drawn(const std::string& ending) {
    for (const std::string& l : Legends())
      if (l.size() >= ending.size() && l.compare(l.size() - ending.size(), ending.size(), ending) == 0) return true;
    return false;
  }
  static void Choose(QListWidget* list, const char* text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    list->setCurrentItem(found.first());
  }
  // Opens the frame with a polynomial of order 1 on Gross and two picked points.
  void LineThroughTwoPoints(int a, int b) {
    Item("mnuProcessBackground")->trigger();
    Choose(fChart->LstBKGShape, "Polinomial");
    fChart->LstN_orderBKG->setCurrentRow(0);
    Choose(fChart->LstFitBKGTo, "Gross");
    DoubleClickOnCurve("Gross", a);
    DoubleClickOnCurve("Gross", b);
    ASSERT_EQ(NBKGPoints, 2);
  }
};

TEST_F(BackgroundWindowTest, PickedPointsFitADrawnBackgroundAndTheNet) {
  Item("mnuProcessBackground")->trigger();
  EXPECT_TRUE(fChart->FrmBkg->isVisible());
  EXPECT_TRUE(BKGSelectionActive);
  ASSERT_EQ(fChart->LstBKGShape->count(), 4);
  EXPECT_EQ(fChart->LstFitBKGTo->item(0)->text(), "Gross");
  EXPECT_FALSE(fChart->LstN_orderBKG->isEnabled());

  Choose(fChart->LstBKGShape, "Polinomial");
  EXPECT_TRUE(fChart->LstN_orderBKG->isEnabled());
  EXPECT_EQ(fChart->LstN_orderBKG->currentRow(), 2);  // order 3 offered first
  EXPECT_EQ(NBKGPointsRequired, 4);
  fChart->LstN_orderBKG->setCurrentRow(0);
  EXPECT_EQ(NBKGPointsRequired, 2);
  Choose(fChart->LstFitBKGTo, "Gross");
  EXPECT_EQ(FitTo, "Gross");

  const int a = 20, b = 50;
  DoubleClickOnCurve("Gross", a);
  plat.AnswerMsgBox(MsgResult::OK, "First you should select at least 2 Background points");
  fChart->CmndOKBKG->click();
  EXPECT_TRUE(fChart->FrmBkg->isVisible());

  DoubleClickOnCurve("Gross", b);
  ASSERT_EQ(NBKGPoints, 2);
  EXPECT_EQ(fChart->LstBKGX->count(), 2);
  fChart->CmndOKBKG->click();
  EXPECT_FALSE(fChart->FrmBkg->isVisible());
  EXPECT_FALSE(BKGSelectionActive);
  ASSERT_TRUE(BKGExistFlag);
  // The line through the two picked points of Gross.
  const double slope = (Gross(b) - Gross(a)) / (b - a);
  const double mid = Gross(a) + slope * 15;
  EXPECT_NEAR(BKGFitted(a + 15), std::clamp(mid, 0.0, GrossMax), 1e-6 * std::max(1.0, std::abs(mid)));
  EXPECT_GE(RmaxOfPattern, Rdim);
  EXPECT_TRUE(Drawn("Fitted Background"));
  EXPECT_TRUE(fChart->CmdRecallOldBKG->isEnabled());

  Item("mnuProcessNet")->trigger();
  EXPECT_TRUE(NetExistFlag);
  EXPECT_NEAR(Net(a + 15), std::max(0.0, Gross(a + 15) - BKGFitted(a + 15)), 1e-9);
  EXPECT_TRUE(Drawn("Net"));
  EXPECT_FALSE(Drawn("Fitted Background"));
  EXPECT_TRUE(Item("mnuDistributionNet")->isEnabled());
  EXPECT_EQ(plat.statusText, "Status");

  // Process > Calculate Net for Points Above Average, offered since the fit.
  QAction* above = Item("mnuProcessNetAboveAverage");
  ASSERT_TRUE(above->isEnabled());
  above->trigger();
  EXPECT_TRUE(NetAboveAverageExistFlag);
  EXPECT_GT(NetAboveAverageMax, 0);
  EXPECT_TRUE(Drawn("Net Above Average"));
  EXPECT_FALSE(above->isEnabled());
  EXPECT_TRUE(Item("mnuDistributionNetAboveAverage")->isEnabled());
}

TEST_F(BackgroundWindowTest, ACancelledFitKeepsTheOldCurveAndShowsTheFrameAgain) {
  LineThroughTwoPoints(20, 50);
  fChart->CmndOKBKG->click();
  ASSERT_TRUE(BKGExistFlag);
  const double before = BKGFitted(30);

  // A new selection keeps the fitted curve until its own fit completes.
  LineThroughTwoPoints(25, 55);
  EXPECT_EQ(BKGFitted(30), before);
  plat.onDoEvents = [] { UserAbort = true; };
  fChart->CmndOKBKG->click();
  plat.onDoEvents = nullptr;
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(BKGFitted(30), before);
  EXPECT_TRUE(BKGSelectionActive);
  EXPECT_TRUE(fChart->FrmBkg->isVisible()) << "the picking mode stays visible";
}

TEST_F(BackgroundWindowTest, PointsSavedAsQLoadedAndRecalled) {
  ASSERT_TRUE(QAxisValidFlag);
  LineThroughTwoPoints(20, 50);
  fChart->CmndOKBKG->click();
  const std::string file = TempDir() + "bkg.dat";
  plat.AnswerFile(file, 2, "Save as ... ");
  Item("mnuFileSaveBKG")->trigger();
  EXPECT_EQ(plat.fileRequests.back().fileName, PatternTitle + "_BKGQ.dat");

  NBKGFitPoints = 0;
  plat.AnswerMsgBox(MsgResult::Yes, "good calibration");
  plat.AnswerFile(file, 1, "Open ... ");
  plat.AnswerMsgBox(MsgResult::OK, "Recall previous BKG points");
  Item("mnuFileLoadBKG")->trigger();
  ASSERT_EQ(NBKGFitPoints, 2);
  EXPECT_EQ(OldBKGX(1), 20);
  EXPECT_EQ(OldBKGX(2), 50);

  Item("mnuProcessBackground")->trigger();
  Choose(fChart->LstBKGShape, "Polinomial");
  fChart->LstN_orderBKG->setCurrentRow(0);
  Choose(fChart->LstFitBKGTo, "Gross");
  fChart->CmdRecallOldBKG->click();
  ASSERT_EQ(NBKGPoints, 2);
  EXPECT_EQ(BKGPointsX(2), 50);
  EXPECT_EQ(BKGPointsY(2), Gross(50));
  EXPECT_EQ(NextBKGPointIndex, 3);
  EXPECT_EQ(fChart->LstBKGX->count(), 2);
}

// The points' save given a name in another folder that is refused (dots in the name, another
// extension), the dialog opening again there, and then cancelled: no file, and the
// distribution folder of the settings where it was before the first dialog; it stayed in
// the refused name's folder.
TEST_F(BackgroundWindowTest, ASaveCancelledAfterARefusedNameLeavesTheDistributionFolder) {
  ASSERT_TRUE(QAxisValidFlag);
  LineThroughTwoPoints(20, 50);
  fChart->CmndOKBKG->click();
  const std::string settled = TempDir() + "settled/", elsewhere = TempDir() + "elsewhere/";
  std::filesystem::create_directories(settled);
  std::filesystem::create_directories(elsewhere);
  const std::pair<const char*, const char*> refused[] = {
      {"points.old.dat", "dot can only be used to separate Extension in the Filename"},
      {"points.txt", "DAT can only be accepted here as extension"}};
  for (const auto& [name, message] : refused) {
    SCOPED_TRACE(name);
    Drive_distribution.clear();
    Path_distribution = settled;
    plat.AnswerFile(elsewhere + name, 2, "Save as ... ");
    plat.AnswerMsgBox(MsgResult::OK, message);
    plat.CancelFile("Save as ... ");
    Item("mnuFileSaveBKG")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(Drive_distribution + Path_distribution, settled);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  }
}

// A background-point file of 32767 points, the most its 16-bit count can announce, loads
// whole through the chart's menu; one of 32768 is refused by name and changes nothing.
TEST_F(BackgroundWindowTest, TheLargestPointFileLoadsThroughTheMenu) {
  ASSERT_TRUE(QAxisValidFlag);
  const double top = QAxis(Rdim / 2);
  std::string text = "\"[Quorvane_V1.0.0]\"\r\n\"[Date : 2026-12-14]\"\r\n32767\r\n";
  for (int i = 1; i <= 32767; ++i) text += NumText(top * i / 32767) + "\r\n";
  const std::string file = TempDir() + "full_BKGQ.dat";
  std::ofstream(file, std::ios::binary) << text;
  plat.AnswerMsgBox(MsgResult::Yes, "good calibration");
  plat.AnswerFile(file, 1, "Open ... ");
  plat.AnswerMsgBox(MsgResult::OK, "Recall previous BKG points");
  Item("mnuFileLoadBKG")->trigger();
  ASSERT_EQ(NBKGFitPoints, 32767);
  EXPECT_NEAR(OldBkgQ(32767), top, 1e-9 * top);
  EXPECT_EQ(OldBKGX(32767), Rdim / 2);

  // One more is refused with the file and the limit; the points loaded stay.
  text = "\"[Quorvane_V1.0.0]\"\r\n\"[Date : 2026-12-14]\"\r\n32768\r\n";
  for (int i = 1; i <= 32768; ++i) text += NumText(top * i / 32768) + "\r\n";
  const std::string over = TempDir() + "over_BKGQ.dat";
  std::ofstream(over, std::ios::binary) << text;
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::Yes, "good calibration");
  plat.AnswerFile(over, 1, "Open ... ");
  plat.AnswerMsgBox(MsgResult::OK, "The background-point file " + over +
                                       " holds 32768 points; at most 32767 background points can be loaded.");
  Item("mnuFileLoadBKG")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_FALSE(plat.SawMessage("Overflow"));
  EXPECT_EQ(NBKGFitPoints, 32767);
  EXPECT_NEAR(OldBkgQ(32767), top, 1e-9 * top);
}

TEST_F(BackgroundWindowTest, RefitThroughPointsMovedByHand) {
  LineThroughTwoPoints(20, 50);
  fChart->CmndOKBKG->click();
  QAction* refit = Item("mnuProcessUpdateBKGwithSelectedY");
  EXPECT_FALSE(refit->isEnabled());
  BKGPointsY(2) = BKGPointsY(1) + 300;  // as the keyboard moves a point
  BKGPointsKeyEditedFlag = true;
  fChart->RefreshChartMenus();
  ASSERT_TRUE(refit->isEnabled());
  refit->trigger();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_NEAR(BKGFitted(35), std::clamp(BKGPointsY(1) + 150, 0.0, GrossMax), 1e-6 * BKGPointsY(1) + 1e-6);
  EXPECT_FALSE(refit->isEnabled());
  BKGPointsKeyEditedFlag = false;
}

TEST_F(BackgroundWindowTest, RefitUnderTheFittedPeaksFromTheQuantifyMenu) {
  LineThroughTwoPoints(20, 50);
  fChart->CmndOKBKG->click();
  ASSERT_TRUE(BKGExistFlag);
  // One fitted Gaussian line at channel 45, area 2000 and width 10 channels.
  NMarkers = 1;
  MarkerRecord& m = Markers(1);
  m = MarkerRecord{};
  m.DIndexMax = 1;
  for (auto* a : {&m.x0, &m.AGauss, &m.WGauss, &m.ALorentz, &m.WLorentz}) a->ReDim(1, 2);
  m.IncludePeakFlag.ReDim(1, 2);
  m.NeglectFlag.ReDim(1, 2);
  m.x0(1) = 45;
  m.AGauss(1) = 2000;
  m.WGauss(1) = 10;
  m.IncludePeakFlag(1) = true;
  PeakShapeDescription = "Gaussian";
  FitResultsExist = true;
  fChart->RefreshChartMenus();
  // The entry stays hidden (a hidden entry is never enabled on screen); the profile fit runs it.
  QAction* refit = Item("mnuQuantifyRecalculateBKGusingPeaks");
  EXPECT_FALSE(refit->isVisible());
  refit->trigger();
  EXPECT_FALSE(ErrorOccurred);
  auto gauss = [](double x) { return 2000 / (std::sqrt(3.14159265358979 / 2) * 10) * std::exp(-2 * (x - 45) * (x - 45) / 100); };
  EXPECT_NEAR(BKGPointsY(1), Gross(20) - gauss(20), 1e-9 * Gross(20));
  EXPECT_NEAR(BKGPointsY(2), Gross(50) - gauss(50), 1e-9 * Gross(50));
  const double mid = (BKGPointsY(1) + BKGPointsY(2)) / 2;
  EXPECT_NEAR(BKGFitted(35), std::clamp(mid, 0.0, GrossMax), 1e-6 * std::max(1.0, std::abs(mid)));
  NMarkers = 0;
  m = MarkerRecord{};
  FitResultsExist = false;
  PeakShapeDescription = "Pseudo-Voigt";
}

TEST_F(BackgroundWindowTest, PointsOutsideTheChannelsWhenRecalledOrWhenTheSourceChanges) {
  Item("mnuProcessBackground")->trigger();
  Choose(fChart->LstBKGShape, "Polinomial");
  fChart->LstN_orderBKG->setCurrentRow(0);
  // A previous point below the first channel is recalled onto channel 2, not refused.
  NBKGFitPoints = 2;
  OldBKGX.ReDim(1, 2);
  OldBkgY.ReDim(1, 2);
  OldBKGX(1) = 1;
  OldBKGX(2) = 40;
  fChart->CmdRecallOldBKG->click();
  ASSERT_EQ(NBKGPoints, 2);
  EXPECT_EQ(BKGPointsX(1), 2);
  EXPECT_EQ(BKGPointsY(1), Gross(2));
  EXPECT_FALSE(ErrorOccurred);

  // Choosing a source drops a point beyond the last channel; the next double-click then
  // stores right after the points kept.
  NBKGPoints = 3;
  BKGPointsX.ReDimPreserve(3);
  BKGPointsY.ReDimPreserve(3);
  BKGPointsX(3) = Rdim + 10.0;
  NextBKGPointIndex = 4;
  plat.AnswerMsgBox(MsgResult::OK, "First select which distribution");
  fChart->LstFitBKGTo->setCurrentRow(-1);
  Choose(fChart->LstFitBKGTo, "Gross");
  EXPECT_EQ(NBKGPoints, 2);
  EXPECT_EQ(NextBKGPointIndex, 3);
  DoubleClickOnCurve("Gross", 60);
  EXPECT_EQ(NBKGPoints, 3);
  EXPECT_EQ(BKGPointsX(3), 60);
}

// Choosing another shape or order starts the point list again; the points picked so far are
// what "Recall previous BKG points" then brings back, in their order.
TEST_F(BackgroundWindowTest, PointsPickedBeforeANewShapeOrOrderAreRecalled) {
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"another shape", [] { Choose(fChart->LstBKGShape, "Normal"); }},
      {"another order", [] { fChart->LstN_orderBKG->setCurrentRow(2); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    NBKGFitPoints = 0;
    Item("mnuProcessBackground")->trigger();
    Choose(fChart->LstBKGShape, "Polinomial");
    fChart->LstN_orderBKG->setCurrentRow(0);
    Choose(fChart->LstFitBKGTo, "Gross");
    const std::vector<int> picked = {20, 30, 40, 50};
    for (const int x : picked) DoubleClickOnCurve("Gross", x);
    ASSERT_EQ(NBKGPoints, 4);
    change.apply();
    EXPECT_EQ(fChart->LstBKGX->count(), 0);
    EXPECT_TRUE(fChart->CmdRecallOldBKG->isEnabled());
    EXPECT_EQ(plat.statusText, "The 4 points picked were set aside for the new choice: \"Recall previous BKG points\" "
                               "brings them back.");
    // "OK" now: the refusal says where the points went and how they come back.
    plat.messages.clear();
    plat.AnswerMsgBox(MsgResult::OK, "First you should select at least");
    fChart->CmndOKBKG->click();
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_EQ(plat.messages[0], "First you should select at least " + std::to_string(NBKGPointsRequired) +
                                    " Background points ; only after then press OK\r\nThe list holds 0 points. "
                                    "Choosing the shape (or the order) started the list anew: \"Recall previous BKG "
                                    "points\" brings back the 4 points picked before, or double-click more points on "
                                    "the chart.");
    plat.messages.clear();
    fChart->CmdRecallOldBKG->click();
    EXPECT_FALSE(plat.SawMessage("There are no valid previous BKG points"));
    ASSERT_EQ(NBKGPoints, 4);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(BKGPointsX(i), picked[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(BKGPointsY(2), Gross(30));
    EXPECT_EQ(fChart->LstBKGX->count(), 4);
    fChart->CmdCancelBkg->click();
  }
}

TEST_F(BackgroundWindowTest, AnEmptyCompareMemoryIsRefusedAsSource) {
  NCompareMemories = 1;
  NPointsInMemory(1) = 0;
  Item("mnuProcessBackground")->trigger();
  plat.AnswerMsgBox(MsgResult::OK, "Compare memory 1 holds no points");
  Choose(fChart->LstFitBKGTo, "Memory 1");
  EXPECT_NE(BKGSource, "Memory 1");
  // The choice goes back to the source in use.
  ASSERT_NE(fChart->LstFitBKGTo->currentItem(), nullptr);
  EXPECT_EQ(fChart->LstFitBKGTo->currentItem()->text().toStdString(), BKGSource);
  NCompareMemories = 0;
}

}  // namespace
}  // namespace qv::test
