#include "phases/QtIndexingCommands.h"

#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "phases/CubicIndexing.h"
#include "phases/QtPeakCommands.h"

namespace qv {

namespace {

void IndexCubic(CubicCentring centring) {
  IndexingWindowSteps steps;
  steps.RefreshPeakList = [] { RefreshPeakList(); };
  steps.Update = [] {
    if (fChart) fChart->Update();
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
