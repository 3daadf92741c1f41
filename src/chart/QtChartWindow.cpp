#include "chart/QtChartWindow.h"

#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "state/ImageFilesState.h"

namespace qv {

void RegisterChartWindow() {
  ImageFilesHooks.DisableChart = [] {
    if (fChart) fChart->DisableChart();
  };
  ImageFilesHooks.EnableChart = [] {
    if (fChart) fChart->EnableChart();
  };
  ImageFilesHooks.FocusChart = [] {
    if (!fChart) return;
    fChart->BringToFront();
    fChart->setFocus();
  };
  ImageFilesHooks.RefreshChartMenus = [] {
    if (fChart) fChart->RefreshChartMenus();
  };
  // The Q and 2ThetaB axes are the distribution window's (Calc_Q).
  CalcQHook = [] {
    if (fChart) fChart->Calc_Q();
  };
}

}  // namespace qv
