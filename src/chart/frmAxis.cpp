#include "chart/frmAxis.h"

namespace qv {

frmAxis::frmAxis() {
  setObjectName("frmAxis");
  setWindowTitle("Axis");
}

}  // namespace qv
