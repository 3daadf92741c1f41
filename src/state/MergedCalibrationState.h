// The calibration of the merged distribution, apart from the rest of the distribution state
// so that only the merge, its drawing and the reset read it.
#pragma once

namespace qv {

// The camera constant and scanner resolution in force at the first merge; 0 when not known
// (a merged distribution read from a project), where the present calibration is used.
inline double MergedLlambda = 0;
inline float MergedScannerResolution = 0;

}  // namespace qv
