#include "indexing/frmCrystCalc.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <exception>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "indexing/IndexingWindows.h"
#include "pattern/SampleInfo.h"
#include "platform/Platform.h"
#include "state/CrystCalcState.h"

namespace qv {

frmCrystCalc::frmCrystCalc() {
  setObjectName("frmCrystCalc");
  setWindowTitle("Crystallographic Calculator");
  resize(Twips(8000), Twips(5000));

  auto* form = new QFormLayout(this);
  auto* hkl = new QHBoxLayout;
  for (size_t i = 0; i < Txthkl1.size(); ++i) {
    Txthkl1[i] = new QLineEdit(this);
    Txthkl1[i]->setObjectName(QString("Txthkl1_%1").arg(i));
    hkl->addWidget(Txthkl1[i]);
  }
  form->addRow("h1 k1 l1", hkl);
  TxtOrder5 = new QLineEdit("1", this);
  TxtOrder5->setObjectName("TxtOrder5");
  form->addRow("Order of spot 1", TxtOrder5);
  TxtOrder3 = new QLineEdit("1", this);
  TxtOrder3->setObjectName("TxtOrder3");
  form->addRow("Order of spot 2", TxtOrder3);

  QMenu* file = AddMenu(menus_, "mnuFile", "&File");
  connect(AddItem(file, "mnuSaveProject", "Save Project"), &QAction::triggered, this, [] {
    try {
      SaveProjectFromPatternWindows();
    } catch (const std::exception& e) {
      MsgBox("Error in mnuSaveProject_Click: " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e));
    }
  });
  connect(AddItem(file, "mnuFileExit", "E&xit"), &QAction::triggered, this, [] {
    int16_t cancel = 0;
    FinishAll(cancel);
  });
}

void frmCrystCalc::RefreshSingleCrystalInfoFromForm(int16_t& index) {
  try {
    auto& rec = CrystCalcPictureInfo(index);
    rec.Order1 = CInt(LeadingNumber(S(TxtOrder5->text())));
    rec.Order3 = CInt(LeadingNumber(S(TxtOrder3->text())));
  } catch (const std::exception& e) {
    MsgBox("Error in  RefreshSingleCrystalInfoFromForm: #" + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) +
           InformDeveloperText);
  }
}

void frmCrystCalc::RefreshDataFromSingleCrystalInfo(int16_t& index) {
  try {
    const auto& rec = CrystCalcPictureInfo(index);
    ControlEventsEnabled = false;
    TxtOrder5->setText(QString::number(rec.Order1));
    TxtOrder3->setText(QString::number(rec.Order3));
    ControlEventsEnabled = true;
  } catch (const std::exception& e) {
    ControlEventsEnabled = true;
    MsgBox("Error in  RefreshDataFromSingleCrystalInfo: #" + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) +
           InformDeveloperText);
  }
}

void RegisterCrystCalcWindows() {
  CrystCalcHooks.Create = [] { CreateNewCrystCalc(); };
  CrystCalcHooks.Refresh = [](int16_t k) {
    if (k >= 1 && k <= NCrystCalc && k <= CrystCalcWindows.UBound() && CrystCalcWindows(k))
      CrystCalcWindows(k)->RefreshDataFromSingleCrystalInfo(k);
  };
}

int16_t frmCrystCalc::WindowIndex() const {
  for (int16_t i = 1; i <= NCrystCalc && i <= CrystCalcWindows.UBound(); ++i)
    if (CrystCalcWindows(i) == this) return i;
  return 0;
}

void frmCrystCalc::Unloaded() {
  // The later windows and their records move down by one.
  const int16_t i = WindowIndex();
  if (i == 0) return;
  for (int16_t k = i; k < NCrystCalc; ++k) {
    CrystCalcWindows(k) = CrystCalcWindows(k + 1);
    if (k + 1 <= CrystCalcPictureInfo.UBound()) CrystCalcPictureInfo(k) = CrystCalcPictureInfo(k + 1);
  }
  --NCrystCalc;
  CrystCalcWindows.ReDimPreserve(NCrystCalc);
  if (CrystCalcPictureInfo.UBound() > NCrystCalc) CrystCalcPictureInfo.ReDimPreserve(NCrystCalc);
}

}  // namespace qv
