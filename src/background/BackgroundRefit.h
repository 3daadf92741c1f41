// The background refitted through its points once the peaks have been fitted: the point
// intensities are read afresh from the source distribution, lowered by the fitted profiles
// of the peaks that take part in the fit, and the model of BKGShape is fitted through them.
// The profile fit calls the refit at every evaluation while it varies the background.
#pragma once

namespace qv {

// Subtracts from every BKGPointsY the fitted profiles at its channel: the amorphous and
// manual peaks through FittedPeakHooks (when included), and the marker lines included and
// not neglected, by PeakShapeDescription (Lorentzian, Gaussian, or both for pseudo-Voigt).
// Nothing is clipped. False when a run-time failure stopped it (with its message).
bool ReduceBkgYWithPeaks();

// The refit with the fitted peaks. False, with ErrorOccurred set, when nothing was fitted:
// an unknown shape (with its message), a failed reduction, or a fit that did not complete.
// Under the normal and log-normal shapes, points reduced to zero or below are left out of
// the fit; a message says so once, until a refit needs no such point.
bool RecalculateBKGusingPeaks();

}  // namespace qv
