// Start values of a phase's peaks before it takes part in a fit: the width of its strong
// line (from the common width formula or measured at the line), its own width formula, and
// every line's position, widths, areas, Gauss weight and limits.
#pragma once
#include <cstdint>

namespace qv {

// The phase takes over the common width formula; its strong-line width follows from it.
// No formula (all four coefficients 0): ErrorOccurred without a message.
void GetPeakWidthForStrongLineFromFormula(int16_t phase);
// The strong-line width measured at the strong line; the phase's width formula is started
// so that it passes through that width.
void InitialEstimateForSzigAndFormula(int16_t phase);
// Positions, widths, areas, Gauss weights and (limits enabled) limits of all lines.
void InitAllPeaksFromMarkerUsingFormulaOrSzig(int16_t phase);
// The areas alone, after the phase's line list was recalculated.
void InitAmplitudesFromRefreshedMarkers(int16_t phase);

// Makes the per-line and per-marker limit arrays exist (markers 1..10, lines 1..6860)
// when they do not yet.
void EnsureFitLimitArrays();

}  // namespace qv
