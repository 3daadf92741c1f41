// The crystal-structure window: the structure's name, its file commands ("Load
// Structure", "Save Structure") and the read-outs of the current structure. The editor
// of cell, space group and sites grows on it.
#pragma once
#include <cstdint>

#include "app/QtChildWindow.h"

class QCheckBox;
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

  // Calculations on the structure: conversion to P 1, the finite crystal and its
  // coordinate lists, interatomic distances and the model RDFs (frmStructureDefCalc.cpp).
  void BuildCalculationControls();
  void CmdConvertToP1_Click();
  void CmdListCoordToFile_Click();
  void TxtNCell_Change(int index);
  // The edge lengths and the number of atoms of the finite crystal of the current structure.
  void ShowFiniteCrystalSize();
  void CmdAtDistances_Click();
  void TxtMinDist_Change();
  void NewAtDist();
  int16_t NCell[3] = {0, 0, 0};  // cells on each side of the central one along x, y, z
  float MinDist = 1.0f;          // warning limit of the distance check [A]
  QPushButton* CmdConvertToP1 = nullptr;
  QGroupBox* FrmCrystal = nullptr;
  QCheckBox* Check1 = nullptr;
  QLineEdit* TxtNCell[3] = {};
  QLabel* LblSizeA[3] = {};
  QLabel* LblTotalNAtomsInCrystal = nullptr;
  QPushButton* CmdListCoordToFile = nullptr;
  QRadioButton* OptEMS = nullptr;
  QRadioButton* OptRMC = nullptr;
  QRadioButton* OptTXT = nullptr;
  QGroupBox* FrmAtDist = nullptr;
  QPushButton* CmdAtDistances = nullptr;
  QLineEdit* TxtMinDist = nullptr;
};

// "Load Crystal Structure" of the pattern and distribution windows: a structure file
// chosen in the open dialog into CurrentStructure, then the structure window filled and
// brought to the front (not when the dialog was cancelled).
void LoadCrystalStructureIntoWindow();

}  // namespace qv
