// Phase scales before and during a profile fit: each phase's strong line and start weight,
// the include and neglect flags of its lines, the normal equations of the phase scales and
// their solution at every evaluation of a phase analysis.
#pragma once
#include <cstdint>
#include <functional>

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

// Solves the phase scales (WilsonWeight = weight) and relative amounts on the present model:
// the non-negative least-squares optimum (an active set in the manner of Lawson and Hanson:
// a phase is left at 0 only while raising its scale would not lower the residual, and a
// phase taken out on the way is taken back when it gains again). Then every line amplitude
// = intensity x weight (split by GaussWeight for the pseudo-Voigt shape) is left to
// UpdateAmplitudesWithNormalizingFactors. A phase not found gets scale and amount 0. Sets
// ScaleSolveCappedFlag when the active set's rounds ran out.
void CalculateNormalizingFactorsForPhases();
// The same while the background is refitted with the lines (refitBackground: the refit
// through the points reduced by the lines at their present amplitudes, leaving the
// background on the window's channels). The model is then the background refitted with the
// lines at the scales plus the lines: the scales are the non-negative least-squares optimum
// of exactly that model, each line's profile less the background's answer to it. For the
// polynomial and the spline (refits linear in the point heights) the problem is linear and
// solved in one step from n + 1 refits; the Normal and log-Normal refits are linearised
// again about the scales found, their answer by central differences, until the scales reach
// the optimum to the precision they are kept in (BackgroundRoundsCappedFlag when the cap of
// those rounds ended the solve, BackgroundSolveEndedShortFlag when no step lowered the
// residual before then). Always started from zero scales, so that the result
// depends on the model alone. Ends with the amplitudes set and the background refitted at
// the scales kept. False, with ErrorOccurred, when a refit failed.
bool CalculateNormalizingFactorsWithBackgroundRefit(const std::function<bool()>& refitBackground);
void UpdateAmplitudesWithNormalizingFactors();

// Unit cell volume of a structure's cell (Angstrom^3).
double CellVolumeOfPhase(int16_t phase);

}  // namespace qv
