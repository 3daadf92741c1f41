#include "chart/frmShow.h"

namespace qv {

frmShow::frmShow() {
  setObjectName("frmShow");
  setWindowTitle("Show");
}

}  // namespace qv
