#include "distribution/Merging.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "distribution/ChannelGrid.h"
#include "platform/Platform.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/MergedCalibrationState.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

constexpr const char* kCrLf = "\r\n";

// One source: its intensities, Q values, points and calibration.
struct Source {
  bool memory = false;
  int16_t m = 0;
  long points = 0;
  double calibration = 0;
  std::string title, listText;
  double S(long i) const {
    if (memory) {
      if (i < 1 || i > static_cast<long>(CompareI.Rows())) Raise(ErrSubscript);
      return CompareI(i, m);
    }
    if (i < 1 || i > Rdim) Raise(ErrSubscript);
    return MergeSource == "Gross" ? Gross(i) : GrossFromCorrected(i);
  }
  double Q(long i) const { return memory ? CompareX(i, m) : QAxis(i); }
  // Its points 1..points as far as its arrays hold them: Q and value.
  void OwnPoints(std::vector<double>& q, std::vector<double>& v) const {
    if (memory) {
      const OwnPointsOnChannels own = OwnPointsOf(m, "");
      q = own.X;
      v = own.Y;
      return;
    }
    q.clear();
    v.clear();
    for (long i = 1; i <= points; ++i) {
      q.push_back(QAxis(i));
      v.push_back(S(i));
    }
  }
};

Source SourceOf(const std::string& name) {
  Source s;
  if (name.compare(0, 3, "Mem") == 0) {
    s.memory = true;
    const char c = name.empty() ? '0' : name.back();
    s.m = static_cast<int16_t>(c - '0');
    if (s.m < 1 || s.m > NCompareMemories) Raise(ErrSubscript);
    s.points = NPointsInMemory(s.m);
    s.calibration = s.points >= 1 ? CompareX(1, s.m) : 0;
    s.title = MemoryTitle(s.m);
    s.listText = MemoryTitle(s.m) + MemoryName(s.m);
  } else if (name == "Gross" || name == "Gross from Corrected") {
    const VbArray<double>& a = name == "Gross" ? Gross : GrossFromCorrected;
    if (!a.IsAllocated() || a.UBound() < Rdim || !QAxis.IsAllocated() || QAxis.UBound() < Rdim) Raise(ErrSubscript);
    s.points = Rdim;
    s.calibration = R_to_QConst;
    s.title = PatternTitle;
    s.listText = PatternTitle + name;
  } else {
    Raise(ErrInvalidCall);
  }
  return s;
}

// Reads a channel number typed into an input box; an empty answer keeps `current`, Cancel
// gives none.
std::optional<int16_t> AskChannel(const std::string& prompt, int16_t current) {
  const auto answer = Plat().InputBox(prompt, "", "");
  if (!answer) return std::nullopt;
  if (answer->empty()) return current;
  // A text that is no channel is refused in words naming its box, read as every typed number
  // is, as a Cancel leaves what was there.
  const std::string label = PromptLabel(prompt);
  const std::string after = "Nothing was merged.";
  std::string refusal;
  const std::optional<double> v = NumberTypedInto(label, *answer, after, refusal);
  if (v && !(std::abs(*v) < 32767.5))
    refusal = TypedValueRefusal(label, *answer, "it lies beyond every channel (32767 either side of 0)", after);
  if (!refusal.empty()) {
    MsgBox(refusal);
    return std::nullopt;
  }
  return CInt(*v);
}

// The source read at the merged points' own Q: At[i - 1] for merged point i within the
// source's Q range (Reached). A source on the merged distribution's own grid is not read
// so: its point i is merged point i.
struct ReadingAtMergedPoints {
  std::vector<double> At;
  GridSpan Span;
  bool Reached(long i) const { return i - 1 >= Span.First && i - 1 <= Span.Last; }
};

// The merged distribution's Q values, points 1..n as far as MergedX holds them.
std::vector<double> MergedQ(long n) {
  std::vector<double> q;
  const long held = MergedX.IsAllocated() && MergedX.LBound() <= 1 ? std::min(n, MergedX.UBound()) : 0;
  for (long i = 1; i <= held; ++i) q.push_back(MergedX(i));
  return q;
}

// Reads the source at the merged points' Q; an empty answer with the reading, else the
// reason it cannot be read there (naming both grids).
std::string ReadAtMergedPoints(const std::string& name, const std::vector<double>& sq, const std::vector<double>& sv,
                               const std::vector<double>& mq, ReadingAtMergedPoints& r) {
  const long n = static_cast<long>(sq.size()), m = static_cast<long>(mq.size());
  const char* const unmet = ": its points cannot be met with those of the other by their Q. => Abort";
  if (const std::string t = NotRisingText(name, sq.data(), n); !t.empty()) return t + unmet;
  if (const std::string t = NotRisingText("the merged distribution", mq.data(), m); !t.empty()) return t + unmet;
  r.At.assign(static_cast<size_t>(m), 0.0);
  r.Span = InterpolateOnto(sq.data(), sv.data(), n, mq.data(), m, r.At.data());
  if (r.Span.Empty()) return GridsText(name, sq, "the merged distribution", mq) + ": they have no Q in common. => Abort";
  return {};
}

// The refusal of a source whose first Q is not the merged distribution's: both Q in words
// (a pattern's calibration, Q per channel, is the Q of its channel 1), to 4 decimals or as
// many more as tell them apart, and what merging needs.
std::string DifferentCalibrationsText(const std::string& source, double sourceQ, double mergedQ) {
  std::string pattern = "0.0000", a, b;
  for (;;) {
    a = FormatNumber(sourceQ, pattern);
    b = FormatNumber(mergedQ, pattern);
    if (a != b || pattern.size() >= 14) break;
    pattern += '0';
  }
  return std::string("Different calibrations. => Abort") + kCrLf + source + " begins at Q = " + a +
         " 1/nm, the merged distribution at Q = " + b + " 1/nm." + kCrLf +
         "Merging needs distributions that begin at the same Q: the one added must begin at the same Q as the merged "
         "distribution (within 0.05 %), on a grid of its own or the same, and cover the channels of the normalisation window, over which it is scaled "
         "to the merged one. The merged distribution keeps its own Q range, so scans of adjoining ranges are not "
         "joined by merging.";
}

void EndOfMerge() {
  ShowMergedFlag = true;
  MergedProperties.Legend = "Merged: " + MergedName;
  RefreshShowCheckBoxes();
  CallRadialHook(RadialHooks.RefreshChartMenus);
  FillTomb();
  ShowTomb();
}

}  // namespace

std::vector<std::string> MergeSources() {
  std::vector<std::string> v{"Gross"};
  if (GrossFromCorrectedExistFlag) v.emplace_back("Gross from Corrected");
  for (int m = 1; m <= NCompareMemories; ++m) v.push_back("Memory-" + std::to_string(m));
  return v;
}

bool MergeUnprocessed() {
  try {
    // A source the list offered may be gone since ("Gross from Corrected" with an erased
    // corrected pattern): its zeros are merged into nothing.
    if (const std::string missing = MissingDistributionText(MergeSource); !missing.empty()) {
      MsgBox(missing + " Nothing is merged.");
      return false;
    }
    const Source src = SourceOf(MergeSource);
    if (!MergedExistFlag) {
      if (!QAxisValidFlag) {
        MsgBox("For safety reason merging is done in Q-space => Please first fill in calibration data (camera "
               "length, etc. on Info-form");
        return false;
      }
      const long n = src.points;
      VbArray<double> x(1, std::max<long>(n, 1)), y(1, std::max<long>(n, 1));
      double mx = -1e30, mn = 1e30;
      for (long i = 1; i <= n; ++i) {
        x(i) = src.Q(i);
        y(i) = src.S(i);
        if (y(i) > mx) mx = y(i);
        if (y(i) < mn) mn = y(i);
      }
      if (src.memory) {
        mx = MemoryMax(src.m);
        mn = MemoryMin(src.m);
      } else if (MergeSource == "Gross") {
        mx = GrossMax;
        mn = 0;
      }
      MergedX = std::move(x);
      MergedY = std::move(y);
      NPointsInMerged = static_cast<int16_t>(n);
      MergedR_to_QConst = src.calibration;
      MergedLlambda = CurrentPictureInfo.ExperimentalInfo.Llambda;
      MergedScannerResolution = CurrentPictureInfo.ScannerResolution;
      MergedMax = mx;
      MergedMin = mn;
      MergedName = src.title;
      MergedNameAsked = false;  // a new merged distribution: its name is asked for anew
      AlreadyMerged = {src.listText};
      MergedExistFlag = true;
      ShowMergedFlag = true;
      RefreshShowCheckBoxes();
      CallRadialHook(RadialHooks.RefreshChartMenus);
      MsgBox(std::string("OK. Present distribution will be merged with the next one.") + kCrLf +
             "Load and process next pattern to be merged" + kCrLf + "AND" + kCrLf + "Select this menu point AGAIN" +
             kCrLf + kCrLf + "Do NOT forget to check and fine-tune CALIBRATION of each distribution BEFORE Merging");
      EndOfMerge();
      return true;
    }

    const double c = src.calibration;
    if (std::abs(MergedR_to_QConst - c) > 0.0005 * MergedR_to_QConst) {
      MsgBox(DifferentCalibrationsText(MergeSource + " (" + src.title + ")", c, MergedR_to_QConst));
      return false;
    }
    const long count = std::min<long>(NPointsInMerged, src.points);
    const long merged = std::min<long>(NPointsInMerged, MergedY.IsAllocated() ? MergedY.UBound() : 0);
    // The first Q alone does not make the grids one: a memory from a file may start there
    // with another spacing, or on a grid that is not even (a 2-theta scan). Where the two
    // lie at the same Q they are met point by point; elsewhere the source is read at each
    // merged point's own Q, within its range.
    std::vector<double> sq, sv;
    src.OwnPoints(sq, sv);
    const std::vector<double> mq = MergedQ(merged);
    const long common = static_cast<long>(std::min(sq.size(), mq.size()));
    const bool byIndex = SameGrid(mq.data(), sq.data(), common);
    ReadingAtMergedPoints reading;
    if (!byIndex) {
      const std::string problem = ReadAtMergedPoints(MergeSource, sq, sv, mq, reading);
      if (!problem.empty()) {
        MsgBox(problem);
        return false;
      }
    }
    // The window is the merge's own until the merge is done: a Cancel at either question, or a
    // merge refused over it, leaves the window of before.
    const std::optional<int16_t> start =
        AskChannel("Enter Starting channel number for nomalization", MergeNormStartChannel);
    if (!start) return false;
    const std::optional<int16_t> end = AskChannel("Enter Ending channel number for nomalization", MergeNormEndChannel);
    if (!end) return false;
    const long a = *start, b = *end;
    const long sourceEnd = src.memory ? static_cast<long>(CompareI.Rows()) : src.points;
    // A window that holds no channel, or reaches beyond the points compared, is refused naming its channels.
    const long last = byIndex ? std::min(merged, sourceEnd) : merged;
    const std::string window = "The normalisation window, channels " + std::to_string(a) + " to " + std::to_string(b);
    if (a > b || a < 1 || b > last) {
      MsgBox(window + " (the starting and the ending channel typed), is not taken: " +
             (a > b ? std::string("its ending channel lies before its starting channel")
                    : "it must lie within channels 1 to " + std::to_string(last) + " (" +
                          (last < merged ? "those " + MergeSource + " holds" : std::string("the merged points")) + ")") +
             ". Nothing was merged.");
      return false;
    }
    // The source at merged point j: its point j, or its value at the point's Q.
    const auto source = [&](long j) { return byIndex ? src.S(j) : reading.At[static_cast<size_t>(j - 1)]; };
    if (!byIndex) {
      // The window's points beyond the source are not compared; a window wholly beyond it is refused.
      bool reached = false;
      for (long j = a; j <= b && !reached; ++j) reached = reading.Reached(j);
      if (!reached) {
        MsgBox("The normalisation window, points " + std::to_string(a) + " to " + std::to_string(b) +
               " of the merged distribution, lies beyond " + MergeSource + ": " +
               GridsText(MergeSource, sq, "the merged distribution", mq) + ". => Abort");
        return false;
      }
    }
    double ratioSum = 0, mergedSum = 0;
    long k = 0;
    for (long j = a; j <= b; ++j) {
      if (!byIndex && !reading.Reached(j)) continue;
      const double mj = MergedY(j);
      if (!(mj > 0)) continue;
      ratioSum += source(j) / mj;
      mergedSum += mj;
      ++k;
    }
    if (k == 0) {
      MsgBox("The merged distribution holds no value above 0 over the normalisation window, channels " +
             std::to_string(a) + " to " + std::to_string(b) + ": there is nothing to normalise by. Nothing was merged.");
      return false;
    }
    const double r = ratioSum / static_cast<double>(k), mean = mergedSum / static_cast<double>(k);
    // The merged values are divided by the ratio: a source with no intensity over the window,
    // or one below 0, has nothing to normalise by.
    if (!(r > 0) || !std::isfinite(r)) {
      MsgBox(MergeSource + " holds no positive intensity over the normalisation window, points " + std::to_string(a) +
             " to " + std::to_string(b) + " of the merged distribution. => Abort");
      return false;
    }
    if (r == 1) {
      MsgBox("The present distribution is identical with the one to be merged => Request for a meaningless operation "
             "is neglected.");
      return false;
    }
    VbArray<double> y = MergedY;
    double mx = -1e30, mn = 1e30;
    // The points the source reaches: 1..count by index, those within its Q range by Q.
    const long from = byIndex ? 1 : reading.Span.First + 1, to = byIndex ? count : reading.Span.Last + 1;
    for (long i = from; i <= to; ++i) {
      const double s = source(i);
      if (r > 1) {
        y(i) = s >= r * mean ? r * y(i) : s;
      } else if (y(i) >= mean) {
        y(i) = s / r;
      }
      if (y(i) < mn) mn = y(i);
      if (y(i) > mx) mx = y(i);
    }
    MergedY = std::move(y);
    MergedMax = mx;
    MergedMin = mn;
    MergeNormStartChannel = *start;
    MergeNormEndChannel = *end;
    AlreadyMerged.push_back(src.listText);
    MergedName += " + " + src.title;
    EndOfMerge();
    return true;
  } catch (const std::exception& e) {
    ShowError("MergeUnprocessed", ": ", e);
    return false;
  }
}

void MergeFrom(const std::string& source) {
  const std::string before = MergeSource;
  MergeSource = source;
  if (!MergeUnprocessed()) MergeSource = before;
}

void MergeReset() {
  try {
    if (!MergedExistFlag) return;
    if (MsgBox("You are going to erase Merged data. Are you sure?", MsgButtons::YesNo) != MsgResult::Yes) return;
    MergedExistFlag = false;
    ShowMergedFlag = false;
    MergedLlambda = 0;
    MergedScannerResolution = 0;
    MergedY.Erase();
    MergedX.Erase();
    AlreadyMerged.clear();
    MergedName.clear();
    MergedNameAsked = false;
    CallRadialHook(RadialHooks.RefreshChartMenus);
    RefreshShowCheckBoxes();
    FillTomb();
    ShowTomb();
  } catch (const std::exception& e) {
    ShowError("mnuProcessMergeReset_Click", ": ", e);
  }
}

}  // namespace qv
