// Rebuilding a structure around one refined coordinate: all entries of one entered
// position removed, the orbit of the working entry appended, and the two combined to put
// a refined coordinate in place.
#pragma once
#include <cstdint>

#include "state/CrystalState.h"

namespace qv {

// Drops the entries whose atom counter is p and renumbers the later positions; the
// working entry becomes a copy of the last remaining entry. No entry left: the structure
// is reset (InitStructure).
void DeletePositionInStructure(CrystalStructure& s, int16_t p);
// Appends the orbit of the working entry (SelectedLongindex) as the next position. An
// orbit whose size differs from the entry's multiplicity is refused (message unless the
// options window is open) with ErrorOccurred; the structure is then unchanged.
void AddPositionToStructure(CrystalStructure& s);
// Puts RefinedCoordinateValue into coordinate RefinementSelectedCoordinateType (1 x, 2 y,
// 3 z) of position RefinementSelectedPositionNumber, regenerates its orbit (appended as
// the last position, with its own element, occupancy, site and displacement) and names it
// in RefinementSelectedPositionNumber. A refused orbit leaves the structure as it was.
void SetRedifinedAtomicPositionsInArrays(CrystalStructure& s);

}  // namespace qv
