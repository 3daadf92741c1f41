#include "indexing/frmMarkKikuchiLines.h"

#include "state/KikuchiState.h"

namespace qv {

frmMarkKikuchiLines::frmMarkKikuchiLines() {
  setObjectName("frmMarkKikuchiLines");
  setWindowTitle("Kikuchi Lines");
}

void frmMarkKikuchiLines::Loaded() { KikuchiWindowLoadedFlag = true; }
void frmMarkKikuchiLines::Unloaded() { KikuchiWindowLoadedFlag = false; }

}  // namespace qv
