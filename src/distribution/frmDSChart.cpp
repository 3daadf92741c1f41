#include "distribution/frmDSChart.h"

namespace qv {

frmDSChart::frmDSChart() {
  setObjectName("frmDSChart");
  setWindowTitle("Direct Space");
}

}  // namespace qv
