// The single-crystal calculator window, the one tool window with several instances
// (CrystCalcWindows 1..NCrystCalc). For now: its order boxes and first index box, the
// copy of its form values into its record, its "Exit" command, and its unload, which
// removes it and its record from the lists. The calculator itself arrives with the
// spot-pattern indexing.
#pragma once
#include <array>
#include <cstdint>

#include "app/QtChildWindow.h"

class QLineEdit;

namespace qv {

class frmCrystCalc final : public QtChildWindow {
  Q_OBJECT
 public:
  frmCrystCalc();

  // Copies the window's values into CrystCalcPictureInfo(index).
  void RefreshSingleCrystalInfoFromForm(int16_t& index);
  // Fills the window's boxes from CrystCalcPictureInfo(index).
  void RefreshDataFromSingleCrystalInfo(int16_t& index);
  // The window's number in CrystCalcWindows, 0 when it is not listed.
  int16_t WindowIndex() const;

  QLineEdit* TxtOrder5;
  QLineEdit* TxtOrder3;
  std::array<QLineEdit*, 3> Txthkl1{};

 protected:
  void Unloaded() override;
};

// Lets the project reader re-create calculator windows (CrystCalcHooks).
void RegisterCrystCalcWindows();

}  // namespace qv
