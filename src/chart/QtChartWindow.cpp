#include "chart/QtChartWindow.h"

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
}

}  // namespace qv
