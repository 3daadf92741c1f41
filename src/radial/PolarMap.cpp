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

// The same angle within 2e-8 from the octant of (dx, dy), without a branch to mispredict:
// t = min / max in 0..1 is moved to |t'| <= tan(pi/8) by atan t = pi/8 + atan t', with
// t' = (t - tan(pi/8)) / (1 + t tan(pi/8)) = (min - c max) / (max + c min), one division;
// then the odd series of atan t' to t'^15.
inline double FastAngle(double dx, double dy) {
  constexpr double c = 0.41421356237309503;  // tan(pi/8)
  const double ax = std::fabs(dx), ay = std::fabs(dy);
  const double lo = std::min(ax, ay), hi = std::max(ax, ay);
  const double t = (lo - c * hi) / (hi + c * lo);
  const double t2 = t * t, t4 = t2 * t2;
  // 1 - t2/3 + t4/5 - t6/7 + t8/9 - t10/11 + t12/13 - t14/15, in pairs.
  const double p01 = 1.0 - t2 / 3.0, p23 = 1.0 / 5 - t2 / 7.0, p45 = 1.0 / 9 - t2 / 11.0,
               p67 = 1.0 / 13 - t2 / 15.0;
  const double t8 = t4 * t4;
  const double p = (p01 + t4 * p23) + t8 * (p45 + t4 * p67);
  const double phi0 = 0.39269908169872414 + t * p;                  // atan(lo / hi), 0..pi/4
  const double phi = ay > ax ? 1.5707963267948966 - phi0 : phi0;   // 0..pi/2
  if (dy >= 0) return dx < 0 ? kPi - phi : phi;
  return dx < 0 ? kPi + phi : 6.28318530717958 - phi;
}

int32_t IndexOf(double angle, double steps) {
  const double a = std::nearbyint(angle * 180 / kPi * steps);
  return a >= 360 * steps ? 0 : static_cast<int32_t>(a);
}

}  // namespace

namespace {
inline int32_t AngleIndex(int dx, int dy, double steps) {
  const double v = FastAngle(dx, dy) * (180 / kPi) * steps;  // 0 <= v <= 360 steps
  // Within reach of a rounding boundary the series may fall on the wrong side: decide with
  // the exact angle there. Elsewhere no half is met, so rounding up from .5 is exact.
  const auto whole = static_cast<int32_t>(v);
  const double fraction = v - whole;
  if (std::fabs(fraction - 0.5) < 1e-4) return IndexOf(ExactAngle(dx, dy), steps);
  const int32_t a = whole + (fraction > 0.5 ? 1 : 0);
  return a >= static_cast<int32_t>(360 * steps + 0.5) ? 0 : a;
}
}  // namespace

int32_t PolarAngleIndex(int dx, int dy, double steps) { return AngleIndex(dx, dy, steps); }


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

void ForgetPolar() {
  PolarExistFlag = false;
  NumberOfSectors = 0;
  SectorStartAngle = SectorEndAngle = 0;
  SectorToShow = 0;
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
  // The walk goes in tiles of pixels: the cells of a tile lie close together in the grid,
  // which a walk down whole columns would scatter over all of it.
  constexpr long kTile = 64;
  int32_t rings[kTile];
  if (op) op->SetMaximum(cols);
  for (long c0 = 0; c0 < cols; c0 += kTile) {
    const long c1 = std::min(cols, c0 + kTile);
    for (long r0 = 0; r0 < rows; r0 += kTile) {
      const long r1 = std::min(rows, r0 + kTile);
      for (long c = c0; c < c1; ++c) {
        const double dx = static_cast<double>(c + 1) - m.CentreX;
        const double cdx = m.CosAlpha * dx;
        const double msdx = -m.SinAlpha * dx;
        const int ax = static_cast<int>(c + 1) - PolarCentreX;
        const float* column = data + c * pitch;
        // The rings of the segment as the integration finds them: 0.5 < R < n + 0.5.
        ColumnSegmentChannels(m, sinDy.data() + r0, cosDy.data() + r0, static_cast<double>(c + 1), r1 - r0,
                              n + 0.5, rings);
        for (long r = r0; r < r1; ++r) {
          const float v = column[r];
          if (!(v > 0)) continue;  // masked (0) and negative pixels never count
          long ring = rings[r - r0];
          if (ring == 0 && std::fabs(dx) < 2 && std::fabs(static_cast<double>(r + 1) - m.CentreY) < 2) {
            // Next to the centre a radius of exactly 0.5 still belongs to ring 1.
            const double u = cdx + sinDy[static_cast<size_t>(r)];
            const double w = msdx + cosDy[static_cast<size_t>(r)];
            ring = static_cast<long>(std::sqrt(u * u * m.Q + w * w / m.Q) + 0.5);
          }
          if (ring < 1 || ring > n) continue;
          const int ay = PolarCentreY - static_cast<int>(r + 1);
          if (ax == 0 && ay == 0) continue;
          const long cell = static_cast<long>(AngleIndex(ax, ay, steps)) * stride + ring - 1;
          sums[cell] += v;
          ++counts[cell];
        }
      }
    }
    if (op && op->Step(c1)) return false;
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
