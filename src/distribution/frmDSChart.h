// The chart window of the direct-space (pair-distribution) functions. Its controls and commands arrive
// with its subsystem; for now it exists so that the project reset can bind it and the quit road
// release it.
#pragma once
#include "app/QtChildWindow.h"

namespace qv {

class frmDSChart final : public QtChildWindow {
  Q_OBJECT
 public:
  frmDSChart();
};

}  // namespace qv
