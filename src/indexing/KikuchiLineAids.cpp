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

void DifferenceImage(VbArray2<float>& P, int W, int H, const std::function<void(long row)>& row) {
  VbArray2<float> D(1, std::max(H, 1), 1, std::max(W, 1));
  const bool seven = H > 512;
  const int y0 = seven ? 7 : 1, y1 = seven ? H - 7 : H - 1, x0 = seven ? 7 : 1, x1 = seven ? W - 7 : W - 1;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (seven) {
        double s = 0;
        for (int k = 0; k <= 6; ++k) s += P(y - k, x + 1 + k);
        for (int k = 1; k <= 7; ++k) s -= P(y + k, x + 1 - k);
        D(y, x) = static_cast<float>(s);
      } else {
        D(y, x) = P(y, x + 1) - P(y + 1, x);
      }
    }
    if (row) row(y);
  }
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) P(y, x) = D(y, x) + 1;
    if (row) row(y);
  }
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
  // Each piece owns one angle column: its cells are summed in the order of the plain loop
  // (rows, then columns).
  struct Extremes {
    int rmin = 30000, rmax = -30000;
    double amin = 1e30, amax = -1e30;
  };
  std::vector<Extremes> ext(181);
  const auto work = [&](long piece, int) {
    const int t = static_cast<int>(piece) + 1;
    Extremes e;
    double* acc = h.Acc.data() + t;
    const size_t stride = 181;
    const double c = cosT[t], s = sinT[t];
    for (int y = 1; y <= H; ++y) {
      const double ys = y * s;
      for (int x = 1; x <= W; ++x) {
        const int r = static_cast<int>(std::nearbyint(x * c + ys));
        e.rmin = std::min(e.rmin, r);
        e.rmax = std::max(e.rmax, r);
        double& cell = acc[static_cast<size_t>(r + h.RMax) * stride];
        cell += P(y, x);
        if (cell > e.amax) e.amax = cell;
        if (cell < e.amin) e.amin = cell;
      }
    }
    ext[static_cast<size_t>(t)] = e;
  };
  const bool done = RunPieces(180, 0, work, [&](long n) { return progress ? progress(n, 180) : false; });
  if (!done) {
    h.Acc.clear();
    return false;
  }
  for (int t = 1; t <= 180; ++t) {
    const Extremes& e = ext[static_cast<size_t>(t)];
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
  DifferenceImage(PatternPixels, W, H, [H](long y) {
    Plat().SetProgress(true, y, H);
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
