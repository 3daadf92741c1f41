// What the background refit under the fitted peaks asks of the profile fit for the peaks
// that are not marker lines (the marker lines' fit data are in the markers themselves);
// filled by the fit, each skipped while unset.
#pragma once
#include <functional>

namespace qv {

struct FittedPeakHooksT {
  // Marks the manual and amorphous peaks that lie in the fitting interval.
  std::function<void()> InitIncludeFlagsForManualAndAmorphous;
  // The summed fitted profiles at channel x of the included amorphous peaks, and of the
  // included manual peaks.
  std::function<double(double x)> AmorphousPeaksAt, ManualPeaksAt;
};
inline FittedPeakHooksT FittedPeakHooks;

}  // namespace qv
