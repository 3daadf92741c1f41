#include "phases/QtMarkerCommands.h"

#include <QAction>

#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/Messages.h"
#include "phases/FrmSpecifyTexture.h"
#include "phases/MarkerCalculation.h"
#include "phases/MarkerSet.h"
#include "state/DistributionState.h"

namespace qv {

void InstallMarkerCommands() {
  SpecifyTextureHook = ShowSpecifyTexture;
  ChartMenuCommands["mnuMarkerAddOnTheFly"] = [](int16_t) { MarkerAddOnTheFly(); };
  ChartMenuCommands["mnuMarkerDeleteIndividual"] = [](int16_t index) { DeleteIndividual(index); };
  ChartMenuCommands["mnuMarkerClear"] = [](int16_t) { ClearAllMarker(); };
  ChartMenuCommands["mnuMarkerIncludeForbidden"] = [](int16_t) {
    try {
      IncludeForbiddenLinesFlag = !IncludeForbiddenLinesFlag;
      if (fChart)
        if (QAction* a = fChart->MenuEntry("mnuMarkerIncludeForbidden")) a->setChecked(IncludeForbiddenLinesFlag);
    } catch (const std::exception& e) {
      ShowError("mnuMarkerIncludeForbidden_Click", ": ", e);
    }
  };
}

}  // namespace qv
