#include "indexing/frmManageSet.h"

#include "state/IndexingState.h"

namespace qv {

frmManageSet::frmManageSet() {
  setObjectName("frmManageSet");
  setWindowTitle("Set of Indexed Patterns");
}

void frmManageSet::Loaded() { ManageSetLoadedFlag = true; }
void frmManageSet::Unloaded() { ManageSetLoadedFlag = false; }

}  // namespace qv
