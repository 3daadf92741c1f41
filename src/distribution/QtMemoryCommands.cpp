#include "distribution/QtMemoryCommands.h"

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <algorithm>
#include <string>
#include <vector>

#include "app/QtShell.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/Messages.h"
#include "distribution/CompareMemories.h"
#include "state/RautoMax.h"
#include "distribution/DirectSpaceChart.h"
#include "distribution/DistributionFiles.h"
#include "distribution/DistributionWindows.h"
#include "distribution/Merging.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmMath.h"
#include "state/DirectSpaceState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PatternState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

void ApplyToChart(const std::vector<MemoryMenuItem>& items) {
  if (!fChart) return;
  for (const MemoryMenuItem& item : items) {
    QAction* a = fChart->MenuEntry(QString::fromStdString(item.name), item.index);
    if (!a) continue;
    if (!item.caption.empty()) a->setText(QString::fromStdString(item.caption));
    a->setEnabled(item.enabled);
    a->setVisible(item.visible);
    // A submenu title follows its item.
    if (QMenu* sub = a->menu()) sub->setEnabled(item.enabled);
  }
  // The copy items are offered while their source exists.
  auto offer = [](const char* name, bool on) {
    if (QAction* a = fChart->MenuEntry(name)) a->setEnabled(on);
  };
  offer("mnuDistributionMerged", MergedExistFlag && !SchematicShownFlag);
  offer("mnuDistributionBKG", BKGExistFlag);
  offer("mnuDistributionNet", NetExistFlag);
  offer("mnuDistributionNetAboveAverage", NetAboveAverageExistFlag);
  offer("mnuDistributionModelled", ModelledDistributionExists);
  offer("mnuDistributionfAvSq", fExistFlag);
  offer("mnuDistributionfSqAv", fExistFlag);
  offer("mnuDistributionQiQ", QiQCurve.Present);
  offer("mnuDistributionDirectBeamCorrection", DirectBeamCorrectionCurve.Present);
  offer("mnuDistributionBaseLine", BaseLineCurve.Present);
  offer("mnuDistributionStructFactor", StructureFactorCurve.Present);
  offer("mnuDistributionQiQPrime", QiQPrimeCurve.Present);
}

// The "Already Merged" list of the distribution window from the merged sources.
void ShowAlreadyMerged() {
  if (!fChart) return;
  fChart->LstAlreadyMerged->clear();
  for (const std::string& s : AlreadyMerged) fChart->LstAlreadyMerged->addItem(QString::fromStdString(s));
}

// The list of an open merge frame offers only what exists: an entry whose distribution went
// while it stayed open ("Gross from Corrected" with an erased corrected pattern) is taken out.
void DropEntriesGone() {
  if (!fChart || fChart->LstMergeSource->count() == 0) return;
  const std::vector<std::string> sources = MergeSources();
  QListWidget* list = fChart->LstMergeSource;
  const QSignalBlocker quiet(list);
  for (int r = list->count() - 1; r >= 0; --r)
    if (std::find(sources.begin(), sources.end(), list->item(r)->text().toStdString()) == sources.end()) {
      delete list->takeItem(r);
      list->setCurrentRow(-1);  // nothing chosen in its place
    }
}

void OpenMergeSources() {
  frmChart* w = fChart;
  if (!w) return;
  if (!w->LstMergeSource->property("qvMergeConnected").toBool()) {
    w->LstMergeSource->setProperty("qvMergeConnected", true);
    QObject::connect(w->LstMergeSource, &QListWidget::itemClicked, w, [w](QListWidgetItem* item) {
      if (!item) return;
      w->FrmMergeSource->setEnabled(false);
      w->FrmMergeSource->hide();
      MergeFrom(item->text().toStdString());
      ShowAlreadyMerged();
    });
  }
  w->LstMergeSource->clear();
  for (const std::string& s : MergeSources()) w->LstMergeSource->addItem(QString::fromStdString(s));
  ShowAlreadyMerged();
  w->FitMergeSourceFrame();
  w->FrmMergeSource->setEnabled(true);
  w->FrmMergeSource->show();
  w->FrmMergeSource->raise();
}

}  // namespace

void InstallMemoryCommands() {
  // The automatic X range reaches the memories and the merged distribution.
  LargestStoredRadiusHook = [] { return LargestStoredRadius(); };
  ChartMenuCommands["mnuMath"] = [](int16_t) { OpenMathWindow(true); };
  ChartMenuCommands["mnuMergeWith"] = [](int16_t) { OpenMergeSources(); };
  ChartMenuCommands["mnuProcessMergeReset"] = [](int16_t) {
    MergeReset();
    if (!MergedExistFlag && fChart) fChart->FrmMergeSource->hide();
    ShowAlreadyMerged();
  };
  ApplyMemoryMenusHook = ApplyToChart;
  MemoryDeletedHook = [](int16_t deleted, int16_t count) {
    if (fMath) fMath->MemoryDeleted(deleted, count);
  };
  ChartMenuRefreshHooks["memories"] = [] {
    RefreshMemoryMenus();
    DropEntriesGone();
  };
  for (const auto& [item, kind] : CopyMenuKinds()) {
    const std::string k = kind;
    ChartMenuCommands[item] = [k](int16_t) {
      // A copy refused (no memory free, no calibration, nothing to copy) or failed leaves
      // the kind last copied and the project's changed mark as they were.
      const std::string from = CopyFrom;
      const bool changed = ProjectChanged;
      const int16_t memories = NCompareMemories;
      CopyFrom = k;
      CopyToCompareMemory();
      if (NCompareMemories == memories) {
        CopyFrom = from;
        ProjectChanged = changed;
      }
    };
  }
  ChartMenuCommands["mnuCompareDeleteAll"] = [](int16_t) { ClearAllCompare(); };
  ChartMenuCommands["mnuCompareDeleteIndividual"] = [](int16_t index) { DeleteCompareMemory(index); };
  ChartMenuCommands["mnuFileLoadToIndividualMemory"] = [](int16_t index) {
    if (index >= 1 && index <= 5) LoadToCompMem(index);
  };
  ChartMenuCommands["mnuFileSaveAsFromIndividualMemory"] = [](int16_t index) {
    if (index >= 1 && index <= 5) {
      SaveDistributionFromCompare(index);
    } else if (fChart) {
      // The active distribution of the pattern window is saved by that window.
      if (QAction* a = fChart->MenuEntry("mnuFileSaveAsFromIndividualMemory", index))
        ShowNotAvailable(a->text().toStdString());
    }
  };
  ChartMenuCommands["mnuFileSaveZidaza"] = [](int16_t) { SaveChiFromMemory1(); };

  // The direct-space chart for the producers of its memories.
  DirectSpaceChart.ShowDSChart = [] {
    Bind(fDSChart);  // the reference goes with the window
    fDSChart->ShowWindow();
    fDSChart->BringToFront();
  };
  DirectSpaceChart.SetDSShow = [](int memory, bool shown) {
    if (fDSChart) fDSChart->SetShowBox(memory, true, shown);
  };
  DirectSpaceChart.FillDSTomb = [] { FillDSTomb(); };
  DirectSpaceChart.ShowDSTomb = [] {
    if (fDSChart) ShowDSTomb(*fDSChart);
  };
}

}  // namespace qv
