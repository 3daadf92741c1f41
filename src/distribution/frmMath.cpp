#include "distribution/frmMath.h"

namespace qv {

frmMath::frmMath() {
  setObjectName("frmMath");
  setWindowTitle("Distribution Arithmetic");
}

}  // namespace qv
