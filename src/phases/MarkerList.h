// Upkeep of the marker list: the distinct structure names of the computed markers, the
// refinement choices that go with them, and the sizing of a marker's arrays.
#pragma once
#include <cstdint>

#include "state/MarkerState.h"

namespace qv {

// The sixteen per-line arrays of the record: n <= 0 releases them, n = 1 starts them
// afresh with one empty line, n >= 2 resizes them to 1..n keeping the lines that remain.
void ResizePhaseArrays(MarkerRecord& marker, int16_t n);
// Shrinks the sixteen per-line arrays to 1..n (n >= 1), keeping lines 1..n, also for n = 1.
void ShrinkPhaseArrays(MarkerRecord& marker, int16_t n);
// The same for Ele_Z_Marker and Ele_minusBinDW_Marker, and for Occ_Marker. None of the
// three changes a count field.
void ResizePhaseElements(MarkerRecord& marker, int16_t n);
void ResizePhaseOccupancies(MarkerRecord& marker, int16_t n);

// After a marker was added (the last one): a computed marker's structure name enters
// MarkerStructureNames unless it is there. An empty name: message and ErrorOccurred.
void UpdateStuctureNAtAdd();
// Before marker `phase` is deleted: when no other computed marker uses its structure
// name, the name leaves the list (the last name takes its place) and the refinement
// choices are cleared.
void UpdateStructureNAtDelete(int16_t phase);
// Clears the cell, position, thermal-term and occupancy refinement choices.
void ResetRefinementSelectionsDueToDeleteMarker();

}  // namespace qv
