// Double-clicks on the distribution chart as the mouse gives them: outside a pick mode a
// double-click on a curve opens the curve's "Parameters of Graph"; while the fitting
// interval or the background points are being picked, a double-click on a point of a curve
// picks that point, whether or not its curve was selected before, and opens nothing else. A
// pick frame left by its Cancel leaves the curve selected on the chart as it found it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <initializer_list>
#include <tuple>

#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/DistributionWindowLogic.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "chart/WindowSystemDoubleClick.h"
#include "chart/frmGraph.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSAxis.h"
#include "distribution/ArithmeticSteps.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmMath.h"
#include "pattern/PatternWindowFixture.h"
#include <qcustomplot.h>
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv::test {
namespace {

class ChartPickClicksTest : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_NE(fChart, nullptr);
    fChart->Chart()->Refresh();
    QApplication::processEvents();
  }
  void ResetHooks() override {
    RadialHooks = {};
    CalcQHook = nullptr;
    ChartView = nullptr;
    BKGSelectionActive = false;
    FittingIntervalSetFlag = false;
  }

  // The chart series that draws a curve, by the name the window gives it.
  int SeriesOf(const std::string& curve) {
    PickModeView& view = *fChart;
    for (int s = 1; s <= fChart->Chart()->SeriesCount(); ++s)
      if (view.CurveName(static_cast<int16_t>(s)) == curve) return s;
    ADD_FAILURE() << "no curve " << curve;
    return 0;
  }
  // Where the point of a row of a curve is drawn on the plot.
  QPoint PointPixel(const std::string& curve, int row) {
    QtChartControl* c = fChart->Chart();
    const int s = SeriesOf(curve);
    return QPoint(qRound(c->Plot()->xAxis->coordToPixel(c->Data(row, s))),
                  qRound(c->Plot()->yAxis->coordToPixel(c->Data(row, s + 1))));
  }
  void DoubleClickAt(QPoint p) { WindowSystemDoubleClick(fChart->Chart()->Plot(), p); }
  bool GraphShown() const { return fGraph && fGraph->IsShown(); }
  void CloseGraph() {
    if (GraphShown()) fGraph->CmdCancelGraph->click();
    QApplication::processEvents();
  }
  // What the arithmetic frames pick and type: the polynomial's left boundary and order, the
  // transmission window's borders and decay lengths.
  static auto ArithmeticPicks() {
    return std::make_tuple(PolyLeftBoundary, PolyOrder, WindowLeftChannel, WindowRightChannel, DecayLengthLeft,
                           DecayLengthRight);
  }
  // The selection stores of the chart: the series and point selected, the active series.
  static std::tuple<int16_t, int16_t, int16_t> SelectionStores() {
    return std::make_tuple(SelectedSeries, SelectedPoint, ActiveSeriesIndex);
  }
  // The frame `frame` of the chart open for its picks: a real double-click on the gross
  // distribution, which selects its curve, then the frame's Cancel, which leaves the chart
  // with no curve selected and the selection stores `stores` as before the frame.
  void PickThenCancelLeavesTheSelection(QGroupBox* frmChart::*frame, QPushButton* frmChart::*cancel,
                                        const std::tuple<int16_t, int16_t, int16_t>& stores) {
    QtChartControl* chart = fChart->Chart();
    QApplication::processEvents();
    DoubleClickAt(PointPixel("Gross", 40));
    CloseGraph();
    ASSERT_EQ(chart->SelectedSeries(), SeriesOf("Gross")) << "the pick's double-click selects its curve";
    (fChart->*cancel)->click();
    QApplication::processEvents();
    EXPECT_FALSE((fChart->*frame)->isVisibleTo(fChart));
    EXPECT_EQ(chart->SelectedSeries(), 0);
    EXPECT_TRUE(chart->Plot()->selectedPlottables().isEmpty());
    EXPECT_EQ(SelectionStores(), stores);
  }
  // The arithmetic window's calculation `option` on the gross distribution, its result to go
  // to Memory 2 or nowhere, started by "Calculate": its frame opens on the chart.
  void OpenArithmeticFrame(QRadioButton* frmMath::*option, QGroupBox* frmChart::*frame, bool toMemory) {
    fChart->MenuEntry("mnuMath")->trigger();
    frmMath* m = fMath;
    ASSERT_NE(m, nullptr);
    (m->*option)->click();
    m->LstDist1->setCurrentRow(0);
    m->LstResult->setCurrentRow(-1);
    if (toMemory) {
      const auto memory = m->LstResult->findItems("Memory 2", Qt::MatchStartsWith);
      ASSERT_FALSE(memory.isEmpty());
      m->LstResult->setCurrentItem(memory.first());
    }
    m->CmdApplyMath->click();
    ASSERT_TRUE((fChart->*frame)->isVisibleTo(fChart));
  }
};

// No pick mode: the first double-click on a curve is the curve's, as before.
TEST_F(ChartPickClicksTest, OutsideAPickModeADoubleClickOpensTheCurveDialog) {
  DoubleClickAt(PointPixel("Gross", 40));
  EXPECT_TRUE(GraphShown());
  EXPECT_EQ(ActiveSeriesIndex, SeriesOf("Gross"));
  CloseGraph();
}

TEST_F(ChartPickClicksTest, BackgroundPointsArePickedByTheirDoubleClicksAlone) {
  fChart->MenuEntry("mnuProcessBackground")->trigger();
  ASSERT_TRUE(BKGSelectionActive);
  const auto gross = fChart->LstFitBKGTo->findItems("Gross", Qt::MatchExactly);
  ASSERT_FALSE(gross.isEmpty());
  fChart->LstFitBKGTo->setCurrentItem(gross.first());
  // The chart makes room for the frame: laid out again before the user's next click.
  QApplication::processEvents();
  // Each pick redraws the chart with the points picked so far; every double-click picks.
  const int channels[] = {30, 55, 45};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(channels[i]);
    DoubleClickAt(PointPixel("Gross", channels[i]));
    EXPECT_FALSE(GraphShown());
    CloseGraph();
    ASSERT_EQ(NBKGPoints, i + 1);
  }
  EXPECT_EQ(BKGPointsX(1), 30);
  EXPECT_EQ(BKGPointsX(2), 45);
  EXPECT_EQ(BKGPointsX(3), 55);
  // A double-click on the curve's legend entry picks nothing and opens nothing either.
  QCustomPlot* plot = fChart->Chart()->Plot();
  QCPAbstractLegendItem* entry = nullptr;
  for (int k = 0; k < plot->legend->itemCount(); ++k)
    if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot->legend->item(k)))
      if (item->plottable()->name().endsWith("Gross")) entry = item;
  ASSERT_NE(entry, nullptr);
  DoubleClickAt(entry->outerRect().center());
  EXPECT_FALSE(GraphShown());
  CloseGraph();
  EXPECT_EQ(NBKGPoints, 3);
  fChart->CmdCancelBkg->click();
}

TEST_F(ChartPickClicksTest, TheFittingIntervalIsPickedByTwoDoubleClicksAlone) {
  fChart->MenuEntry("mnuSetFittingInterval")->trigger();
  ASSERT_TRUE(FittingIntervalSetFlag);
  DoubleClickAt(PointPixel("Gross", 25));
  EXPECT_FALSE(GraphShown());
  CloseGraph();
  EXPECT_EQ(FittingStartChan, 25);
  EXPECT_TRUE(FittingIntervalSetFlag);
  DoubleClickAt(PointPixel("Gross", 70));
  EXPECT_FALSE(GraphShown());
  CloseGraph();
  EXPECT_EQ(FittingStopChan, 70);
  EXPECT_FALSE(FittingIntervalSetFlag);
  CloseGraph();
}

// The peak and valley of the centre and the background points, each picked by a real
// double-click on the gross distribution (which selects its curve on the chart) and the frame
// left by its Cancel: the chart draws no curve selected, as before the frame opened, and the
// stores of the selection are as they were.
TEST_F(ChartPickClicksTest, APickFrameCancelledLeavesTheChartsSelectionAsItWas) {
  struct Frame {
    const char* command;
    QGroupBox* frmChart::*frame;
    QPushButton* frmChart::*cancel;
  };
  const Frame frames[] = {
      {"mnuProcessRefine", &frmChart::FrmPB, &frmChart::CmdCancelRefine},
      {"mnuProcessBackground", &frmChart::FrmBkg, &frmChart::CmdCancelBkg},
  };
  QtChartControl* chart = fChart->Chart();
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.command);
    ASSERT_EQ(chart->SelectedSeries(), 0);
    const auto stores = SelectionStores();
    fChart->MenuEntry(f.command)->trigger();
    ASSERT_TRUE((fChart->*f.frame)->isVisible());
    if (f.frame == &frmChart::FrmBkg) {
      const auto gross = fChart->LstFitBKGTo->findItems("Gross", Qt::MatchExactly);
      ASSERT_FALSE(gross.isEmpty());
      fChart->LstFitBKGTo->setCurrentItem(gross.first());
    }
    PickThenCancelLeavesTheSelection(f.frame, f.cancel, stores);
  }
}

// The frames the arithmetic window opens on the chart, the left boundary of a polynomial and
// the transmission window, pick by the same double-clicks: their Cancel too leaves the curve
// selected on the chart, the active series and the selection stores as it found them.
TEST_F(ChartPickClicksTest, AnArithmeticFrameCancelledLeavesTheChartsSelectionAsItWas) {
  struct Frame {
    const char* name;
    QRadioButton* frmMath::*option;
    QGroupBox* frmChart::*frame;
    QPushButton* frmChart::*cancel;
  };
  const Frame frames[] = {
      {"polynomial", &frmMath::OptPolynom, &frmChart::FrmPolyFit, &frmChart::CmdCancelPolySelection},
      {"window", &frmMath::OptApplyWindow, &frmChart::FrmDecayWindow, &frmChart::CmdCancelDecay},
  };
  QtChartControl* chart = fChart->Chart();
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    ASSERT_EQ(chart->SelectedSeries(), 0);
    const auto stores = SelectionStores();
    OpenArithmeticFrame(f.option, f.frame, true);
    if (HasFatalFailure()) return;
    PickThenCancelLeavesTheSelection(f.frame, f.cancel, stores);
  }
}

// What the arithmetic window's frames pick and type on the chart is the calculation's: the
// polynomial's left boundary and order, the window's borders and decay lengths. A frame left by
// its Cancel, or by an OK whose calculation stores nothing (no memory chosen for the result),
// leaves them as the calculation before stored them, and the frame opened again shows them;
// an OK that stores its result keeps them.
TEST_F(ChartPickClicksTest, AnArithmeticFrameEndedWithoutAResultLeavesItsPicksAsTheyWere) {
  struct Frame {
    const char* name;
    QRadioButton* frmMath::*option;
    QGroupBox* frmChart::*frame;
    QPushButton* frmChart::*ok;
    QPushButton* frmChart::*cancel;
    QLineEdit* frmChart::*box;  // the order, or the left decay length
    QLabel* frmChart::*label;   // the left boundary shown
  };
  const Frame frames[] = {
      {"polynomial", &frmMath::OptPolynom, &frmChart::FrmPolyFit, &frmChart::CmdOKPolySelection,
       &frmChart::CmdCancelPolySelection, &frmChart::TxtOrderOfPoly, &frmChart::LblLeftBoundaryChannel},
      {"window", &frmMath::OptApplyWindow, &frmChart::FrmDecayWindow, &frmChart::CmdOKDecay,
       &frmChart::CmdCancelDecay, &frmChart::TxtLeftDecayLength, &frmChart::LblWindowLeftChannel},
  };
  const auto picks = ArithmeticPicks;
  // The frame opened from the arithmetic window's "Calculate" on the gross distribution, the
  // result to go to Memory 2 or nowhere; then its picks: double-clicks and a number typed.
  const auto openAndPick = [&](const Frame& f, bool toMemory, int left, int right, const char* typed) {
    OpenArithmeticFrame(f.option, f.frame, toMemory);
    if (HasFatalFailure()) return;
    QApplication::processEvents();
    // The polynomial takes one boundary, the window a left and a right one.
    for (int channel : {left, right}) {
      DoubleClickAt(PointPixel("Gross", channel));
      CloseGraph();
      if (f.frame == &frmChart::FrmPolyFit) break;
    }
    (fChart->*f.box)->setText(typed);
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    // A calculation that stores its result keeps what was picked for it.
    openAndPick(f, true, 30, 120, "3");
    (fChart->*f.ok)->click();
    QApplication::processEvents();
    ASSERT_FALSE((fChart->*f.frame)->isVisibleTo(fChart));
    const auto stored = picks();
    ASSERT_EQ(f.frame == &frmChart::FrmPolyFit ? PolyLeftBoundary : WindowLeftChannel, 30);
    ASSERT_EQ(f.frame == &frmChart::FrmPolyFit ? PolyOrder : DecayLengthLeft, 3);
    for (const bool cancel : {true, false}) {
      SCOPED_TRACE(cancel ? "Cancel" : "OK without a memory for the result");
      openAndPick(f, cancel, 45, 100, "6");
      ASSERT_NE(picks(), stored) << "the frame picks and takes what is typed";
      if (!cancel) plat.AnswerMsgBox(MsgResult::OK, "First select a destination Memory");
      (fChart->*(cancel ? f.cancel : f.ok))->click();
      QApplication::processEvents();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_FALSE((fChart->*f.frame)->isVisibleTo(fChart));
      EXPECT_EQ(picks(), stored);
      // The frame opened again shows the boundary in force.
      fChart->MenuEntry("mnuMath")->trigger();
      (fMath->*f.option)->click();
      fMath->CmdApplyMath->click();
      ASSERT_TRUE((fChart->*f.frame)->isVisibleTo(fChart));
      EXPECT_EQ((fChart->*f.label)->text(), "30");
      (fChart->*f.cancel)->click();
      QApplication::processEvents();
      EXPECT_EQ(picks(), stored);
    }
  }
}

// The arithmetic window, the direct-space chart it fills and that chart's axis dialog, each
// opened by the user's road and closed by its close box, and all of it again: the program's
// reference to each goes with the window every time, where the second windows, made anew,
// left it pointing at a window gone (which the next project's reset then used).
TEST_F(ChartPickClicksTest, AWindowOpenedAgainAndClosedIsForgottenAgain) {
  const auto flush = [] {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  };
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    FirstDistributionIntoDirectSpace();
    if (HasFatalFailure()) return;
    bool cancel = false;
    emit fDSChart->DSChart->AxisActivated(0, 1, 0, cancel);
    ASSERT_NE(fDSAxis, nullptr);
    for (QtChildWindow* w : std::initializer_list<QtChildWindow*>{fDSAxis, fDSChart, fMath}) {
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(w->Unload());
    }
    flush();
    EXPECT_EQ(fMath, nullptr);
    EXPECT_EQ(fDSChart, nullptr);
    EXPECT_EQ(fDSAxis, nullptr);
    ASSERT_TRUE(fMath == nullptr && fDSChart == nullptr && fDSAxis == nullptr);
  }
  // The next project's reset binds the arithmetic window anew.
  ResetProject();
  EXPECT_EQ(LoadedInstance<frmMath>(), fMath);
}

// The arithmetic window shown again while one of its frames waits on the chart, and closed by
// its Cancel or its close box: the calculation the frame was opened for goes with the window,
// and so does the frame, as by the frame's own Cancel: the boundary, order, borders and decay
// lengths picked and typed in it, and the curve its double-click selected, are as the frame
// found them; the frame opened again shows the boundary in force.
TEST_F(ChartPickClicksTest, TheArithmeticWindowClosedOverItsFrameEndsTheFrameAsItsCancel) {
  struct Frame {
    const char* name;
    QRadioButton* frmMath::*option;
    QGroupBox* frmChart::*frame;
    QPushButton* frmChart::*cancel;
    QLineEdit* frmChart::*box;  // the order, or the left decay length
    QLabel* frmChart::*label;   // the left boundary shown
    bool* picking;
  };
  const Frame frames[] = {
      {"polynomial", &frmMath::OptPolynom, &frmChart::FrmPolyFit, &frmChart::CmdCancelPolySelection,
       &frmChart::TxtOrderOfPoly, &frmChart::LblLeftBoundaryChannel, &PolySelectionFlag},
      {"window", &frmMath::OptApplyWindow, &frmChart::FrmDecayWindow, &frmChart::CmdCancelDecay,
       &frmChart::TxtLeftDecayLength, &frmChart::LblWindowLeftChannel, &DecaySelectionFlag},
  };
  const auto picks = ArithmeticPicks;
  QtChartControl* chart = fChart->Chart();
  for (const Frame& f : frames)
    for (const bool closeBox : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (closeBox ? ", the close box" : ", Cancel"));
      ASSERT_EQ(chart->SelectedSeries(), 0);
      const auto before = picks();
      const auto selection = SelectionStores();
      OpenArithmeticFrame(f.option, f.frame, false);
      if (HasFatalFailure()) return;
      QApplication::processEvents();
      for (int channel : {45, 100}) {
        DoubleClickAt(PointPixel("Gross", channel));
        CloseGraph();
        if (f.frame == &frmChart::FrmPolyFit) break;
      }
      (fChart->*f.box)->setText("6");
      ASSERT_NE(picks(), before) << "the frame picks and takes what is typed";
      // The arithmetic window from the menu again, then closed.
      fChart->MenuEntry("mnuMath")->trigger();
      ASSERT_NE(fMath, nullptr);
      ASSERT_TRUE(fMath->isVisible());
      if (closeBox) fMath->close();
      else fMath->CmdCancelMath->click();
      QApplication::processEvents();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_EQ(picks(), before);
      EXPECT_FALSE((fChart->*f.frame)->isVisibleTo(fChart));
      EXPECT_FALSE(*f.picking);
      EXPECT_EQ(chart->SelectedSeries(), 0);
      EXPECT_EQ(SelectionStores(), selection);
      // The frame opened again shows the boundary in force, and its Cancel keeps it.
      OpenArithmeticFrame(f.option, f.frame, false);
      if (HasFatalFailure()) return;
      EXPECT_EQ((fChart->*f.label)->text().toStdString(),
                std::to_string(f.frame == &frmChart::FrmPolyFit ? PolyLeftBoundary : WindowLeftChannel));
      (fChart->*f.cancel)->click();
      QApplication::processEvents();
      EXPECT_EQ(picks(), before);
      if (fMath) fMath->CmdCancelMath->click();
      QApplication::processEvents();
    }
}

}  // namespace
}  // namespace qv::test
