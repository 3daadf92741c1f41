#include "radial/PolarMap.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "radial/RadialHooks.h"
#include "radial/RadialIntegration.h"
#include "state/PictureState.h"
#include "state/PolarState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;  // the program's value of pi for angles

// The polar angle in radians as the program's angle helper gives it: 0 to 2 pi.
double ExactAngle(double dx, double dy) {
  double angle;
  if (dx != 0) angle = std::atan(dy / dx);
  else angle = dy > 0 ? 1.570796326794895 : -1.570796326794895;
  if (dx < 0) angle += kPi;
  else if (dy < 0) angle += 6.28318530717958;
  return angle;
}

// atan(t) within 1e-10: reduced to |t| <= tan(pi/8), then its odd series to t^21.
double FastAtan(double t) {
  const double sign = t < 0 ? -1.0 : 1.0;
  t = std::fabs(t);
  const bool inverted = t > 1;
  if (inverted) t = 1 / t;
  double base = 0;
  if (t > 0.41421356237309503) {
    t = (t - 1) / (t + 1);
    base = 0.78539816339744831;
  }
  // t (1 - t^2/3 + t^4/5 - ... + t^20/21), by Horner's rule in t^2.
  const double t2 = t * t;
  static constexpr double c[11] = {1.0,       -1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9, -1.0 / 11,
                                   1.0 / 13,  -1.0 / 15, 1.0 / 17, -1.0 / 19, 1.0 / 21};
  double p = c[10];
  for (int j = 9; j >= 0; --j) p = c[j] + t2 * p;
  double r = base + t * p;
  if (inverted) r = 1.5707963267948966 - r;
  return sign * r;
}

double FastAngle(double dx, double dy) {
  double angle;
  if (dx != 0) angle = FastAtan(dy / dx);
  else angle = dy > 0 ? 1.570796326794895 : -1.570796326794895;
  if (dx < 0) angle += kPi;
  else if (dy < 0) angle += 6.28318530717958;
  return angle;
}

int32_t IndexOf(double angle, double steps) {
  const double a = std::nearbyint(angle * 180 / kPi * steps);
  return a >= 360 * steps ? 0 : static_cast<int32_t>(a);
}

}  // namespace

int32_t PolarAngleIndex(int dx, int dy, double steps) {
  const double v = FastAngle(dx, dy) * 180 / kPi * steps;
  // Within reach of a rounding boundary the series may fall on the wrong side: decide with
  // the exact angle there.
  if (std::fabs(v - std::floor(v) - 0.5) < 1e-6) return IndexOf(ExactAngle(dx, dy), steps);
  const double a = std::nearbyint(v);
  return a >= 360 * steps ? 0 : static_cast<int32_t>(a);
}

void InitPolar(int16_t n) {
  try {
    const PictureInfo& p = CurrentPictureInfo;
    PolarPictureWidth = p.Size[0];
    PolarPictureHeight = p.Size[1];
    PolarCentreX = CInt(p.IntegrationCentreX);
    PolarCentreY = CInt(p.IntegrationCentreY);
    PolarNR = n;
    if (n >= 1000) {
      PolarAngleStep = 0.1f;
      PolarLastAngle = 3599;
    } else {
      PolarAngleStep = 1;
      PolarLastAngle = 359;
    }
    PolarExistFlag = false;
    NumberOfSectors = 0;
    SectorStartAngle = SectorEndAngle = 0;
    SectorToShow = 0;
    SectorDistr.ReDim(1, 0, 1, 0);
    SectorNPoints.ReDim(1, 0, 1, 0);
    SectorTotalPoints.Erase();
    PolarMap.ReDim(1, n, 0, PolarLastAngle);
    PolarNPoints.ReDim(1, n, 0, PolarLastAngle);
  } catch (const std::exception& e) {
    ShowError("InitPolar", ": ", e, false);
  }
}

bool ReMapToPolar(LongOperation* op) {
  const long n = Rdim;
  if (n < 1 || PolarNR != n) Raise(ErrSubscript);
  const VbArray2<float>& pixels = CorrectedPixels;
  const long rows = std::min<long>(PolarPictureHeight, static_cast<long>(pixels.Rows()));
  const long cols = std::min<long>(PolarPictureWidth, static_cast<long>(pixels.Cols()));
  if (pixels.LBound(1) != 1 || pixels.LBound(2) != 1) Raise(ErrSubscript);
  const double steps = 1.0 / static_cast<double>(PolarAngleStep);
  const EllipseMetric m = IntegrationMetric();
  std::vector<double> sinDy(static_cast<size_t>(rows)), cosDy(static_cast<size_t>(rows));
  for (long r = 0; r < rows; ++r) {
    const double dy = static_cast<double>(r + 1) - m.CentreY;
    sinDy[static_cast<size_t>(r)] = m.SinAlpha * dy;
    cosDy[static_cast<size_t>(r)] = m.CosAlpha * dy;
  }
  double* sums = PolarMap.Data();
  int16_t* counts = PolarNPoints.Data();
  const long stride = n;  // cell (r, a) at a * n + r - 1
  const float* data = pixels.Data();
  const long pitch = static_cast<long>(pixels.Rows());
  if (op) op->SetMaximum(cols);
  for (long c = 0; c < cols; ++c) {
    const double dx = static_cast<double>(c + 1) - m.CentreX;
    const double cdx = m.CosAlpha * dx;
    const double msdx = -m.SinAlpha * dx;
    const int ax = static_cast<int>(c + 1) - PolarCentreX;
    const float* column = data + c * pitch;
    for (long r = 0; r < rows; ++r) {
      const float v = column[r];
      if (!(v > 0)) continue;  // masked (0) and negative pixels never count
      const double u = cdx + sinDy[static_cast<size_t>(r)];
      const double w = msdx + cosDy[static_cast<size_t>(r)];
      const long ring = static_cast<long>(std::sqrt(u * u * m.Q + w * w / m.Q) + 0.5);
      if (ring < 1 || ring > n) continue;
      const int ay = PolarCentreY - static_cast<int>(r + 1);
      if (ax == 0 && ay == 0) continue;
      const long cell = static_cast<long>(PolarAngleIndex(ax, ay, steps)) * stride + ring - 1;
      sums[cell] += v;
      ++counts[cell];
    }
    if (op && op->Step(c + 1)) return false;
  }
  const size_t cells = PolarMap.Rows() * PolarMap.Cols();
  for (size_t i = 0; i < cells; ++i) sums[i] = counts[i] == 0 ? 0.0 : sums[i] / counts[i];
  PolarExistFlag = true;
  return true;
}

void mnuProcessReMapToPolar_Click() {
  try {
    if (!GrossFromCorrectedExistFlag) {
      MsgBox("Re-Mapping is done from GrossFromCorrected. It does NOT exist\r\nCalculate it first!");
      return;
    }
    UserAbort = false;
    InitPolar(Rdim);
    bool complete = false;
    CallRadialHook(RadialHooks.BusyPointer, true);
    {
      LongOperation op("Converting to Polar coordinates", PolarPictureWidth);
      complete = ReMapToPolar(&op);
    }
    CallRadialHook(RadialHooks.BusyPointer, false);
    if (!complete) Plat().SetStatusText(StatusPanel::Status, "Operation aborted by User");
  } catch (const std::exception& e) {
    CallRadialHook(RadialHooks.BusyPointer, false);
    ShowError("mnuProcessReMapToPolar_Click", ": ", e);
  }
}

}  // namespace qv
