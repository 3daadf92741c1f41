// The grey-level histogram window. Its controls and commands arrive with its subsystem; for now it
// exists so that the project reset can bind it and the quit road release it.
#pragma once
#include "app/QtChildWindow.h"

namespace qv {

class frmHistogram final : public QtChildWindow {
  Q_OBJECT
 public:
  frmHistogram();
};

}  // namespace qv
