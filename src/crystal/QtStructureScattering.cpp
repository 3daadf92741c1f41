// The structure window's frame of the composition and its elastic scattering: the choice
// of the composition (from the structure or typed in), the manual rows, the
// parametrisation and the button that computes the curves for the distribution window.
#include "crystal/QtStructureScattering.h"

#include <QCheckBox>
#include <memory>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/QtLayout.h"
#include "common/CommonState.h"
#include "crystal/ElasticScattering.h"
#include "crystal/ManualComposition.h"
#include "crystal/Structure.h"
#include "crystal/frmStructureDef.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"

namespace qv {

namespace {

// Clicks on the element labels of the manual rows.
class ElementLabelClicks final : public QObject {
 public:
  ElementLabelClicks(QObject* parent, std::function<void(int)> onClick)
      : QObject(parent), onClick_(std::move(onClick)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) {
      const QVariant row = watched->property("ManualRow");
      if (row.isValid() && static_cast<QWidget*>(watched)->isEnabled()) onClick_(row.toInt());
    }
    return false;
  }

 private:
  std::function<void(int)> onClick_;
};

// The warning frame of the window's number readers, when the window has one.
void Warn(frmStructureDef* w, const std::string& text) {
  auto* frame = w->findChild<QGroupBox*>("FrmWarn");
  auto* label = w->findChild<QLabel*>("Label1");
  if (!frame || !label) return;
  if (text.empty()) {
    frame->hide();
  } else {
    label->setText(Q(text));
    frame->setEnabled(true);
    frame->show();
  }
}

}  // namespace

void BuildScatteringFrame(frmStructureDef* w) {
  auto* OptcfromManual = new QRadioButton("Specify composition Manually", w->FrmScattTest);
  OptcfromManual->setObjectName("OptcfromManual");
  PlaceTwips(OptcfromManual, 120, 510, 3600, 255);
  // Both parametrisations on one row, the button below them.
  PlaceTwips(w->FrmElasticScattering, 120, 840, 5760, 1020);
  PlaceTwips(w->OptWK, 120, 270, 2700, 255);
  PlaceTwips(w->OptFangHua, 2880, 270, 2760, 255);
  auto* CmdScatter = new QPushButton("Calculate elastic scattering for this composition", w->FrmElasticScattering);
  CmdScatter->setObjectName("CmdScatter");
  PlaceTwips(CmdScatter, 120, 570, 5520, 375);
  auto* ChkTestf = new QCheckBox("Test  f without normalization", w);
  ChkTestf->setObjectName("ChkTestfWithoutNormalization");
  PlaceTwips(ChkTestf, 6600, 7680, 3600, 255);
  ChkTestf->setChecked(TestfWithoutNormalizationFlag);
  QObject::connect(ChkTestf, &QCheckBox::clicked, w,
                   [ChkTestf] { TestfWithoutNormalizationFlag = ChkTestf->isChecked(); });

  auto* CmbManualEle = new QComboBox(w->FrmManualc);
  CmbManualEle->setObjectName("CmbManualEle");
  CmbManualEle->setEditable(true);
  for (const std::string& e : ManualElementList()) CmbManualEle->addItem(Q(e));
  CmbManualEle->setEditText("Select Element");
  PlaceTwips(CmbManualEle, 3000, 870, 1440, 315);
  CmbManualEle->hide();
  CmbManualEle->setEnabled(false);
  auto row = std::make_shared<int>(1);  // the row whose element is being chosen

  // Composition from the structure, or typed in.
  auto fromStructure = [w] {
    w->FrmManualc->setEnabled(false);
    CurrentStructure.ManualCompositionFlag = false;
    UpdateAtFractions(CurrentStructure);
    w->FillFormAtFractionsFromCurrentStructure();
  };
  QObject::connect(w->OptcfromStructure, &QRadioButton::clicked, w, fromStructure);
  QObject::connect(OptcfromManual, &QRadioButton::clicked, w, [w] {
    w->FrmManualc->setEnabled(true);
    CurrentStructure.ManualCompositionFlag = true;
    ManualCompositionName = S(w->LblManualName->text());
  });
  // The manual composition takes the caption of its name label.
  w->LblManualName->setProperty("ManualRow", -1);
  (CurrentStructure.ManualCompositionFlag ? OptcfromManual : w->OptcfromStructure)->setChecked(true);
  w->FrmManualc->setEnabled(CurrentStructure.ManualCompositionFlag);

  QObject::connect(w->TxtNoManEle, &QLineEdit::textChanged, w, [w, CmbManualEle](const QString& text) {
    if (!ControlEventsEnabled) return;
    Warn(w, "");
    if (text.isEmpty()) return;
    // A composition taken from the structure is only shown here, whatever its size.
    std::string warning;
    const int16_t n = CurrentStructure.ManualCompositionFlag ? SetManualElementCount(S(text), warning)
                                                             : CurrentStructure.NElements;
    Warn(w, warning);
    CmbManualEle->setEnabled(n > 0);
    for (int k = 0; k < kManualElementRows; ++k) {
      w->LblEle[k]->setEnabled(k < n);
      w->TxtManAtFract[k]->setEnabled(k < n);
    }
  });

  // The element of a row: the chooser opens on the row, or gives the row its element at once.
  auto choose = [w, CmbManualEle, row] {
    std::string caption;
    const QString text = CmbManualEle->currentText();
    if (text.isEmpty() || text == "Select Element") {
      CmbManualEle->setEditText("Select Element");
      return;
    }
    if (!ChooseManualElement(*row, S(text), S(w->LblEle[*row - 1]->text()), caption)) return;
    w->LblEle[*row - 1]->setText(Q(caption));
    CmbManualEle->hide();
    w->TxtManAtFract[*row - 1]->setFocus();
  };
  QObject::connect(CmbManualEle, &QComboBox::textActivated, w, choose);
  auto* clicks = new ElementLabelClicks(w, [w, CmbManualEle, row, choose](int k) {
    if (k < 0) {
      ManualCompositionName = S(w->LblManualName->text());
      return;
    }
    *row = k + 1;
    PlaceTwips(CmbManualEle, 3000, 870 + 225 * k, 1440, 315);
    CmbManualEle->show();
    CmbManualEle->raise();
    choose();
  });
  w->LblManualName->installEventFilter(clicks);
  for (int k = 0; k < kManualElementRows; ++k) {
    w->LblEle[k]->setProperty("ManualRow", k);
    w->LblEle[k]->installEventFilter(clicks);
    QObject::connect(w->TxtManAtFract[k], &QLineEdit::textChanged, w, [w, k](const QString& text) {
      if (!ControlEventsEnabled || !CurrentStructure.ManualCompositionFlag) return;
      Warn(w, "");
      if (text.isEmpty()) return;
      std::string warning, sum;
      if (SetManualFraction(k + 1, S(text), warning, sum)) w->LblSumAtFract->setText(Q(sum));
      Warn(w, warning);
    });
  }

  QObject::connect(CmdScatter, &QPushButton::clicked, w, [w, OptcfromManual, CmdScatter] {
    w->HideWindow();
    DoEvents();
    const std::string name = OptcfromManual->isChecked() ? ManualCompositionName : CurrentStructure.Name;
    FAvSqProperties.Legend = FSqAvProperties.Legend = ScatteringLegend(name, ScatterFactorChoice);
    fStructure = CurrentStructure;
    CmdScatter->setEnabled(false);
    const bool done = CalcScatter();
    CmdScatter->setEnabled(true);
    // Done: the window closes as its "Quit Structure Definition" does.
    if (done) w->CmdFinish->click();
  });
}

}  // namespace qv
