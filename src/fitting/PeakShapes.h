// The two area-normalised peak functions of the profile fit and the estimate of a peak's
// width from the measured profile. Positions and widths in channels.
#pragma once
#include <cmath>

namespace qv {

inline constexpr double kFitPi = 3.14159265358979;
// sqrt(pi / 2) with the program's pi.
inline const double kGaussNorm = std::sqrt(kFitPi / 2);

// Gaussian of area A at x0 with width w (FWHM = w sqrt(2 ln 2)); 0 when w <= 0.
inline double GaussP(double A, double x0, double w, double x) {
  if (!(w > 0)) return 0;
  const double d = x - x0;
  return A / (kGaussNorm * w) * std::exp(-2 * d * d / (w * w));
}
// Lorentzian of area A at x0 with full width at half maximum w. w = 0 at x = x0 is not a
// number (reported by the callers that guard it).
inline double LorentzP(double A, double x0, double w, double x) {
  const double d = x - x0;
  return (2 * A / kFitPi) * w / (4 * d * d + w * w);
}

// Width of the peak near x0 from FitMeasuredArray (less the background for a target that
// carries it) over the channels x0 - W .. x0 + W; PeakWidth when no estimate is possible.
// An unknown FitTo: LocalWidthGauss sets it to "Gross" with a status text, LocalWidthLorentz
// reads the channels as a net target and says so once. A window that passes an end of the
// arrays is narrowed to the channels they hold about x0; where they hold none on one side
// (a line at or beyond an end), PeakWidth.
double LocalWidthGauss(double x0, double W);
double LocalWidthLorentz(double x0, double W);

}  // namespace qv
