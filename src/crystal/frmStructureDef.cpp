#include "crystal/frmStructureDef.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "crystal/Structure.h"
#include "crystal/StructureFile.h"
#include "crystal/StructureWindowLogic.h"
#include "crystal/QtStructureScattering.h"
#include "crystal/frmTransformation.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/CrystalState.h"

namespace qv {

namespace {

// A read-out: its caption on the left, the value label on the right.
QLabel* Readout(QWidget* parent, const char* name, const char* caption, int top) {
  auto* c = new QLabel(caption, parent);
  PlaceTwips(c, 6600, top, 3360, 255);
  auto* v = new QLabel(parent);
  v->setObjectName(name);
  PlaceTwips(v, 9960, top, 1440, 255);
  return v;
}

}  // namespace

frmStructureDef::frmStructureDef() {
  setObjectName("frmStructureDef");
  setWindowTitle("Crystal Structure definition : Quorvane");

  TxtStructure = new QLineEdit("Structure Name", this);
  TxtStructure->setObjectName("TxtStructure");
  PlaceTwips(TxtStructure, 120, 120, 3855, 315);
  connect(TxtStructure, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Also from code: filling the box stores the name.
    const std::string name = S(text);
    if (name != CurrentStructure.Name) {
      CurrentStructure.Name = name;
      CurrentStructure.EditedFlag = true;
    }
  });

  LblNumPosInCell = Readout(this, "LblNumPosInCell", "Number of positions in the unit cell:", 5400);
  LblNAtomInCell = Readout(this, "LblNAtomInCell", "Number of atoms in the unit cell:", 5700);
  LblNAtomInAssymetricUnit =
      Readout(this, "LblNAtomInAssymetricUnit", " Number of atoms in the asymmetric unit:", 6000);
  LblVCell = Readout(this, "LblVCell", "Unit Cell Volume [A3] : ", 6300);
  LblDensity = Readout(this, "LblDensity", "Atoms/nm3 : ", 6600);
  LblUnitCellMass = Readout(this, "LblUnitCellMass", "Unit Cell Mass : ", 6900);
  LblDensitycm3 = Readout(this, "LblDensitycm3", "Density [g/cm3]:", 7200);

  // Composition and the parametrisation of the electron scattering factors.
  FrmScattTest = new QGroupBox(this);
  FrmScattTest->setObjectName("FrmScattTest");
  PlaceTwips(FrmScattTest, 6600, 0, 6000, 1920);
  OptcfromStructure = new QRadioButton("Take composition form Structure", FrmScattTest);
  OptcfromStructure->setObjectName("OptcfromStructure");
  OptcfromStructure->setChecked(true);
  PlaceTwips(OptcfromStructure, 120, 240, 3600, 255);
  FrmElasticScattering = new QGroupBox("Elastic scattering", FrmScattTest);
  FrmElasticScattering->setObjectName("FrmElasticScattering");
  PlaceTwips(FrmElasticScattering, 120, 600, 5760, 1200);
  OptWK = new QRadioButton("Weickenmeier - Kohl", FrmElasticScattering);
  OptWK->setObjectName("OptWK");
  PlaceTwips(OptWK, 120, 300, 3000, 255);
  OptFangHua = new QRadioButton("Jian-Sheng - Fang-Hua", FrmElasticScattering);
  OptFangHua->setObjectName("OptFangHua");
  PlaceTwips(OptFangHua, 120, 660, 3000, 255);
  // The option shown is the parametrisation in use.
  (ScatterFactorChoice == 1 ? OptFangHua : OptWK)->setChecked(true);
  connect(OptWK, &QRadioButton::clicked, this, [] { ScatterFactorChoice = 0; });
  connect(OptFangHua, &QRadioButton::clicked, this, [] { ScatterFactorChoice = 1; });

  FrmManualc = new QGroupBox("Specify composition manually", this);
  FrmManualc->setObjectName("FrmManualc");
  PlaceTwips(FrmManualc, 6600, 1980, 6000, 3360);
  auto* count = new QLabel("No. of elements:", FrmManualc);
  PlaceTwips(count, 120, 300, 1440, 255);
  TxtNoManEle = new QLineEdit("0", FrmManualc);
  TxtNoManEle->setObjectName("TxtNoManEle");
  PlaceTwips(TxtNoManEle, 1620, 270, 600, 285);
  LblManualName = new QLabel("Manual composition", FrmManualc);
  LblManualName->setObjectName("LblManualName");
  PlaceTwips(LblManualName, 2400, 300, 3360, 255);
  auto* head1 = new QLabel("Element:", FrmManualc);
  PlaceTwips(head1, 120, 600, 1440, 255);
  auto* head2 = new QLabel("Atomic fraction:", FrmManualc);
  PlaceTwips(head2, 1620, 600, 1800, 255);
  for (int k = 0; k < 10; ++k) {
    LblEle[k] = new QLabel(FrmManualc);
    LblEle[k]->setObjectName(QString("LblEle_%1").arg(k));
    PlaceTwips(LblEle[k], 120, 870 + 225 * k, 1440, 225);
    TxtManAtFract[k] = new QLineEdit(FrmManualc);
    TxtManAtFract[k]->setObjectName(QString("TxtManAtFract_%1").arg(k));
    PlaceTwips(TxtManAtFract[k], 1620, 870 + 225 * k, 1200, 225);
  }
  auto* sum = new QLabel("Sum of atomic fractions:", FrmManualc);
  PlaceTwips(sum, 3000, 3060, 2040, 255);
  LblSumAtFract = new QLabel(FrmManualc);
  LblSumAtFract->setObjectName("LblSumAtFract");
  PlaceTwips(LblSumAtFract, 5040, 3060, 840, 255);
  // Composition from the structure: the manual frame only shows it.
  FrmManualc->setEnabled(false);

  CmdSaveStructure = new QPushButton("Save Structure", this);
  CmdSaveStructure->setObjectName("CmdSaveStructure");
  PlaceTwips(CmdSaveStructure, 120, 7680, 2535, 495);
  connect(CmdSaveStructure, &QPushButton::clicked, this, [this] { CmdSaveStructure_Click(); });
  CmdFinish = new QPushButton("Quit Structure Definition", this);
  CmdFinish->setObjectName("CmdFinish");
  PlaceTwips(CmdFinish, 2880, 7680, 2535, 495);
  connect(CmdFinish, &QPushButton::clicked, this, [this] { Unload(); });

  QMenu* file = AddMenu(menus_, "mnuFile", "&File");
  connect(AddItem(file, "mnuLoadStructure", "&Load Structure"), &QAction::triggered, this,
          [this] { mnuLoadStructure_Click(); });
  connect(AddItem(file, "mnuSaveStructure", "&Save Structure"), &QAction::triggered, this,
          [this] { CmdSaveStructure_Click(); });
  file->addSeparator();
  connect(AddItem(file, "mnuFileExit", "E&xit"), &QAction::triggered, this, [] {
    int16_t cancel = 0;
    FinishAll(cancel);
  });
  // Composition by hand and the scattering calculation.
  BuildScatteringFrame(this);
  // The cell in another setting.
  QAction* transform = menus_->addAction("Transform coordinate system");
  transform->setObjectName("mnuTransform");
  connect(transform, &QAction::triggered, this, [] { OpenTransformationWindow(); });
  SetFixedBorder(Twips(12855), Twips(8415));
  BuildCalculationControls();

  // Loading the window: no structure counts as complete until it is read or saved.
  CurrentStructure.StructureDefined = false;
  ControlEventsEnabled = true;
}

void LoadCrystalStructureIntoWindow() {
  try {
    UserAbort = false;
    SelectStructureFileInDialog = true;
    CurrentStructure.FillWyckoffListFlag = true;
    frmStructureDef* w = TheInstance<frmStructureDef>();
    OpenStructure(CurrentStructure);
    if (UserAbort) return;
    w->FillFormWithCurrentStructure();
    QiQModeFlag = false;
    BaseLineModeFlag = false;
    w->ShowWindow();
    w->BringToFront();
    w->TxtStructure->setFocus();
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuStructureLoad_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void frmStructureDef::FillFormWithCurrentStructure() {
  try {
    ControlEventsEnabled = false;
    TxtStructure->setText(Q(CurrentStructure.Name));
    // The composition is taken from the structure.
    if (!CurrentStructure.ManualCompositionFlag) UpdateAtFractions(CurrentStructure);
    const StructureReadouts r = ComputeStructureReadouts(CurrentStructure);
    LblNumPosInCell->setText(Q(r.NumPosInCell));
    LblNAtomInCell->setText(Q(r.NAtomInCell));
    LblNAtomInAssymetricUnit->setText(Q(r.NAtomInAsymmetric));
    LblVCell->setText(Q(r.VCell));
    LblDensity->setText(Q(r.Density));
    if (!r.Densitycm3.empty()) LblDensitycm3->setText(Q(r.Densitycm3));
    LblUnitCellMass->setText(Q(r.UnitCellMass));
    FillFormAtFractionsFromCurrentStructure();
    ShowFiniteCrystalSize();
    ControlEventsEnabled = true;
  } catch (const std::exception& e) {
    ShowError("FillFormWithCurrentStructure", ":  Error ", e);
    ErrorOccurred = true;
    ControlEventsEnabled = true;
  }
}

void frmStructureDef::FillFormAtFractionsFromCurrentStructure() {
  const CompositionRows r = FillAtFractions(CurrentStructure);
  TxtNoManEle->setText(Q(r.NoManEle));
  for (int k = 0; k < 10; ++k) {
    LblEle[k]->setText(Q(r.Symbol[k]));
    TxtManAtFract[k]->setText(Q(r.Fraction[k]));
  }
  LblSumAtFract->setText(Q(r.Sum));
  LblUnitCellMass->setText(Q(r.UnitCellMass));
}

void frmStructureDef::mnuLoadStructure_Click() {
  LoadStructureCommand();
  FillFormWithCurrentStructure();
}

void frmStructureDef::CmdSaveStructure_Click() {
  if (SaveStructureCommand()) {
    // The structure took the name of its file.
    ControlEventsEnabled = false;
    TxtStructure->setText(Q(CurrentStructure.Name));
    ControlEventsEnabled = true;
  }
}

}  // namespace qv
