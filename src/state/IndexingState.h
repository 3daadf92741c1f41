// State of the single-crystal calculators and the set of indexed spot patterns that
// the resets touch.
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

// One indexed spot pattern of the set (its members belong to the spot-pattern indexing).
struct SetEntry {};

inline VbArray<SetEntry> SetEntries{1, 1};
inline int16_t NSetEntries = 0;
inline bool CrystCalcListsFilledFlag = false;
inline bool CrystCalcReportFlag = false;
inline bool ManageSetLoadedFlag = false;

}  // namespace qv
