// The crystallographic calculator: one window per measured spot pattern (CrystCalcWindows
// 1..NCrystCalc, each with its record in CrystCalcPictureInfo). It shows and edits the
// shared indexing model, takes three measured spots with their tolerances, lists the
// candidate planes, pairs them into common solutions, solves the pattern automatically
// (with a report), offers the plane, direction, tilt and zone tools, labels the pattern
// with a solution and adds the solved pattern to the SET. The decisions live in
// indexing/SpotIndexing and indexing/ZoneTools; the window reads and fills its controls.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "app/QtChildWindow.h"
#include "indexing/SpotIndexing.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qv {

class frmCrystCalc final : public QtChildWindow {
  Q_OBJECT
 public:
  frmCrystCalc();

  // Copies the window's values into CrystCalcPictureInfo(index).
  void RefreshSingleCrystalInfoFromForm(int16_t& index);
  // Fills the window's working values and boxes from CrystCalcPictureInfo(index).
  void RefreshDataFromSingleCrystalInfo(int16_t& index);
  // The window's number in CrystCalcWindows, 0 when it is not listed.
  int16_t WindowIndex() const;

  // Copies the model into every open calculator.
  void mnuCrystCalcUpdate_Click();
  // Re-runs the lists with spot-1 candidate `candidateIndex` (a project load).
  void TrySolution(int16_t candidateIndex);
  // The window's solution count and the store set to n empty solutions.
  int16_t ReportBackNTotSol() const;
  void PutNTotSol(int16_t n);
  // Writes the chosen solution's indices into the pattern window's labels.
  void FillSingleCrystalIndexLabels();
  // The project reader's refresh: the measured boxes from the record, then the lists.
  void RefreshCrystCalcFromSingleCrystalInfo();
  // Adds the solved pattern to the SET (or replaces the member of the same photo number).
  void AddToSET();
  // Empties the plane and direction tools.
  void DeleteManualData();

  // The menu commands, as a user's click runs them.
  void mnuCrystCalcLoad_Click();
  void mnuSolveSingleSpotPatternAutomatic_Click();
  void mnuLabelSingleCrystalPicture_Click();
  void mnuCrystCalcReport_Click();
  void PhotoNumber();

  // Button and list handlers.
  void CmdListPossibled5_Click();
  void CmdListPossibled3_Click();
  void CmdListPossibled4_Click();
  void CmdCommonSolutionFord_Click();
  void LstPossibled5_Click();
  void LstCommonSolutiond_Click();
  void CmdAnglePlanes_Click();
  void CmdAngleDir_Click();
  void CmdTiltDifference_Click();
  void CmdListZones_Click();
  void CmdReduceResultWithZoneCondition_Click();
  void CmdReflectionsInZone_Click();

  // Model controls.
  QComboBox* CmbBravais = nullptr;
  QListWidget* LstCentering = nullptr;
  QGroupBox* FrmTrigonal = nullptr;
  QRadioButton *OptHexaCell = nullptr, *OptRhomboCell = nullptr;
  std::array<QLineEdit*, 6> TxtLattice{};
  // Measured data.
  QLineEdit *Txtd5 = nullptr, *TxtOrder5 = nullptr, *TxtOrder3 = nullptr, *TxtAngle34 = nullptr;
  std::array<QLineEdit*, 2> TxtInPhotod{}, TxtInPhotoAngle{};
  QLineEdit *TxtInPhotodError = nullptr, *TxtInPhotoAngleError = nullptr, *TxtMaxIndex = nullptr,
            *TxtZoneAngleTolerance = nullptr;
  QGroupBox* FrmWarn = nullptr;
  QLabel* Label1 = nullptr;
  // Candidates and solutions.
  QPushButton *CmdListPossibled5 = nullptr, *CmdListPossibled3 = nullptr, *CmdListPossibled4 = nullptr,
              *CmdCommonSolutionFord = nullptr, *CmdReduceResultWithZoneCondition = nullptr;
  QListWidget *LstPossibled5 = nullptr, *LstCommonSolutiond = nullptr;
  std::array<QListWidget*, 2> LstPossibled{};
  // Plane and direction tools.
  std::array<QLineEdit*, 4> Txthkl1{}, Txthkl2{}, TxtUVW1{}, TxtUVW2{};
  std::array<QLineEdit*, 3> Txtpqr1{}, Txtpqr2{};
  std::array<QLineEdit*, 2> Txtd{}, TxtHOLZd{};
  QLineEdit *TxtPlaneAngle = nullptr, *TxtDirAngle = nullptr;
  std::array<QLabel*, 3> LblCommonZone3{}, Lblpqrp{}, blpqr1{};
  std::array<QLabel*, 4> LblCommonZone4{}, LblCommonPlane4{}, LblUp1{}, Lblhp{};
  QPushButton *CmdAnglePlanes = nullptr, *CmdAngleDir = nullptr, *CmdTiltDifference = nullptr;
  std::array<QLineEdit*, 4> TxtGoniPos{};
  QLineEdit* TxtTiltDifference = nullptr;
  // Zone condition.
  QCheckBox *CheckZoneAngle = nullptr, *CheckCommonPlane = nullptr;
  QLineEdit *TxtZoneAngle = nullptr, *TxtMaxZoneIndex = nullptr;
  std::array<QLineEdit*, 3> TxtCPhkl{};
  QPushButton *CmdListZones = nullptr, *CmdReflectionsInZone = nullptr;
  QListWidget* LstZonesAtAngle = nullptr;

  // The window's indexing state and its copy of the model's choices.
  CrystCalcEngine E;
  std::string WindowBravaisName;
  int16_t WindowBravaisN = -1;
  std::array<double, 6> WindowLattice{};
  bool ZoneAngleCondition = true, CommonPlaneCondition = false;
  std::array<int16_t, 4> Hkl2{}, Uvtw1{}, Uvtw2{};
  std::array<int16_t, 3> Pqr1{}, Pqr2{}, CommonPlane{};
  std::array<float, 4> GoniometerPositions{};
  float TiltDifference = 0;

 protected:
  void Unloaded() override;
  void focusInEvent(class QFocusEvent* e) override;

 private:
  void BuildControls();
  void BuildMenus();
  void Connect();
  void CmbBravais_Click();
  void SelectBravais(int16_t position);
  void StepFromBravais();
  void LstCentering_Click();
  void SelectCentringLine(char letter);
  void OptCell_Click(bool rhombohedral);
  void TxtLattice_Change(int k);
  void TxtLattice_LostFocus(int k);
  // Shows the message, then empties lattice box k and the boxes tied to it (window and model).
  void RefuseLatticeValue(int k, const std::string& message);
  void Txthkl1_Change(int n);
  void MeasuredBox_Change(QLineEdit* box);
  void ShowWarning(const std::string& warning);
  bool LoadFromStructure();
  void SetCaptionFromModel();
  // Shows once why the model's cell cannot exist and returns true; false for a possible cell.
  bool CellRefused();
  void ClearLists();
  bool CellShown() const;
  void FillList(QListWidget* list, const std::vector<std::string>& lines);
  void ToolBox_Change(QLineEdit* box);
  // Runs f with the other tools' buttons disabled.
  template <class F>
  void WithToolsBusy(F f);

  QAction* mnuCrystCalcReport = nullptr;
  QAction* mnuAddToSet = nullptr;
  QAction* mnuSolve = nullptr;
};

// Lets the project reader re-create calculator windows (CrystCalcHooks) and the cursor
// open one on two measured spots.
void RegisterCrystCalcWindows();

// The cursor's "Copy to" -> "new Crystallographic Calculator".
void mnuCursorCopyToNewCrystCalc_Click();

}  // namespace qv
