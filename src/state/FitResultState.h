// What the last profile fit leaves beside its curves: the minimiser's counters and flags,
// two spare values that projects carry, and per marker line whether the fit drove its
// amplitude to zero or below.
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

inline double FitSpareValue1 = 0, FitSpareValue2 = 0;
inline int16_t BestVertexIndex = 0;    // simplex vertex with the lowest objective value, 1-based
inline int16_t FitCycleAtResize = 0;   // cycle count when the parameter vector was last resized
inline int16_t FitCycleCount = 0;      // minimiser cycles of the last fit
inline bool NonPositiveAmplitudeFoundFlag = false;
inline bool FitIncludePeakFlagsInitialised = false;
inline bool MeasuredArrayFilledFlag = false;
// Per marker 1..10, lines 1..DIndexMax of that marker.
inline VbArray<VbArray<bool>> NonPositiveAmplitudeFlag{1, 10};

}  // namespace qv
