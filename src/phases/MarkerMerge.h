// Ordering a marker's lines by spacing and merging symmetry-equivalent lines of equal
// spacing into one line with its multiplicity.
#pragma once
#include <cstdint>

#include "state/MarkerState.h"

namespace qv {

// Orders lines DIndexMin..DIndexMax by decreasing d (selection sort, a later line taking
// the place only when strictly larger); Q1pernm, Position, d, Intensity, Label and
// Multiplicity move together. MaxAbsIntensityLine is left as it was.
void ReorderMarkerByd(int16_t phase);

// Replaces the lines (ordered by non-increasing d) by one line per group of reflections
// that lie within 0.0001 Angstrom below the first spacing of their interval and are
// equivalent in the Laue class of the phase: the representative's label and spacing (the
// member with the largest l, then k, then h), the representative's intensity times the
// group size, the group size as multiplicity. The merged intensities are scaled to 100
// again; UnitCellMaxAbsIntensity and MaxAbsIntensityLine then describe the strongest
// merged line. A merge to no line keeps one empty line.
void RemoveEquivalentLinesFromMarker(int16_t phase);

// Copies the line arrays of `from` into `to` (same DIndexMax, else message and
// ErrorOccurred) and scales the copied intensities to 100 (all 0 when none is positive);
// UnitCellMaxAbsIntensity and MaxAbsIntensityLine are copied too.
void CopyMarkerLines(const MarkerRecord& from, MarkerRecord& to);

}  // namespace qv
