#include "radial/PolarMap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/HelperThreads.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "radial/RadialHooks.h"
#include "radial/RadialIntegration.h"
#include "state/DistributionState.h"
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

namespace {
// Everything of the polar grid and its sectors, moved out of the shared state and back.
struct PolarGridKept {
  int16_t width = PolarPictureWidth, height = PolarPictureHeight, centreX = PolarCentreX, centreY = PolarCentreY,
          nr = PolarNR, lastAngle = PolarLastAngle;
  float angleStep = PolarAngleStep;
  VbArray2<double> map = std::move(PolarMap);
  VbArray2<int16_t> points = std::move(PolarNPoints);
  bool exists = PolarExistFlag;
  int16_t sectors = NumberOfSectors, sectorToShow = SectorToShow;
  float sectorWidth = SectorWidth, sectorStart = SectorStartAngle, sectorEnd = SectorEndAngle;
  VbArray2<double> sectorDistr = std::move(SectorDistr);
  VbArray2<int32_t> sectorPoints = std::move(SectorNPoints);
  VbArray<int32_t> sectorTotals = std::move(SectorTotalPoints);

  void PutBack() {
    PolarPictureWidth = width;
    PolarPictureHeight = height;
    PolarCentreX = centreX;
    PolarCentreY = centreY;
    PolarNR = nr;
    PolarLastAngle = lastAngle;
    PolarAngleStep = angleStep;
    PolarMap = std::move(map);
    PolarNPoints = std::move(points);
    PolarExistFlag = exists;
    NumberOfSectors = sectors;
    SectorToShow = sectorToShow;
    SectorWidth = sectorWidth;
    SectorStartAngle = sectorStart;
    SectorEndAngle = sectorEnd;
    SectorDistr = std::move(sectorDistr);
    SectorNPoints = std::move(sectorPoints);
    SectorTotalPoints = std::move(sectorTotals);
  }
};
}  // namespace

void ForgetPolar() {
  PolarExistFlag = false;
  NumberOfSectors = 0;
  SectorStartAngle = SectorEndAngle = 0;
  SectorToShow = 0;
}

namespace {

// The grid is filled wedge by wedge: a wedge is a run of angle columns whose cells (sums and
// counts) fit in a core's cache, and every pixel whose angle falls in it is added there; the
// means of the wedge follow while its cells are still in the cache. The wedges own disjoint
// cells, so they run side by side on the machine's cores, and each cell sums its pixels in
// the same order (column by column, down each column) whatever the thread count.
constexpr size_t kWedgeBytes = 768 * 1024;

// An arc from lo to hi degrees (hi - lo below 90, lo above -90) and the slopes of its rays.
struct Arc {
  double lo, hi, tanLo, tanHi;
  Arc(double from, double to) : lo(from), hi(to), tanLo(std::tan(from * kPi / 180)), tanHi(std::tan(to * kPi / 180)) {}
};

// The pixels of the column at offset ax that may lie in the arc: the offsets ay between its
// rays, a row more either side, as 0-based rows [first, last] of the pattern (first > last:
// none).
void RowsOfArc(const Arc& arc, int ax, long rows, int centreRow, long& first, long& last) {
  double lo = arc.lo, hi = arc.hi;
  double ayLow = 0, ayHigh = -1;  // no pixel
  if (ax > 0) {
    // The column sees the angles between -90 and 90 degrees (the slopes repeat every 180).
    if (hi > 270) {
      lo -= 360;
      hi -= 360;
    }
    if (lo < 90 && hi > -90) {
      ayLow = lo <= -90 ? -HUGE_VAL : ax * arc.tanLo;
      ayHigh = hi >= 90 ? HUGE_VAL : ax * arc.tanHi;
    }
  } else if (ax < 0) {
    // Between 90 and 270 degrees, ay falling as the angle grows.
    if (lo < 270 && hi > 90) {
      ayLow = hi >= 270 ? -HUGE_VAL : ax * arc.tanHi;
      ayHigh = lo <= 90 ? HUGE_VAL : ax * arc.tanLo;
    }
  } else if (lo <= 90 && hi >= 90) {
    ayLow = 1;
    ayHigh = HUGE_VAL;
  } else if (lo <= 270 && hi >= 270) {
    ayLow = -HUGE_VAL;
    ayHigh = -1;
  }
  first = 0;
  last = -1;
  if (!(ayLow <= ayHigh)) return;
  // Row r (0-based) lies at ay = centreRow - 1 - r.
  const double top = static_cast<double>(centreRow) - 1;
  const double rFirst = std::max(0.0, top - std::floor(ayHigh) - 1);
  const double rLast = std::min(static_cast<double>(rows - 1), top - std::ceil(ayLow) + 1);
  if (rFirst > rLast) return;
  first = static_cast<long>(rFirst);
  last = static_cast<long>(rLast);
}

// The columns of the grid and what the threads share while they fill it.
struct PolarFill {
  const float* pixels;
  long rows, cols, pitch, n;
  EllipseMetric m;
  const double* sinDy;
  const double* cosDy;
  const PolarAngleWalk* walk;
  double steps;
  int32_t angles;      // angle columns of the grid
  int32_t wedgeWidth;  // angle columns of a wedge
  double* sums;
  int16_t* counts;
};

struct WedgeScratch {
  std::vector<int32_t> rings, angles;
};

void FillWedge(const PolarFill& f, int32_t wedge, WedgeScratch& s) {
  const int32_t k0 = wedge * f.wedgeWidth, k1 = std::min(f.angles, k0 + f.wedgeWidth);
  // The wedge's angles with a margin: its first index begins half a step below k0, its last
  // ends half a step above k1 - 1 (index 0 reaching a little below 0 degrees).
  const Arc arc((k0 - 0.6) / f.steps, (k1 - 0.4) / f.steps);
  const long n = f.n;
  // The wedge's cells are brought into the cache in one sweep, which the memory streams
  // far faster than the walk would fetch them one by one.
  double* sums = f.sums + static_cast<size_t>(k0) * n;
  int16_t* counts = f.counts + static_cast<size_t>(k0) * n;
  const size_t cells = static_cast<size_t>(k1 - k0) * n;
  for (size_t i = 0; i < cells; i += 8) __builtin_prefetch(sums + i, 1);
  for (size_t i = 0; i < cells; i += 32) __builtin_prefetch(counts + i, 1);
  // The rows of the next column are found ahead, and its pixels asked for from memory
  // while this column is done: a wedge reads a short run of each column.
  long next0 = 0, next1 = -1;
  if (f.cols > 0) RowsOfArc(arc, 1 - PolarCentreX, f.rows, PolarCentreY, next0, next1);
  for (long c = 0; c < f.cols; ++c) {
    const int ax = static_cast<int>(c + 1) - PolarCentreX;
    const long r0 = next0, r1 = next1;
    if (c + 1 < f.cols) {
      RowsOfArc(arc, ax + 1, f.rows, PolarCentreY, next0, next1);
      const char* ahead = reinterpret_cast<const char*>(f.pixels + (c + 1) * f.pitch);
      for (long r = next0; r <= next1; r += 16) __builtin_prefetch(ahead + r * sizeof(float));
      if (next0 <= next1) __builtin_prefetch(ahead + next1 * sizeof(float));
    }
    if (r0 > r1) continue;
    const long count = r1 - r0 + 1;
    int32_t* rings = s.rings.data();
    int32_t* angles = s.angles.data();
    const double x = static_cast<double>(c + 1);
    // The rings as the integration finds them: 0.5 < R < n + 0.5.
    ColumnSegmentChannels(f.m, f.sinDy + r0, f.cosDy + r0, x, count, n + 0.5, rings);
    f.walk->Column(ax, PolarCentreY - static_cast<int>(r0 + 1), count, angles);
    const double dx = x - f.m.CentreX;
    const float* column = f.pixels + c * f.pitch + r0;
    for (long i = 0; i < count; ++i) {
      const int32_t angle = angles[i];
      if (angle < k0 || angle >= k1) continue;  // outside the wedge, or the centre pixel (-1)
      const float v = column[i];
      if (!(v > 0)) continue;  // masked (0) and negative pixels never count
      long ring = rings[i];
      if (ring == 0 && std::fabs(dx) < 2 && std::fabs(static_cast<double>(r0 + i + 1) - f.m.CentreY) < 2) {
        // Next to the centre a radius of exactly 0.5 still belongs to ring 1.
        const double u = f.m.CosAlpha * dx + f.sinDy[r0 + i];
        const double w = -f.m.SinAlpha * dx + f.cosDy[r0 + i];
        ring = static_cast<long>(std::sqrt(u * u * f.m.Q + w * w / f.m.Q) + 0.5);
      }
      if (ring < 1 || ring > n) continue;
      const long cell = static_cast<long>(angle) * n + ring - 1;
      f.sums[cell] += v;
      ++f.counts[cell];
    }
  }
  for (size_t i = 0; i < cells; ++i) sums[i] = counts[i] == 0 ? 0.0 : sums[i] / counts[i];
}

int PolarThreadsFor(int wanted) {
  if (wanted > 0) return wanted;
  const unsigned hw = std::thread::hardware_concurrency();
  return hw > 0 ? static_cast<int>(hw) : 1;
}

}  // namespace

bool ReMapToPolar(LongOperation* op, int threads) {
  const long n = Rdim;
  if (n < 1 || PolarNR != n) Raise(ErrSubscript);
  const VbArray2<float>& pixels = CorrectedPixels;
  const long rows = std::min<long>(PolarPictureHeight, static_cast<long>(pixels.Rows()));
  const long cols = std::min<long>(PolarPictureWidth, static_cast<long>(pixels.Cols()));
  if (pixels.LBound(1) != 1 || pixels.LBound(2) != 1) Raise(ErrSubscript);
  const long angles = PolarLastAngle + 1;
  if (PolarMap.Rows() != static_cast<size_t>(n) || PolarMap.Cols() != static_cast<size_t>(angles) ||
      PolarNPoints.Rows() != PolarMap.Rows() || PolarNPoints.Cols() != PolarMap.Cols())
    Raise(ErrSubscript);
  const double steps = 1.0 / static_cast<double>(PolarAngleStep);
  const EllipseMetric m = IntegrationMetric();
  std::vector<double> sinDy(static_cast<size_t>(std::max(rows, 0L))), cosDy(sinDy.size());
  for (long r = 0; r < rows; ++r) {
    const double dy = static_cast<double>(r + 1) - m.CentreY;
    sinDy[static_cast<size_t>(r)] = m.SinAlpha * dy;
    cosDy[static_cast<size_t>(r)] = m.CosAlpha * dy;
  }
  const PolarAngleWalk walk(steps);
  PolarFill f{};
  f.pixels = pixels.Data();
  f.rows = std::max(rows, 0L);
  f.cols = std::max(cols, 0L);
  f.pitch = static_cast<long>(pixels.Rows());
  f.n = n;
  f.m = m;
  f.sinDy = sinDy.data();
  f.cosDy = cosDy.data();
  f.walk = &walk;
  f.steps = steps;
  f.angles = static_cast<int32_t>(angles);
  const size_t cellBytes = static_cast<size_t>(n) * (sizeof(double) + sizeof(int16_t));
  // A wedge spans less than a quarter turn (its rows in a column are then found from two rays).
  f.wedgeWidth = static_cast<int32_t>(std::clamp<size_t>(kWedgeBytes / cellBytes, 1, static_cast<size_t>(angles / 4 - 1)));
  f.sums = PolarMap.Data();
  f.counts = PolarNPoints.Data();
  const int32_t wedges = (f.angles + f.wedgeWidth - 1) / f.wedgeWidth;

  const int used = std::max(1, std::min(PolarThreadsFor(threads), static_cast<int>(wedges)));
  std::vector<WedgeScratch> scratch(static_cast<size_t>(used));
  for (WedgeScratch& s : scratch) {
    s.rings.resize(static_cast<size_t>(f.rows) + 1);
    s.angles.resize(static_cast<size_t>(f.rows) + 1);
  }
  std::atomic<int32_t> next{0}, done{0};
  std::atomic<bool> stop{false};
  auto take = [&](WedgeScratch& s) {
    const int32_t wedge = next.fetch_add(1, std::memory_order_relaxed);
    if (wedge >= wedges || stop.load(std::memory_order_relaxed)) return false;
    FillWedge(f, wedge, s);
    done.fetch_add(1, std::memory_order_relaxed);
    return true;
  };
  // Fewer helpers than asked: the calling thread and those started fill the wedges.
  HelperThreads helpers(used - 1, [&](int t) {
    while (take(scratch[static_cast<size_t>(t)])) {
    }
  });
  if (op) op->SetMaximum(wedges);
  while (take(scratch[0]))
    if (op && op->Step(done.load(std::memory_order_relaxed))) stop = true;
  helpers.Join();
  if (!stop && op && op->Step(wedges)) stop = true;
  if (stop) return false;
  PolarExistFlag = true;
  return true;
}

void mnuProcessReMapToPolar_Click() {
  try {
    if (!GrossFromCorrectedExistFlag) {
      // The entry it names is greyed out until a corrected pattern exists: then it says how
      // one is made.
      MsgBox(std::string("Re-Mapping is done from the Gross Distribution from Corrected Pattern. It does NOT exist\r\n") +
             (CurrentPictureInfo.CorrectedPatternFlag
                  ? "Calculate it first: menu 'Process' 'Calculate Gross Distribution from Corrected Pattern'!"
                  : std::string("It is calculated from the corrected pattern, which does not exist either, so menu "
                                "'Process' 'Calculate Gross Distribution from Corrected Pattern' is greyed out. Make "
                                "the corrected pattern first: menu 'Process' 'Correct Pattern for BKG and Save it in "
                                "Corrected Pattern' of this window") +
                        (BKGExists ? "" : " (greyed out too until a background is calculated: menu 'Process' "
                                          "'Calculate Background')") +
                        ", or a mask applied or a filter from the menu 'Process' of the pattern window; then "
                        "calculate that distribution."));
      return;
    }
    UserAbort = false;
    // The grid in hand (and its sectors) is moved aside: the pass fills a new one, which
    // replaces it only when complete. A cancel or a failure puts the old one back whole.
    PolarGridKept kept;
    InitPolar(Rdim);
    bool complete = false;
    CallRadialHook(RadialHooks.BusyPointer, true);
    try {
      LongOperation op("Converting to Polar coordinates", PolarPictureWidth);
      complete = ReMapToPolar(&op);
    } catch (...) {
      kept.PutBack();
      throw;
    }
    CallRadialHook(RadialHooks.BusyPointer, false);
    if (!complete) {
      kept.PutBack();
      Plat().SetStatusText(StatusPanel::Status, "Operation aborted by User - the polar grid is as it was");
    }
  } catch (const std::exception& e) {
    CallRadialHook(RadialHooks.BusyPointer, false);
    ShowError("mnuProcessReMapToPolar_Click", ": ", e);
  }
}

}  // namespace qv
