#include "crystal/frmStructureDef.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "crystal/StructureFile.h"
#include "crystal/StructureWindowLogic.h"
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
  SetFixedBorder(Twips(12855), Twips(8415));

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
    const StructureReadouts r = ComputeStructureReadouts(CurrentStructure);
    LblNumPosInCell->setText(Q(r.NumPosInCell));
    LblNAtomInCell->setText(Q(r.NAtomInCell));
    LblNAtomInAssymetricUnit->setText(Q(r.NAtomInAsymmetric));
    LblVCell->setText(Q(r.VCell));
    LblDensity->setText(Q(r.Density));
    if (!r.Densitycm3.empty()) LblDensitycm3->setText(Q(r.Densitycm3));
    LblUnitCellMass->setText(Q(r.UnitCellMass));
    ControlEventsEnabled = true;
  } catch (const std::exception& e) {
    ShowError("FillFormWithCurrentStructure", ":  Error ", e);
    ErrorOccurred = true;
    ControlEventsEnabled = true;
  }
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
