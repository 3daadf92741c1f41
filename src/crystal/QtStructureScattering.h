// The structure window's composition and elastic-scattering controls.
#pragma once

namespace qv {

class frmStructureDef;

// Adds the manual-composition option, the element chooser, the "Test  f without
// normalization" box and the scattering button to the window and wires the frame.
void BuildScatteringFrame(frmStructureDef* w);

}  // namespace qv
