// Switches of the phase markers and quantification.
#pragma once
#include <cstdint>

#include "common/VbArray.h"
#include "state/MarkerState.h"

namespace qv {

inline bool MarkerInheritShapeFlag = false;
inline bool KeepPeakDescriptionsFlag = true;
inline bool QuantifyContinueFlag = false;
inline bool AmorphousModelQuantifiedFlag = false;
inline bool PhaseAnalysisOrStructureRefinementActiveFlag = false;
inline bool DynamicNeededFlag = false;
inline bool KeepFormulaForLaterGeneratedPhasesFlag = false;
inline bool IntensityFromStructureFlag = false;

}  // namespace qv

namespace qv {

// The line list of the last cubic indexing of the peak list, lines 1..n (element 0 unused):
// the spacing [Angstrom] and the indices (h k l) of each line, in index order; the smallest
// spacing that the distribution reaches [Angstrom].
inline VbArray<float> LastCalculateddListForIndexing{0, 0};
inline VbArray<IndexTriple> LastCalculatedIndexTripletsForIndexing{0, 0};
inline int16_t NLastCalculatedLinesInInterval = 0;
inline float dExperimentalMin = 0;

}  // namespace qv
