// The axis dialog of the histogram chart. Its controls and commands arrive with its subsystem; for now
// it exists so that the project reset can bind it and the quit road release it.
#pragma once
#include "app/QtChildWindow.h"

namespace qv {

class frmHistAxis final : public QtChildWindow {
  Q_OBJECT
 public:
  frmHistAxis();
};

}  // namespace qv
