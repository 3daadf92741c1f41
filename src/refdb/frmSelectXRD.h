// The reference-selection window of the powder reference database: a card found by its
// number, listed in the result list, and read into a marker of the distribution chart.
// SelectXRDOpen tells whether it is loaded (shown).
#pragma once
#include <array>
#include <vector>

#include "app/QtChildWindow.h"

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

  QRadioButton* OptCardNumber = nullptr;
  std::array<QLineEdit*, 6> TxtJCPDS{};
  QPushButton* CmdSearchPdf = nullptr;
  QLabel* LblResult = nullptr;
  QListWidget* LstPhases = nullptr;
  QPushButton* CmdReadToMarker = nullptr;
  QPushButton* CmdReadToMarkerQuit = nullptr;
  QPushButton* CmdQuitXRD = nullptr;

  // Shows the window and returns when it is hidden or unloaded.
  void ShowModal();

 protected:
  void Loaded() override;
  void Unloaded() override;

 private:
  void CmdSearchPdf_Click();
  void CmdReadToMarker_Click();
  void CmdReadToMarkerQuit_Click();
  void CmdQuitXRD_Click();
  std::vector<int> SelectedLines() const;
  void EndModal();
  QEventLoop* modal_ = nullptr;
};

// Installs the window as the reference-database source of the marker set.
void InstallReferenceWindow();

}  // namespace qv
