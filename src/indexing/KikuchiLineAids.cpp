#include "indexing/KikuchiLineAids.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/LongOperation.h"
#include "common/NumberText.h"
#include "common/ParallelPieces.h"
#include "common/RecordFile.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/PatternOpening.h"
#include "state/ImageFilesState.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

// One output column of the seven-pixel step: out[i] = float(sum of the seven plus pixels minus
// the seven minus pixels, in this order, in double) + 1.
void SevenStepColumn(const float* const* plus, const float* const* minus, float* __restrict out, size_t n) {
  const float* __restrict p0 = plus[0];
  const float* __restrict p1 = plus[1];
  const float* __restrict p2 = plus[2];
  const float* __restrict p3 = plus[3];
  const float* __restrict p4 = plus[4];
  const float* __restrict p5 = plus[5];
  const float* __restrict p6 = plus[6];
  const float* __restrict m0 = minus[0];
  const float* __restrict m1 = minus[1];
  const float* __restrict m2 = minus[2];
  const float* __restrict m3 = minus[3];
  const float* __restrict m4 = minus[4];
  const float* __restrict m5 = minus[5];
  const float* __restrict m6 = minus[6];
  for (size_t i = 0; i < n; ++i) {
    double s = 0;
    s += p0[i];
    s += p1[i];
    s += p2[i];
    s += p3[i];
    s += p4[i];
    s += p5[i];
    s += p6[i];
    s -= m0[i];
    s -= m1[i];
    s -= m2[i];
    s -= m3[i];
    s -= m4[i];
    s -= m5[i];
    s -= m6[i];
    out[i] = static_cast<float>(s) + 1.0f;
  }
}

// The seven-pixel step in place. Output column x reads the columns x - 6 .. x + 7 as they were,
// so the processed columns are cut into runs, each done by one thread from left to right with
// its results held back seven columns before they replace the pattern's; the columns about a
// cut that the neighbouring run replaces are copied first.
bool SevenStepInPlace(float* p, size_t rows, long r1, long c1, long y0, long y1, long x0, long x1,
                      const std::function<bool(long done, long total)>& progress) {
  const size_t n = static_cast<size_t>(y1 - y0 + 1);
  const long columns = x1 - x0 + 1;
  const int threads = ThreadsForBytes(static_cast<size_t>(columns) * n * sizeof(float));
  const long runs = std::clamp<long>(columns / 32, 1, threads > 1 ? 3L * threads : 1L);
  const auto runStart = [&](long j) { return x0 + columns * j / runs; };
  // Column x of the pattern from row y0 on.
  const auto column = [&](long x) { return p + static_cast<size_t>(x - c1) * rows + static_cast<size_t>(y0 - r1); };
  // Halo j: the columns start(j + 1) - 6 .. start(j + 1) + 6 about cut j, rows y0 - 6 .. y1 + 7.
  constexpr long kHalo = 13, kAbove = 6, kBelow = 7;
  const size_t tall = n + kAbove + kBelow;
  std::vector<float> halo(static_cast<size_t>(runs - 1) * kHalo * tall);
  const auto haloColumn = [&](long cut, long x) {
    return halo.data() + (static_cast<size_t>(cut) * kHalo + static_cast<size_t>(x - (runStart(cut + 1) - 6))) * tall +
           kAbove;
  };
  RunPieces(runs - 1, threads, [&](long cut, int) {
    for (long x = runStart(cut + 1) - 6; x <= runStart(cut + 1) + 6; ++x)
      std::copy_n(column(x) - kAbove, tall, haloColumn(cut, x) - kAbove);
  }, {});
  std::atomic<long> finished{0};
  return RunPieces(runs, threads, [&](long j, int) {
    const long a = runStart(j), b = runStart(j + 1) - 1;
    // Column x as it was, from row y0 on.
    const auto original = [&](long x) -> const float* {
      if (x < a && j > 0) return haloColumn(j - 1, x);
      if (x > b && j < runs - 1) return haloColumn(j, x);
      return column(x);
    };
    std::vector<float> held(8 * n);
    const auto slot = [&](long x) { return held.data() + static_cast<size_t>(x & 7) * n; };
    for (long x = a; x <= b; ++x) {
      // Column x - 7 is read by no result still to come.
      if (x - 7 >= a) std::copy_n(slot(x - 7), n, column(x - 7));
      const float* plus[7];
      const float* minus[7];
      for (long k = 0; k <= 6; ++k) plus[k] = original(x + 1 + k) - k;
      for (long k = 1; k <= 7; ++k) minus[k - 1] = original(x + 1 - k) + k;
      SevenStepColumn(plus, minus, slot(x), n);
    }
    for (long x = std::max(a, b - 6); x <= b; ++x) std::copy_n(slot(x), n, column(x));
    finished += b - a + 1;
  }, [&](long) {
    return progress && progress(finished.load(), columns);
  });
}

// x·cos + y·sin to the nearest whole number, halves to the even one (the rounding mode in
// force), for values well inside ±2^31: added to 1.5 · 2^52 the value keeps no fraction, and
// the low 32 bits of the sum are the whole number in two's complement.
inline int NearestWhole(double v) {
  constexpr double kShift = 6755399441055744.0;
  return static_cast<int32_t>(static_cast<uint32_t>(std::bit_cast<uint64_t>(v + kShift)));
}

}  // namespace

bool DifferenceImage(VbArray2<float>& P, int W, int H, const std::function<bool(long done, long total)>& progress) {
  const bool seven = H > 512;
  const long y0 = seven ? 7 : 1, y1 = seven ? H - 7 : H - 1, x0 = seven ? 7 : 1, x1 = seven ? W - 7 : W - 1;
  if (y1 < y0 || x1 < x0) return true;
  const size_t rows = P.Rows();
  const long r1 = P.LBound(1), c1 = P.LBound(2);
  float* p = P.Data();
  if (seven) return SevenStepInPlace(p, rows, r1, c1, y0, y1, x0, x1, progress);
  // The one-pixel step (pictures at most 512 rows high): output (y, x) reads (y, x + 1) and
  // (y + 1, x); done column by column from the left and down each column, both are still as read.
  const size_t n = static_cast<size_t>(y1 - y0 + 1);
  const auto column = [&](long x) { return p + static_cast<size_t>(x - c1) * rows + static_cast<size_t>(y0 - r1); };
  const long columns = x1 - x0 + 1;
  for (long x = x0; x <= x1; ++x) {
    float* out = column(x);
    const float* right = column(x + 1);
    for (size_t i = 0; i < n; ++i) out[i] = (right[i] - out[i + 1]) + 1.0f;
    if (progress && (x - x0 + 1) % 64 == 0 && progress(x - x0 + 1, columns)) return false;
  }
  return !(progress && progress(columns, columns));
}

bool HoughTransform(const VbArray2<float>& P, int W, int H, HoughSpace& h,
                    const std::function<bool(long, long)>& progress) {
  h = {};
  h.W = W;
  h.H = H;
  h.RMax = W + H;
  const size_t cells = static_cast<size_t>(2 * h.RMax + 1);
  h.Acc.assign(cells * 181, 0.0);
  double cosT[181], sinT[181];
  for (int t = 1; t <= 180; ++t) {
    cosT[t] = std::cos(t * 3.14159265358979 / 180);
    sinT[t] = std::sin(t * 3.14159265358979 / 180);
  }
  if (W <= 0 || H <= 0) return true;
  const int threads = ThreadsForBytes(static_cast<size_t>(W) * static_cast<size_t>(H) * sizeof(float));
  // The picture row by row, so that each angle's cells are summed in the order of the plain
  // loop (rows, then columns) while the pixels are read in memory order.
  const size_t rows = P.Rows();
  const float* base = P.Data();
  const long r1 = P.LBound(1), c1 = P.LBound(2);
  std::vector<float> byRow(static_cast<size_t>(W) * static_cast<size_t>(H));
  constexpr int kBand = 64;
  RunPieces((H + kBand - 1) / kBand, threads, [&](long band, int) {
    const int ya = static_cast<int>(band) * kBand + 1, yb = std::min(H, ya + kBand - 1);
    for (int x = 1; x <= W; ++x) {
      const float* col = base + static_cast<size_t>(x - c1) * rows;
      for (int y = ya; y <= yb; ++y)
        byRow[static_cast<size_t>(y - 1) * static_cast<size_t>(W) + static_cast<size_t>(x - 1)] = col[y - r1];
    }
  }, {});
  // Each piece owns four angles: their cells in four columns of its own, filled in the plain
  // loop's order, with four independent running extremes.
  constexpr int kPer = 4, kGroups = 180 / kPer;
  struct Extremes {
    int rmin = 30000, rmax = -30000;
    double amin = 1e30, amax = -1e30;
  };
  std::vector<Extremes> ext(kGroups * kPer);
  std::vector<std::vector<double>> scratch(static_cast<size_t>(std::max(threads, 1)));
  const auto work = [&](long piece, int worker) {
    const int t0 = static_cast<int>(piece) * kPer + 1;
    std::vector<double>& acc = scratch[static_cast<size_t>(worker)];
    acc.assign(cells * kPer, 0.0);
    double* a[kPer];
    double c[kPer], amin[kPer], amax[kPer];
    int rmin = 30000, rmax = -30000;
    for (int j = 0; j < kPer; ++j) {
      a[j] = acc.data() + cells * static_cast<size_t>(j) + static_cast<size_t>(h.RMax);
      c[j] = cosT[t0 + j];
      amin[j] = 1e30;
      amax[j] = -1e30;
    }
    for (int y = 1; y <= H; ++y) {
      const float* row = byRow.data() + static_cast<size_t>(y - 1) * static_cast<size_t>(W);
      double s[kPer];
      for (int j = 0; j < kPer; ++j) {
        s[j] = y * sinT[t0 + j];
        // r runs monotonically along a row: its extremes are at the ends.
        for (int x : {1, W}) {
          const int r = NearestWhole(x * c[j] + s[j]);
          rmin = std::min(rmin, r);
          rmax = std::max(rmax, r);
        }
      }
      for (int x = 1; x <= W; ++x) {
        const double v = row[x - 1];
        const double xd = x;
        for (int j = 0; j < kPer; ++j) {
          double& cell = a[j][NearestWhole(xd * c[j] + s[j])];
          const double sum = cell + v;
          cell = sum;
          amax[j] = sum > amax[j] ? sum : amax[j];
          amin[j] = sum < amin[j] ? sum : amin[j];
        }
      }
    }
    for (int j = 0; j < kPer; ++j) {
      const double* col = acc.data() + cells * static_cast<size_t>(j);
      for (size_t r = 0; r < cells; ++r) h.Acc[r * 181 + static_cast<size_t>(t0 + j)] = col[r];
      ext[static_cast<size_t>(t0 - 1 + j)] = {rmin, rmax, amin[j], amax[j]};
    }
  };
  const bool done = RunPieces(kGroups, threads, work, [&](long n) { return progress ? progress(n, kGroups) : false; });
  if (!done) {
    h.Acc.clear();
    return false;
  }
  for (const Extremes& e : ext) {
    h.Rmin = static_cast<int16_t>(std::min<int>(h.Rmin, e.rmin));
    h.Rmax = static_cast<int16_t>(std::max<int>(h.Rmax, e.rmax));
    h.AccMin = std::min(h.AccMin, e.amin);
    h.AccMax = std::max(h.AccMax, e.amax);
  }
  return true;
}

int HoughGrey(const HoughSpace& h, int r, int t) {
  return static_cast<int>(std::nearbyint((h.At(r, t) - h.AccMin) / (h.AccMax - h.AccMin + 1) * 255));
}

bool KikuchiDifferenceImage() {
  PassScope pass;  // helper threads hold the pattern while events run
  PictureInfo& info = CurrentPictureInfo;
  const int W = info.Size[0], H = info.Size[1];
  Plat().SetStatusText(StatusPanel::Status, "Calculating Difference... Please wait ...");
  Plat().SetProgress(true, 0, H);
  UserAbort = false;
  Plat().ShowCancelPanel(true);
  // The difference is formed in a copy, which replaces the pattern only when it is whole:
  // a cancel leaves the pattern and its rendering as they were.
  VbArray2<float> difference = PatternPixels;
  const bool done = DifferenceImage(difference, W, H, [](long finished, long total) {
    Plat().SetProgress(true, finished, total);
    DoEvents();
    return UserAbort;
  });
  Plat().ShowCancelPanel(false);
  if (!done) {
    Plat().SetProgress(false, 0, 0);
    Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User - the pattern is as it was");
    UserAbort = false;
    return false;
  }
  // The pattern in hand waits aside until the rendering of the difference is written: a
  // cancel or a failure of that save puts it back with its rendering.
  VbArray2<float> kept = std::move(PatternPixels);
  PatternPixels = std::move(difference);
  const bool modified = PictureModified;
  ErrorOccurred = false;
  PictureModified = true;
  BmpCompleteSave();
  if (ErrorOccurred || UserAbort) {
    PatternPixels = std::move(kept);
    PictureModified = modified;
    Plat().SetProgress(false, 0, 0);
    Plat().SetStatusText(StatusPanel::Status, ErrorOccurred
                                                  ? "Error in mnuDiff_Click during Saving necessary BMP file"
                                                  : "Operation terminated by User - the pattern is as it was");
    UserAbort = false;
    return false;
  }
  // The difference is a new picture: a corrected pattern of the one before is not its own.
  if (info.CorrectedPatternFlag) {
    ForgetCorrectedPattern();
    CallHook(ImageFilesHooks.RefreshSAEDMenus);
    CallHook(ImageFilesHooks.RefreshChartMenus);
  }
  LoadPicTmp(info.FileForDisplay.FullPathNameAndExt, W, H);
  Plat().SetStatusText(StatusPanel::Status, "Status");
  Plat().SetProgress(false, 0, 0);
  return true;
}

void KikuchiHoughToCanvas() {
  PassScope pass;  // helper threads read the pattern while events run
  const PictureInfo& info = CurrentPictureInfo;
  Plat().SetStatusText(StatusPanel::Status, "Calculating Hough-transform... Please wait ...");
  Plat().SetProgress(true, 0, 180);
  UserAbort = false;
  Plat().ShowCancelPanel(true);
  HoughSpace h;
  const bool done = HoughTransform(PatternPixels, info.Size[0], info.Size[1], h, [](long n, long total) {
    Plat().SetProgress(true, n, total);
    DoEvents();
    return UserAbort;
  });
  Plat().ShowCancelPanel(false);
  if (!done) {
    // Nothing was drawn: the pattern, its rendering and the rendering settings are as they were.
    Plat().SetProgress(false, 0, 0);
    Plat().SetStatusText(StatusPanel::Status, "User abort... - the pattern is as it was");
    UserAbort = false;
    return;
  }
  Plat().SetStatusText(StatusPanel::Status, "Displaying Hough-transform... Please wait ...(Rmnin=" +
                                                std::to_string(h.Rmin) + "  Rmax=" + std::to_string(h.Rmax) + ")");
  if (ShowHoughOnCanvas) ShowHoughOnCanvas(h);
  Plat().SetStatusText(StatusPanel::Status, "Status");
  Plat().SetProgress(false, 0, 0);
}

bool AutoRefineLine(const std::string& folder) {
  const int16_t x1 = DarkLineX1, y1 = DarkLineY1, x2 = DarkLineX2, y2 = DarkLineY2;
  const float A = static_cast<float>(y2 - y1), B = static_cast<float>(x1 - x2);
  const float C = static_cast<float>(-double(x1) * A - double(y1) * B);
  if (std::abs(B) > std::abs(A)) {
    if (A == 0) MsgBox("Not ready for exact horizontal line");
    return false;
  }
  if (B == 0) {
    MsgBox("Not ready for exact vertical line");
    return false;
  }
  const int W = CurrentPictureInfo.Size[0], H = CurrentPictureInfo.Size[1];
  const auto yOf = [&](double x) { return -C / B - (A / B) * x; };
  long ymin = std::lround(std::nearbyint(yOf(9)));
  if (ymin < 1) ymin = 1;
  if (ymin > H) {
    MsgBox("Unexpected value in AutoRefineLine: ymin=" + std::to_string(ymin));
    return false;
  }
  long ymax = std::lround(std::nearbyint(yOf(W - 9)));
  if (ymax > H) ymax = H;
  if (ymax <= 1) {
    MsgBox("Unexpected value in AutoRefineLine: ymax=" + std::to_string(ymax));
    return false;
  }
  if (ymin > ymax) std::swap(ymin, ymax);
  RecordWriter mins(folder + "cselMin.dat"), maxs(folder + "cselMax.dat");
  // Pixels beyond the picture's columns count as 0.
  const auto px = [&](long q, long c) -> double { return c < 1 || c > W || q < 1 || q > H ? 0.0 : PatternPixels(q, c); };
  for (long y = ymin + 1; y <= ymax - 1; ++y) {
    double profile[12] = {};
    double lo = 1e30, hi = -1e30;
    double minRec[3] = {double(y), 0, 0}, maxRec[3] = {double(y), 0, 0};
    const long rows[3] = {y - 1, y + 1, y};
    const double weights[3] = {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
      const long q = rows[i];
      const double xc = static_cast<float>(std::nearbyint(-C / A - (B / A) * q));
      for (long c = static_cast<long>(xc) - 5; c <= static_cast<long>(xc) + 5; ++c) {
        const long k = c - static_cast<long>(xc) + 6;
        profile[k] += weights[i] * (2 * (px(q, c - 1) + px(q, c) + px(q, c + 1)) - px(q, c - 2) - px(q, c - 3) -
                                    px(q, c - 4) - px(q, c + 2) - px(q, c + 3) - px(q, c + 4));
        if (q != y) continue;
        if (profile[k] < lo) {
          lo = profile[k];
          minRec[1] = double(c);
          minRec[2] = lo;
        }
        if (profile[k] > hi) {
          hi = profile[k];
          maxRec[1] = double(c);
          maxRec[2] = hi;
        }
      }
    }
    mins.Write(minRec[1], minRec[0], minRec[2]);
    maxs.Write(maxRec[1], maxRec[0], maxRec[2]);
  }
  mins.Write(A, B, C);
  maxs.Write(A, B, C);
  mins.Commit();
  maxs.Commit();
  return true;
}

}  // namespace qv
