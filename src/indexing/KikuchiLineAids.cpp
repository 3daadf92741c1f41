#include "indexing/KikuchiLineAids.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/NumberText.h"
#include "common/ParallelPieces.h"
#include "common/RecordFile.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ImageFilesCommon.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

namespace qv {

void DifferenceImage(VbArray2<float>& P, int W, int H, const std::function<void(long done, long total)>& progress) {
  const bool seven = H > 512;
  const long y0 = seven ? 7 : 1, y1 = seven ? H - 7 : H - 1, x0 = seven ? 7 : 1, x1 = seven ? W - 7 : W - 1;
  if (y1 < y0 || x1 < x0) return;
  const size_t rows = P.Rows();
  const long r1 = P.LBound(1), c1 = P.LBound(2);
  // Pixel (y, x) of the column-major picture.
  const auto at = [&](float* base, long y, long x) { return base + static_cast<size_t>(x - c1) * rows + (y - r1); };
  std::vector<float> D(static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(y1 - y0 + 1));
  const size_t n = static_cast<size_t>(y1 - y0 + 1);
  float* p = P.Data();
  // Every difference from the pattern as read; then every pixel written back. Columns are
  // shared out among threads: each writes its own columns only.
  const long columns = x1 - x0 + 1;
  const auto report = [&](long done) {
    if (progress) progress(done, 2 * columns);
    return false;
  };
  RunPieces(columns, 0, [&](long piece, int) {
    const long x = x0 + piece;
    float* d = D.data() + static_cast<size_t>(piece) * n;
    if (seven) {
      const float* plus[7];
      const float* minus[7];
      for (int k = 0; k <= 6; ++k) plus[k] = at(p, y0 - k, x + 1 + k);
      for (int k = 1; k <= 7; ++k) minus[k - 1] = at(p, y0 + k, x + 1 - k);
      for (size_t i = 0; i < n; ++i) {
        double s = 0;
        for (int k = 0; k < 7; ++k) s += plus[k][i];
        for (int k = 0; k < 7; ++k) s -= minus[k][i];
        d[i] = static_cast<float>(s);
      }
    } else {
      const float* right = at(p, y0, x + 1);
      const float* below = at(p, y0 + 1, x);
      for (size_t i = 0; i < n; ++i) d[i] = right[i] - below[i];
    }
  }, report);
  RunPieces(columns, 0, [&](long piece, int) {
    float* out = at(p, y0, x0 + piece);
    const float* d = D.data() + static_cast<size_t>(piece) * n;
    for (size_t i = 0; i < n; ++i) out[i] = d[i] + 1;
  }, [&](long done) { return report(columns + done); });
}

bool HoughTransform(const VbArray2<float>& P, int W, int H, HoughSpace& h,
                    const std::function<bool(long, long)>& progress) {
  h = {};
  h.W = W;
  h.H = H;
  h.RMax = W + H;
  h.Acc.assign(static_cast<size_t>(2 * h.RMax + 1) * 181, 0.0);
  double cosT[181], sinT[181];
  for (int t = 1; t <= 180; ++t) {
    cosT[t] = std::cos(t * 3.14159265358979 / 180);
    sinT[t] = std::sin(t * 3.14159265358979 / 180);
  }
  // The angles are shared out in groups; each group's cells are summed in the order of the
  // plain loop (rows, then columns), so the sums do not depend on the threads.
  constexpr int kGroups = 12, kPer = 15;
  struct Extremes {
    int rmin = 30000, rmax = -30000;
    double amin = 1e30, amax = -1e30;
  };
  std::vector<Extremes> ext(kGroups);
  const size_t rows = P.Rows();
  const float* base = P.Data();
  const long r1 = P.LBound(1), c1 = P.LBound(2);
  const auto work = [&](long piece, int) {
    const int t0 = static_cast<int>(piece) * kPer + 1;
    Extremes e;
    double* acc = h.Acc.data();
    for (int y = 1; y <= H; ++y) {
      for (int x = 1; x <= W; ++x) {
        const double v = base[static_cast<size_t>(x - c1) * rows + static_cast<size_t>(y - r1)];
        for (int t = t0; t < t0 + kPer; ++t) {
          const int r = static_cast<int>(std::nearbyint(x * cosT[t] + y * sinT[t]));
          if (r < e.rmin) e.rmin = r;
          if (r > e.rmax) e.rmax = r;
          double& cell = acc[static_cast<size_t>(r + h.RMax) * 181 + static_cast<size_t>(t)];
          cell += v;
          if (cell > e.amax) e.amax = cell;
          if (cell < e.amin) e.amin = cell;
        }
      }
    }
    ext[static_cast<size_t>(piece)] = e;
  };
  const bool done = RunPieces(kGroups, 0, work, [&](long n) { return progress ? progress(n, kGroups) : false; });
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
  PictureInfo& info = CurrentPictureInfo;
  const int W = info.Size[0], H = info.Size[1];
  Plat().SetStatusText(StatusPanel::Status, "Calculating Difference... Please wait ...");
  Plat().SetProgress(true, 0, H);
  Plat().ShowCancelPanel(true);
  DifferenceImage(PatternPixels, W, H, [](long done, long total) {
    Plat().SetProgress(true, done, total);
    DoEvents();
  });
  Plat().ShowCancelPanel(false);
  ErrorOccurred = false;
  PictureModified = true;
  BmpCompleteSave();
  if (ErrorOccurred) {
    Plat().SetStatusText(StatusPanel::Status, "Error in mnuDiff_Click during Saving necessary BMP file");
    return false;
  }
  LoadPicTmp(info.FileForDisplay.FullPathNameAndExt, W, H);
  Plat().SetStatusText(StatusPanel::Status, "Status");
  Plat().SetProgress(false, 0, 0);
  return true;
}

void KikuchiHoughToCanvas() {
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
    CurrentPictureInfo.RescaleBmpFlag = false;
    Plat().SetStatusText(StatusPanel::Status, "User abort...");
    DoEvents();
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
