// The unit-scale profile of every phase over the fitting window, computed once per model
// and shared by the modelled distribution, the normal equations of the quantification and
// the model of the objective function.
#pragma once
#include <cstdint>
#include <vector>

#include "fitting/FitWindow.h"

namespace qv {

struct PhaseProfileSet {
  FitChannelRange window;
  int16_t phases = 0;
  // profile[(p - 1) * window.Count() + (ch - window.first)], 64-bit.
  std::vector<double> profile;
  double At(int16_t p, long ch) const { return profile[static_cast<size_t>(p - 1) * window.Count() + (ch - window.first)]; }
};

// Sums, for every phase 1..NMarkers and every fitted line (included, not neglected), the
// peak of PeakShapeDescription with area `Intensity` (the marker's relative intensity),
// its x0 and widths, and the Gauss weight of the line for the pseudo-Voigt shape.
// Another shape gives zero profiles.
void ComputePhaseProfiles(PhaseProfileSet& out);

// The profiles of the last call (kept for the model of the same evaluation).
inline PhaseProfileSet LastPhaseProfiles;

// Adds A * peak(x0, wG, wL, eta) to y over channels first..last (y indexed from `first`).
// shape 0 Gaussian (area A), 1 Lorentzian, 2 pseudo-Voigt (A eta Gaussian + A (1 - eta)
// Lorentzian). exp() is skipped where it is exactly 0 in double precision.
void AddPeakProfile(int shape, double A, double x0, double wG, double wL, double eta, long first, long last,
                    double* y);

// 0, 1, 2 for "Gaussian", "Lorentzian", "Pseudo-Voigt"; -1 for any other text.
int PeakShapeCode();

}  // namespace qv
