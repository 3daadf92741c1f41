#include "chart/QtChartWindow.h"

#include "chart/ChartDisplay.h"
#include "chart/ChartStyles.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/CurveCatalogue.h"
#include "chart/QtMenuStates.h"
#include "chart/frmChart.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"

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
    fChart->ShowWindow();
    fChart->BringToFront();
    fChart->setFocus();
  };
  ImageFilesHooks.RefreshChartMenus = [] {
    if (fChart) fChart->RefreshChartMenus();
  };
  // A distribution dropped elsewhere (the corrected pattern erased) leaves the chart and its
  // curve-selection boxes at once.
  ImageFilesHooks.RedrawChart = [] {
    if (!fChart) return;
    FillTomb();
    ShowTomb();
  };
  ImageFilesHooks.RefreshShowCheckBoxes = [] { RefreshShowCheckBoxes(); };
  FitOptionsHooks.RefreshShowCheckBoxes = [] { RefreshShowCheckBoxes(); };
  FitOptionsHooks.RedrawChart = [] {
    if (!fChart || FitRunningFlag) return;
    FillTomb();
    ShowTomb();
  };
  // A pattern opened: its curves are named after it, and the X unit follows its calibration.
  ImageFilesHooks.SetPatternLegends = [](const std::string& title, bool keepGiven) {
    SetPatternLegends(title, keepGiven);
  };
  ImageFilesHooks.AdjustXUnitToCurrentCalibration = [] { XUnitOfAnOpening(); };
  // The marker entries follow the markers in use, with or without data in the window.
  ImageFilesHooks.RefreshMarkerMenuCaptions = [] {
    if (fChart) ApplyMenuStates(fChart, MarkerItemStates());
  };
  // The Q and 2ThetaB axes are the distribution window's (Calc_Q).
  CalcQHook = [] {
    if (fChart) fChart->Calc_Q();
  };
}

}  // namespace qv
