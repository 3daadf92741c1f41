#include "phases/QtAmorphousCommands.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "phases/AmorphousPeaks.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"

namespace qv {

namespace {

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
    if (!FinishAmorphousDefinition()) return;  // refused: the definition goes on
    ShowFrame(false);
  } catch (const std::exception& e) {
    ShowError("CmdOKAmorphousDefinition_Click", ": ", e);
  }
}

void CmdCancelAmorphous_Click() {
  try {
    CancelAmorphousDefinition();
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

void mnuQuantifyModelAmorphous_Click() {
  try {
    // A refusal leaves the fit's settings as they were.
    if (!BackgroundForAmorphousExists()) {
      RefuseWithoutBackground();
      return;
    }
    IncludeAmorphousFlag = true;
    VaryAmorphousFlag = false;
    ChartActive = true;
    QuantifyModelAmorphous();
  } catch (const std::exception& e) {
    ShowError("mnuQuantifyModelAmorphous_Click", ": ", e);
  }
}

}  // namespace

void QuantifyModelAmorphous() {
  try {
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
  } catch (const std::exception& e) {
    ShowError("QuantifyModelAmorphous", ": ", e);
  }
}

void InstallAmorphousCommands() {
  ChartMenuCommands["mnuQuantifyModelAmorphous"] = [](int16_t) { mnuQuantifyModelAmorphous_Click(); };
  FitOptionsHooks.QuantifyModelAmorphous = [] { QuantifyModelAmorphous(); };
}

}  // namespace qv
