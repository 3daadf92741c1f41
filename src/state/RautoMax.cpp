#include "state/RautoMax.h"

#include <algorithm>
#include <cmath>

#include "common/Convert.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

void RefreshRautoMax() {
  const auto& info = CurrentPictureInfo;
  // Calibrated by either mode: a valid camera constant (given, or from length and wavelength)
  // and the resolution.
  const bool calibrated = info.ExperimentalInfo.CameraLengthValidFlag && info.ResolutionGiven;
  double r = Rdim;
  if (calibrated && LargestStoredRadiusHook) {
    const double stored = LargestStoredRadiusHook();
    if (std::isfinite(stored)) r = std::max(r, stored);
  }
  RautoMax = CInt(std::min(r, 32767.0));
  // The Q and 2ThetaB axes follow their new length (the distribution window's Calc_Q).
  if (calibrated && CalcQHook) CalcQHook();
}

void SetRdimForNewPicture(int32_t width, int32_t height) {
  Rdim = CInt(height < width ? height / 2.0 + 1 : width / 2.0 + 1);
  // The picture of a project being opened: the project, once installed, settles the rest.
  if (OpenWorkingMode) return;
  if (NextCompareMemory == 1 || CompareRdim < Rdim) CompareRdim = Rdim;
  RefreshRautoMax();
}

}  // namespace qv
