#include "chart/ScatteringAxes.h"

#include <cmath>

#include "common/PatternGeometry.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {

bool CalcScatteringAxes() {
  if (RautoMax < 1) RautoMax = Rdim;
  const long n = RautoMax < 0 ? 0 : RautoMax;
  QAxis.ReDim(0, n);
  TwoThetaAxis.ReDim(0, n);

  auto& p = CurrentPictureInfo;
  auto& x = p.ExperimentalInfo;
  const double llambda = x.Llambda;
  const float resolution = p.ScannerResolution;
  // Axes of zeros are never taken as a calibration.
  if (!(llambda > 0) || !(resolution > 0)) {
    QAxisValidFlag = false;
    R_to_QConst = 0;  // nor is an earlier constant
    return false;
  }

  R_to_QConst = 1595.9290680236131 / (resolution * llambda);
  // A calibration by the camera constant alone has no camera length of its own: the angle
  // takes the length that the constant and the wavelength give, and stays 0 while the
  // wavelength is unknown too. The Q axis needs neither.
  double length = x.CameraLength;
  if (!(length > 0)) length = TwoThetaAxisKnown() ? llambda / x.LambdaA : 0.0;
  const float f = length > 0 ? static_cast<float>(25.4 / (2 * length * resolution)) : 0.0f;
  for (long i = 0; i <= n; ++i) {
    QAxis(i) = Q1pernmfromRpixel(llambda, resolution, static_cast<double>(i), x.LambdaA);
    TwoThetaAxis(i) = static_cast<float>(2000 * std::atan(static_cast<double>(f) * static_cast<double>(i)));
  }
  QAxisValidFlag = true;
  x.QCalibrationConstant = R_to_QConst;
  return true;
}

bool TwoThetaAxisKnown() {
  const auto& x = CurrentPictureInfo.ExperimentalInfo;
  return x.CameraLength > 0 || x.LambdaA > 0;
}

}  // namespace qv
