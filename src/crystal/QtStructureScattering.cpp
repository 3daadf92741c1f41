// The structure window's frame of the composition and its elastic scattering: the choice
// of the composition (from the structure or typed in), the manual rows and the button that
// computes the curves for the distribution window.
#include "crystal/QtStructureScattering.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <array>

#include "app/QtLayout.h"
#include "chart/FramesWaiting.h"
#include "common/CommonState.h"
#include "common/StoresKept.h"
#include "crystal/ElasticScattering.h"
#include "crystal/ManualComposition.h"
#include "crystal/ScatteringFactors.h"
#include "crystal/Structure.h"
#include "crystal/frmStructureDef.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"

namespace qv {

namespace {

// The warning frame of the window's number readers; an empty text hides it.
void Warn(frmStructureDef* w, const std::string& text) {
  if (text.empty()) {
    w->FrmWarn->hide();
    return;
  }
  QFont f = w->Label1->font();
  f.setPointSize(10);
  w->Label1->setFont(f);
  w->Label1->setText(Q(text));
  w->FrmWarn->setEnabled(true);
  w->FrmWarn->show();
}

}  // namespace

void ConnectScatteringFrame(frmStructureDef* w) {
  // Composition from the structure, or typed in.
  QObject::connect(w->OptcfromStructure, &QRadioButton::clicked, w, [w] {
    w->FrmManualc->setEnabled(false);
    CurrentStructure.ManualCompositionFlag = false;
    UpdateAtFractions(CurrentStructure);
    w->FillFormAtFractionsFromCurrentStructure();
  });
  QObject::connect(w->OptcfromManual, &QRadioButton::clicked, w, [w] {
    w->FrmManualc->setEnabled(true);
    CurrentStructure.ManualCompositionFlag = true;
    ManualCompositionName = S(w->LblManualName->text());
  });

  QObject::connect(w->TxtNoManEle, &QLineEdit::textChanged, w, [w](const QString& text) {
    if (!ControlEventsEnabled) return;
    Warn(w, "");
    if (text.isEmpty()) return;
    // A composition taken from the structure is only shown here, whatever its size.
    std::string warning;
    const int16_t n = CurrentStructure.ManualCompositionFlag ? SetManualElementCount(S(text), warning)
                                                             : CurrentStructure.NElements;
    Warn(w, warning);
    w->CmbManualEle->setEnabled(n > 0);
    for (int k = 0; k < kManualElementRows; ++k) {
      w->LblEle[k]->setEnabled(k < n);
      w->TxtManAtFract[k]->setEnabled(k < n);
    }
  });

  for (int k = 0; k < kManualElementRows; ++k) {
    QObject::connect(w->TxtManAtFract[k], &QLineEdit::textChanged, w, [w, k](const QString& text) {
      if (!ControlEventsEnabled || !CurrentStructure.ManualCompositionFlag) return;
      Warn(w, "");
      if (text.isEmpty()) return;
      std::string warning, sum;
      if (SetManualFraction(k + 1, S(text), warning, sum)) w->LblSumAtFract->setText(Q(sum));
      Warn(w, warning);
    });
  }

  QObject::connect(w->CmdScatter, &QPushButton::clicked, w, [w] {
    // The calculation may subtract from the measured distribution, stores Q*i(Q) and, with the
    // double-scattering correction, a compare memory: beside any frame waiting on the chart
    // for picks made on them it is refused before it asks anything, as the arithmetic is, and
    // the window stays open.
    if (AFrameWaitsOnTheChart()) return;
    w->HideWindow();
    DoEvents();
    // A calculation refused or failed leaves the curves' legends, their structure and the
    // factors last evaluated as they were.
    StoresKept kept(FAvSqProperties, FSqAvProperties, fStructure, ScatS, ScatFReal, ScatFAbsorptive);
    const auto a = std::to_array(WKCurrentA);
    const auto b = std::to_array(WKCurrentB);
    const std::string name = w->OptcfromManual->isChecked() ? ManualCompositionName : CurrentStructure.Name;
    FAvSqProperties.Legend = FSqAvProperties.Legend = ScatteringLegend(name, ScatterFactorChoice);
    fStructure = CurrentStructure;
    w->CmdScatter->setEnabled(false);
    const bool done = CalcScatter();
    w->CmdScatter->setEnabled(true);
    if (!done) {
      kept.PutBack();
      std::copy(a.begin(), a.end(), WKCurrentA);
      std::copy(b.begin(), b.end(), WKCurrentB);
    }
    // Done: the window closes as its "Quit Structure Definition" does.
    if (done) w->CmdFinish->click();
  });
}

}  // namespace qv
