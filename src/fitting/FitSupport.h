// Small services around the fit: background points re-read from the fit target, the
// include flags of the manual and amorphous peaks, the manual peaks from the peak table,
// and the refined thermal terms written back into a phase's structure.
#pragma once
#include <cstdint>

namespace qv {

// BKGPointsY from the distribution named by BKGSource; a point beyond Rdim ends the list
// (NBKGPoints = the points before it).
void UpdateBkgY();
// Manual peaks strictly inside the fitting window; amorphous peaks whose centre or a
// flank (x - w, x + w) lies strictly inside.
void InitIncludeFlagsForManualAndAmorphous();
// One Gaussian start peak per detected peak (IdentifiedPeakCount): position from the peak
// table, area from the measured height less the background (PeakWidth wide), include
// flags cleared; limits when enabled.
void RefreshManPeaks();
// -B of the phase's elements back into <u^2> of the entries: the element's first entry takes
// the refined value and every other entry of the element moves by as much, keeping its own
// <u^2> against the first (never below 0).
void FillThermalParametersFromRefinementResult(int16_t phase);

// The summed profiles of the included amorphous, and manual, peaks at x.
double AmorphousPeaksAt(double x);
double ManualPeaksAt(double x);

}  // namespace qv
