// The reference-selection window of the powder reference database. Its controls and commands arrive
// with its subsystem; for now it exists so that the project reset can bind it and the quit road
// release it; SelectXRDOpen tells whether it is loaded (shown).
#pragma once
#include "app/QtChildWindow.h"

namespace qv {

class frmSelectXRD final : public QtChildWindow {
  Q_OBJECT
 public:
  frmSelectXRD();

 protected:
  void Loaded() override;
  void Unloaded() override;
};

}  // namespace qv
