#include "refdb/frmSelectXRD.h"

#include "app/Startup.h"

namespace qv {

frmSelectXRD::frmSelectXRD() {
  setObjectName("frmSelectXRD");
  setWindowTitle("Reference Database");
}

void frmSelectXRD::Loaded() { SelectXRDOpen = -1; }
void frmSelectXRD::Unloaded() { SelectXRDOpen = 0; }

}  // namespace qv
