#include "background/BackgroundRefit.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "background/BackgroundFit.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittedPeaksState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A peak of area a at x0 and full width w, at x. Far from the line, where exp() is exactly
// 0 in double precision (an exponent below about -745.13), it is not evaluated.
double GaussProfile(double a, double x0, double w, double x) {
  if (!(w > 0)) return 0;
  const double t = -2 * (x - x0) * (x - x0) / (w * w);
  if (t < -746.0) return 0;
  return a / (std::sqrt(kPi / 2) * w) * std::exp(t);
}
double LorentzProfile(double a, double x0, double w, double x) {
  return 2 * a / kPi * w / (4 * (x - x0) * (x - x0) + w * w);
}

bool At(const VbArray<bool>& a, long j) { return a.IsAllocated() && j >= a.LBound() && j <= a.UBound() && a(j); }
double At(const VbArray<double>& a, long j) {
  return a.IsAllocated() && j >= a.LBound() && j <= a.UBound() ? a(j) : 0.0;
}

// The marker lines that take part (included, not neglected), their Lorentzian and Gaussian
// amplitudes, positions and widths, gathered once for all points.
struct FittedLine {
  double x0, aL, wL, aG, wG;
};
std::vector<FittedLine> FittedMarkerLines() {
  std::vector<FittedLine> lines;
  for (long m = 1; m <= NMarkers && Markers.IsAllocated() && m <= Markers.UBound(); ++m) {
    const MarkerRecord& mk = Markers(m);
    for (long j = 1; j <= mk.DIndexMax; ++j) {
      if (!At(mk.IncludePeakFlag, j) || At(mk.NeglectFlag, j)) continue;
      lines.push_back({At(mk.x0, j), At(mk.ALorentz, j), At(mk.WLorentz, j), At(mk.AGauss, j), At(mk.WGauss, j)});
    }
  }
  return lines;
}

// The marker lines' share at x.
double MarkerLinesAt(const std::vector<FittedLine>& lines, double x, bool lorentz, bool gauss) {
  double sum = 0;
  for (const FittedLine& l : lines) {
    if (lorentz) sum += LorentzProfile(l.aL, l.x0, l.wL, x);
    if (gauss) sum += GaussProfile(l.aG, l.x0, l.wG, x);
  }
  return sum;
}

// The normal and log-normal fits take logarithms: the points at or below zero are left out
// of this fit (FillxyFromBKGYforNormLogNorm), the list stays whole. Inside a profile fit,
// which refits at every evaluation, the fit tells at its end how many its result's refit
// left out, and the fill says nothing.
void FitNormLogNormWithoutNonPositive() {
  BKGPointsLeftOutOfRefit = static_cast<int16_t>(NBKGPoints - PointsTakenByTheLogarithmicFit());
  FillxyFromBKGYforNormLogNorm(!FitRunningFlag);
  if (!ErrorOccurred) FitBkgNormLogNormToxy();
}

}  // namespace

bool ReduceBkgYWithPeaks() {
  try {
    // Inside a profile fit the fit's progress, its "Cancel" panel and a pending cancel
    // stay as they are.
    if (!FitRunningFlag) {
      Plat().SetStatusText(StatusPanel::Status, "Calculating background... Please wait ...");
      Plat().SetProgress(true, 0, NBKGPoints);
      Plat().ShowCancelPanel(true);
      UserAbort = false;
    }
    const bool amorphous = IncludeAmorphousFlag && FittedPeakHooks.AmorphousPeaksAt;
    const bool manual = IncludeManualPeaksFlag && FittedPeakHooks.ManualPeaksAt;
    const std::string& shape = PeakShapeDescription;
    const bool lorentz = shape == "Lorentzian" || shape == "Pseudo-Voigt";
    const bool gauss = shape == "Gaussian" || shape == "Pseudo-Voigt";
    const std::vector<FittedLine> lines = lorentz || gauss ? FittedMarkerLines() : std::vector<FittedLine>();
    for (long j = 1; j <= NBKGPoints; ++j) {
      const double x = BKGPointsX(j);
      double y = BKGPointsY(j);
      if (amorphous) y -= FittedPeakHooks.AmorphousPeaksAt(x);
      if (manual) y -= FittedPeakHooks.ManualPeaksAt(x);
      if (lorentz || gauss) y -= MarkerLinesAt(lines, x, lorentz, gauss);
      BKGPointsY(j) = y;
    }
    return true;
  } catch (const std::exception& e) {
    ShowError("ReduceBkgYWithPeaks", e);
    return false;
  }
}

bool RecalculateBKGusingPeaks() {
  try {
    ErrorOccurred = false;
    ChartActive = true;
    BKGPointsLeftOutOfRefit = 0;
    if (FittedPeakHooks.InitIncludeFlagsForManualAndAmorphous) FittedPeakHooks.InitIncludeFlagsForManualAndAmorphous();
    const bool poly = BKGShape == "Polinomial", spline = BKGShape == "Spline";
    const bool normal = BKGShape == "Normal" || BKGShape == "log-Normal";
    if (!poly && !spline && !normal) {
      MsgBox("Unexpected BKGShape : " + BKGShape);
      ErrorOccurred = true;
    } else {
      // Every refit starts from the measured values: reductions never accumulate.
      FillBKGYfromDistribution();
      if (!ErrorOccurred && !ReduceBkgYWithPeaks()) ErrorOccurred = true;
      if (!ErrorOccurred) {
        if (poly) {
          FillxyFromBKGYforPoly();
          if (!ErrorOccurred) FitPoliBKGToxy();
        } else if (normal) {
          FitNormLogNormWithoutNonPositive();
        } else {
          FitBKGSplineToBKGY();
        }
      }
    }
    if (ErrorOccurred && !FitRunningFlag) {
      Plat().SetStatusText(StatusPanel::Status, "Status");
      Plat().SetProgress(false, 0, 0);
      Plat().ShowCancelPanel(false);
    }
    return !ErrorOccurred;
  } catch (const std::exception& e) {
    ShowError("mnuQuantifyRecalculateBKGusingPeaks_Click", e);
    ErrorOccurred = true;
    return false;
  }
}

}  // namespace qv
