// The reference search window of the powder reference database: elements chosen in the
// element list (or a six-digit card number typed digit by digit), the search through the
// index files, the result list and its reductions, the details of one card, the report of
// the search into a result document and the cards read into markers of the distribution
// chart. SelectXRDOpen tells whether it is loaded.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/QtChildWindow.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QEventLoop;

namespace qv {

class frmSelectXRD final : public QtChildWindow {
  Q_OBJECT
 public:
  frmSelectXRD();

  QListWidget* LstEle = nullptr;
  QRadioButton *OptAll = nullptr, *OptAllPlus = nullptr, *OptAny = nullptr, *OptCardNumber = nullptr;
  std::array<QLineEdit*, 6> TxtJCPDS{};
  QPushButton* CmdSearchPdf = nullptr;
  QPushButton* CmdCancelPdf = nullptr;
  QLabel* LblResult = nullptr;
  QListWidget* LstPhases = nullptr;
  QPushButton* CmdShowDetailsOfSelected = nullptr;
  QLabel *LblCompoundName = nullptr, *LblChemicalFormula = nullptr;
  std::array<QLabel*, 6> LblXRDCellP{};
  QLabel *LblSG = nullptr, *LblPearson = nullptr, *LblOtherStructInf = nullptr, *LblQuality = nullptr;
  QLabel *LblDensityMeas = nullptr, *LblDensityCalc = nullptr, *LblMeasuredd_Max = nullptr;
  QPushButton* CmdReduceToGivenD = nullptr;
  QLineEdit *TxtLow_d = nullptr, *TxtHigh_d = nullptr;
  QPushButton* CmdDoNOTShowDeleted = nullptr;
  std::array<QLabel*, 3> LblStrongestLines{}, LblStrongestInt{};
  QPushButton* CmdReduceWith3Strongest = nullptr;
  QLineEdit* Txt_d_tolerance_XRD = nullptr;
  QPushButton* CmdReadToMarker = nullptr;
  QPushButton* CmdReadToMarkerQuit = nullptr;
  QPushButton* CmdQuitXRD = nullptr;

  // Shows the window and returns when it is hidden or unloaded.
  void ShowModal();
  // The three strongest lines measured on the net distribution into their labels.
  void ShowThreeStrongestLines();

 protected:
  void Loaded() override;
  void Unloaded() override;
  void changeEvent(QEvent* e) override;

 private:
  void CmdSearchPdf_Click();
  void SearchByElements();
  void SearchByCardNumber();
  void OptMode_Click(bool all, bool plus, bool number);
  void TxtJCPDS_Change(int index);
  void CmdShowDetailsOfSelected_Click();
  void CmdReduce(void (*reduce)(std::vector<std::string>&));
  void CmdReduceWith3Strongest_Click();
  void CmdCancelPdf_Click();
  void CmdReadToMarker_Click();
  void CmdReadToMarkerQuit_Click();
  void CmdQuitXRD_Click();
  void mnuAddResultsToDocument_Click();
  void DeleteMarker(int16_t index);
  void RefreshMarkerMenus();
  void mnuReBuildIndex_Click();
  std::vector<int> SelectedLines() const;
  std::vector<std::string> ListLines() const;
  void SetListLines(const std::vector<std::string>& lines);
  void FillElementList();
  void EndModal();
  QEventLoop* modal_ = nullptr;
};

// Installs the window as the reference-database source of the marker set, and the
// index-files dialog as the search's way to missing index files.
void InstallReferenceWindow();

}  // namespace qv
