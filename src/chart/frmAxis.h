// The axis dialog of the distribution chart. Its controls and commands arrive with its subsystem; for
// now it exists so that the project reset can bind it and the quit road release it.
#pragma once
#include "app/QtChildWindow.h"

namespace qv {

class frmAxis final : public QtChildWindow {
  Q_OBJECT
 public:
  frmAxis();
};

}  // namespace qv
