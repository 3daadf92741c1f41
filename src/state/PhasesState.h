// Switches of the phase markers and quantification.
#pragma once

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
