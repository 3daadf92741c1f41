// The window that manages the set of indexed spot patterns. Its controls and commands arrive with its
// subsystem; for now it exists so that the project reset can bind it and the quit road release it;
// ManageSetLoadedFlag tells whether it is loaded (shown).
#pragma once
#include "app/QtChildWindow.h"

namespace qv {

class frmManageSet final : public QtChildWindow {
  Q_OBJECT
 public:
  frmManageSet();

 protected:
  void Loaded() override;
  void Unloaded() override;
};

}  // namespace qv
