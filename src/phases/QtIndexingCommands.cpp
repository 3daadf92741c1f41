#include "phases/QtIndexingCommands.h"

#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "phases/CubicIndexing.h"
#include "phases/QtPeakCommands.h"
#include "state/BackgroundState.h"

namespace qv {

namespace {

void IndexCubic(CubicCentring centring) {
  IndexingWindowSteps steps;
  steps.RefreshPeakList = [] { RefreshPeakList(); };
  steps.Update = [] {
    if (fChart) fChart->Update();
  };
  // A selection of background points still open ends as its Cancel does once the marker is
  // made: a command refused (no peak, no calibration) leaves it waiting with its points.
  steps.MarkerTaken = [] {
    if (EndBackgroundSelection) EndBackgroundSelection();
  };
  IndexCubicFromPeakList(centring, steps);
}

}  // namespace

void InstallIndexingCommands() {
  ChartMenuCommands["mnuIndexCubicP"] = [](int16_t) { IndexCubic(CubicCentring::P); };
  ChartMenuCommands["mnuIndexCubicI"] = [](int16_t) { IndexCubic(CubicCentring::I); };
  ChartMenuCommands["mnuIndexCubicF"] = [](int16_t) { IndexCubic(CubicCentring::F); };
  InstallIndexingMarkerSource();
}

}  // namespace qv
