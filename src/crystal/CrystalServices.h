// What the crystal-structure subsystem gives the start-up and the resets.
#pragma once

namespace qv {

// Fills the space-group symbol tables and sets the hooks that read the scattering-factor
// tables and refill the symbols (ProcessServices, ShellServices), each only while unset.
void InstallCrystalServices();

}  // namespace qv
