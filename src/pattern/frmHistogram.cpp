#include "pattern/frmHistogram.h"

namespace qv {

frmHistogram::frmHistogram() {
  setObjectName("frmHistogram");
  setWindowTitle("Histogram");
}

}  // namespace qv
