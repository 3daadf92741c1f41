// Phase scales before and during a profile fit: each phase's strong line and start weight,
// the include and neglect flags of its lines, the normal equations of the phase scales and
// their solution at every evaluation of a phase analysis.
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

// Normal equations of the phase scales over the fitting window: A(i-1, k-1) = sum P_i P_k,
// b(i-1) = sum (y - nonphase) P_i for a target with background, sum y P_i for a net one
// (P the phases' unit-scale profiles, PartialModelledDistributions). A and b from 0.
void SetupMatrixForQuatifyPhase(VbArray2<double>& A, VbArray<double>& b);
// StrongLine (the first line of intensity 100, or 999) and weight from the measured
// height there (without Wilson) or from WilsonWeight; a weight not above 0 becomes 1
// with a message.
void SetupWeightOfPhaseWithoutWilson(int16_t phase);
void SetupWeightOfPhaseWithWilson(int16_t phase);
// Clears the neglect and collapse flags of every line of the phase.
void ResetNeglectFlag(int16_t phase);
// Includes exactly the lines strictly inside the fitting window.
void InitIncludePeakFlagFromMarker(int16_t phase);

// Solves the phase scales (WilsonWeight = weight) and relative amounts by least squares on
// the present model; then every line amplitude = intensity x weight (split by GaussWeight
// for the pseudo-Voigt shape).
void CalculateNormalizingFactorsForPhases();
void UpdateAmplitudesWithNormalizingFactors();

// Unit cell volume of a structure's cell (Angstrom^3).
double CellVolumeOfPhase(int16_t phase);

}  // namespace qv
