// The peak-search dialog of the distribution window: the distribution kind to search, the
// filter width (3 to 49 channels, kept odd) and the multiplier of the noise level (1.0 to
// 4.0). "Start Peak-search" runs the search and brings the list, axes and chart up to date.
#pragma once
#include "app/QtChildWindow.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace qv {

class frmFilter final : public QtChildWindow {
  Q_OBJECT
 public:
  frmFilter();

  // Presets the width, the multiplier and the list of kinds from the shared state.
  void Form_Load();
  void CmdSearch_Click();

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
  QListWidget* LstBasedOn;
  QLineEdit *TxtWidth, *TxtMultiplier;
  QScrollBar *HScrWidth, *VsrcFilterSigmaMultiplier;
  QPushButton *CmdSearch, *CmdCancelSearch;

 private:
  // Runs `write` with the partner's change handling held off; a message while the
  // correlation cursor holds the controls.
  template <class F>
  void Mirror(F write);
};

inline frmFilter* fFilter = nullptr;

}  // namespace qv
