// The crystal-structure window: for now its "Exit" command, which goes the quit road.
// The structure editor arrives with the crystal-structure subsystem.
#pragma once
#include "app/QtChildWindow.h"

namespace qv {

class frmStructureDef final : public QtChildWindow {
  Q_OBJECT
 public:
  frmStructureDef();
};

}  // namespace qv
