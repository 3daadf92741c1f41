#include "phases/AmorphousPeaks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/CommonState.h"
#include "common/Fits.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "fitting/FitState.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PhasesState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;
// The narrowest Gaussian taken for three points, as a fraction of their span: narrower, the
// points beside its top lie below a 10^-21st of it.
constexpr double kWidthPerSpan = 10;

void EraseDefinition() {
  AmorphousPeakDefinitionPoints = VbArray2<double>{};
  AmorphousPeakDefinitionData = VbArray2<double>{};
}

// An unusable peak: no amorphous peak is left, and the fit leaves them out.
void DropAllAmorphousPeaks() {
  ErrorOccurred = true;
  NAmorphousPeaks = 0;
  EraseDefinition();
  IncludeAmorphousFlag = false;
  VaryAmorphousFlag = false;
}

}  // namespace

void BeginAmorphousDefinition() {
  AmorphousModelQuantifiedFlag = true;
  AmorphousPointCount = 0;
  NAmorphousPeaks = 1;
  AmorphousPeakDefinitionPoints.ReDim(1, 3, 1, 1);
  AmorphousPeakDefinitionData.ReDim(1, 3, 1, 1);
}

void NextAmorphousPeak() {
  if (NAmorphousPeaks <= 0) return;
  NAmorphousPeaks = static_cast<int16_t>(NAmorphousPeaks + 1);
  AmorphousPeakDefinitionPoints.ReDimPreserve(NAmorphousPeaks);
  AmorphousPeakDefinitionData.ReDimPreserve(NAmorphousPeaks);
  AmorphousPointCount = 0;
}

bool FinishAmorphousDefinition() {
  // The width limits are numbers of channels spanning a range of the scattering vector:
  // nothing is written without a calibration.
  if (!(R_to_QConst > 0)) {
    MsgBox("The camera constant is not calibrated, so the widths of amorphous peaks cannot be limited.\r\n"
           "Calibrate the distribution first (menu Marker / Calibration), then press OK again.");
    return false;
  }
  AmorphousModelQuantifiedFlag = false;
  const long n = std::max<long>(NAmorphousPeaks, 1);
  for (VbArray<double>* a : {&AmorphousPeakPositions, &AmorphousPeakWidths, &AmorphousPeakAreas,
                             &AmorphousPositionLowerLimits, &AmorphousWidthLowerLimits, &AmorphousAreaLowerLimits,
                             &AmorphousPositionUpperLimits, &AmorphousWidthUpperLimits, &AmorphousAreaUpperLimits})
    a->ReDim(1, n);
  AmorphousPeakIncludeFlags.ReDim(1, n);
  DetermineAmorphousParameters();
  SetAmorphousLimits();
  return true;
}

void CancelAmorphousDefinition() {
  AmorphousModelQuantifiedFlag = false;
  NAmorphousPeaks = 0;
  EraseDefinition();
  IncludeAmorphousFlag = false;
  VaryAmorphousFlag = false;
}

void DetermineAmorphousParameters() {
  int16_t i = 0;
  try {
    VbArray<double> x(1, 3), y(1, 3), p(0, 2);
    for (i = 1; i <= NAmorphousPeaks; ++i) {
      // Three points, each above the background: a peak without them has no Gaussian.
      for (int16_t k = 1; k <= 3; ++k) {
        const double h = AmorphousPeakDefinitionData(k, i);
        if (!(h > 0)) {
          MsgBox("invalid result of fit in DetermineAmorphousParameters : peak=" + NumText(int(i)) + "  point " +
                 NumText(int(k)) + " height =" + NumText(h) +
                 "\r\nEvery amorphous peak needs three points above the background.");
          DropAllAmorphousPeaks();
          return;
        }
        x(k) = AmorphousPeakDefinitionPoints(k, i);
        y(k) = std::log(h);
      }
      // Three channels: a parabola through two has no curvature to take.
      for (int16_t k = 1; k <= 2; ++k)
        for (int16_t l = static_cast<int16_t>(k + 1); l <= 3; ++l)
          if (x(k) == x(l)) {
            MsgBox("invalid result of fit in DetermineAmorphousParameters : peak=" + NumText(int(i)) + "  points " +
                   NumText(int(k)) + " and " + NumText(int(l)) + " lie at channel " + NumText(x(k)) +
                   "\r\nEvery amorphous peak needs three points at three different channels.");
            DropAllAmorphousPeaks();
            return;
          }
      // The parabola is fitted about the middle of the points: fitted on the channels
      // themselves, the powers of channels in the hundreds or thousands leave the curvature
      // of level points to rounding, and bend that of a broad peak picked near its top.
      const double first = std::min({x(1), x(2), x(3)}), last = std::max({x(1), x(2), x(3)});
      const double middle = (first + last) / 2, span = last - first;
      VbArray<double> centred(1, 3);
      for (int16_t k = 1; k <= 3; ++k) centred(k) = x(k) - middle;
      ErrorOccurred = false;
      PolynomialFit(centred, y, 2, 3, p);
      if (ErrorOccurred) {
        DropAllAmorphousPeaks();
        return;
      }
      const double p0 = p(0), p1 = p(1), p2 = p(2);
      const std::string peak = "invalid result of fit in DetermineAmorphousParameters : peak=" + NumText(int(i));
      // No maximum: the logarithms of the heights bend upwards, or (three level points, three
      // on a straight line of the logarithm) not at all as far as rounding tells.
      if (!(p2 < 0)) {
        MsgBox(peak + "  p(2) =" + NumText(p2) + "\r\nThe heights of its three points (channels " + NumText(first) +
               " to " + NumText(last) +
               ") have no top between them: they are nearly level, on a straight line of the logarithm, or lie "
               "in a valley. Pick three points over the peak.");
        DropAllAmorphousPeaks();
        return;
      }
      // The Gaussian through the three points must be a peak of this distribution: no wider
      // than its channels and its top among them (three points equally high, or on a straight
      // line of the logarithm, leave a curvature that rounding alone decides, and a Gaussian
      // millions of channels wide with its top anywhere), nor so narrow that the points beside
      // its top lie at nothing of it; its height and area finite. A broad peak picked near its
      // top, or on its flank, is the Gaussian its points describe.
      const double w = std::sqrt(-2 / p2), x0 = middle - p1 / (2 * p2);
      const double channels = std::max({double(Rdim), last, 1.0});  // the channels the chart offers
      if (!(std::isfinite(w) && w > 0 && w <= channels && w * kWidthPerSpan >= span)) {
        MsgBox(peak + "  p(2) =" + NumText(p2) + "\r\nThe Gaussian through its three points (channels " +
               NumText(first) + " to " + NumText(last) + ") would be " + NumText(w) + " channels wide, " +
               (w * kWidthPerSpan >= span
                    ? "wider than the " + NumText(channels) +
                          " channels of the distribution: the points do not lie over a peak (they are nearly level, "
                          "or on a straight line of the logarithm)"
                    : std::string("far narrower than the span of its points: the points beside the top do not lie "
                                  "over the peak (they fall too steeply)")) +
               ". Pick three points over the peak.");
        DropAllAmorphousPeaks();
        return;
      }
      // Its top is a place on the distribution's channels, from the first to the last (a top
      // at either end as the parabola's rounding gives it): a top below channel 1 (a Gaussian
      // falling from the first channels) lies at no channel.
      constexpr double kTopRounding = 1e-6;
      if (!(x0 >= 1 - kTopRounding && x0 <= channels + kTopRounding)) {
        MsgBox(peak + "  p(2) =" + NumText(p2) + "\r\nThe top of the Gaussian through its three points lies at channel " +
               NumText(x0) + ", outside the channels of the distribution (1 to " + NumText(channels) +
               "). Pick three points over the peak.");
        DropAllAmorphousPeaks();
        return;
      }
      const double h = p0 - p1 * p1 / (4 * p2);
      const double area = std::sqrt(-kPi / p2) * std::exp(h);
      if (!(h >= 0 && h < 1e38 && std::isfinite(area))) {
        MsgBox(peak + "  dummy =" + NumText(h) +
               (h >= 0 ? "\r\nThe height of the Gaussian through its three points lies beyond what a number can hold."
                       : "\r\nThe top of the Gaussian through its three points would be " + NumText(std::exp(h)) +
                             " above the background: an amorphous peak is at least 1 high. Pick three points over "
                             "the peak."));
        DropAllAmorphousPeaks();
        return;
      }
      AmorphousPeakWidths(i) = w;
      AmorphousPeakPositions(i) = x0;
      AmorphousPeakAreas(i) = area;
    }
  } catch (const std::exception& e) {
    ShowError("DetermineAmorphousParameters", ": ", e, false);
    ErrorOccurred = true;
  }
}

void SetAmorphousLimits() {
  try {
    for (int i = 1; i <= NAmorphousPeaks; ++i) {
      AmorphousPositionLowerLimits(i) = 0.8 * AmorphousPeakPositions(i);
      AmorphousPositionUpperLimits(i) = 1.2 * AmorphousPeakPositions(i);
      AmorphousAreaLowerLimits(i) = 0;
      AmorphousAreaUpperLimits(i) = 1e38;
      if (!(R_to_QConst > 0)) Raise(ErrDivisionByZero);
      AmorphousWidthLowerLimits(i) = 3 / R_to_QConst;
      AmorphousWidthUpperLimits(i) = 50 / R_to_QConst;
    }
  } catch (const std::exception& e) {
    ShowError("SetAmorphousLimits", ": ", e, false);
    ErrorOccurred = true;
  }
}

}  // namespace qv
