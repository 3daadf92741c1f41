// Points moved by hand on the distribution chart as a user drives them: the arithmetic
// window's "Fit a Spline to Manually altered points" places knots on the chart, the keys
// move and walk them, the frame's "OK" stores the spline through them; background points
// picked for a fit are raised, lowered and deleted with the keys and refitted.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <qcustomplot.h>
#include <functional>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "background/ManualPoints.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "chart/frmShow.h"
#include "common/CommonState.h"
#include "common/NumberText.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmMath.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"
#include "state/SplineState.h"
#include "support/CurveClick.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

enum : int { kBackspace = 8, kEnter = 13, kShift = 16, kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36 };

int Row(QListWidget* list, const std::string& text) {
  const auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
  return found.isEmpty() ? -1 : list->row(found.first());
}

class ManualPointsWindowTest : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    MultiCompClear();
    BKGShape.clear();
    BKGPolynomialOrder = 0;
    FineSteps = 0;
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_NE(fChart, nullptr);
    ASSERT_GT(Rdim, 60);
  }
  void ResetHooks() override {
    ForgetDistributionWindow();
    BKGSelectionActive = false;
    SplineShownFlag = SplineEditFlag = ShowOnlySplineFlag = false;
    BKGPointsKeyEditedFlag = false;
  }

  QAction* Item(const char* name) {
    QAction* a = fChart->MenuEntry(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  void Select(int series, int point) {
    bool cancel = false;
    emit fChart->Chart()->PointSelected(series, point, 0, cancel);
  }
  // The arithmetic window shown again from the menu stores Gross times 2 into memory 2.
  void GrossTimes2IntoMemory2() {
    Item("mnuMath")->trigger();
    ASSERT_NE(fMath, nullptr);
    ASSERT_TRUE(fMath->isVisible());
    fMath->OptScale->click();
    fMath->TxtScaleFactor->setText("2");
    fMath->LstDist1->setCurrentRow(0);
    fMath->LstResult->setCurrentRow(Row(fMath->LstResult, "Memory 2"));
    fMath->CmdApplyMath->click();
    ASSERT_EQ(NCompareMemories, 2);
  }
  void Key(int code) { emit fChart->Chart()->KeyDown(code, 0); }
  double Cell(long row, long column) { return fChart->Chart()->Data(row, column); }
  double YRange() { return fChart->Chart()->Maximum(ChartAxisY) - fChart->Chart()->Minimum(ChartAxisY); }
  static void Choose(QListWidget* list, const char* text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    list->setCurrentItem(found.first());
  }
};

TEST_F(ManualPointsWindowTest, ArithmeticSplineThroughKnotsMovedOnTheChart) {
  Item("mnuDistributionGross")->trigger();
  Item("mnuMath")->trigger();
  frmMath* m = fMath;
  ASSERT_NE(m, nullptr);
  m->OptSpline->click();
  EXPECT_TRUE(SplineRequestedFlag);
  m->LstDist1->setCurrentRow(0);  // Gross
  m->LstResult->setCurrentRow(Row(m->LstResult, "Memory 2"));

  // The first "Calculate": the knots on Gross, drawn alone, the frame shown.
  m->CmdApplyMath->click();
  EXPECT_FALSE(m->IsShown());
  EXPECT_FALSE(SplineRequestedFlag);
  ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
  EXPECT_FALSE(fChart->CmdShowAll->isEnabled());
  EXPECT_FALSE(ShowGross);
  ASSERT_TRUE(SplineShownFlag && SplineEditFlag);
  EXPECT_EQ(SplineKnotSpacing, SplineKnotSpacingFor(Rdim, false));
  EXPECT_EQ(NSplineKnots, SplineKnotCountFor(Rdim, SplineKnotSpacing));
  ASSERT_GT(NTombRows, 0);
  const long knots = NTombRows;
  EXPECT_EQ(SplineKnotChannel(2), SplineKnotSpacing);
  EXPECT_EQ(SplineKnotX(2), Gross(SplineKnotSpacing));
  EXPECT_EQ(SplineKnotChannel(NSplineKnots), Rdim);

  // A key on a point of another series moves nothing.
  Select(knots - 2, 5);
  plat.AnswerMsgBox(MsgResult::OK, "Invalid point, which does NOT belong to the Spline: Point 5 form series " +
                                       std::to_string(knots - 2) + " was selected.");
  Key(kPageUp);

  // Knot 3 raised twice by a fortieth of the chart's maximum; End walks to knot 4.
  Select(knots, 3);
  const double step = ChartYMax / 40;
  const double start = SplineKnotX(3);
  Key(kPageUp);
  Key(kPageUp);
  EXPECT_NEAR(SplineKnotX(3), start + 2 * step, 1e-9 * std::abs(start));
  EXPECT_EQ(Cell(3, knots + 1), SplineKnotX(3)) << "the knot moves on the chart";
  Key(kEnd);
  EXPECT_EQ(SelectedPoint, 4);
  Key(kPageDown);
  const double moved3 = SplineKnotX(3), moved4 = SplineKnotX(4);
  EXPECT_NEAR(moved4, Gross(SplineKnotChannel(4)) - step, 1e-9 * std::abs(moved4) + 1e-9);
  Select(knots, 1);
  Key(kHome);
  EXPECT_EQ(SelectedPoint, 1) << "Home on the first knot stays there";

  // A redraw places the knots anew and keeps the moves.
  FillTomb();
  ShowTomb();
  EXPECT_EQ(SplineKnotX(3), moved3);
  EXPECT_EQ(SplineKnotX(4), moved4);
  EXPECT_EQ(Cell(3, NTombRows + 1), moved3);

  // "OK": the spline through the knots into memory 2, "Scale" chosen again; the reminder
  // that no transmission window is defined follows every "OK".
  WindowRightChannel = 0;
  plat.AnswerMsgBox(MsgResult::OK, "UseUptoChannel = 0");
  fChart->CmdOKSpline->click();
  EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
  EXPECT_TRUE(fChart->CmdShowAll->isEnabled());
  EXPECT_FALSE(SplineShownFlag);
  EXPECT_FALSE(SplineEditFlag);
  ASSERT_EQ(NCompareMemories, 2);
  EXPECT_EQ(MemoryName(2), "Gross");
  EXPECT_EQ(MathOperation, "Scale");
  EXPECT_TRUE(ShowGross) << "the curves shown before come back";
  for (long k = 1; k <= NSplineKnots; ++k)
    EXPECT_NEAR(CompareI(SplineKnotChannel(k), 2), SplineKnotX(k), 1e-6 * std::max(1.0, std::abs(SplineKnotX(k))))
        << "knot " << k;
  EXPECT_NEAR(CompareI(SplineKnotChannel(3), 2), moved3, 1e-6 * std::abs(moved3));
}

TEST_F(ManualPointsWindowTest, ACancelledAdjustmentStoresNothing) {
  Item("mnuDistributionGross")->trigger();
  Item("mnuMath")->trigger();
  frmMath* m = fMath;
  m->OptSpline->click();
  m->LstDist1->setCurrentRow(0);
  m->LstResult->setCurrentRow(Row(m->LstResult, "Memory 2"));
  m->CmdApplyMath->click();
  ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
  fChart->CmdCancelSpline->click();
  EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
  EXPECT_FALSE(SplineEditFlag);
  EXPECT_TRUE(fChart->CmdShowAll->isEnabled());
  EXPECT_EQ(NCompareMemories, 1);
  EXPECT_TRUE(ShowGross);

  // Without a destination the calculation refuses; no knots stay on the chart.
  Item("mnuMath")->trigger();
  m->OptSpline->click();
  m->LstDist1->setCurrentRow(0);
  m->LstResult->clearSelection();
  m->LstResult->setCurrentRow(-1);
  m->CmdApplyMath->click();
  ASSERT_TRUE(SplineEditFlag);
  WindowRightChannel = 100;
  plat.AnswerMsgBox(MsgResult::OK, "First select a destination Memory");
  fChart->CmdOKSpline->click();
  EXPECT_FALSE(SplineEditFlag);
  EXPECT_EQ(NCompareMemories, 1);
  EXPECT_EQ(MathOperation, "Scale");
}

// The arithmetic window shown again from the menu while its knots wait on the chart, and closed
// by its Cancel or its close box: the spline's calculation goes with it, and so does the frame,
// as by the frame's "Cancel": the knots moved, the curves shown and the memories as before the
// window first opened. The frame left open took an "OK" that calculated nothing, its knots gone.
TEST_F(ManualPointsWindowTest, TheArithmeticWindowClosedOverItsKnotsEndsTheAdjustmentAsItsCancel) {
  Item("mnuDistributionGross")->trigger();
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  const auto openKnots = [this] {
    Item("mnuMath")->trigger();
    ASSERT_NE(fMath, nullptr);
    fMath->OptSpline->click();
    fMath->LstDist1->setCurrentRow(0);  // Gross
    fMath->LstResult->setCurrentRow(0);
    fMath->CmdApplyMath->click();
    ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
    ASSERT_TRUE(SplineShownFlag);
  };
  WindowRightChannel = 100;
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "the close box" : "Cancel");
    const std::string before = work();
    openKnots();
    if (HasFatalFailure()) return;
    Select(NTombRows, 3);
    Key(kPageUp);
    ASSERT_FALSE(SplineKnotMoves.empty());
    Item("mnuMath")->trigger();
    ASSERT_NE(fMath, nullptr);
    ASSERT_TRUE(fMath->isVisible());
    if (closeBox) fMath->close();
    else fMath->CmdCancelMath->click();
    QApplication::processEvents();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart)) << "the frame outlived its calculation";
    EXPECT_FALSE(SplineShownFlag);
    EXPECT_TRUE(fChart->CmdShowAll->isEnabled());
    EXPECT_EQ(StoreTextDifferences(work(), before), "");
    // What the user does with a frame left open: its "OK" stores nothing without a word.
    if (fChart->FrmSpline->isVisibleTo(fChart)) {
      plat.answerUnscripted = true;
      fChart->CmdOKSpline->click();
      plat.answerUnscripted = false;
      plat.messages.clear();
    }
  }
  // The spline asked for again is calculated and stored by the frame's "OK".
  openKnots();
  if (HasFatalFailure()) return;
  fChart->CmdOKSpline->click();
  EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
  ASSERT_EQ(NCompareMemories, 1);
  EXPECT_EQ(MemoryName(1), "Gross");
  for (long k = 1; k <= NSplineKnots; ++k)
    EXPECT_NEAR(CompareI(SplineKnotChannel(k), 1), SplineKnotX(k), 1e-6 * std::max(1.0, std::abs(SplineKnotX(k))))
        << "knot " << k;
}

// The knots' frame ended by its "Cancel" (or by the arithmetic window's, which ends it so)
// leaves every store as "Calculate" found it: the step of the keys, the knot reached, the
// point selected, the spline asked for, the axes and the curves shown; what a command did
// beside the frame while it was open (a memory copied from the Compare menu, a calculation
// of the arithmetic window shown again) stays as that command alone leaves it. Its "OK" shows
// a memory added meanwhile as the addition showed it.
TEST_F(ManualPointsWindowTest, TheKnotsFrameEndedLeavesWhatItDidNotDo) {
  Item("mnuDistributionGross")->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  // The memories hidden, so that a memory shown beside the frame tells.
  Item("mnuShowSelect")->trigger();
  ASSERT_NE(fShow, nullptr);
  if (fShow->Check1[6]->isChecked()) fShow->Check1[6]->click();
  fShow->CmdOKShow->click();
  ASSERT_FALSE(ShowCompareMemories);
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  // A click on the point of a row of a series of the chart, as the mouse gives it.
  const auto click = [this](int series, int row) {
    QtChartControl* c = fChart->Chart();
    c->Refresh();
    QApplication::processEvents();
    const QPoint p(qRound(c->Plot()->xAxis->coordToPixel(c->Data(row, series))),
                   qRound(c->Plot()->yAxis->coordToPixel(c->Data(row, series + 1))));
    QTest::mousePress(c->Plot(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(c->Plot(), Qt::LeftButton, Qt::NoModifier, p);
  };
  // The arithmetic window with the spline on Gross chosen, the result into memory 1; the
  // gross curve selected on the chart before.
  const auto chooseSpline = [this, click] {
    QTest::mouseClick(fChart->Chart()->Plot(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));  // off the curves
    ASSERT_EQ(fChart->Chart()->SelectedSeries(), 0);
    click(1, 40);
    ASSERT_EQ(fChart->Chart()->SelectedSeries(), 1);
    Item("mnuMath")->trigger();
    ASSERT_NE(fMath, nullptr);
    fMath->OptSpline->click();
    fMath->LstDist1->setCurrentRow(0);
    fMath->LstResult->setCurrentRow(0);  // memory 1
  };
  // Knot 3 clicked on the chart and moved with every key the frame takes.
  const auto moveKnots = [this, click] {
    QtChartControl* c = fChart->Chart();
    const int s = NTombRows;
    for (int i = 0; i < 2; ++i) click(s, 3);
    ASSERT_EQ(SelectedSeries, s);
    ASSERT_EQ(SelectedPoint, 3);
    const double at = SplineKnotX(3);
    for (Qt::Key k : {Qt::Key_PageUp, Qt::Key_Shift, Qt::Key_PageUp, Qt::Key_Control, Qt::Key_Control, Qt::Key_End,
                      Qt::Key_End, Qt::Key_PageDown})
      QTest::keyClick(c->Plot(), k);
    ASSERT_NE(SplineKnotX(3), at);
    ASSERT_EQ(SelectedPoint, 5);
  };
  const struct {
    const char* name;
    std::function<void()> beside;
  } besides[] = {
      {"nothing beside", [] {}},
      {"a memory copied from the Compare menu", [this] { Item("mnuDistributionGross")->trigger(); }},
      {"the arithmetic window shown again storing into memory 2", [this] { GrossTimes2IntoMemory2(); }},
  };
  const std::string start = TempDir() + "knots.qve";
  Saved(start);
  for (const bool commonScale : {false, true}) {
    const std::string project = TempDir() + (commonScale ? "knots-common-scale.qve" : "knots.qve");
    if (commonScale) {
      Open(start);
      Item("mnuShowCommonFullScale")->trigger();
      ASSERT_FALSE(YAxisAuto);
      Saved(project);
    }
    for (const auto& b : besides)
      for (const bool byTheWindow : {false, true}) {
        SCOPED_TRACE(std::string(b.name) + (byTheWindow ? ", the arithmetic window's Cancel" : ", the frame's Cancel") +
                     (commonScale ? ", common full scale" : ""));
        // What the command beside leaves alone.
        Open(project);
        chooseSpline();
        b.beside();
        if (byTheWindow) fMath->CmdCancelMath->click();
        if (HasFatalFailure()) return;
        const std::string alone = work();
        const int chartSelection = fChart->Chart()->SelectedSeries();

        Open(project);
        chooseSpline();
        fMath->CmdApplyMath->click();
        ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
        moveKnots();
        b.beside();
        if (HasFatalFailure()) return;
        if (byTheWindow) {
          if (!fMath->isVisible()) Item("mnuMath")->trigger();
          fMath->CmdCancelMath->click();
        } else {
          fChart->CmdCancelSpline->click();
        }
        QApplication::processEvents();
        EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
        EXPECT_EQ(plat.PendingAnswers(), 0u);
        EXPECT_EQ(StoreTextDifferences(work(), alone), "");
        EXPECT_EQ(fChart->Chart()->SelectedSeries(), chartSelection);
        if (fMath) fMath->CmdCancelMath->click();
      }
    // The frame's "OK" stores the spline into memory 1: a memory copied meanwhile stays shown.
    Open(project);
    chooseSpline();
    fMath->CmdApplyMath->click();
    moveKnots();
    if (HasFatalFailure()) return;
    Item("mnuDistributionGross")->trigger();
    ASSERT_EQ(NCompareMemories, 2);
    plat.AnswerMsgBox(MsgResult::OK, "UseUptoChannel = 0");
    fChart->CmdOKSpline->click();
    EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
    EXPECT_TRUE(ShowCompareMemories) << "the memory copied meanwhile was hidden again";
    EXPECT_EQ(YAxisAuto, !commonScale);
    EXPECT_EQ(MemoryName(1), "Gross") << "the spline stored into memory 1";
    if (fMath) fMath->CmdCancelMath->click();
  }
}

// A project opened from the File menu while a frame of the arithmetic window waits on the
// chart (the spline's knots, one of them moved; the polynomial's boundary and the transmission
// window's borders double-clicked): the frame goes with the project it was opened on, "Show
// All" is enabled, and the project opens as it opens without the frame. The frame left open
// over the project opened took an OK that hid every curve of it, or refused for a boundary
// the project never had.
TEST_F(ManualPointsWindowTest, AProjectOpenedClosesTheFramesOfTheArithmetic) {
  Item("mnuDistributionGross")->trigger();
  const std::string project = TempDir() + "opened.qve";
  Saved(project);
  Open(project);
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  const std::string opened = work();
  const struct {
    const char* name;
    QRadioButton* frmMath::*option;
    QGroupBox* frmChart::*frame;
    QPushButton* frmChart::*ok;
  } frames[] = {
      {"the spline's knots", &frmMath::OptSpline, &frmChart::FrmSpline, &frmChart::CmdOKSpline},
      {"the polynomial's boundary", &frmMath::OptPolynom, &frmChart::FrmPolyFit, &frmChart::CmdOKPolySelection},
      {"the transmission window's borders", &frmMath::OptApplyWindow, &frmChart::FrmDecayWindow,
       &frmChart::CmdOKDecay},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    Item("mnuMath")->trigger();
    ASSERT_NE(fMath, nullptr);
    (fMath->*f.option)->click();
    fMath->LstDist1->setCurrentRow(0);
    fMath->LstResult->setCurrentRow(0);
    fMath->CmdApplyMath->click();
    ASSERT_TRUE((fChart->*f.frame)->isVisibleTo(fChart));
    if (f.frame == &frmChart::FrmSpline) {
      Select(NTombRows, 3);
      Key(kPageUp);
      ASSERT_FALSE(SplineKnotMoves.empty());
    } else {
      for (int channel : {20, 40}) DoubleClickOnCurve("Gross", channel);
    }
    Open(project);
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_FALSE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame outlived its project";
    EXPECT_TRUE(fChart->CmdShowAll->isEnabled());
    EXPECT_EQ(StoreTextDifferences(work(), opened), "");
    // What the user does with a frame left open: its OK.
    if ((fChart->*f.frame)->isVisibleTo(fChart)) {
      plat.answerUnscripted = true;
      (fChart->*f.ok)->click();
      plat.answerUnscripted = false;
      plat.messages.clear();
      Open(project);
    }
  }
}

// The project saved from the File menu while the knots of the arithmetic's spline wait on
// the chart (every other curve hidden, the working curve drawn alone): the file holds the
// curves shown as the work shows them, the same as saved before the spline was asked for. The
// file held every curve hidden, and the project opened again showed none.
TEST_F(ManualPointsWindowTest, AProjectSavedWhileTheKnotsWaitHoldsTheCurvesShown) {
  Item("mnuDistributionGross")->trigger();
  ASSERT_TRUE(ShowGross && ShowCompareMemories);
  const std::string before = TempDir() + "before.qve", during = TempDir() + "during.qve";
  const std::string file = Saved(before);
  Item("mnuMath")->trigger();
  ASSERT_NE(fMath, nullptr);
  fMath->OptSpline->click();
  fMath->LstDist1->setCurrentRow(0);
  fMath->LstResult->setCurrentRow(0);
  fMath->CmdApplyMath->click();
  ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
  Select(NTombRows, 3);
  Key(kPageUp);
  ASSERT_FALSE(ShowGross);
  EXPECT_TRUE(Saved(during) == file) << "the file holds the adjustment's view";
  EXPECT_FALSE(ShowGross) << "the adjustment goes on as it was";
  EXPECT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
  // Opened again, the project shows what was shown before the spline.
  fChart->CmdCancelSpline->click();
  fMath->CmdCancelMath->click();
  Open(during);
  EXPECT_TRUE(ShowGross);
  EXPECT_TRUE(ShowCompareMemories);
}

TEST_F(ManualPointsWindowTest, BackgroundPointsMovedAndDeletedWithTheKeys) {
  Item("mnuProcessBackground")->trigger();
  Choose(fChart->LstBKGShape, "Polinomial");
  fChart->LstN_orderBKG->setCurrentRow(0);
  Choose(fChart->LstFitBKGTo, "Gross");
  for (int c : {20, 35, 50}) DoubleClickOnCurve("Gross", c);
  ASSERT_EQ(NBKGPoints, 3);
  fChart->CmndOKBKG->click();
  ASSERT_TRUE(BKGExistFlag);
  FillTomb();
  ShowTomb();
  ASSERT_GT(NTombColumns, 0);
  const int series = NTombColumns;
  QAction* refit = Item("mnuProcessUpdateBKGwithSelectedY");
  EXPECT_FALSE(refit->isEnabled());

  // Coarse steps: 5 % of the Y scale; Shift toggles fine steps of 1 %.
  Select(series, 2);
  const double y2 = BKGPointsY(2), range = YRange();
  Key(kPageUp);
  EXPECT_NEAR(BKGPointsY(2), y2 + 0.05 * range, 1e-9 * range);
  EXPECT_EQ(Cell(2, series + 1), BKGPointsY(2));
  Key(kShift);
  EXPECT_EQ(plat.statusText, "Fine steps");
  Key(kPageDown);
  EXPECT_NEAR(BKGPointsY(2), y2 + 0.04 * range, 1e-9 * range);
  EXPECT_TRUE(BKGPointsKeyEditedFlag);
  ASSERT_TRUE(refit->isEnabled());

  // The refit follows the moved point: the line through three points, least squares.
  refit->trigger();
  EXPECT_FALSE(refit->isEnabled());
  const double ym = (BKGPointsY(1) + BKGPointsY(2) + BKGPointsY(3)) / 3;
  EXPECT_NEAR(BKGFitted(35), std::clamp(ym, 0.0, GrossMax), 1e-6 * std::max(1.0, ym));

  // Backspace deletes the selected point; the last one is never deleted.
  EXPECT_EQ(fChart->LstBKGX->item(1)->text().toStdString(),
            "2 :   x=35   y=" + FormatNumber(BKGPointsY(2), "########0.0")) << "the frame's list follows the keys";
  Key(kBackspace);
  ASSERT_EQ(NBKGPoints, 2);
  EXPECT_EQ(BKGPointsX(2), 50);
  EXPECT_EQ(NextBKGPointIndex, 3);
  ASSERT_EQ(fChart->LstBKGX->count(), 2);
  EXPECT_EQ(fChart->LstBKGX->item(1)->text().toStdString().substr(0, 10), "2 :   x=50");
  Select(NTombColumns, 2);
  Key(kBackspace);
  Select(NTombColumns, 1);
  Key(kBackspace);
  EXPECT_EQ(NBKGPoints, 1);
  EXPECT_EQ(BKGPointsX(1), 20);
}

TEST_F(ManualPointsWindowTest, PolynomialRegionChosenOnTheChart) {
  Item("mnuDistributionGross")->trigger();
  Item("mnuMath")->trigger();
  frmMath* m = fMath;
  ASSERT_NE(m, nullptr);
  PolyLeftBoundary = 0;  // none picked since the start
  PolyOrder = 4;
  m->OptPolynom->click();
  m->LstDist1->setCurrentRow(0);
  m->LstResult->setCurrentRow(Row(m->LstResult, "Memory 2"));
  m->CmdApplyMath->click();
  ASSERT_TRUE(fChart->FrmPolyFit->isVisibleTo(fChart));

  // The order box: 0 keeps the order, 7 sets it.
  ControlEventsEnabled = true;
  fChart->TxtOrderOfPoly->setText("0");
  EXPECT_EQ(PolyOrder, 4);
  fChart->TxtOrderOfPoly->setText("7");
  EXPECT_EQ(PolyOrder, 7);

  // "OK" without a boundary, and with too few points right of it, keeps the frame open.
  plat.AnswerMsgBox(MsgResult::OK, "First select the left boundary");
  fChart->CmdOKPolySelection->click();
  EXPECT_TRUE(fChart->FrmPolyFit->isVisibleTo(fChart));
  bool cancel = false;
  for (int c : {10, 20, static_cast<int>(Rdim) - 3}) emit fChart->Chart()->PointActivated(1, c, 0, cancel);
  EXPECT_EQ(PolyLeftBoundary, Rdim - 3) << "the last double-click counts";
  EXPECT_EQ(fChart->LblLeftBoundaryChannel->text().toStdString(), std::to_string(Rdim - 3));
  plat.AnswerMsgBox(MsgResult::OK, "The polynomial of order 7 needs more points");
  fChart->CmdOKPolySelection->click();
  EXPECT_TRUE(fChart->FrmPolyFit->isVisibleTo(fChart));
  EXPECT_EQ(NCompareMemories, 1);

  // "Cancel" puts back the boundary and the order the frame found, as the frame opened again
  // shows; a usable region then fits.
  fChart->CmdCancelPolySelection->click();
  EXPECT_FALSE(fChart->FrmPolyFit->isVisibleTo(fChart));
  EXPECT_EQ(NCompareMemories, 1);
  EXPECT_EQ(PolyLeftBoundary, 0);
  EXPECT_EQ(PolyOrder, 4);
  Item("mnuMath")->trigger();
  m->OptPolynom->click();
  m->LstDist1->setCurrentRow(0);
  m->LstResult->setCurrentRow(Row(m->LstResult, "Memory 2"));
  m->CmdApplyMath->click();
  EXPECT_EQ(fChart->LblLeftBoundaryChannel->text().toStdString(), "0");
  EXPECT_EQ(fChart->TxtOrderOfPoly->text().toStdString(), "4");
  emit fChart->Chart()->PointActivated(1, 20, 0, cancel);
  fChart->TxtOrderOfPoly->setText("2");
  fChart->CmdOKPolySelection->click();
  EXPECT_FALSE(fChart->FrmPolyFit->isVisibleTo(fChart));
  ASSERT_EQ(NCompareMemories, 2);
  EXPECT_EQ(MemoryName(2), "Gross2 Poly");
}

// The knots of the spline of Gross into memory 2 moved, then the arithmetic window shown again
// from the distribution window's menu while they wait: left as it is, "Scale" chosen without a
// calculation, or Gross times 2 stored into memory 2. The frame's OK stores the spline it
// began, through the knots moved, into the memory its start chose (the next free one when
// memory 2 was taken meanwhile), without a word, and the knots go.
TEST_F(ManualPointsWindowTest, TheSplinesOKFinishesTheSplineItBeganWhateverTheWindowHolds) {
  Item("mnuDistributionGross")->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  const std::string project = TempDir() + "spline.qve";
  Saved(project);
  const auto begin = [&] {
    Open(project);
    Item("mnuMath")->trigger();
    ASSERT_NE(fMath, nullptr);
    fMath->OptSpline->click();
    fMath->LstDist1->setCurrentRow(0);  // Gross
    fMath->LstResult->setCurrentRow(Row(fMath->LstResult, "Memory 2"));
    fMath->CmdApplyMath->click();
    ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
    Select(NTombRows, 3);
    Key(kPageUp);
    Key(kPageUp);
  };
  const auto memory = [](int m) {
    std::vector<double> v;
    for (long p = 1; p <= NPointsInMemory(m); ++p) v.push_back(CompareI(p, m));
    return v;
  };
  // The OK notes a transmission window without an upper channel (none in the project).
  ASSERT_EQ(WindowRightChannel, 0);
  const char* const note = "UseUptoChannel = 0";
  // The spline alone.
  begin();
  if (HasFatalFailure()) return;
  plat.AnswerMsgBox(MsgResult::OK, note);
  fChart->CmdOKSpline->click();
  ASSERT_EQ(NCompareMemories, 2);
  const std::vector<double> spline = memory(2);
  const std::string kind = MemoryName(2), title = MemoryTitle(2);
  ASSERT_NE(spline, memory(1)) << "the knots moved make another curve";

  const struct {
    const char* name;
    std::function<void()> beside;
    int stored;  // the memory the spline goes to
  } cases[] = {
      {"the window shown again", [&] { Item("mnuMath")->trigger(); }, 2},
      {"Scale chosen in it", [&] {
         Item("mnuMath")->trigger();
         fMath->OptScale->click();
       }, 2},
      {"Gross times 2 stored into memory 2", [&] { GrossTimes2IntoMemory2(); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    begin();
    if (HasFatalFailure()) return;
    c.beside();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
    const size_t shown = plat.messages.size();
    plat.AnswerMsgBox(MsgResult::OK, note);
    fChart->CmdOKSpline->click();
    ASSERT_EQ(plat.messages.size(), shown + 1) << plat.messages.back();
    EXPECT_EQ(plat.messages.back().find(note), 0u) << plat.messages.back();
    EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
    EXPECT_FALSE(SplineShownFlag);
    EXPECT_TRUE(SplineKnotMoves.empty());
    ASSERT_EQ(NCompareMemories, c.stored);
    EXPECT_EQ(memory(c.stored), spline);
    EXPECT_EQ(MemoryName(c.stored), kind);
    EXPECT_EQ(MemoryTitle(c.stored), title);
    if (fMath) fMath->CmdCancelMath->click();
  }
}

}  // namespace
}  // namespace qv::test
