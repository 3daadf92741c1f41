#include "phases/QtAmorphousCommands.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <utility>

#include "chart/FramesWaiting.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/FrameViews.h"
#include "common/Messages.h"
#include "common/StoresKept.h"
#include "fitting/FitState.h"
#include "phases/AmorphousPeaks.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "state/PhasesState.h"

namespace qv {

namespace {

// What a definition found as it began (the amorphous peaks defined before it with their
// limits, whether the fit takes and varies them), from its start to its OK or Cancel: the
// Cancel puts it back, and so does an OK whose peaks give no Gaussian.
std::function<void()> putBackDefinition;

// The name under which a definition under way lends its view to a project saved meanwhile.
constexpr const char* kAmorphousFrame = "amorphous peaks";

// The stores a definition changes, as they stand: what it returns puts them back.
std::function<void()> DefinitionStoresNow() {
  return PutBackLater(IncludeAmorphousFlag, VaryAmorphousFlag, AmorphousModelQuantifiedFlag, AmorphousPointCount,
                      NAmorphousPeaks, AmorphousPeakDefinitionPoints, AmorphousPeakDefinitionData,
                      AmorphousPeakPositions, AmorphousPeakWidths, AmorphousPeakAreas, AmorphousPeakIncludeFlags,
                      AmorphousPositionLowerLimits, AmorphousWidthLowerLimits, AmorphousAreaLowerLimits,
                      AmorphousPositionUpperLimits, AmorphousWidthUpperLimits, AmorphousAreaUpperLimits,
                      SelectedSeries, SelectedPoint, ActiveSeriesIndex);
}

// The stores as the definition's end without its job leaves them (see below).
void StoresWithoutTheDefinition(const std::function<void()>& putBack, bool underWay) {
  if (putBack && underWay) {
    putBack();
    AmorphousModelQuantifiedFlag = false;
    if (NAmorphousPeaks == 0) IncludeAmorphousFlag = VaryAmorphousFlag = false;
  } else {
    AmorphousModelQuantifiedFlag = false;
  }
}

// Kept as a definition begins; one under way keeps what its start found.
void KeepWhatTheDefinitionFinds() {
  if (AmorphousModelQuantifiedFlag && putBackDefinition) return;
  // With the curve its clicks select on the chart: the drawing shows what the stores say.
  const std::function<void()> stores = DefinitionStoresNow();
  putBackDefinition = [stores, selection = fChart ? fChart->Chart()->KeepSelection() : std::function<void()>()] {
    stores();
    if (selection) selection();
  };
  // A project saved while the peaks are picked holds the work as the definition's Cancel
  // leaves it; what the definition holds comes back after the write.
  FrameViewsOpen[kAmorphousFrame] = [stores]() -> std::function<void()> {
    if (!AmorphousModelQuantifiedFlag || !putBackDefinition) return nullptr;
    std::function<void()> back = DefinitionStoresNow();
    StoresWithoutTheDefinition(stores, true);
    return back;
  };
}

// The definition ended without its job (Cancel, or an OK whose peaks give no Gaussian): the
// peaks defined before, and whether the fit takes them, as the definition found them; without
// a peak the fit takes none (a definition begun by the options window's choice to include
// them). A definition that a project opened since has ended puts nothing back.
void EndWithoutTheDefinition(bool underWay) {
  const std::function<void()> putBack = std::exchange(putBackDefinition, nullptr);
  FrameViewsOpen.erase(kAmorphousFrame);
  StoresWithoutTheDefinition(putBack, underWay);
}

void ShowFrame(bool on) {
  fChart->FrmAmorphousDefinition->setEnabled(on);
  fChart->FrmAmorphousDefinition->setVisible(on);
  if (on) fChart->FrmAmorphousDefinition->raise();
}

void ClearPointLabels() {
  for (QLabel* l : fChart->LblPoint1) l->setText("");
}

void CmdDefineNextPeak_Click() {
  try {
    if (NAmorphousPeaks <= 0) return;
    NextAmorphousPeak();
    fChart->LblPeakNumber->setText(QString::number(NAmorphousPeaks));
    ClearPointLabels();
    Plat().DoEvents();
  } catch (const std::exception& e) {
    ShowError("CmdDefineNextPeak_Click", ": ", e);
  }
}

void CmdOKAmorphousDefinition_Click() {
  try {
    const bool underWay = AmorphousModelQuantifiedFlag;
    ErrorOccurred = false;
    if (!FinishAmorphousDefinition()) return;  // refused: the definition goes on
    // A peak without a Gaussian (its message said which) defines none: what was there stays.
    if (ErrorOccurred) {
      EndWithoutTheDefinition(underWay);
    } else {
      putBackDefinition = nullptr;
      FrameViewsOpen.erase(kAmorphousFrame);
    }
    ShowFrame(false);
  } catch (const std::exception& e) {
    ShowError("CmdOKAmorphousDefinition_Click", ": ", e);
  }
}

void CmdCancelAmorphous_Click() {
  try {
    EndWithoutTheDefinition(AmorphousModelQuantifiedFlag);
    ShowFrame(false);
  } catch (const std::exception& e) {
    ShowError("CmdCancelAmorphous_Click", ": ", e);
  }
}

void ConnectFrame() {
  if (fChart->FrmAmorphousDefinition->property("AmorphousDefinition").toBool()) return;
  fChart->FrmAmorphousDefinition->setProperty("AmorphousDefinition", true);
  QObject::connect(fChart->CmdDefineNextPeak, &QPushButton::clicked, fChart, [] { CmdDefineNextPeak_Click(); });
  QObject::connect(fChart->CmdOKAmorphousDefinition, &QPushButton::clicked, fChart,
                   [] { CmdOKAmorphousDefinition_Click(); });
  QObject::connect(fChart->CmdCancelAmorphous, &QPushButton::clicked, fChart, [] { CmdCancelAmorphous_Click(); });
}

bool BackgroundForAmorphousExists() { return BKGExistFlag && BKGFitted.IsAllocated(); }

void RefuseWithoutBackground() {
  MsgBox("Amorphous peaks are defined by their heights above the background, but no background is fitted.\r\n"
         "First select menu >>Process<< / >>Calculate Background<<");
}

// The frame opened on peak 1 without points.
void OpenDefinition() {
  if (!fChart) return;
  // The heights of the picked points are taken above the fitted background.
  if (!BackgroundForAmorphousExists()) {
    RefuseWithoutBackground();
    return;
  }
  ConnectFrame();
  BeginAmorphousDefinition();
  ShowFrame(true);
  fChart->LblPeakNumber->setText("1");
  ClearPointLabels();
}

void mnuQuantifyModelAmorphous_Click() {
  try {
    // A refusal leaves the fit's settings as they were.
    if (!BackgroundForAmorphousExists()) {
      RefuseWithoutBackground();
      return;
    }
    KeepWhatTheDefinitionFinds();
    IncludeAmorphousFlag = true;
    VaryAmorphousFlag = false;
    ChartActive = true;
    OpenDefinition();
  } catch (const std::exception& e) {
    ShowError("mnuQuantifyModelAmorphous_Click", ": ", e);
  }
}

}  // namespace

void QuantifyModelAmorphous() {
  try {
    if (!fChart) return;
    // Asked for by the fit options while another frame waits on the chart: that one is ended
    // first, by its own OK or Cancel.
    if (AFrameWaitsOnTheChart()) return;
    if (BackgroundForAmorphousExists()) KeepWhatTheDefinitionFinds();
    OpenDefinition();
  } catch (const std::exception& e) {
    ShowError("QuantifyModelAmorphous", ": ", e);
  }
}

void GiveUpAmorphousDefinition() { CmdCancelAmorphous_Click(); }

void InstallAmorphousCommands() {
  ChartMenuCommands["mnuQuantifyModelAmorphous"] = [](int16_t) { mnuQuantifyModelAmorphous_Click(); };
  FitOptionsHooks.QuantifyModelAmorphous = [] { QuantifyModelAmorphous(); };
}

}  // namespace qv
