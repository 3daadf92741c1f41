#include "chart/frmHistAxis.h"

namespace qv {

frmHistAxis::frmHistAxis() {
  setObjectName("frmHistAxis");
  setWindowTitle("Histogram Axis");
}

}  // namespace qv
