#include "distribution/frmDSAxis.h"

namespace qv {

frmDSAxis::frmDSAxis() {
  setObjectName("frmDSAxis");
  setWindowTitle("Direct Space Axis");
}

}  // namespace qv
