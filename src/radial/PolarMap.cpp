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

// ------------------------------------------------------------------ angles down a column
//
// The index of an angle theta (degrees) is the number of boundaries B_j = (j + 0.5) / steps
// below it, the full count (a whole turn) standing for index 0. Inside one quadrant
// theta grows with the slope ay / ax, so theta > B_j exactly when ay > ax tan(B_j) for
// ax > 0 and ay < ax tan(B_j) for ax < 0. Down a column (ay falling by one a row) the count
// therefore only falls (ax > 0) or only rises (ax < 0), and follows from comparing ay with
// the products of the column's ax and the boundary slopes. A pixel within kNear of a
// boundary's product takes the index from the angle itself, so every index is the one
// PolarAngleIndex gives.

namespace {

// Far enough from a boundary that the comparison is decided: the rounding of ax tan(B_j)
// is below 1e-8 for any offset a pattern can have, and a distance of kNear in ay keeps the
// angle more than 1e-9 index steps off the boundary.
constexpr double kNear = 1e-2;
// Stands for the slopes beyond the quadrant's first and last boundary (finite, so that no
// product overflows or yields a NaN).
constexpr double kBeyond = 1e300;

}  // namespace

PolarAngleWalk::PolarAngleWalk(double stepsPerDegree) : steps_(stepsPerDegree) {
  std::vector<double> b;
  for (int j = 0;; ++j) {
    const double degrees = (j + 0.5) / steps_;
    if (!(degrees < 360)) break;
    b.push_back(degrees);
  }
  turn_ = static_cast<int32_t>(b.size());
  for (int q = 0; q < 4; ++q) {
    Quadrant& quad = quadrants_[q];
    const double q0 = 90.0 * q, q1 = q0 + 90;
    int32_t first = 0;
    while (first < turn_ && !(b[static_cast<size_t>(first)] > q0)) ++first;
    int32_t last = first - 1;
    while (last + 1 < turn_ && b[static_cast<size_t>(last + 1)] < q1) ++last;
    quad.first = first;
    // slope[c - first + 1] is the slope of boundary c; one stand-in either side.
    quad.slope.assign(static_cast<size_t>(last - first + 3), 0.0);
    quad.slope.front() = -kBeyond;
    quad.slope.back() = kBeyond;
    for (int32_t j = first; j <= last; ++j)
      quad.slope[static_cast<size_t>(j - first + 1)] = std::tan(b[static_cast<size_t>(j)] * kPi / 180);
  }
}

void PolarAngleWalk::Column(int ax, int ayFirst, long count, int32_t* out) const {
  long i = 0;
  while (i < count) {
    const int ay = ayFirst - static_cast<int>(i);
    if (ax == 0 || ay == 0) {
      out[i] = ax == 0 && ay == 0 ? -1 : AngleIndex(ax, ay, steps_);
      ++i;
      continue;
    }
    // The run of rows on this side of the centre row.
    const long run = ay > 0 ? std::min<long>(count - i, ay) : count - i;
    const int q = ax > 0 ? (ay > 0 ? 0 : 3) : (ay > 0 ? 1 : 2);
    const Quadrant& quad = quadrants_[q];
    const double* slope = quad.slope.data() + 1 - quad.first;  // slope[c] for boundary c
    const double x = ax;
    double y = ay;
    // The count at the first row; index 0 in the last quadrant is the full turn.
    const int32_t first = AngleIndex(ax, ay, steps_);
    int32_t c = (q == 3 && first == 0) ? turn_ : first;
    for (long k = 0; k < run; ++k, y -= 1) {
      double below, above;  // distances in ay to the boundaries either side of the count
      if (ax > 0) {
        while (y < x * slope[c - 1]) --c;
        below = y - x * slope[c - 1];
        above = x * slope[c] - y;
      } else {
        while (y < x * slope[c]) ++c;
        below = y - x * slope[c];
        above = x * slope[c - 1] - y;
      }
      if (below < kNear || above < kNear) {
        const int32_t exact = AngleIndex(ax, static_cast<int>(y), steps_);
        c = (q == 3 && exact == 0) ? turn_ : exact;
      }
      out[i + k] = c == turn_ ? 0 : c;
    }
    i += run;
  }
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
  int32_t rings[kTile], angles[kTile];
  const PolarAngleWalk walk(steps);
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
        walk.Column(ax, PolarCentreY - static_cast<int>(r0 + 1), r1 - r0, angles);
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
          const int32_t angle = angles[r - r0];
          if (angle < 0) continue;  // the centre pixel has no angle
          const long cell = static_cast<long>(angle) * stride + ring - 1;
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
