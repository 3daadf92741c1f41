#include "distribution/MathOperations.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Fits.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "distribution/ChannelGrid.h"
#include "distribution/CompareMemories.h"
#include "distribution/Transforms.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/SplineState.h"

namespace qv {

namespace {

std::string Head6(const std::string& s) { return s.substr(0, 6); }

std::string CompositionLabel() { return CurrentStructure.Name; }

std::string MemoryEntry(int i) {
  return "Memory " + std::to_string(i) + ": " + TitleAndKind(MemoryTitle(i), MemoryName(i));
}

// Channels 1..Rdim of a channel array over QAxis; false when the array does not cover them.
// Of Q*i(Q) and the direct-beam correction only the channels where they hold data
// (QiQHeldChannels): the others hold 0, which is no data, and no operation reads them.
bool FromChannels(const VbArray<double>& a, MathOperand& op) {
  if (Rdim < 1 || !a.IsAllocated() || a.LBound() > 1 || a.UBound() < Rdim || !QAxis.IsAllocated() ||
      QAxis.UBound() < Rdim)
    return false;
  ChannelSpan held{1, Rdim};
  if (&a == &QiQCurve.Values || &a == &DirectBeamCorrectionCurve.Values) held = QiQHeldChannels();
  if (held.Count() < 1) return false;
  op.FirstChannel = held.First;
  op.X.resize(static_cast<size_t>(held.Count()));
  op.Y.resize(static_cast<size_t>(held.Count()));
  for (long i = held.First; i <= held.Last; ++i) {
    op.X[static_cast<size_t>(i - held.First)] = QAxis(i);
    op.Y[static_cast<size_t>(i - held.First)] = a(i);
  }
  return true;
}

bool FromMemory(int m, MathOperand& op) {
  if (m < 1 || m > NCompareMemories) return false;
  const long n = NPointsInMemory(m);
  op.X.resize(static_cast<size_t>(n));
  op.Y.resize(static_cast<size_t>(n));
  for (long i = 1; i <= n; ++i) {
    op.X[static_cast<size_t>(i - 1)] = CompareX(i, m);
    op.Y[static_cast<size_t>(i - 1)] = CompareI(i, m);
  }
  op.Memory = static_cast<int16_t>(m);
  return true;
}

// One candidate of the operand lists: the text its entries begin with, the values, and
// the part of a result's name it gives as second operand.
struct Candidate {
  std::string text;
  const VbArray<double>* values;  // nullptr: special (memory, Q, direct space)
  std::string kind;
};

std::vector<Candidate> FirstCandidates() {
  const std::string t = PatternTitle;
  return {{"Gross: " + t, &Gross, "Gross"},
          {"Gross from Corrected: " + t, &GrossFromCorrected, "Gross from Corrected"},
          {"Net: " + t, &Net, "Net"},
          {"Net Above Average: " + t, &NetAboveAverage, "Net Above Average"},
          {"BKG: " + t, &BKGFitted, "BKG"},
          {"Memory", nullptr, ""},
          {"fAvSq: ", &fMeanSq, "fAvSq"},
          {"fSqAv: ", &fSqMean, "fSqAv"},
          {"Q     ", nullptr, "Q     "},
          {"BaseLine", &BaseLineCurve.Values, "BaseLine"},
          {"DirectBeamCorrection", &DirectBeamCorrectionCurve.Values, "DirectBeamCorrection"},
          {"Qi(Q)", &QiQCurve.Values, "Qi(Q)"},
          {"Qi(Q)Prime", &QiQPrimeCurve.Values, "Qi(Q)Prime"},
          {"DS-Memory", nullptr, ""}};
}

const char* const kUnexpected1 = "Unexpected LstDist1.ListIndex in CmdApplyMath";

// Store of the result into compare memory h (an existing one or the next one).
bool StoreResult(int h, const MathOperand& op, const std::string& name, const std::string& kind) {
  StoredDistribution d;
  d.X = op.X;
  d.I = op.Y;
  d.Title = name;
  d.Kind = kind;
  CopyFrom = "TmpInp";
  return StoreInMemory(static_cast<int16_t>(h), d);
}

// Q*i(Q) becomes the result alone on the distribution's channels 1..Rdim: a result over
// other Q points is interpolated linearly onto the channels' Q, and every channel outside
// the result's Q range holds 0, no data (QiQMadeOf keeps the channels within it), so nothing
// of an earlier Q*i(Q) outlives it, not even what it was calculated from: only Q*i(Q) windowed
// itself stays made of its distribution; of any other operand it is made of none. Refused
// (the curve and its record as they were) when the result's Q values do not rise or meet no
// channel.
bool StoreQiQ(const MathOperand& a, const std::string& entry) {
  if (Rdim < 1 || !QAxis.IsAllocated() || QAxis.LBound() > 1 || QAxis.UBound() < Rdim) {
    MsgBox("Q*i(Q) is kept on the channels of a distribution: integrate a calibrated pattern first.");
    return false;
  }
  const size_t n = a.X.size();
  if (n < 1 || a.Y.size() != n) {
    MsgBox("The result holds no points: Q*i(Q) is left as it was.");
    return false;
  }
  for (size_t j = 0; j < n; ++j) {
    if (!std::isfinite(a.X[j]) || !std::isfinite(a.Y[j])) {
      MsgBox("\"" + entry + "\" holds a value that is not a number at its point " + std::to_string(j + 1) +
             ": Q*i(Q) is left as it was.");
      return false;
    }
    if (j > 0 && !(a.X[j] > a.X[j - 1])) {
      MsgBox("The Q values of \"" + entry + "\" do not rise from point to point (point " + std::to_string(j + 1) +
             "): the result cannot be carried onto the channels of the distribution, and Q*i(Q) is left as it was.");
      return false;
    }
  }
  std::vector<double> values(static_cast<size_t>(Rdim), 0.0);
  const GridSpan span = InterpolateOnto(a.X.data(), a.Y.data(), static_cast<long>(n), &QAxis(1), Rdim, values.data());
  const long covered = span.Empty() ? 0 : span.Last - span.First + 1;
  if (covered == 0) {
    MsgBox("\"" + entry + "\" lies at Q = " + NumText(a.X.front()) + " to " + NumText(a.X.back()) +
           " 1/nm, the channels of the distribution at Q = " + NumText(QAxis(1)) + " to " + NumText(QAxis(Rdim)) +
           " 1/nm: they have no Q in common, and Q*i(Q) is left as it was.");
    return false;
  }
  if (!QiQCurve.Values.IsAllocated() || QiQCurve.Values.LBound() > 1) QiQCurve.Values.ReDim(1, Rdim);
  else if (QiQCurve.Values.UBound() < Rdim) QiQCurve.Values.ReDimPreserve(Rdim);
  double mx = -1e30, mn = 1e30;
  for (long i = QiQCurve.Values.LBound(); i <= QiQCurve.Values.UBound(); ++i) {
    const double v = i >= 1 && i <= Rdim ? values[static_cast<size_t>(i - 1)] : 0.0;
    QiQCurve.Values(i) = v;
    if (i < 1 || i > Rdim) continue;
    mx = std::max(mx, v);
    mn = std::min(mn, v);
  }
  QiQCurve.Extreme1 = mx;
  QiQCurve.Extreme2 = mn;
  QiQMadeOf.First = static_cast<int16_t>(span.First + 1);
  QiQMadeOf.Last = static_cast<int16_t>(span.Last + 1);
  if (entry != "Qi(Q)") QiQMadeOf.Source = kQiQOfNoDistribution;
  ProjectChanged = true;  // Q*i(Q) is saved with the project
  if (!QiQCurve.Present) {
    // A Q*i(Q) made here first: the chart shows it and offers the steps on it.
    QiQCurve.Present = QiQCurve.Shown = true;
    if (ImageFilesHooks.RefreshShowCheckBoxes) ImageFilesHooks.RefreshShowCheckBoxes();
    if (ImageFilesHooks.RefreshChartMenus) ImageFilesHooks.RefreshChartMenus();
  }
  return true;
}

}  // namespace

std::optional<long> PolynomialRegionStart(const MathOperand& op, const std::string& entry, long left, long order,
                                          std::string& refusal) {
  const long n = static_cast<long>(op.X.size());
  long first = left - 1;
  if (left >= 1) {
    std::string problem;
    const std::optional<std::vector<double>> channels = ChannelsOfPoints(op.X, problem);
    if (!channels) {
      refusal = "The boundary of the polynomial is a channel of the distribution, and \"" + entry +
                "\" lies on Q values of its own. " + problem;
      return std::nullopt;
    }
    first = 0;
    while (first < n && (*channels)[static_cast<size_t>(first)] < static_cast<double>(left) - 0.5) ++first;
  }
  if (left < 1 || first >= n || order < 0 || n - first <= order) {
    refusal = "The polynomial of order " + std::to_string(order) + " needs more points right of the boundary (channel " +
              std::to_string(left) + ") than it has coefficients.";
    return std::nullopt;
  }
  return first;
}

MathLists BuildMathLists() {
  MathLists l;
  const std::string t = PatternTitle;
  auto add = [&l](const std::string& s) {
    l.Dist1.push_back(s);
    l.Dist2.push_back(s);
  };
  add("Gross: " + t);
  if (GrossFromCorrectedExistFlag) add("Gross from Corrected: " + t);
  if (NCompareMemories == 0) {
    CopyFrom = "Empty";
    CopyToCompareMemory();
  }
  for (int i = 1; i <= NCompareMemories; ++i) add(MemoryEntry(i));
  if (BKGExistFlag) add("BKG: " + t);
  if (NetExistFlag) add("Net: " + t);
  if (NetAboveAverageExistFlag) add("Net Above Average: " + t);
  if (fExistFlag) {
    add("fAvSq: " + CompositionLabel());
    add("fSqAv: " + CompositionLabel());
  }
  if (QiQCurve.Present) add("Qi(Q)");
  if (BaseLineCurve.Present) add("BaseLine");
  if (DirectBeamCorrectionCurve.Present) add("DirectBeamCorrection");
  if (QiQPrimeCurve.Present) add("Qi(Q)Prime");
  add("Q     ");
  for (int i = 1; i <= NCompareMemories; ++i) l.Result.push_back(MemoryEntry(i));
  if (NCompareMemories < 5) l.Result.push_back("Memory " + std::to_string(NCompareMemories + 1));
  if (MathOperation == "ApplyWindow") l.Result.push_back("Qi(Q)");
  return l;
}

std::vector<std::string> DSResultList() {
  std::vector<std::string> v;
  for (int i = 1; i <= kDSMemories; ++i)
    v.push_back("DS Memory " + std::to_string(i) + ": " + DSMemoryNames(i) + DSMemoryDescriptions(i));
  return v;
}

std::vector<std::string> DSOperandList() {
  std::vector<std::string> v;
  for (int i = 1; i <= kDSMemories; ++i)
    if (DSMemoryUsed(i)) v.push_back("DS-Memory " + std::to_string(i) + ": " + DSMemoryNames(i) + DSMemoryDescriptions(i));
  return v;
}

bool DecodeList1(const std::string& entry, MathOperand& op) {
  UserAbort = false;
  if (entry.empty()) {
    MsgBox("First select distribution(s) for the operation!");
    UserAbort = true;
    return false;
  }
  op = {};
  const std::string h = Head6(entry);
  for (const Candidate& c : FirstCandidates()) {
    if (Head6(c.text) != h) continue;
    bool ok = false;
    if (c.text == "Memory") {
      const int m = entry.size() > 7 ? entry[7] - '0' : 0;
      ok = FromMemory(m, op);
      if (ok) {
        op.Name = MemoryTitle(m);
        op.Kind = MemoryName(m);
      }
    } else if (c.text == "DS-Memory") {
      // "<= FT" integrates the direct-space memory onto the channels' Q: it reads no compare
      // memory, so their grids, alike or not, do not concern it.
      const int d = entry.size() > 10 ? entry[10] - '0' : 0;
      ok = d >= 1 && d <= kDSMemories && FromChannels(QAxis, op);
      if (ok) {
        std::fill(op.Y.begin(), op.Y.end(), 0.0);
        op.DSMemory = static_cast<int16_t>(d);
        op.Name = DSMemoryNames(d);
        op.Kind = DSMemoryDescriptions(d);
      }
    } else {
      ok = FromChannels(c.values ? *c.values : QAxis, op);
      op.Name = PatternTitle;
      op.Kind = c.kind;
    }
    if (!ok) {
      MsgBox("The distribution \"" + entry + "\" holds no data on the channels of the present pattern.");
      UserAbort = true;
      return false;
    }
    return true;
  }
  MsgBox(kUnexpected1 + InformDeveloperText);
  return false;
}

bool ApplyMath(const MathRequest& rq) {
  try {
    UserAbort = false;
    if (rq.Entry1.empty()) {
      MsgBox("First select distribution(s) for the operation!");
      UserAbort = true;
      return false;
    }
    if (rq.ResultIndex < 1) {
      MsgBox("First select a destination Memory");
      UserAbort = true;
      return false;
    }
    MathOperand a;
    // A failed decoding stops here: nothing is computed from stale or zeroed arrays.
    if (rq.Operand) a = *rq.Operand;
    else if (!DecodeList1(rq.Entry1, a)) return false;
    const std::string& key = rq.Operation.empty() ? MathOperation : rq.Operation;
    std::string name = a.Name, kind = a.Kind;
    bool divisionByZero = false;
    auto n = static_cast<long>(a.X.size());
    const bool twoOperands = key == "Add" || key == "Subtract" || key == "Multiply" || key == "Divide" ||
                             key == "Replace" || key == "Convolute";
    if (twoOperands) {
      if (rq.Entry2.empty()) {
        MsgBox(key == "Add" ? "The selected operation needs two distributions as operands. Select both first!"
                            : "The selected operation needs two distributions as operands. Select both firts!");
        return false;
      }
      // The switch channel of "Replace" is the channel of a curve of the channels (which may
      // begin above channel 1, where it holds data), else the point of the first operand; k
      // counts the first operand's points.
      const long base = a.FirstChannel > 0 ? a.FirstChannel : 1;
      const auto user = [base](long point0) { return std::to_string(point0 + base); };
      long k = 0;
      if (key == "Replace") {
        const auto text = Plat().InputBox("Channel number where to switch : ", "Replace left side operation", "");
        if (!text) return false;  // cancelled: nothing calculated, nothing said
        // The channel typed is read as every typed number is and rounded to the nearest
        // channel; a text that is none of the operand's channels is refused naming the box.
        const std::string label = PromptLabel("Channel number where to switch : ");
        const std::string after = "Nothing was calculated.";
        std::string refusal;
        const std::optional<double> v = NumberTypedInto(label, *text, after, refusal);
        if (v && !(std::nearbyint(*v) >= static_cast<double>(base) &&
                   std::nearbyint(*v) <= static_cast<double>(base + n - 1)))
          refusal = TypedValueRefusal(label, *text,
                                      "the switch channel is a channel from " + user(0) + " to " + user(n - 1) +
                                          " (rounded to the nearest)",
                                      after);
        if (!refusal.empty()) {
          MsgBox(refusal);
          return false;
        }
        k = static_cast<long>(std::nearbyint(*v)) - base + 1;
      }
      static const std::pair<const char*, const char*> tags[] = {{"Add", "_Plus_"},       {"Subtract", " - "},
                                                                {"Multiply", "_Times_"}, {"Divide", "_DividedBy_"},
                                                                {"Replace", "_Replace_"}, {"Convolute", "_*_"}};
      std::string tag;
      for (const auto& [k2, t] : tags)
        if (key == k2) tag = t;
      // The second operand (Qi(Q)Prime is not among its candidates).
      MathOperand b;
      std::string part;
      bool found = false;
      const std::string h = Head6(rq.Entry2);
      for (const Candidate& c : FirstCandidates()) {
        if (c.text == "Qi(Q)Prime" || c.text == "DS-Memory" || Head6(c.text) != h) continue;
        if (c.text == "Qi(Q)" && rq.Entry2 != "Qi(Q)") continue;
        if (c.text == "Memory") {
          const int m = rq.Entry2.size() > 7 ? rq.Entry2[7] - '0' : 0;
          found = FromMemory(m, b);
          part = found ? TitleJoinedWithKind(MemoryTitle(m), MemoryName(m)) : "";
        } else {
          found = FromChannels(c.values ? *c.values : QAxis, b);
          std::string kindPart = c.kind;
          if (c.kind == "BaseLine" && (key == "Add" || key == "Multiply" || key == "Replace")) kindPart = "BaseLi";
          if (c.kind == "DirectBeamCorrection" && (key == "Add" || key == "Replace")) kindPart = "Direct";
          part = TitleJoinedWithKind(PatternTitle, kindPart);
        }
        break;
      }
      if (!found) {
        MsgBox(std::string(key == "Divide" ? "Unexpected LstDistToDividewith.ListCount in CmdApplyMath"
                                           : "Unexpected LstDist2.ListIndex in CmdApplyMath") +
               InformDeveloperText);
        return false;
      }
      // The second operand on the first operand's points: only those within its Q range hold a
      // value of it (interpolated between its points, a hair beyond either end taken as the
      // end). The first operand's points below its first Q or above its last are left out of
      // the result: nothing is extrapolated.
      const std::string first = "\"" + rq.Entry1 + "\"", second = "\"" + rq.Entry2 + "\"";
      for (const auto& [opName, op] : {std::pair{first, &a}, std::pair{second, &b}})
        if (const std::string bad = NotRisingText(opName, op->X.data(), static_cast<long>(op->X.size()));
            !bad.empty()) {
          MsgBox(bad + ": the two distributions cannot be met point by point. Nothing is calculated.");
          return false;
        }
      std::vector<double> onA(static_cast<size_t>(n), 0.0);
      const GridSpan span = b.X.empty() ? GridSpan{}
                                        : InterpolateOnto(b.X.data(), b.Y.data(), static_cast<long>(b.X.size()),
                                                          a.X.data(), n, onA.data());
      if (span.Empty()) {
        MsgBox("The two distributions have no Q values in common: " + GridsText(first, a.X, second, b.X) + ".");
        return false;
      }
      // The kernel of the convolution is the second operand at the first operand's points from
      // its first on (offset d at point d): one that begins above that point has no kernel there.
      if (key == "Convolute" && span.First > 0) {
        MsgBox("The convolution takes its kernel from " + second + " at the points of " + first +
               " from the first on, and " + second + " holds no data below Q = " + NumText(b.X.front()) + " 1/nm (" +
               GridsText(first, a.X, second, b.X) + "). Nothing is calculated.");
        return false;
      }
      // "Replace" puts the second operand in place of the first on the first operand's points
      // 1..k (counted as the user gave them) and keeps the first operand's own above k: the
      // second must hold data at the points it replaces. A switch point below its first Q
      // would replace nothing, one above its last Q would leave points of neither: refused.
      // Points below its first Q are left out of the result, as elsewhere, and the user is
      // told which; the first operand's points above its last Q are its own and stay.
      long last = span.Last;
      if (key == "Replace") {
        const std::string at = user(k - 1) + " (Q = " + NumText(a.X[static_cast<size_t>(k - 1)]) + " 1/nm)";
        const std::string choose = "Choose a switch channel from " + user(span.First) + " to " + user(span.Last) +
                                   ". Nothing is calculated.";
        if (k - 1 < span.First) {
          MsgBox("The replacement puts " + second + " in place of " + first + " up to the switch channel " + at +
                 ", and " + second + " holds no data there: it begins at Q = " + NumText(b.X.front()) +
                 " 1/nm. Nothing would be replaced. " + choose);
          return false;
        }
        if (k - 1 > span.Last) {
          MsgBox("The replacement puts " + second + " in place of " + first + " up to the switch channel " + at +
                 ", and " + second + " ends at Q = " + NumText(b.X.back()) + " 1/nm, below it: the points between "
                 "would hold neither. " + choose);
          return false;
        }
        if (span.First > 0)
          MsgBox("Switch channels " + user(0) + " to " + user(span.First - 1) + " of " + first + " (Q = " +
                 NumText(a.X.front()) + " to " + NumText(a.X[static_cast<size_t>(span.First - 1)]) +
                 " 1/nm) lie below Q = " + NumText(b.X.front()) + " 1/nm, where " + second + " begins: " + second +
                 " holds no data there, and they are left out of the result, which begins at switch channel " +
                 user(span.First) + " (Q = " + NumText(a.X[static_cast<size_t>(span.First)]) + " 1/nm) with " +
                 second + " up to switch channel " + user(k - 1) + " and " + first + " above it.");
        last = n - 1;
      }
      // The result: the first operand's points span.First..last (0-based).
      const long skipped = span.First;
      n = last - span.First + 1;
      VbArray<double> inter(0, std::max<long>(n, 1));
      for (long i = 1; i <= n; ++i)
        inter(i) = skipped + i - 1 <= span.Last ? onA[static_cast<size_t>(skipped + i - 1)] : 0.0;
      a.X.erase(a.X.begin() + last + 1, a.X.end());
      a.Y.erase(a.Y.begin() + last + 1, a.Y.end());
      a.X.erase(a.X.begin(), a.X.begin() + skipped);
      a.Y.erase(a.Y.begin(), a.Y.begin() + skipped);
      k -= skipped;
      MathOperationTag = tag;
      kind += tag;
      if (key == "Convolute") {
        VbArray<double> y(1, n), kernel(0, n - 1);
        for (long i = 1; i <= n; ++i) y(i) = a.Y[static_cast<size_t>(i - 1)];
        for (long d = 1; d < n; ++d) kernel(d) = inter(d);
        if (!Convolute(static_cast<int16_t>(n), y, kernel)) return false;
        for (long i = 1; i <= n; ++i) a.Y[static_cast<size_t>(i - 1)] = y(i);
        kind.clear();
      } else {
        bool zero = false;
        for (long i = 1; i <= n; ++i) {
          double& y = a.Y[static_cast<size_t>(i - 1)];
          const double bi = inter(i);
          if (key == "Add") y += bi;
          else if (key == "Subtract") y -= bi;
          else if (key == "Multiply") y *= bi;
          else if (key == "Replace") y = i <= k ? bi : y;
          else if (bi != 0) y /= bi;
          else {
            y = 0;
            zero = true;
          }
        }
        divisionByZero = zero;
        name = TitleJoinedWithKind(name, kind) + part;
        kind = "MathResult";
      }
    } else if (key == "Scale") {
      if (ScaleFactor == 0) {
        MsgBox("First specify a non-zero scaling factor!");
        return false;
      }
      MathOperationTag = "_Times_" + NumText(ScaleFactor);
      for (double& y : a.Y) y *= ScaleFactor;
      name = name + "_" + kind + MathOperationTag;
      kind = "MathResult";
    } else if (key == "ReduceByConst") {
      if (ScaleFactor == 0) {
        MsgBox("First specify a non-zero constant which will be subtracted from each channel!");
        return false;
      }
      MathOperationTag = " Subtracted " + NumText(ScaleFactor);
      kind += MathOperationTag;
      for (double& y : a.Y) y -= ScaleFactor;
    } else if (key == "Integrate") {
      MathOperationTag = "Integrated";
      name = name + "_" + kind + MathOperationTag;
      kind = "MathResult";
      for (long i = 1; i < n; ++i) a.Y[static_cast<size_t>(i)] += a.Y[static_cast<size_t>(i - 1)];
    } else if (key == "FTforward") {
      const int d = rq.ResultIndex;
      if (d < 1 || d > kDSMemories || n < 1) return false;
      VbArray<double> y(1, n), q(1, n);
      for (long i = 1; i <= n; ++i) {
        y(i) = a.Y[static_cast<size_t>(i - 1)];
        q(i) = a.X[static_cast<size_t>(i - 1)];
      }
      const VbArray2<double> oldR = DSMemoryR;
      for (long j = 1; j <= kDSPoints; ++j) DSMemoryR(j, d) = 0.001 * static_cast<double>(j);
      if (!SinTransf(y, q, static_cast<int16_t>(n), static_cast<int16_t>(d))) {
        DSMemoryR = oldR;
        return false;
      }
      MathOperationTag = " FT => ";
      DSMemoryRStep(d) = 0.001;
      DSMemoryUsed(d) = true;
      DSMemoryNames(d) = name;
      DSMemoryDescriptions(d) = MathOperationTag;
      DSMemoriesExist = true;
      ProjectChanged = true;  // the direct-space memories are saved with the project
      if (DirectSpaceChart.ShowDSChart) DirectSpaceChart.ShowDSChart();
      if (DirectSpaceChart.SetDSShow) DirectSpaceChart.SetDSShow(d, true);
      if (DirectSpaceChart.FillDSTomb) DirectSpaceChart.FillDSTomb();
      if (DirectSpaceChart.ShowDSTomb) DirectSpaceChart.ShowDSTomb();
      return true;
    } else if (key == "FTbackward") {
      if (a.DSMemory < 1) {
        MsgBox(kUnexpected1 + InformDeveloperText);
        return false;
      }
      VbArray<double> y(1, n), q(1, n);
      for (long i = 1; i <= n; ++i) q(i) = a.X[static_cast<size_t>(i - 1)];
      if (!SinInvTransf(y, q, static_cast<int16_t>(n), a.DSMemory)) return false;
      for (long i = 1; i <= n; ++i) a.Y[static_cast<size_t>(i - 1)] = y(i);
      MathOperationTag = " <= FT ";
      kind += MathOperationTag;
    } else if (key == "FitPoly") {
      // The boundary is a channel of the chart: on an operand over Q values of its own the
      // region begins at the point that lies there, not at the point of that index.
      const long order = PolyOrder;
      std::string refusal;
      const std::optional<long> start = PolynomialRegionStart(a, rq.Entry1, PolyLeftBoundary, order, refusal);
      if (!start) {
        MsgBox(refusal);
        return false;
      }
      const long m = n - *start;
      VbArray<double> x(1, m), y(1, m), c(0, order);
      for (long j = 1; j <= m; ++j) {
        x(j) = a.X[static_cast<size_t>(*start + j - 1)];
        y(j) = a.Y[static_cast<size_t>(*start + j - 1)];
      }
      ErrorOccurred = false;
      PolynomialFit(x, y, static_cast<int16_t>(order), static_cast<int16_t>(m), c);
      if (ErrorOccurred) return false;
      for (long i = 0; i < n; ++i) {
        double v = 0, p = 1;
        for (long j = 0; j <= order; ++j) {
          v += c(j) * p;
          p *= a.X[static_cast<size_t>(i)];
        }
        a.Y[static_cast<size_t>(i)] = v;
      }
      MathOperationTag = std::to_string(order) + " Poly";
      kind += MathOperationTag;
    } else if (key == "ApplyWindow") {
      if (rq.Entry1 == "Qi(Q)" && QiQWindowFlag) {
        MsgBox("Q*i(Q) already carries the transmission window: a second one would damp it twice. Calculate Q*i(Q) "
               "again (or correct it for the direct beam or the base line, which window it once) to take the window "
               "as it is set now.");
        return false;
      }
      // The window's channels are those of the chart: a point of an operand over Q values of
      // its own (a compare memory from a file) is windowed at the channel where its Q lies.
      std::string problem;
      const std::optional<std::vector<double>> channels = ChannelsOfPoints(a.X, problem);
      if (!channels) {
        MsgBox("The transmission window is set on the channels of the distribution, and \"" + rq.Entry1 +
               "\" lies on Q values of its own. " + problem);
        return false;
      }
      VbArray<double> y(1, std::max<long>(n, 1));
      for (long i = 1; i <= n; ++i) y(i) = a.Y[static_cast<size_t>(i - 1)];
      if (!RightWindowAt(y, *channels, WindowRightChannel, DecayLengthRight)) return false;
      for (long i = 1; i <= n; ++i) a.Y[static_cast<size_t>(i - 1)] = y(i);
      MathOperationTag = " Windowed ";
      kind += MathOperationTag;
    } else if (key == "Spline") {
      // The spline through the knots adjusted on the distribution chart (knot Q in
      // SplineKnotY, values in SplineKnotX), flat at both ends, at the operand's points.
      std::vector<double> v;
      if (!SplineThroughKnots(SplineKnotY, SplineKnotX, NSplineKnots, 0.0, 0.0, SplineKnotY2, a.X, v)) return false;
      a.Y = std::move(v);
      SplineEditFlag = false;
    }
    // The store.
    if (rq.ResultEntry == "Qi(Q)") {
      if (!StoreQiQ(a, rq.Entry1)) return false;
      if (key == "ApplyWindow") QiQWindowFlag = true;
    } else if (!StoreResult(rq.ResultIndex, a, name, kind)) {
      return false;
    }
    ChartActive = true;
    FillTomb();
    ShowTomb();
    // The notice stays in the status bar after the redraw.
    if (divisionByZero) Plat().SetStatusText(StatusPanel::Status, "Divison by zero is attempted. Result is set to ZERO");
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdApplyMath_Click", ": ", e);
    return false;
  }
}

}  // namespace qv
