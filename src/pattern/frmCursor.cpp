#include "pattern/frmCursor.h"

namespace qv {

frmCursor::frmCursor() {
  setObjectName("frmCursor");
  setWindowTitle("Cursor");
}

}  // namespace qv
