#include "phases/QtMarkerCommands.h"

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "phases/FrmSpecifyTexture.h"
#include "phases/MarkerCalculation.h"
#include "phases/MarkerSaving.h"
#include "phases/MarkerSet.h"
#include "phases/PartialCurves.h"
#include "phases/QtPeakCommands.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/DistributionState.h"
#include "state/MarkerState.h"
#include "state/PhasesState.h"

namespace qv {

namespace {

// The marker that each entry of the marker-selection frame's list stands for.
std::vector<int16_t> gFrameMarkers;
// What the frame was opened for before this opening: its "Cancel" leaves it.
std::string gModeBefore;

void ShowFrame(bool on) {
  fChart->FrmSelectMArker->setEnabled(on);
  fChart->FrmSelectMArker->setVisible(on);
  if (on) fChart->FrmSelectMArker->raise();
}

void CmdCancelSelectMarker_Click() {
  try {
    ShowFrame(false);
    WhatToSaveFromMarkerString = gModeBefore;
  } catch (const std::exception& e) {
    ShowError("CmdCancelSelectMarker_Click", ": ", e);
  }
}

void LstSelectMarker_Click() {
  try {
    if (WhatToSaveFromMarkerString != "MarkerStructure") return;
    const int row = fChart->LstSelectMarker->currentRow();
    if (row < 0 || row >= static_cast<int>(gFrameMarkers.size())) return;
    const int16_t i = gFrameMarkers[size_t(row)];
    if (Markers(i).Source != "OnTheFly")
      MsgBox("Illegal selection: You can only save/show Marker-types >>OnTheFly<<\r\nPlease re-select");
    else if (!MarkerStructures(i).RefinementChangedFlag)
      MsgBox("Unreasonable selection: This Marker was not modified since last saving\r\nPlease re-select");
  } catch (const std::exception& e) {
    ShowError("LstSelectMarker_Click", ": ", e);
  }
}

// "PartialData": a phase's partial model, or the last entry "Sum of All Partials"; only
// computed markers have one.
void ShowSelectedPartial(int row) {
  const bool sum = row == static_cast<int>(gFrameMarkers.size());
  bool computed = row >= 0;
  if (sum) {
    for (int16_t i : gFrameMarkers) computed = computed && Markers(i).Source == "OnTheFly";
  } else if (row >= 0 && row < static_cast<int>(gFrameMarkers.size())) {
    computed = Markers(gFrameMarkers[size_t(row)]).Source == "OnTheFly";
  }
  if (row >= 0 && !computed) {
    MsgBox("Illegal selection: You can only select Marker-types >>OnTheFly<<\r\nAborted");
    return;
  }
  ShowPartial(row);
}

void CmdSaveSelectMarker_Click() {
  try {
    const int row = fChart->LstSelectMarker->currentRow();
    ShowFrame(false);
    if (WhatToSaveFromMarkerString == "PartialData") {
      const bool chosen = row >= 0 && fChart->LstSelectMarker->item(row)->isSelected();
      ShowSelectedPartial(chosen ? row : -1);
      return;
    }
    if (row < 0 || row >= static_cast<int>(gFrameMarkers.size())) return;
    const int16_t i = gFrameMarkers[size_t(row)];
    if (WhatToSaveFromMarkerString == "MarkerData") {
      if (Markers(i).Source == "OnTheFly") MarkerSave(i);
      else MsgBox("Illegal selection: You can only select Marker-types >>OnTheFly<<\r\nAborted");
    } else if (WhatToSaveFromMarkerString == "MarkerStructure") {
      SaveStructureOfMarker(i);
      ShowTomb();
    } else {
      MsgBox("Unexpected value for WhatToSaveFromMarkerString = " + WhatToSaveFromMarkerString + "\r\n" +
             InformDeveloperText);
    }
  } catch (const std::exception& e) {
    ShowError("CmdSaveSelectMarker_Click", ": ", e);
  }
}

void ConnectFrame() {
  if (fChart->FrmSelectMArker->property("MarkerSaving").toBool()) return;
  fChart->FrmSelectMArker->setProperty("MarkerSaving", true);
  QObject::connect(fChart->CmdSaveSelectMarker, &QPushButton::clicked, fChart, [] { CmdSaveSelectMarker_Click(); });
  QObject::connect(fChart->CmdCancelSelectMarker, &QPushButton::clicked, fChart,
                   [] { CmdCancelSelectMarker_Click(); });
  QObject::connect(fChart->LstSelectMarker, &QListWidget::itemClicked, fChart, [] { LstSelectMarker_Click(); });
}

void OpenFrame(const std::string& mode, const std::string& button, const std::vector<int16_t>& markers) {
  ConnectFrame();
  fChart->CmdSaveSelectMarker->setText(QString::fromStdString(button));
  if (!fChart->FrmSelectMArker->isVisible()) gModeBefore = WhatToSaveFromMarkerString;
  WhatToSaveFromMarkerString = mode;
  gFrameMarkers = markers;
  fChart->LstSelectMarker->clear();
  for (int16_t i : markers) fChart->LstSelectMarker->addItem(QString::fromStdString(Markers(i).Name));
  ShowFrame(true);
}

void mnuMarkerSave_Click() {
  try {
    if (NMarkers == 0) {
      MsgBox("There are no Markers to save structure from");
      return;
    }
    fChart->FrmSelectMArker->setTitle("Select a Marker to Save");
    std::vector<int16_t> all;
    for (int i = 1; i <= NMarkers; ++i) all.push_back(i);
    OpenFrame("MarkerData", "Save the selected Marker", all);
  } catch (const std::exception& e) {
    ShowError("mnuMarkerSave_Click", ": ", e);
  }
}

void mnuMarkerSaveModifiedStructure_Click() {
  try {
    fChart->FrmSelectMArker->setTitle("Select a Structure (from a Marker) to Save");
    if (NMarkers == 0) {
      MsgBox("There are no Markers to save structure from");
      return;
    }
    const std::vector<int16_t> modified = MarkersWithModifiedStructure();
    if (modified.empty()) {
      MsgBox("None of the phases were changed during Refinement. Meaningless attempt to save modification");
      return;
    }
    OpenFrame("MarkerStructure", "Save Structure from the selected Marker", modified);
  } catch (const std::exception& e) {
    ShowError("mnuMarkerSaveModifiedStructure_Click", ": ", e);
  }
}

void mnuCopyPartialN_Click() {
  try {
    if (!PartialModelsAvailable()) return;
    fChart->FrmSelectMArker->setTitle("Select a Partial Model to Show");
    std::vector<int16_t> all;
    for (int i = 1; i <= NMarkers; ++i) all.push_back(i);
    OpenFrame("PartialData", "Show the selected Partial Model", all);
    fChart->LstSelectMarker->addItem("Sum of All Partials");
  } catch (const std::exception& e) {
    ShowError("mnuCopyPartialN_Click", ": ", e);
  }
}

}  // namespace

void InstallMarkerCommands() {
  SpecifyTextureHook = ShowSpecifyTexture;
  ChartMenuCommands["mnuMarker"] = [](int16_t) { MarkerMenuCalibrationCheck(); };
  ChartMenuCommands["mnuMarkerAddOnTheFly"] = [](int16_t) {
    // A phase added forms the Wilson regions from a search of the fit target where none exist.
    PeakListFollowsTheTable list;
    // A selection of background points still open ends as its Cancel does once the marker
    // is calculated from the structure chosen, before its scale is estimated on the fit
    // target: a structure file given up or refused leaves it waiting with its points.
    MarkerAddOnTheFly([] {
      if (EndBackgroundSelection) EndBackgroundSelection();
    });
  };
  ChartMenuCommands["mnuMarkerDeleteIndividual"] = [](int16_t index) { DeleteIndividual(index); };
  ChartMenuCommands["mnuMarkerClear"] = [](int16_t) { ClearAllMarker(); };
  ChartMenuCommands["mnuMarkerSave"] = [](int16_t) { mnuMarkerSave_Click(); };
  ChartMenuCommands["mnuMarkerSaveModifiedStructure"] = [](int16_t) { mnuMarkerSaveModifiedStructure_Click(); };
  ChartMenuCommands["mnuCopyPartialN"] = [](int16_t) { mnuCopyPartialN_Click(); };
  // The two options of the menu: each click toggles the flag, the tick follows it.
  const auto option = [](const char* item, bool& flag) {
    return [item, &flag](int16_t) {
      try {
        flag = !flag;
        if (fChart)
          if (QAction* a = fChart->MenuEntry(item)) a->setChecked(flag);
      } catch (const std::exception& e) {
        ShowError(std::string(item) + "_Click", ": ", e);
      }
    };
  };
  ChartMenuCommands["mnuMarkerIncludeForbidden"] = option("mnuMarkerIncludeForbidden", IncludeForbiddenLinesFlag);
  ChartMenuCommands["mnuMarkerInheritShape"] = option("mnuMarkerInheritShape", MarkerInheritShapeFlag);
}

}  // namespace qv
