// The sample window: the complex structure (a stack of crystalline layers read from
// structure files), the details and the orientation of the selected layer, and the
// definition of a cross-section (X-TEM) sample with its atom positions. The decisions
// are in sample/ComplexStructure.h and sample/CrossSection.h.
#pragma once
#include <string>

#include "app/QtChildWindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qv {

struct CrystallineLayer;

class frmSample final : public QtChildWindow {
  Q_OBJECT
 public:
  frmSample();
  ~frmSample() override;

  // Empties the window (layer list, cell, motif, orientation boxes).
  void InitForm();
  void FillFormWithCrystallineLayer(const CrystallineLayer& layer);
  void FillMotifLists(const CrystallineLayer& layer);
  // Enables the crystal-system combo and the lattice boxes the system leaves free; the
  // first and last space-group number of the system.
  void ReviveCellEditing(int bravaisN, int16_t& sgOffs, int16_t& sgMax, bool rhombohedral);
  void UpdateEulerInForm(int nl);
  void UpdatePndInForm(int nl);
  void UpdateQndInForm(int nl);
  void UpdateOrigoInForm(int nl);
  void SetComplexStructureCaption(const std::string& caption);
  // Moves the relative-orientation window beside the orientation boxes, where it leaves
  // them in view (both windows shown).
  void PlaceRelativeOrientation();

  void AddCrystallineLayer();
  void CmdDeleteLayer_Click();
  void CmdNewComplexStructure_Click();
  void LstLayersAndInterfaces_Click();
  void CmdCalculateOrientation_Click();
  void mnuRenameSample_Click();
  void mnuXTEMSample_Click();
  void LstXTEMReferenceLayer_Click();
  void LstSelectableXTEMDirections_Click();
  void CmdCalculateXTEMSampleAtomicCoordinates_Click();
  // Runs the mode switch of an option as a click does.
  void ChooseOrientationOption(QRadioButton* option);

  QGroupBox* FrmComplexStructure;
  QGroupBox* FrmLayersAndInterfaces;
  QListWidget* LstLayersAndInterfaces;
  QPushButton* CmdAddLayer;
  QPushButton* CmdDeleteLayer;
  QPushButton* CmdModifyInterface;
  QPushButton* CmdNewComplexStructure;

  QGroupBox* FrmLayer;
  QComboBox* CmbBravais;
  QGroupBox* FrmTrigonal;
  QRadioButton* OptHexaCell;
  QRadioButton* OptRhomboCell;
  QLineEdit* TxtLattice[6];
  QRadioButton* OptSingleCrystal;
  QRadioButton* OptGrain;
  QRadioButton* Opt3DObject;
  QRadioButton* OptGrowingGrain;
  QListWidget* LstLongIndex;
  QListWidget* LstEle;
  QListWidget* LstOcc;
  QListWidget* Lstx;
  QListWidget* Lsty;
  QListWidget* Lstz;
  QListWidget* Lstu2;

  QRadioButton* OptEqu2Dir;
  QRadioButton* OptEqu2Plane;
  QRadioButton* OptEquDirPlan;
  QRadioButton* OptEuler;
  QLabel* Lblv1;
  QLabel* Lblv2;
  QLabel* Lblv3;
  QLineEdit* Txtv1Native[3];
  QLineEdit* Txtv2Native[3];
  QLineEdit* Txtv3Native[3];
  QLineEdit* Txtv1Descart[3];
  QLineEdit* Txtv2Descart[3];
  QLineEdit* Txtv3Descart[3];
  QLineEdit* Txtv1BottomNeighbor[3];
  QLineEdit* Txtv2BottomNeighbor[3];
  QLineEdit* TxtPndCol[3][3];  // [column][row]
  QLineEdit* TxtPnbCol[3][3];  // [column][row]
  QLineEdit* TxtEulerToDescartes[3];
  QPushButton* CmdCalculateOrientation;
  QLineEdit* TxtOrigoOfNativeInDescartes[3];
  QLineEdit* TxtThickness;
  QLabel* LblToOfPreviousLayerInDescartes;
  QLabel* LblNormInd[3];
  QLabel* LblParallelPlaneIndex[3];
  QLabel* LblRepetitionDistance;

  QGroupBox* FrmXTEMSample;
  QListWidget* LstXTEMReferenceLayer;
  QListWidget* LstSelectableXTEMDirections;
  QLabel* LblXTEMSurfaceNormal[3];
  QLineEdit* TxtXTEMViewingDirection[3];
  QLabel* LblxPrimeInNative[3];
  QLabel* LblMotifThickness;
  QLabel* LblMotifWidth;
  QLineEdit* TxtSampleThickness;
  QLineEdit* TxtSampleWidth;
  QLabel* LblMaxThickness;
  QLabel* LblMaxWidth;
  QLabel* LblCommonMultipleThickness;
  QLabel* LblCommonMultipleWidth;
  QPushButton* CmdCalculateXTEMSampleAtomicCoordinates;

 protected:
  void Loaded() override;
  void Unloaded() override;

 private:
  void BuildComplexStructureFrame();
  void BuildLayerFrame();
  void BuildXTEMFrame();
  void BuildMenus();
  void RebuildLayerList();
  void ShowLayerValues(int n, const char* distanceFormat);
  void ShowThickness(int n);
  void OrientationModeSwitch(QRadioButton* option);
  void OrigoChanged(int index);
  void ThicknessChanged();
  void ViewingBoxChanged(int index);
  void SampleDimensionChanged(QLineEdit* box, double& target);
  void ShowDimensionClues();
  void ShowComplexStructureFrame(bool complexStructure);
  void ShowRelativeOrientation(bool front);

  bool showing_ = false;  // the window itself writes boxes: their change handling stays out
};

// The one sample window; nullptr while none is loaded.
inline frmSample* fSample = nullptr;

// "Define new Sample" of the pattern and distribution windows; the grain-boundary
// commands of the pattern window. Installed at start-up.
void RegisterSampleWindows();

}  // namespace qv
