#include "common/PatternGeometry.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/Messages.h"
#include "platform/Platform.h"

namespace qv {

double Q1pernmfromRpixel(double C, float resolution, double R, double lambda) {
  try {
    const double r = Div(R * 25.4, resolution);
    return Div(2 * r, Sqr(r * lambda * r * lambda + 4 * C * C)) * 62.8318530717958;
  } catch (const std::exception& e) {
    ShowError("Q1pernmfromRpixel", e);
    return 0.0;
  }
}

double RpixelfromQ1pernm(double Q, double C, float resolution, double lambda) {
  try {
    const double s = Q / 62.8318530717958;
    const double r = Div(2 * s * C, Sqr(4 - s * lambda * s * lambda));
    return resolution * r / 25.4;
  } catch (const std::exception& e) {
    ShowError("RpixelfromQ1pernm", e);
    return 0.0;
  }
}

double LinePlaceFromQ1pernm(double Q, double C, float resolution, double lambda) {
  const double s = Q / 62.8318530717958 * lambda;
  if (!(s * s < 4)) return kLineBeyondReach;
  // Just under the reach, or with a camera constant of its largest, a radius beyond every
  // channel: placed as beyond reach, so that the place written is one a project can hold.
  const double r = RpixelfromQ1pernm(Q, C, resolution, lambda);
  if (!(std::abs(r) < kLineBeyondReach)) return kLineBeyondReach;
  return r;
}

double AngleInRad(double dx, double dy) {
  try {
    if (dx == 0 && dy == 0) {
      MsgBox("Invalid input values in \r\nDeltaX=0     and     DeltaY=0");
      return 0.0;
    }
    double angle;
    if (dx != 0) angle = std::atan(Div(dy, dx));
    else angle = dy > 0 ? 1.570796326794895 : -1.570796326794895;
    if (dx < 0) angle += 3.14159265358979;
    else if (dy < 0) angle += 6.28318530717958;
    return angle;
  } catch (const std::exception& e) {
    ShowError("AngleInRad", ". Err# = ", e);
    return 0.0;
  }
}

}  // namespace qv
