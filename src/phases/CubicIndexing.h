// Cubic indexing of the peak list: the first peak is taken as the first reflection that a
// primitive, body-centred or face-centred cubic lattice allows, the lattice parameter
// follows from it, and every reflection of that lattice down to the smallest spacing of the
// distribution becomes a new marker with generic relative intensities.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/VbArray.h"
#include "state/MarkerState.h"

namespace qv {

enum class CubicCentring { P, I, F };

// Every (h k l) with h >= k >= l >= 0, h >= 1, in the order h, k, l, whose spacing
// a / sqrt(h^2 + k^2 + l^2) is at least dMin; lines 1..count. More than 32767 lines end the
// list with a message, keeping the lines listed so far.
void CalcCubicd(float aTrial, float dMin, VbArray<float>& dList, VbArray<IndexTriple>& triplets, int16_t& count);
// Keep the lines that the centring allows: all odd or all even (F), h + k + l even (I).
// When no line is left the list stays as it was, with a message.
void ReducedListToFcc(VbArray<float>& dList, VbArray<IndexTriple>& triplets, int16_t& count);
void ReducedListToBcc(VbArray<float>& dList, VbArray<IndexTriple>& triplets, int16_t& count);

// |G f / q|^2 of a generic iron-like scatterer (Z = 26, 200 kV, <u^2>^1/2 = 0.1 Angstrom) at
// q = 1/d, with the lattice sum G of the centring (1; 2 or 0; 4 or 0). 0 after a failure.
float GenericCubicIntensity(CubicCentring centring, int16_t h, int16_t k, int16_t l, float aTrial);

// Turns the calculated list into a new marker named `name` (MarkerAdd or Markerstart);
// `onceTaken` as for MarkerAddFrom.
void ConvertdListToMarker(const std::string& name, const std::function<void()>& onceTaken = {});
// Fills the newest marker from the calculated list: every line, intensity 100, labels
// "( h, k, l): name", positions from the present calibration, at most 6860 lines.
// False (UserAbort set) when a line has no positive spacing.
bool GetPhaseFromdList(const std::string& name);

// What the command asks of the distribution window: the peak list shown again (the
// face-centred command does so when no list is shown) and the chart redrawn with its
// markers; what ends before the marker made is drawn (a selection of background points).
// Unset steps are skipped.
struct IndexingWindowSteps {
  std::function<void()> RefreshPeakList;
  std::function<void()> Update;
  std::function<void()> MarkerTaken;
};

// The menu command of one centring. Only a command that adds its marker sets the cell
// length a of CurrentStructure, and marks that structure changed.
void IndexCubicFromPeakList(CubicCentring centring, const IndexingWindowSteps& steps = {});

// Makes the calculated list a source of the marker set.
void InstallIndexingMarkerSource();

}  // namespace qv
