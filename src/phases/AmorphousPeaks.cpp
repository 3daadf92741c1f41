#include "phases/AmorphousPeaks.h"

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

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;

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
      ErrorOccurred = false;
      PolynomialFit(x, y, 2, 3, p);
      if (ErrorOccurred) {  // three points at two channels
        DropAllAmorphousPeaks();
        return;
      }
      const double p0 = p(0), p1 = p(1), p2 = p(2);
      if (p2 >= 0) {
        MsgBox("invalid result of fit in DetermineAmorphousParameters : peak=" + NumText(int(i)) +
               "  p(2) =" + NumText(p2));
        DropAllAmorphousPeaks();
        return;
      }
      AmorphousPeakWidths(i) = std::sqrt(-2 / p2);
      AmorphousPeakPositions(i) = -p1 / (2 * p2);
      const double h = p0 - p1 * p1 / (4 * p2);
      if (h >= 0 && h < 1e38) {
        AmorphousPeakAreas(i) = std::sqrt(-kPi / p2) * std::exp(h);
      } else {
        MsgBox("invalid result of fit in DetermineAmorphousParameters : peak=" + NumText(int(i)) +
               "  dummy =" + NumText(h));
        DropAllAmorphousPeaks();
        return;
      }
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
