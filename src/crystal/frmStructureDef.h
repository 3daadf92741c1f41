// The crystal-structure window: the structure's name, crystal system, space group and cell,
// the sites with their orbits, the lists of positions, the read-outs and the composition of
// CurrentStructure, with the file commands and the menus of the structure's calculations.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "app/QtChildWindow.h"
#include "state/CrystalState.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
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
  // Refills the Wyckoff combo from the labels of CurrentStructure.
  void FillWyckoffListOnForm();

  // Crystal system, space group and cell.
  void CmbBravais_Click();
  void StepFromBravaisStructDef();
  void InitSG(int16_t sgMax);
  void ReviveCellEditing(int16_t bravaisN, int16_t& sgMin, int16_t& sgMax);
  void CmbSG_Click();
  // Selects the option of the scattering factors in use (ScatterFactorChoice): as the window
  // is built, and through ShellServices.ShowProjectStructure whenever a new or opened project
  // brings its own.
  void ShowScatteringChoice();
  void ResetUnitCellForTrigonal();
  void TxtLattice_Change(int index);
  // Reads every value the window shows back into s (the crystal system, cell, space group and
  // the entry fields into its working entry). A box whose text is refused keeps the value.
  void ReCaptureValuesFromForm(CrystalStructure& s);

  // The site being edited.
  void CmbElement_Click();
  void CmbWickoff_Click();
  void TxtOccupancy_Change();
  void TxtDW_Change();
  void TxtPos_Change(int index);
  // True when a coordinate box is empty, refused or outside 0 <= v < 1.
  bool ChkPos();
  void CmdAddToList_Click();
  void CmdModify_Click();
  void CmdDelete_Click();
  void CmdClearAll_Click();
  void LstEquipos_Click();
  // Rebuilds the site list in the form the option buttons choose.
  void BuildSiteList();
  // Puts a refined coordinate of the atom chosen in the options window into the editor and
  // applies it with Modify; ErrorOccurred tells the caller whether it was taken.
  void SetRefinedAtomicPosition(float newValue);

  void CmbManualEle_Click();
  void Check1_Click();

  // The parser of the window's number boxes: the value, or 0 with the warning shown and
  // ErrorOccurred set.
  double DecRatioNumberFromString(const std::string& text);
  // A non-negative integer; 0 with the warning shown and ErrorOccurred set otherwise.
  int16_t IntNumberFromString(const std::string& text);

  void mnuLoadStructure_Click();
  void CmdSaveStructure_Click();

  QLineEdit* TxtStructure;
  QComboBox* CmbBravais;
  QComboBox* CmbSG;
  QGroupBox* FrmTrigonal;
  QRadioButton* OptHexaCell;
  QRadioButton* OptRhomboCell;
  QGroupBox* FrmLatticePar;
  std::array<QLineEdit*, 6> TxtLattice{};
  QGroupBox* FrmContent;
  QComboBox* CmbElement;
  QLineEdit* TxtOccupancy;
  QLineEdit* TxtDW;
  QComboBox* CmbWickoff;
  std::array<QLineEdit*, 3> TxtPos{};
  QPushButton* CmdAddToList;
  QGroupBox* FrmEdit;
  QRadioButton* OptShort;
  QRadioButton* OptLong;
  QListWidget* LstEquipos;
  QPushButton* CmdClearAll;
  QPushButton* CmdDelete;
  QPushButton* CmdModify;
  QPushButton* CmdSaveStructure;
  QPushButton* CmdFinish;
  QPushButton* CmdConvertToP1;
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
  QRadioButton* OptcfromManual;
  QGroupBox* FrmElasticScattering;
  QRadioButton* OptWK = nullptr;
  QRadioButton* OptFangHua = nullptr;
  QPushButton* CmdScatter;
  QCheckBox* ChkTestfWithoutNormalization;
  QGroupBox* FrmManualc;
  QLineEdit* TxtNoManEle;
  QLabel* LblManualName;
  QLabel* LblEle[10];
  QLineEdit* TxtManAtFract[10];
  QComboBox* CmbManualEle;
  QLabel* LblSumAtFract;
  // The finite crystal and the distance check.
  QGroupBox* FrmCrystal;
  QCheckBox* Check1;
  std::array<QLineEdit*, 3> TxtNCell{};
  std::array<QLabel*, 3> LblSizeA{};
  QLabel* LblTotalNAtomsInCrystal;
  QPushButton* CmdListCoordToFile;
  QRadioButton* OptEMS;
  QRadioButton* OptRMC;
  QRadioButton* OptTXT;
  QGroupBox* FrmAtDist;
  QPushButton* CmdAtDistances;
  QLineEdit* TxtMinDist;
  // The warning of the number parsers.
  QGroupBox* FrmWarn;
  QLabel* Label1;

  // Calculations on the structure: conversion to P 1, the finite crystal and its
  // coordinate lists, interatomic distances and the model RDFs (frmStructureDefCalc.cpp).
  void CmdConvertToP1_Click();
  void CmdListCoordToFile_Click();
  void TxtNCell_Change(int index);
  // The edge lengths and the number of atoms of the finite crystal of the current structure.
  void ShowFiniteCrystalSize();
  void CmdAtDistances_Click();
  void TxtMinDist_Change();
  void NewAtDist();
  void mnuCalcRDF_Click();

  // Window state.
  std::array<int16_t, 3> NCell{};
  float MinDist = 1.0f;
  int16_t LastAtomCounter = 0;
  bool TransformWindowOpened = false;
  int16_t ManualEleRow = 1;

 protected:
  // A click on an element label of the manual composition opens the element list beside it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing gives the pattern, sample and distribution windows back to the user.
  void Unloaded() override;

 private:
  void BuildControls();
  void BuildMenus();
  // Wires the controls of the calculations (frmStructureDefCalc.cpp).
  void ConnectCalculations();
  void ShowWarning(const std::string& text);
  // Asks before a choice that empties the structure discards its sites; true to go on.
  bool ConfirmDiscardSites(const std::string& what);
  // Shows the counts, the density and the finite crystal of CurrentStructure.
  void ShowCounts();
  void SetLatticeBoxes(const std::array<bool, 6>& enabled);
  void AppendSiteLines(long from, long to);
  // The site of the selected line of the list; 0 when no line is selected.
  int16_t SelectedSite() const;
  void SelectComboIndex(QComboBox* combo, int index);
  bool AddSiteTo(CrystalStructure& s, bool quiet);
};

// "Load Crystal Structure" of the pattern and distribution windows: a structure file
// chosen in the open dialog into CurrentStructure, then the structure window filled and
// brought to the front (not when the dialog was cancelled).
void LoadCrystalStructureIntoWindow();

}  // namespace qv
