#include "options/frmOptions.h"

#include "app/QtLayout.h"
#include "options/OptionsState.h"

namespace qv {

frmOptions::frmOptions() {
  setObjectName("frmOptions");
  setWindowTitle("Options");
  resize(Twips(9000), Twips(6000));
}

void frmOptions::Loaded() { OptionsFormActive = true; }
void frmOptions::Unloaded() { OptionsFormActive = false; }

}  // namespace qv
