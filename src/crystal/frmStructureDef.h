// The crystal-structure window: the structure's name, its file commands ("Load
// Structure", "Save Structure") and the read-outs of the current structure. The editor
// of cell, space group and sites grows on it.
#pragma once
#include "app/QtChildWindow.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QLineEdit;
class QPushButton;

namespace qv {

class frmStructureDef final : public QtChildWindow {
  Q_OBJECT
 public:
  frmStructureDef();

  // Shows CurrentStructure on the window.
  void FillFormWithCurrentStructure();
  // Shows the composition of CurrentStructure with its atomic fractions.
  void FillFormAtFractionsFromCurrentStructure();

  void mnuLoadStructure_Click();
  void CmdSaveStructure_Click();

  QLineEdit* TxtStructure;
  QPushButton* CmdSaveStructure;
  QPushButton* CmdFinish;
  QLabel* LblNumPosInCell;
  QLabel* LblNAtomInCell;
  QLabel* LblNAtomInAssymetricUnit;
  QLabel* LblVCell;
  QLabel* LblDensity;
  QLabel* LblDensitycm3;
  QLabel* LblUnitCellMass;
  // Composition and elastic scattering.
  QGroupBox* FrmScattTest;
  QRadioButton* OptcfromStructure;
  QGroupBox* FrmElasticScattering;
  QRadioButton* OptWK;
  QRadioButton* OptFangHua;
  QGroupBox* FrmManualc;
  QLineEdit* TxtNoManEle;
  QLabel* LblManualName;
  QLabel* LblEle[10];
  QLineEdit* TxtManAtFract[10];
  QLabel* LblSumAtFract;

};

// "Load Crystal Structure" of the pattern and distribution windows: a structure file
// chosen in the open dialog into CurrentStructure, then the structure window filled and
// brought to the front (not when the dialog was cancelled).
void LoadCrystalStructureIntoWindow();

}  // namespace qv
