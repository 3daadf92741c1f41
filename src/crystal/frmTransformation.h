// The unit-cell transformation window: the original structure, the matrix P (typed, or
// proposed from a new c axis), Q = P^-1, the origin shift, and the transformed cell, its
// indices and its atomic positions. The decisions are in crystal/CellTransformation.h.
#pragma once
#include <string>

#include "app/QtChildWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qv {

class frmTransformation final : public QtChildWindow {
  Q_OBJECT
 public:
  frmTransformation();

  // Shows TransformFromStructure in the frame "Original system".
  void LoadFormFromTransformFromStructure();
  // Reads the nine P boxes into the window's P; a box whose decimal is taken as the simple
  // fraction it stands for shows that fraction.
  void GetPfromForm();
  void ShowNewLatticeParameters();
  void ShowTransformToStructureSitesOnForm();
  void ClearFormForP();
  void ClearFormForUVW();

  void CmdCalculateNewLatticePar_Click();
  void CmcCalcP_Click();
  void CmdTransformIndices_Click();
  void CmdTransformUnitCell_Click();
  void mnuFileLoadOriginalSystem_Click();
  void mnuFileSaveTransformed_Click();

  QLabel* LblOriginalSystem;
  QLabel* LblOriginalSG;
  QLabel* LblOriginalRhomboHexa;
  QLabel* LblOriginalLattice[6];
  QLabel* LblOriginalVCell;
  QListWidget* LstEquipos;
  QLineEdit* TxtOriginalhk[3];
  QLineEdit* TxtOriginalpqr[3];
  QLabel* LbldTranformFrom;
  QLabel* LblHStarTransformFrom;
  QRadioButton* OptSpecifyP;
  QRadioButton* OptSpecifyc;
  QGroupBox* FrmCoordSystem;
  QLineEdit* TxtPCol1[3];
  QLineEdit* TxtPCol2[3];
  QLineEdit* TxtPCol3[3];
  QGroupBox* FrmUVW;
  QLineEdit* TxtUVW[3];
  QPushButton* CmcCalcP;
  QGroupBox* FrmQ;
  QLabel* LblQCol1[3];
  QLabel* LblQCol2[3];
  QLabel* LblQCol3[3];
  QGroupBox* FrmOriginShift;
  QLineEdit* Txtp[3];
  QLineEdit* Txtq[3];
  QRadioButton* Optp;
  QRadioButton* Optq;
  QPushButton* CmdCalculateNewLatticePar;
  QPushButton* CmdTransformIndices;
  QPushButton* CmdTransformUnitCell;
  QLineEdit* TxtLattice[6];
  QLabel* LblTransformedVCell;
  QLabel* LblNewSystem;
  QLabel* LblDetP;
  QLabel* LblHandednessStatus;
  QLabel* LblNLatticePoints;
  QListWidget* LstEquiposNew;
  QLabel* LblTransformedlhkl[3];
  QLabel* LbldTransformTo;
  QLabel* LblTransformedpqr[3];
  QLabel* LblHStartTransformTo;
  QGroupBox* FrmWarn;
  QLabel* Label11;

 private:
  // The P box of P[i][j].
  QLineEdit* PBox(int i, int j) const;
  // Writes texts into the nine P boxes row by row (each runs the box's change handling).
  void WritePBoxes(const std::string (&boxes)[3][3]);
  // The reason a box's text was refused in the warning frame, or the frame hidden.
  void ShowWarning(const std::string& warning);
  double ReadNumber(QLineEdit* box);
  // A P box: decimals that stand for simple fractions give those (PElementFromString).
  double ReadPElement(QLineEdit* box, std::string& fraction);
};

// "Transform coordinate system" of the structure window: shows the transformation window
// on a copy of CurrentStructure, or refuses while no structure was loaded or saved.
void OpenTransformationWindow();

}  // namespace qv
