// A distribution window of its own for each test, loaded, outside the main frame, with the
// shared state that its load, its pick modes and its enabling read put back to the values
// of a fresh start.
#pragma once
#include <QAction>
#include <memory>
#include <string>
#include <vector>

#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"

namespace qv::test {

class ChartWindowTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ResetPickState();
    HintActiveFlag = false;
    IncludeForbiddenLinesFlag = false;
    InformDeveloperText = " Inform Program Developer!";
    ChartMenuCommands.clear();
    ChartPickHooks = {};
  }
  void TearDown() override {
    window.reset();
    ChartMenuCommands.clear();
    ChartPickHooks = {};
    ScriptedTest::TearDown();
  }

  // Creates and loads the window.
  frmChart& Window() {
    if (!window) {
      window = std::make_unique<frmChart>();
      window->FormLoad();
      ControlEventsEnabled = true;  // the load leaves it off; the program turns it on later
    }
    return *window;
  }

  QAction* Menu(const char* name, int index = -1) {
    QAction* a = Window().MenuEntry(name, index);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }

  // Gives the chart curves named as the chart engine names them: curve k (series 2k - 1)
  // over `rows` rows, X the row, Y the row times k.
  void SetCurves(const std::vector<std::string>& names, long rows = 200) {
    QtChartControl* c = Window().Chart();
    VbArray2<double> t(1, rows, 1, 2 * static_cast<long>(names.size()));
    for (long r = 1; r <= rows; ++r)
      for (size_t k = 0; k < names.size(); ++k) {
        t(r, 2 * static_cast<long>(k) + 1) = static_cast<double>(r);
        t(r, 2 * static_cast<long>(k) + 2) = static_cast<double>(r) * static_cast<double>(k + 1);
      }
    c->SetChartData(t);
    c->SetChartType(ChartTypeXY);
    for (size_t k = 0; k < names.size(); ++k) {
      c->SetColumn(static_cast<int>(2 * k + 1));
      c->SetColumnLabel(names[k]);
    }
  }

  // A double-click on point `point` of series `series`, as the chart reports it.
  void DoubleClick(int series, int point) {
    bool cancel = false;
    emit Window().Chart()->PointActivated(series, point, 0, cancel);
  }

  static void ResetPickState() {
    FittingIntervalSetFlag = false;
    AmorphousModelQuantifiedFlag = false;
    PolySelectionFlag = false;
    DecaySelectionFlag = false;
    PBSelectionActive = false;
    BKGSelectionActive = false;
    CalibrFlag = false;
    CalibrToMemoryFlag = false;
    CorrelationModeActive = false;
    SelectedSeries = 0;
    SelectedPoint = 0;
    IntervalPointCount = 0;
    AmorphousPointCount = 0;
    NAmorphousPeaks = 0;
    PickedPointCount = 0;
    PBIndex = 0;
    NBKGPoints = 0;
    NextBKGPointIndex = 1;
    BKGPointsX.Erase();
    BKGPointsY.Erase();
    NMarkers = 0;
    Rdim = 0;
    BKGSource = "Gross";
    FitTo = "Gross";
    DecayLengthLeft = 10;
    DecayLengthRight = 10;
    WindowLeftChannel = 0;
    WindowRightChannel = 0;
    PolyOrder = 4;
    PolyLeftBoundary = 0;
  }

  std::unique_ptr<frmChart> window;
};

}  // namespace qv::test
