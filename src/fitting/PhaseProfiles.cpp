#include "fitting/PhaseProfiles.h"

#include <algorithm>
#include <cmath>

#include "fitting/FitState.h"
#include "fitting/PeakShapes.h"

namespace qv {

int PeakShapeCode() {
  if (PeakShapeDescription == "Gaussian") return 0;
  if (PeakShapeDescription == "Lorentzian") return 1;
  if (PeakShapeDescription == "Pseudo-Voigt") return 2;
  return -1;
}

void AddPeakProfile(int shape, double A, double x0, double wG, double wL, double eta, long first, long last,
                    double* y) {
  // exp(t) is exactly 0 in double precision for t below about -745.13.
  constexpr double kExpZero = -746.0;
  const bool gauss = shape == 0 || shape == 2;
  const bool lorentz = shape == 1 || shape == 2;
  const double aG = shape == 2 ? A * eta : A;
  const double aL = shape == 2 ? A * (1 - eta) : A;
  if (gauss && wG > 0) {
    const double height = aG / (kGaussNorm * wG);
    const double k = -2 / (wG * wG);
    // Channels where the exponent is above kExpZero: |x - x0| < sqrt(kExpZero / k).
    const double reach = std::sqrt(kExpZero / k);
    long lo = first, hi = last;
    if (std::isfinite(x0) && std::isfinite(reach)) {
      const double f = static_cast<double>(first), l = static_cast<double>(last);
      lo = static_cast<long>(std::clamp(std::floor(x0 - reach), f, l + 1));
      hi = static_cast<long>(std::clamp(std::ceil(x0 + reach), f - 1, l));
    }
    for (long ch = lo; ch <= hi; ++ch) {
      const double d = static_cast<double>(ch) - x0;
      y[ch - first] += height * std::exp(k * d * d);
    }
  }
  if (lorentz) {
    const double c = (2 * aL / kFitPi) * wL;
    const double w2 = wL * wL;
    for (long ch = first; ch <= last; ++ch) {
      const double d = static_cast<double>(ch) - x0;
      y[ch - first] += c / (4 * d * d + w2);
    }
  }
}

void ComputePhaseProfiles(PhaseProfileSet& out) {
  out.window = FitWindowChannels();
  out.phases = NMarkers;
  const long n = out.window.Count();
  out.profile.assign(static_cast<size_t>(std::max<long>(n, 0)) * static_cast<size_t>(std::max<int16_t>(NMarkers, 0)),
                     0.0);
  const int shape = PeakShapeCode();
  if (shape < 0 || n <= 0) return;
  for (int p = 1; p <= NMarkers; ++p) {
    MarkerRecord& m = Markers(p);
    double* y = out.profile.data() + static_cast<size_t>(p - 1) * n;
    for (long j = 1; j <= m.DIndexMax; ++j) {
      if (!m.IncludePeakFlag(j) || m.NeglectFlag(j)) continue;
      AddPeakProfile(shape, m.Intensity(j), m.x0(j), m.WGauss(j), m.WLorentz(j), m.GaussFractionPV(j),
                     out.window.first, out.window.last, y);
    }
  }
}

}  // namespace qv
