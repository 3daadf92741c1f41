// The distribution window driven through its chart events, its buttons and its menus: the
// point read-outs into the status bar and the cursor window, the navigation buttons, the
// axis, title and series events, the cursor's radius, the correlation start and stop, the
// display switches after failures and a project reset, and the dragging of the tool frames.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "ChartWindowFixture.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "chart/ChartDialogs.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "chart/QtChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmAxis.h"
#include "chart/frmTitleChange.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "pattern/CursorReadout.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmCursor.h"
#include "state/ProcessVariables.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "state/ShellServices.h"
#include "state/SplineState.h"
#include "common/Convert.h"
#include "common/PatternGeometry.h"

namespace qv::test {
namespace {

class ChartWindowEventsTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    ChartDialogHooks = {};
    QAxisValidFlag = false;
    PeaksSeries = MergedSeries = 0;
    ShowNormalizedFlag = false;
    XAxisAuto = YAxisAuto = true;
    FullScaleValue = 4096;
    CurrentPictureInfo = PictureInfo{};
  }
  void TearDown() override {
    ChartDialogHooks = {};
    QuitInProgress = true;  // the cursor window's unload must not stop a mode of another test
    window.reset();
    DestroyAllWindows();
    QuitInProgress = false;
    CorrelationModeActive = false;
    CursorActiveFlags = {};
    ChartWindowTest::TearDown();
  }

  // Gross(i) = 10 i and Net(i) = i over `n` channels, Q = 0.2 per channel.
  void Distributions(int n = 300) {
    Rdim = static_cast<int16_t>(n);
    Gross.ReDim(1, n);
    Net.ReDim(1, n);
    QAxis.ReDim(0, n);
    for (int i = 1; i <= n; ++i) {
      Gross(i) = 10.0 * i;
      Net(i) = i;
      QAxis(i) = 0.2 * i;
    }
    QAxis(0) = 0;
  }

  void SetScale(double xMin, double xMax, int xDiv, double yMin, double yMax, int yDiv) {
    QtChartControl* c = Window().Chart();
    c->SetMinimum(ChartAxisX, xMin);
    c->SetMaximum(ChartAxisX, xMax);
    c->SetMajorDivision(ChartAxisX, xDiv);
    c->SetMinimum(ChartAxisY, yMin);
    c->SetMaximum(ChartAxisY, yMax);
    c->SetMajorDivision(ChartAxisY, yDiv);
  }
  double XMin() { return Window().Chart()->Minimum(ChartAxisX); }
  double XMax() { return Window().Chart()->Maximum(ChartAxisX); }
  double YMin() { return Window().Chart()->Minimum(ChartAxisY); }
  double YMax() { return Window().Chart()->Maximum(ChartAxisY); }

  void Click(int series, int point) {
    bool cancel = false;
    emit Window().Chart()->PointSelected(series, point, 0, cancel);
  }

  frmCursor& Cursor() {
    Bind(fCursor);
    return *fCursor;
  }

  static void Mouse(QWidget* w, QEvent::Type type, QPoint pos) {
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
};

TEST_F(ChartWindowEventsTest, AClickOnAPointReadsItOutIntoTheStatusBar) {
  SetCurves({"Net"});
  Distributions();
  QAxis(123) = 25.43;
  QAxisValidFlag = true;
  Click(1, 123);
  EXPECT_EQ(plat.statusText, "(R=123  Q=25.43)  d=2.471 2Theta=36.4");
  EXPECT_EQ(SelectedSeries, 1);
  EXPECT_EQ(SelectedPoint, 123);
  // Without a Q the line has the radius alone; not calibrated, the panel keeps its text.
  QAxis(50) = 0;
  Click(1, 50);
  EXPECT_EQ(plat.statusText, "(R=50)");
  QAxisValidFlag = false;
  Click(1, 60);
  EXPECT_EQ(plat.statusText, "(R=50)");
  EXPECT_EQ(SelectedPoint, 60);
  // Outside the correlation mode the cursor window is not opened.
  EXPECT_EQ(fCursor, nullptr);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(ChartWindowEventsTest, InTheCorrelationModeAClickFillsTheCursorWindow) {
  SetCurves({"Gross", "Net"});
  Distributions();
  frmCursor& c = Cursor();
  CurrentPictureInfo.ResolutionGiven = true;
  CurrentPictureInfo.ExperimentalInfo.CameraLengthValidFlag = true;
  QAxisValidFlag = true;
  CorrelationModeActive = true;
  CursorFromPatternFlag = true;
  c.Lblyprime->setText("kept");
  Click(3, 100);  // Net
  EXPECT_EQ(c.TxtR->text(), "100");
  EXPECT_EQ(c.LblSource->text(), "Net");
  EXPECT_EQ(c.TxtI->text(), "100");
  EXPECT_EQ(c.Lblyprime->text(), "1.00");
  EXPECT_EQ(c.Txtd->text(), "3.142");  // 20 pi / Q(100) = 20 pi / 20
  EXPECT_FALSE(CursorFromPatternFlag);
  EXPECT_TRUE(c.IsShown());
  // The first point has no slope: the label keeps its text.
  c.Lblyprime->setText("kept");
  Click(1, 1);
  EXPECT_EQ(c.LblSource->text(), "Gross");
  EXPECT_EQ(c.Lblyprime->text(), "kept");
  // A point beyond the curve: the handler's message; the point before it stays selected.
  plat.AnswerMsgBox(MsgResult::OK, "Error in ChartRadInt_PointSelected: 9 : Subscript out of range");
  Click(3, 400);
  EXPECT_EQ(SelectedPoint, 1);
}

TEST_F(ChartWindowEventsTest, ADoubleClickInTheCorrelationModeReadsOutThePoint) {
  SetCurves({"Net"});
  Distributions();
  frmCursor& c = Cursor();
  CurrentPictureInfo.ResolutionGiven = true;
  CurrentPictureInfo.ExperimentalInfo.CameraLengthValidFlag = true;
  CurrentPictureInfo.ExperimentalInfo.Llambda = 20;
  CurrentPictureInfo.ScannerResolution = 1000;
  CorrelationModeActive = true;
  DoubleClick(1, 200);
  EXPECT_EQ(c.TxtR->text(), "200");
  // d = 20 mm·Å over 200 pixels of 25.4/1000 mm, cut to three decimals.
  EXPECT_EQ(c.Txtd->text(), "3.937");
  EXPECT_EQ(c.TxtI->text(), "200");
  EXPECT_EQ(c.LblSource->text(), "Net");
  // Without the camera length the spacing stays empty.
  CurrentPictureInfo.ExperimentalInfo.CameraLengthValidFlag = false;
  DoubleClick(1, 150);
  EXPECT_EQ(c.Txtd->text(), "");
  EXPECT_EQ(c.TxtR->text(), "150");
}

TEST_F(ChartWindowEventsTest, LocalMinimaAndSplineKnotsAreReadAtTheirChannel) {
  SetCurves({"Gross", "Local Minima", "Points to move for Spline"});
  Distributions();
  ValleysSeries = 3;
  NTombRows = 5;
  ValleyTable(2) = 60;
  SplineKnotY.ReDim(1, 4);
  SplineKnotY(3) = 20;
  PictureInfo& p = CurrentPictureInfo;
  p.ResolutionGiven = true;
  p.ExperimentalInfo.CameraLengthValidFlag = true;
  p.ExperimentalInfo.Llambda = 20;
  p.ExperimentalInfo.LambdaA = 0.0251;
  p.ScannerResolution = 1000;
  const int knotR = CInt(RpixelfromQ1pernm(20, 20, 1000, 0.0251));
  QAxisValidFlag = true;
  // A single click writes the status line from the point's own position.
  Click(3, 2);
  EXPECT_EQ(plat.statusText.substr(0, 16), "(R=60  Q=12.00) ");
  Click(5, 3);
  const std::string knotText = "(R=" + std::to_string(knotR) + "  Q=20.00)";
  EXPECT_EQ(plat.statusText.substr(0, knotText.size()), knotText);
  EXPECT_EQ(SelectedSeries, 5);
  EXPECT_EQ(SelectedPoint, 3);
  // In the correlation mode the cursor window shows the channel, not the row of the list.
  frmCursor& c = Cursor();
  CorrelationModeActive = true;
  Click(3, 2);
  EXPECT_EQ(c.TxtR->text(), "60");
  EXPECT_EQ(c.LblSource->text(), "Local Minima");
  EXPECT_EQ(c.TxtI->text(), "600");  // the gross value there
  DoubleClick(5, 3);
  EXPECT_EQ(c.TxtR->text(), QString::number(knotR));
  EXPECT_EQ(c.LblSource->text(), "Points to move for Spline");
  EXPECT_EQ(c.TxtI->text(), QString::number(10 * knotR));
  EXPECT_TRUE(plat.messages.empty());
  ValleysSeries = NTombRows = 0;
}

TEST_F(ChartWindowEventsTest, NavigationButtons) {
  frmChart& w = Window();
  SetScale(0, 100, 5, 10, 50, 4);
  w.CmdLeft->click();
  EXPECT_EQ(XMin(), 20);
  EXPECT_EQ(XMax(), 120);
  EXPECT_FALSE(XAxisAuto);
  EXPECT_TRUE(YAxisAuto);  // the other axis keeps its state
  w.CmdRight->click();
  EXPECT_EQ(XMin(), 0);
  EXPECT_EQ(XMax(), 100);
  w.CmdRight->click();  // nothing clamps a shift below zero
  EXPECT_EQ(XMin(), -20);
  EXPECT_EQ(YMin(), 10);  // the Y range re-applied as it was
  EXPECT_EQ(YMax(), 50);

  SetScale(20, 60, 5, 10, 50, 4);
  XAxisAuto = true;
  w.CmdHCompress->click();
  EXPECT_EQ(XMin(), 0);
  EXPECT_EQ(XMax(), 80);
  SetScale(20, 60, 5, 10, 50, 4);
  w.CmdHStretch->click();
  EXPECT_EQ(XMin(), 30);
  EXPECT_EQ(XMax(), 50);
  w.CmdVCompress->click();
  EXPECT_EQ(YMin(), 10);
  EXPECT_EQ(YMax(), 90);
  EXPECT_FALSE(YAxisAuto);
  EXPECT_EQ(YMaxManual, 90);
  SetScale(20, 60, 5, 10, 50, 4);
  w.CmdVStretch->click();
  EXPECT_EQ(YMax(), 30);
  w.CmdDown->click();  // 10..30 in 4 divisions: 5 up
  EXPECT_EQ(YMin(), 15);
  EXPECT_EQ(YMax(), 35);
  w.CmdUp->click();
  EXPECT_EQ(YMin(), 10);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(ChartWindowEventsTest, NavigationGoesThroughTheAxisDialogWhenItIsThere) {
  frmChart& w = Window();
  SetScale(0, 100, 5, 0, 10, 5);
  std::vector<AxisBoxTexts> filled;
  int applied = 0;
  std::vector<bool> manual;
  ChartDialogHooks.FillAxisBoxes = [&](const AxisBoxTexts& b) { filled.push_back(b); };
  ChartDialogHooks.ApplyAxis = [&] { ++applied; };
  ChartDialogHooks.SelectManualOption = [&](bool x) { manual.push_back(x); };
  w.CmdUp->click();
  ASSERT_EQ(filled.size(), 2u);  // the chart's scales, then the new Y limits
  EXPECT_EQ(filled[0].XMax, "100");
  EXPECT_EQ(filled[1].YMin, "-2");
  EXPECT_EQ(filled[1].YMax, "8");
  EXPECT_EQ(filled[1].XMin, "0");
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(manual, std::vector<bool>{false});
}

TEST_F(ChartWindowEventsTest, TheChartsOwnDialogsAnswerTheEvents) {
  InstallChartDialogHooks();
  ChartXUnit = 1;
  DValuesHintShownFlag = true;
  InstallChartDisplay();
  frmChart& w = Window();
  fChart = &w;  // the axis dialog works on the program's distribution window
  SetCurves({"Gross", "Net"});
  SetScale(0, 100, 5, 0, 10, 5);
  // A navigation button writes the axis dialog's boxes and applies them as the dialog does.
  w.CmdUp->click();
  ASSERT_NE(fAxis, nullptr);
  EXPECT_EQ(S(fAxis->TxtYMin->text()), "-2");
  EXPECT_EQ(S(fAxis->TxtYMax->text()), "8");
  EXPECT_TRUE(fAxis->OptYmanual->isChecked());
  EXPECT_FALSE(YAxisAuto);
  EXPECT_DOUBLE_EQ(w.Chart()->Minimum(ChartAxisY), -2);
  EXPECT_DOUBLE_EQ(w.Chart()->Maximum(ChartAxisY), 8);
  // The normalised display: the dialog offers no automatic Y and no manual X meanwhile.
  MenuItem(&w, "mnuShowCommonFullScale")->trigger();
  EXPECT_FALSE(fAxis->OptYauto->isEnabledTo(fAxis));
  EXPECT_FALSE(fAxis->OptXmanual->isEnabledTo(fAxis));
  MenuItem(&w, "mnuShowCommonFullScale")->trigger();
  EXPECT_TRUE(fAxis->OptYauto->isEnabledTo(fAxis));
  EXPECT_TRUE(fAxis->OptYauto->isChecked());
  // A double-click on the title or on a curve opens their dialogs.
  bool cancel = false;
  emit w.Chart()->TitleActivated(0, cancel);
  ASSERT_NE(fTitleChange, nullptr);
  EXPECT_TRUE(fTitleChange->IsShown());
  EXPECT_TRUE(plat.messages.empty());
  ChartView = nullptr;
  fChart = nullptr;
  DValuesHintShownFlag = false;
}

TEST_F(ChartWindowEventsTest, ShowAllReturnsToAutomaticScalesAndEnablesTheWindow) {
  frmChart& w = Window();
  SetScale(0, 100, 5, 0, 10, 5);
  w.CmdUp->click();
  w.CmdLeft->click();
  ASSERT_FALSE(XAxisAuto);
  w.CmdShowAll->click();
  EXPECT_TRUE(XAxisAuto);
  EXPECT_TRUE(YAxisAuto);
  EXPECT_TRUE(w.isEnabled());
  // With the normalised display the Y range stays manual, 0 to the full scale.
  ShowNormalizedFlag = true;
  w.CmdUp->click();
  w.CmdShowAll->click();
  EXPECT_FALSE(YAxisAuto);
  EXPECT_EQ(YMinManual, 0);
  EXPECT_EQ(YMaxManual, 4096);
  // A failure in between: the message, and the window enabled all the same.
  ChartDialogHooks.BacktoDefaultAxis = [] { Raise(ErrOverflow); };
  plat.AnswerMsgBox(MsgResult::OK, "Error in CmdShowAll_Click: 6 : Overflow");
  w.CmdShowAll->click();
  EXPECT_TRUE(w.isEnabled());
  EXPECT_TRUE(plat.messages.size() == 1);
}

TEST_F(ChartWindowEventsTest, SeriesAxisAndTitleEvents) {
  frmChart& w = Window();
  SetCurves({"Gross", "Net"});
  bool cancel = false;
  emit w.Chart()->SeriesSelected(3, 0, cancel);
  EXPECT_EQ(ActiveSeriesIndex, 3);
  EXPECT_EQ(SelectedSeries, 4);
  Click(3, 10);
  EXPECT_EQ(SelectedSeries, 3);

  int16_t styled = 0;
  ChartDialogHooks.ShowGraph = [&] { styled = ActiveSeriesIndex; };
  emit w.Chart()->SeriesActivated(1, 0, cancel);
  EXPECT_EQ(styled, 1);
  EXPECT_EQ(SelectedSeries, 2);

  // Both axes' scales go to the axis dialog, whichever axis was double-clicked.
  SetScale(0, 250, 5, -1, 9, 4);
  std::vector<AxisBoxTexts> boxes;
  ChartDialogHooks.FillAxisBoxes = [&](const AxisBoxTexts& b) { boxes.push_back(b); };
  emit w.Chart()->AxisActivated(ChartAxisY, 1, 0, cancel);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].XMax, "250");
  EXPECT_EQ(boxes[0].XDiv, "5");
  EXPECT_EQ(boxes[0].YMin, "-1");
  EXPECT_EQ(boxes[0].YDiv, "4");
  ASSERT_NE(fAxis, nullptr);
  EXPECT_TRUE(fAxis->IsShown());
  // Not while points are picked on the chart.
  BKGSelectionActive = true;
  emit w.Chart()->AxisActivated(ChartAxisX, 1, 0, cancel);
  EXPECT_EQ(boxes.size(), 1u);
  BKGSelectionActive = false;

  // The title dialog; without it, the message that it is not there.
  int titles = 0;
  ChartDialogHooks.ShowTitleChange = [&] { ++titles; };
  emit w.Chart()->TitleActivated(0, cancel);
  EXPECT_EQ(titles, 1);
  ChartDialogHooks.ShowTitleChange = nullptr;
  plat.AnswerMsgBox(MsgResult::OK, NotAvailableText("Change Chart Title"));
  emit w.Chart()->TitleActivated(0, cancel);
  ChartDialogHooks.ShowGraph = [] { Raise(ErrObjectNotSet); };
  plat.AnswerMsgBox(MsgResult::OK, "Error in ChartRadInt_SeriesActivated (in fChart).  Error# = 91  ");
  emit w.Chart()->SeriesActivated(5, 0, cancel);
  EXPECT_EQ(ActiveSeriesIndex, 5);
}

TEST_F(ChartWindowEventsTest, TheCursorRadiusOutsideThePlottedRange) {
  frmChart& w = Window();
  for (double r : {0.0, 1.0}) {
    CursorRadius = r;
    plat.AnswerMsgBox(MsgResult::OK, "Radius is out of plotted range R=" + NumText(r));
    w.ShowR();
  }
  EXPECT_EQ(plat.statusText, "Please wait ...");
  EXPECT_EQ(plat.messages.size(), 2u);
}

TEST_F(ChartWindowEventsTest, ShowEquivalentMarksThePatternRadiusInTheChart) {
  frmChart& w = Window();
  fChart = &w;
  InstallChartDisplay();
  Distributions(300);
  CompareRdim = 300;
  RautoMax = 300;
  UpperChannel = 290;
  GrossMaxAlt = 3000;
  ChartXUnit = 1;
  LowerChannel = 1;
  for (const CurveKind& k : CurveCatalogue()) *k.Flag = false;
  ChartAltStepFlag = SplineEditFlag = SplineShownFlag = false;
  NMarkers = 0;
  NCompareMemories = 0;
  ShowGross = true;
  DValuesHintShownFlag = true;
  FillTomb();
  ShowTomb();
  ASSERT_EQ(ChartColumnCount, 2);
  // The cursor read a point of radius 40 on the calibrated pattern.
  frmCursor& c = Cursor();
  CorrelationModeActive = true;
  CursorActiveFlags[0] = true;
  CurrentPictureInfo.ResolutionGiven = true;
  CurrentPictureInfo.ExperimentalInfo.CameraLengthValidFlag = true;
  CursorRadius = 40;
  CursorFromPatternFlag = true;
  c.CmdShowEqu->click();
  EXPECT_FALSE(CursorFromPatternFlag);
  ASSERT_EQ(ChartColumnCount, 4);
  QtChartControl* chart = w.Chart();
  EXPECT_EQ(chart->ColumnCount(), 4);
  EXPECT_EQ(Tomb(40, 4), 3000);
  EXPECT_DOUBLE_EQ(Tomb(41, 3), 40.01);
  EXPECT_EQ(Tomb(40, 2), 400);  // the gross curve as it was
  EXPECT_TRUE(plat.messages.empty());
  ShowGross = false;
  ChartView = nullptr;
}

TEST_F(ChartWindowEventsTest, UpdateAfterAMarkerChange) {
  frmChart& w = Window();
  for (const CurveKind& k : CurveCatalogue()) *k.Flag = false;
  NMarkers = 0;
  ChartInUseFlag = false;
  ShowMarkers = false;
  ShowPeaks = true;
  FitValidFlag = true;
  ErrorOccurred = true;
  // While a fit runs the chart is not redrawn.
  FitRunningFlag = true;
  w.Update();
  EXPECT_TRUE(ShowMarkers);
  EXPECT_FALSE(ShowPeaks);
  EXPECT_FALSE(FitValidFlag);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(plat.beeps, 0);
  // Otherwise it is (here without curves to show: the redraw beeps and says so).
  FitRunningFlag = false;
  w.Update();
  EXPECT_EQ(plat.beeps, 1);
  ShowMarkers = false;
}

TEST_F(ChartWindowEventsTest, CorrelationStopStaysReachableWhileTheModeRuns) {
  frmChart& w = Window();
  Menu("mnuProcessFindPeaks")->setEnabled(true);
  ChartMenuCommands["mnuCorrelationStart"] = [](int16_t) {
    CorrelationModeActive = true;
    CursorActiveFlags[0] = true;
  };
  ChartMenuCommands["mnuCorrelationStop"] = [&w](int16_t) {
    CorrelationModeActive = false;
    CursorActiveFlags[0] = false;
    w.MenuEntry("mnuCorrelationStart")->setEnabled(true);
    w.MenuEntry("mnuCorrelationStop")->setEnabled(false);
    w.EnableChartMenu();
  };
  HintActiveFlag = true;
  Menu("mnuCorrelationStart")->trigger();
  ASSERT_TRUE(CorrelationModeActive);
  EXPECT_FALSE(Menu("mnuCorrelationStart")->isEnabled());
  EXPECT_TRUE(Menu("mnuCorrelationStop")->isEnabled());
  EXPECT_TRUE(Menu("mnuProcess")->isEnabled());
  EXPECT_FALSE(Menu("mnuProcessFindPeaks")->isEnabled());
  EXPECT_FALSE(Menu("mnuShow")->isEnabled());
  EXPECT_TRUE(w.Label1->text().startsWith("Value can be read out by clicking on a point"));
  // Show All enables the menus; the Process menu still offers the stop alone.
  w.CmdShowAll->click();
  EXPECT_TRUE(Menu("mnuShow")->isEnabled());
  EXPECT_FALSE(Menu("mnuProcessFindPeaks")->isEnabled());
  Menu("mnuCorrelationStop")->trigger();
  EXPECT_FALSE(CorrelationModeActive);
  EXPECT_TRUE(Menu("mnuProcessFindPeaks")->isEnabled());
  EXPECT_FALSE(Menu("mnuProcessRefine")->isEnabled());  // as the load left it
  EXPECT_TRUE(plat.messages.empty());

  // A start that the other side refuses leaves the menus as they were.
  ChartMenuCommands["mnuCorrelationStart"] = [](int16_t) {};
  Menu("mnuCorrelationStart")->trigger();
  EXPECT_TRUE(Menu("mnuCorrelationStart")->isEnabled());
  EXPECT_FALSE(Menu("mnuCorrelationStop")->isEnabled());
  EXPECT_TRUE(Menu("mnuShow")->isEnabled());
  EXPECT_TRUE(Menu("mnuProcessFindPeaks")->isEnabled());
}

TEST_F(ChartWindowEventsTest, NormalisedDisplayFollowsItsFlag) {
  frmChart& w = Window();
  Menu("mnuShowCommonFullScale")->trigger();
  ASSERT_TRUE(ShowNormalizedFlag);
  // A project reset clears the flag; the check mark follows when the window is next used.
  ShowNormalizedFlag = false;
  YAxisAuto = true;
  w.GotFocusAction();
  EXPECT_FALSE(Menu("mnuShowCommonFullScale")->isChecked());
  Menu("mnuShowCommonFullScale")->trigger();
  EXPECT_TRUE(ShowNormalizedFlag);
  EXPECT_TRUE(Menu("mnuShowCommonFullScale")->isChecked());
  // A failure on the way leaves the window enabled.
  ChartDialogHooks.NormalisedDisplayChanged = [](bool) { Raise(ErrObjectNotSet); };
  plat.AnswerMsgBox(MsgResult::OK, "Error in mnuShowCommonFullScale_Click: 91");
  Menu("mnuShowCommonFullScale")->trigger();
  EXPECT_TRUE(w.isEnabled());
}

TEST_F(ChartWindowEventsTest, SpeedLoadTakesItsFiveItemsAwayOnlyAfterAProjectWasRead) {
  Window();
  const char* const items[] = {"mnuProcessRecalculateGrossFromCorrected", "mnuProcessMaxOfRing",
                               "mnuProcessMinOfRing", "mnuProcessGrossAboveAverage", "mnuProcessNetAboveAverage"};
  for (const char* item : items) Menu(item)->setEnabled(true);
  const ImageFilesHooksRecord saved = ImageFilesHooks;
  // The project dialog cancelled: the items keep their states, and the road's mode, taken
  // for the opening, goes back as it was.
  bool speedRoad = false;
  ImageFilesHooks.SelectEnvironmentFile = [&speedRoad] {
    speedRoad = SpeedLoadMode;
    UserAbort = true;
  };
  Menu("mnuFileSpeedLoad")->trigger();
  EXPECT_TRUE(speedRoad);
  EXPECT_FALSE(SpeedLoadMode);
  for (const char* item : items) EXPECT_TRUE(Menu(item)->isEnabled()) << item;
  // A project read without its pictures: they go.
  ImageFilesHooks.SelectEnvironmentFile = [] {};
  Menu("mnuFileSpeedLoad")->trigger();
  for (const char* item : items) EXPECT_FALSE(Menu(item)->isEnabled()) << item;
  ImageFilesHooks = saved;
}

TEST_F(ChartWindowEventsTest, SaveProjectCallsTheWriter) {
  Window();
  const auto savedWriter = ShellServices.SaveTextQVEnvironment;
  int saves = 0;
  ShellServices.SaveTextQVEnvironment = [&] {
    ++saves;
    return true;
  };
  Menu("mnuFileSaveWorking")->trigger();
  EXPECT_EQ(saves, 1);
  ShellServices.SaveTextQVEnvironment = savedWriter;
}

TEST_F(ChartWindowEventsTest, ToolFramesAreDraggedInsideTheWindow) {
  frmChart& w = Window();
  w.resize(600, 400);
  const double W = PixelsToTwips(w.width()), H = PixelsToTwips(w.height());
  w.FrmWarn->move(100, 50);
  // A drag on the "Hide Hints" button moves the whole hint frame.
  Mouse(w.CmdHide, QEvent::MouseButtonPress, {5, 5});
  EXPECT_TRUE(w.FrameDragFlag);
  EXPECT_TRUE(w.EmptyFrame->isVisibleTo(&w));
  Mouse(w.CmdHide, QEvent::MouseMove, {25, 35});
  EXPECT_EQ(w.EmptyFrame->pos(), QPoint(120, 80));
  EXPECT_EQ(w.FrmWarn->pos(), QPoint(100, 50));  // the frame waits for the release
  Mouse(w.CmdHide, QEvent::MouseButtonRelease, {25, 35});
  EXPECT_EQ(w.FrmWarn->pos(), QPoint(120, 80));
  EXPECT_FALSE(w.FrameDragFlag);
  EXPECT_FALSE(w.EmptyFrame->isVisibleTo(&w));
  // A drag on the hint label moves the frame by the pointer's way.
  Mouse(w.Label1, QEvent::MouseButtonPress, {10, 10});
  Mouse(w.Label1, QEvent::MouseButtonRelease, {15, 12});
  EXPECT_EQ(w.FrmWarn->pos(), QPoint(125, 82));
  // Far up-left and far down-right.
  Mouse(w.Label1, QEvent::MouseButtonPress, {0, 0});
  Mouse(w.Label1, QEvent::MouseButtonRelease, {-900, -900});
  EXPECT_EQ(w.FrmWarn->pos(), QPoint(0, 0));
  Mouse(w.FrmWarn, QEvent::MouseButtonPress, {0, 0});
  Mouse(w.FrmWarn, QEvent::MouseButtonRelease, {5000, 5000});
  EXPECT_EQ(w.FrmWarn->x(), Twips(W - PixelsToTwips(w.FrmWarn->width())));
  EXPECT_EQ(w.FrmWarn->y(), Twips(H - PixelsToTwips(w.FrmWarn->height())));
  // A press on a list of the background frame starts no drag.
  Mouse(w.LstBKGX->viewport(), QEvent::MouseButtonPress, {1, 1});
  EXPECT_FALSE(w.FrameDragFlag);

  // The background frame: a double-click arms the resize, which stops at a minimum size.
  const QSize before = w.FrmBkg->size();
  Mouse(w.FrmBkg, QEvent::MouseButtonDblClick, {2, 2});
  EXPECT_TRUE(w.BkgResizeFlag);
  Mouse(w.FrmBkg, QEvent::MouseButtonPress, {2, 2});
  Mouse(w.FrmBkg, QEvent::MouseButtonRelease, {-2000, -2000});
  EXPECT_EQ(w.FrmBkg->width(), Twips(MinToolFrameWidth));
  EXPECT_EQ(w.FrmBkg->height(), Twips(MinToolFrameHeight));
  EXPECT_FALSE(w.BkgResizeFlag);
  EXPECT_FALSE(w.FrameDragFlag);
  EXPECT_NE(w.FrmBkg->size(), before);
  // Armed again, a drag on its OK button moves the frame and leaves the resize armed.
  Mouse(w.FrmBkg, QEvent::MouseButtonDblClick, {2, 2});
  w.FrmBkg->move(10, 10);
  Mouse(w.CmndOKBKG, QEvent::MouseButtonPress, {1, 1});
  Mouse(w.CmndOKBKG, QEvent::MouseButtonRelease, {21, 11});
  EXPECT_EQ(w.FrmBkg->pos(), QPoint(30, 20));
  EXPECT_TRUE(w.BkgResizeFlag);
  // The peak box of the peak-and-valley frame drags the whole frame.
  w.FrmPB->move(0, 0);
  Mouse(w.FrmPeak, QEvent::MouseButtonPress, {3, 3});
  Mouse(w.FrmPeak, QEvent::MouseButtonRelease, {13, 23});
  EXPECT_EQ(w.FrmPB->pos(), QPoint(10, 20));
  EXPECT_EQ(w.FrmPeak->pos().x(), 0);
}

}  // namespace
}  // namespace qv::test
