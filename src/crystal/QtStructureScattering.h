// The structure window's composition and elastic-scattering controls.
#pragma once

namespace qv {

class frmStructureDef;

// Wires the window's composition frame: the choice of the composition (from the structure
// or typed in), the number of manual elements, their fractions and the scattering button.
void ConnectScatteringFrame(frmStructureDef* w);

}  // namespace qv
