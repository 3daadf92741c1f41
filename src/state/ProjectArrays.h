// The per-project Kikuchi lists and the flags of the distribution in hand.
#pragma once
#include <cstdint>

namespace qv {

// Re-sizes the nine Kikuchi lists to 0..their new counts (contents dropped), stores
// the counts and sets SelectedKikuchiSolution to 0. Order: KikuchiCandidates1..3,
// TotalKikuchiSolutions, RestrictedKikuchiSolutions, DescartesKikuchiSolutions,
// OrientedKikuchiSolutions, OrientedDescartesSolutions, CalculatedKikuchiBands.
void SizeProjectArrays(int16_t nKL1, int16_t nKL2, int16_t nKL3, int16_t nTotal, int16_t nRestricted,
                       int16_t nDescartes, int16_t nOrientation, int16_t nOrientationDescartes, int16_t nShownBand);

// Marks every distribution-derived result as absent before a new distribution.
void ClearProcessFlags();

}  // namespace qv
