// The distribution window's "Pair Co&rrelation" menu: the double-scattering switch, the
// start of the reduced-intensity road with its source list, G(r), the difference from
// Q*i'(Q) and the cosine-transform bench; and the arithmetic-window and double-scattering
// steps that the structure window's scattering calculation hands on. Installed once at
// start-up.
#pragma once

namespace qv {

void InstallPairCorrelationCommands();

}  // namespace qv
