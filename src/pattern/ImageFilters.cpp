#include "pattern/ImageFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <thread>
#include <vector>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/ParallelPieces.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/PatternOpening.h"
#include "pattern/PatternRendering.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

constexpr long kBand = 128;  // rows summed together

// acc[t] = sum over k (outer) and l (inner) of f[k][l] * column l at row r0 + t + k - 4.
// The products of a float and the kernel's small whole numbers are exact in double, so a
// fused multiply-add gives the same sums as a multiply and an add.
[[gnu::always_inline]] inline void BandSums(const float* const* cols, long r0, long n, const double* f,
                                            double* acc) {
  for (long t = 0; t < n; ++t) acc[t] = 0.0;
  for (int k = 0; k < 9; ++k)
    for (int l = 0; l < 9; ++l) {
      const double w = f[k * 9 + l];
      const float* s = cols[l] + r0 + k - 4;
      for (long t = 0; t < n; ++t) acc[t] += w * static_cast<double>(s[t]);
    }
}

void BandSumsGeneric(const float* const* cols, long r0, long n, const double* f, double* acc) {
  BandSums(cols, r0, n, f, acc);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2,fma"))) void BandSumsAvx2(const float* const* cols, long r0, long n, const double* f,
                                                      double* acc) {
  BandSums(cols, r0, n, f, acc);
}
#endif

using BandFn = void (*)(const float* const*, long, long, const double*, double*);

BandFn PickBandSums() {
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return BandSumsAvx2;
#endif
  return BandSumsGeneric;
}

// The noise filter's judgement of one pixel from its 8 neighbours, in the plain order.
struct NoiseJudgement {
  int Positive = 0;
  double Sum = 0;
};

inline NoiseJudgement Judge(const float* left, const float* mid, const float* right, long r) {
  // left, mid, right: columns j - 1, j, j + 1; r: 0-based row index of the pixel.
  NoiseJudgement j;
  const float v[8] = {left[r - 1], mid[r - 1], right[r - 1], left[r], right[r], left[r + 1], mid[r + 1], right[r + 1]};
  for (float x : v)
    if (x > 0) {
      j.Sum += x;
      ++j.Positive;
    }
  return j;
}

// True (and the new value) when the pixel stands above mean + 19 sqrt(sum).
inline bool Replace(const NoiseJudgement& j, float value, float& mean) {
  const double m = j.Sum / j.Positive;
  const float threshold = static_cast<float>(m + 19.0 * std::sqrt(j.Sum));
  if (threshold < value) {
    mean = static_cast<float>(m);
    return true;
  }
  return false;
}

void Hourglass(bool busy) {
  if (PatternToolsHooks.SetHourglass) PatternToolsHooks.SetHourglass(busy);
}

}  // namespace

void InitFilter9(Filter9Kernel& f) {
  try {
    for (auto& row : f) row.fill(-1);
    for (int k = 3; k <= 7; ++k)
      for (int l = 3; l <= 7; ++l) {
        const int d = std::max(std::abs(k - 5), std::abs(l - 5));
        if (d == 0) f[k - 1][l - 1] = 6;
        else if (d == 1) f[k - 1][l - 1] = 4;
        else if (std::abs(k - 5) != 2 || std::abs(l - 5) != 2) f[k - 1][l - 1] = 2;
      }
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("InitFilter9", ": ", ErrNumber(e), ErrDescription(e), true));
  }
}

bool FilterImage9Direct(const VbArray2<float>& src, VbArray2<float>& dst, const Filter9Kernel& f,
                        const FilterRowStep& step) {
  const long h = static_cast<long>(src.Rows()), w = static_cast<long>(src.Cols());
  for (long i = 1; i <= h; ++i) {
    for (long j = 1; j <= w; ++j) {
      if (i < 5 || i > h - 4 || j < 5 || j > w - 4) {
        dst(i, j) = 0;
        continue;
      }
      double s = 0;
      for (int k = 1; k <= 9; ++k)
        for (int l = 1; l <= 9; ++l) s += static_cast<double>(src(i + k - 5, j + l - 5)) * f[k - 1][l - 1];
      if (s < 0) s = 0;
      dst(i, j) = static_cast<float>(s);
    }
    if (step && step(i)) return false;
  }
  return true;
}

bool FilterImage9Pixels(const VbArray2<float>& src, VbArray2<float>& dst, const Filter9Kernel& f,
                        const FilterRowStep& step, int threads) {
  const long h = static_cast<long>(src.Rows()), w = static_cast<long>(src.Cols());
  static const BandFn sums = PickBandSums();
  double flat[81];
  for (int k = 0; k < 9; ++k)
    for (int l = 0; l < 9; ++l) flat[k * 9 + l] = f[k][l];
  // The columns j0..j1 of the band of rows i0..i1.
  auto columns = [&](long i0, long i1, long j0, long j1, double* acc) {
    const long a = std::max(i0, 5L), b = std::min(i1, h - 4);  // interior rows of the band
    for (long j = j0; j <= j1; ++j) {
      float* out = dst.Column(j);
      if (j < 5 || j > w - 4 || a > b) {
        std::fill(out + (i0 - 1), out + i1, 0.0f);
        continue;
      }
      const float* cols[9];
      for (int l = 0; l < 9; ++l) cols[l] = src.Column(j + l - 4);
      sums(cols, a - 1, b - a + 1, flat, acc);
      std::fill(out + (i0 - 1), out + (a - 1), 0.0f);
      for (long t = 0; t <= b - a; ++t) out[a - 1 + t] = acc[t] < 0 ? 0.0f : static_cast<float>(acc[t]);
      std::fill(out + b, out + i1, 0.0f);
    }
  };
  if (h < 1 || w < 1) return !(step && step(h));

  // The work falls into pieces: a run of columns of a band, taken in band order by the
  // threads as they come free (every output pixel is written by one piece only, so the
  // result is the same for any thread count). The calling thread reports the bands
  // completed from the top, and after a stop no new piece is begun.
  int used = threads;
  if (used <= 0) {
    const unsigned hw = std::thread::hardware_concurrency();
    used = h * w >= (1L << 20) && hw > 0 ? static_cast<int>(hw) : 1;  // small pictures on one
  }
  const long bands = (h + kBand - 1) / kBand;
  const long runColumns = std::max(16L, (w + 4L * used - 1) / (4L * used));
  const long runs = (w + runColumns - 1) / runColumns;
  const long pieces = bands * runs;
  used = static_cast<int>(std::clamp<long>(used, 1, pieces));
  std::vector<std::vector<double>> acc(static_cast<size_t>(used), std::vector<double>(kBand));
  long reported = 0;  // bands reported as done
  return RunPieces(
      pieces, used,
      [&](long piece, int worker) {
        const long band = piece / runs, run = piece % runs;
        const long i0 = 1 + band * kBand, j0 = 1 + run * runColumns;
        columns(i0, std::min(h, i0 + kBand - 1), j0, std::min(w, j0 + runColumns - 1),
                acc[static_cast<size_t>(worker)].data());
      },
      [&](long done) {
        const long complete = done / runs;  // bands whose every run is done
        if (complete <= reported) return false;
        reported = complete;
        return step && step(std::min(h, reported * kBand));
      });
}

NoiseFilterCounts NoiseFilterDirect(VbArray2<float>& px, const FilterRowStep& step) {
  NoiseFilterCounts n;
  const long h = static_cast<long>(px.Rows()), w = static_cast<long>(px.Cols());
  for (long i = 2; i <= h - 1; ++i) {
    for (long j = 2; j <= w - 1; ++j) {
      double sum = 0;
      int count = 0;
      for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b) {
          if (a == 0 && b == 0) continue;
          const float v = px(i + a, j + b);
          if (v > 0) {
            sum += v;
            ++count;
          }
        }
      if (count <= 5) {
        ++n.Skipped;
        continue;
      }
      const double mean = sum / count;
      const float threshold = static_cast<float>(mean + 19.0 * std::sqrt(sum));
      if (threshold < px(i, j)) {
        px(i, j) = static_cast<float>(mean);
        ++n.Replaced;
      }
    }
    if (step && step(i)) {
      n.Completed = false;
      return n;
    }
  }
  return n;
}

NoiseFilterCounts NoiseFilterPixels(VbArray2<float>& px, const FilterRowStep& step) {
  NoiseFilterCounts n;
  const long h = static_cast<long>(px.Rows()), w = static_cast<long>(px.Cols());
  if (h < 3 || w < 3) return n;
  // First pass, column by column on the values as they are: the pixels to skip (counted
  // per row) and those that would be replaced, as row-major keys.
  std::vector<long> skippedInRow(static_cast<size_t>(h + 1), 0);
  std::vector<long long> candidates;
  // The first pass fills the first half of the progress, the second pass the second.
  const long half = h / 2;
  for (long j = 2; j <= w - 1; ++j) {
    const float *left = px.Column(j - 1), *mid = px.Column(j), *right = px.Column(j + 1);
    for (long r = 1; r <= h - 2; ++r) {  // 0-based rows 1..h-2 are rows 2..h-1
      const NoiseJudgement jd = Judge(left, mid, right, r);
      if (jd.Positive <= 5) {
        ++skippedInRow[static_cast<size_t>(r + 1)];
        continue;
      }
      float mean;
      if (Replace(jd, mid[r], mean)) candidates.push_back(static_cast<long long>(r + 1) * (w + 1) + j);
    }
    if (step && step(std::max(1L, (j - 1) * half / (w - 2)))) {
      n.Completed = false;
      return n;
    }
  }
  // Second pass in the plain row order over the pixels that may change: each replacement
  // makes its four later neighbours look again.
  std::priority_queue<long long, std::vector<long long>, std::greater<>> due(std::greater<>{},
                                                                            std::move(candidates));
  long long last = -1;
  for (long i = 2; i <= h - 1; ++i) {
    while (!due.empty() && due.top() / (w + 1) == i) {
      const long long key = due.top();
      due.pop();
      if (key == last) continue;
      last = key;
      const long j = static_cast<long>(key % (w + 1));
      const NoiseJudgement jd = Judge(px.Column(j - 1), px.Column(j), px.Column(j + 1), i - 1);
      if (jd.Positive <= 5) continue;
      float mean;
      float& v = px.Column(j)[i - 1];
      if (!Replace(jd, v, mean)) continue;
      v = mean;
      ++n.Replaced;
      auto push = [&](long r, long c) {
        if (r >= 2 && r <= h - 1 && c >= 2 && c <= w - 1) due.push(static_cast<long long>(r) * (w + 1) + c);
      };
      push(i, j + 1);
      push(i + 1, j - 1);
      push(i + 1, j);
      push(i + 1, j + 1);
    }
    n.Skipped += skippedInRow[static_cast<size_t>(i)];
    if (step && step(half + i / 2)) {
      n.Completed = false;
      return n;
    }
  }
  return n;
}

namespace {
// The end of a filter whose result is the corrected pattern now: its rendering saved and
// shown, or, when the save was cancelled or failed, the result kept in memory with a word
// and shown all the same, through a temporary rendering. Returns the status text of the end.
std::string ShowFilteredResult(bool written, const std::string& done) {
  auto& info = CurrentPictureInfo;
  if (written) {
    const std::string& shown = info.CorrectedFileForDiplay.FullPathNameAndExt;
    if (!shown.empty()) LoadPicTmp(shown, info.Size[0], info.Size[1]);
    CallHook(ImageFilesHooks.ReDrawSAED);
    return done;
  }
  ShowCorrectedWithoutSaving();
  return "The filtered pattern is kept in memory as the corrected pattern; its picture was not saved";
}
constexpr const char* kFilterCancelled = "Operation terminated by User - the corrected pattern is as it was";
}  // namespace

void FilterImage9(Filter9Kernel& f) {
  PassScope pass;  // the filter, the rendering of its result and its file
  auto& info = CurrentPictureInfo;
  try {
    const long h = info.Size[1], w = info.Size[0];
    Hourglass(true);
    // A cancel left over from an earlier operation must not stop this one.
    UserAbort = false;
    BeginBusy("Filtering ... Please wait ... (Takes about 1 minute)", h);
    // The filter writes into a pattern of its own, which becomes the corrected pattern only
    // when it is whole: a cancel leaves the corrected pattern (or its absence) as it was.
    VbArray2<float> filtered(1, h, 1, w);
    bool complete;
    {
      RowPump pump(h);
      complete = FilterImage9Pixels(PatternPixels, filtered, f, [&](long row) { return pump.Step(row); });
    }
    if (!complete) {
      Hourglass(false);
      EndBusy(kFilterCancelled);
      UserAbort = false;
      return;
    }
    CorrectedPixels = std::move(filtered);
    info.CorrectedPatternFlag = true;
    PictureModified = true;
    CorrectedFileSuffix = "_Filtered";
    ProjectChanged = true;  // the corrected pattern is part of the project
    const std::string end = ShowFilteredResult(SaveBmpForCorrected(), "Status");
    Hourglass(false);
    EndBusy(end);
  } catch (const std::exception& e) {
    Hourglass(false);
    EndBusy("Status");
    MsgBox(ErrorMessageText("FilterImage9", ": ", ErrNumber(e), ErrDescription(e), true));
  }
}

void mnuProcessFilter_Click() {
  try {
    Filter9Kernel f{};
    InitFilter9(f);
    FilterImage9(f);
    CallHook(ImageFilesHooks.RefreshSAEDMenus);
    CallHook(ImageFilesHooks.RefreshChartMenus);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuProcessFilter_Click", ": ", ErrNumber(e), ErrDescription(e), true));
  }
}

void mnuProcessFilterNoise_Click() {
  PassScope pass;
  auto& info = CurrentPictureInfo;
  try {
    ErrorOccurred = false;
    const bool fromMeasured = !info.CorrectedPatternFlag;
    if (fromMeasured && MsgBox("Corrected pattern does not exist. Do you want to use the measured pattern?",
                               MsgButtons::YesNoCancel) != MsgResult::Yes)
      return;
    // The filter works on a copy, which becomes the corrected pattern only when it is whole:
    // a cancel leaves the corrected pattern (or its absence) as it was.
    VbArray2<float> filtered = fromMeasured ? PatternPixels : CorrectedPixels;
    const long h = static_cast<long>(filtered.Rows());
    UserAbort = false;
    BeginBusy("Calculating. Please wait ...", h);
    NoiseFilterCounts n;
    {
      RowPump pump(h);
      n = NoiseFilterPixels(filtered, [&](long row) { return pump.Step(row); });
    }
    if (!n.Completed) {
      EndBusy(kFilterCancelled);
      UserAbort = false;
      return;
    }
    CorrectedPixels = std::move(filtered);
    info.CorrectedPatternFlag = true;
    PictureModified = true;
    // The pass is over: its bar and "Cancel" go before the result is told.
    Plat().SetProgress(false, 0, 0);
    Plat().ShowCancelPanel(false);
    MsgBox(std::string("Filter successful") + kCrLf + "0 low intensity points were replaced by average of their neighbours" +
           kCrLf + std::to_string(n.Replaced) + " high intensity points were replaced by average of their neighbours" +
           kCrLf + std::to_string(n.Skipped) +
           " points were skipped, because they did not have enough neighbours (with positive intensity value)");
    CorrectedFileSuffix = "_Filtered";
    ProjectChanged = true;  // the corrected pattern is part of the project
    const std::string end = ShowFilteredResult(SaveBmpForCorrected(), "Ready ...");
    CallHook(ImageFilesHooks.RefreshSAEDMenus);
    CallHook(ImageFilesHooks.RefreshChartMenus);
    EndBusy(end);
  } catch (const std::exception& e) {
    EndBusy("Status");
    MsgBox(ErrorMessageText("mnuProcessFilterNoise_Click", ": ", ErrNumber(e), ErrDescription(e), true));
    ErrorOccurred = true;
  }
}

void mnuProcessEraseCorrected_Click() { EraseCorrectedPattern(); }

}  // namespace qv
