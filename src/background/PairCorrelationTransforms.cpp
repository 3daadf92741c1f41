#include "background/PairCorrelationTransforms.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "background/PairCorrelation.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "distribution/CompareMemories.h"
#include "distribution/Transforms.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/PairCorrelationState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

long Len(const VbArray<double>& a) { return a.IsAllocated() && a.LBound() <= 1 ? a.UBound() : 0; }

// The source of the difference: the distribution the Q*i(Q) in hand was calculated from
// (Q*i'(Q) and the amplitudes belong to it), of the gross distributions and the merged one only.
// A Q*i(Q) calculated from no distribution gives a source whose Problem says so.
bool DiffSource(QiQSourceData& data) {
  const std::string& own = QiQOwnSource();
  const QiQSourceRef ref = ParseQiQSource(own);
  if (ref.Kind != QiQSourceKind::Gross && ref.Kind != QiQSourceKind::GrossFromCorrected &&
      ref.Kind != QiQSourceKind::Merged && ref.Kind != QiQSourceKind::NoDistribution)
    return false;
  data = SourceData(ref, own);
  return true;
}

std::vector<double> Channels(const VbArray<double>& a, long n) {
  std::vector<double> v(static_cast<size_t>(std::max<long>(n, 0)));
  for (long i = 1; i <= n; ++i) v[static_cast<size_t>(i - 1)] = a(i);
  return v;
}

// An array made over -n..n by the step before.
bool MadeOver(const VbArray<double>& a, long n) { return n >= 1 && a.IsAllocated() && a.LBound() == -n && a.UBound() == n; }

// The smallest and the largest of a(0..n-1) with their first indices.
void ReportExtremes(const VbArray<double>& a, long n) {
  double lo = 1e30, hi = -1e30;
  long iLo = 0, iHi = 0;
  for (long i = 0; i < n; ++i) {
    if (a(i) < lo) {
      lo = a(i);
      iLo = i;
    }
    if (a(i) > hi) {
      hi = a(i);
      iHi = i;
    }
  }
  MsgBox("min(" + std::to_string(iLo) + ")=" + NumText(lo) + "\nmax(" + std::to_string(iHi) + ")=" + NumText(hi));
}

// to(0..n-1) = the cosine sum of from(0..n-1); to made anew over -n..n.
void Transform(const VbArray<double>& from, VbArray<double>& to, long n) {
  to.ReDim(-n, n);
  CosineSum(from.Data() + n, n, to.Data() + n);
  ReportExtremes(to, n);
}

}  // namespace

void CosineSum(const double* a, long n, double* out) {
  // cos(2 pi i j / n) depends on i j only modulo n: one table of n cosines serves every
  // product (the phase lost by the reduction is far below the rounding of the sums).
  constexpr double kTwoPi = 6.28318530717958;
  std::vector<double> table(static_cast<size_t>(n));
  for (long k = 0; k < n; ++k) table[static_cast<size_t>(k)] = std::cos(kTwoPi * static_cast<double>(k) / n);
  for (long i = 0; i < n; ++i) {
    double s = 0;
    long k = 0;  // i j modulo n
    for (long j = 0; j < n; ++j) {
      s += 2 * a[j] * table[static_cast<size_t>(k)];
      k += i;
      if (k >= n) k -= n;
    }
    out[i] = s;
  }
}

bool CalculateGr() {
  try {
    if (!QiQCurve.Present) {
      MsgBox("Q*i(Q) does not exist. Calculate Q*i(Q) first");
      return false;
    }
    if (DirectSpaceChart.ShowDSChart) DirectSpaceChart.ShowDSChart();
    // The grid of memory 1 is the transform's; a refusal or a cancel of the transform puts
    // back the memory read and the grid as they were.
    struct KeptGrid {
      int16_t source = DSSourceMemory;
      double step = DSMemoryRStep(1);
      std::vector<double> r;
      bool done = false;
      KeptGrid() {
        for (long k = 1; k <= kDSPoints; ++k) r.push_back(DSMemoryR(k, 1));
      }
      ~KeptGrid() {
        if (done) return;
        DSSourceMemory = source;
        DSMemoryRStep(1) = step;
        for (long k = 1; k <= kDSPoints; ++k) DSMemoryR(k, 1) = r[static_cast<size_t>(k - 1)];
      }
    } kept;
    DSSourceMemory = 1;
    DSMemoryRStep(1) = kDSRStep;
    for (long k = 1; k <= kDSPoints; ++k) DSMemoryR(k, 1) = static_cast<double>(k) * kDSRStep;
    // The channels where Q*i(Q) holds data alone: those outside them hold 0, no data, and the
    // trapezoid would draw Q*i(Q) down to that 0 over the interval next to its first and last.
    const ChannelSpan held = QiQHeldChannels();
    const long n = std::min({held.Last, Len(QiQCurve.Values), Len(QAxis)}) - held.First + 1;
    VbArray<double> values(1, std::max<long>(n, 1)), q(1, std::max<long>(n, 1));
    for (long j = 1; j <= n; ++j) {
      values(j) = QiQCurve.Values(held.First + j - 1);
      q(j) = QAxis(held.First + j - 1);
    }
    if (!SinTransf(values, q, static_cast<int16_t>(std::max<long>(n, 0)), 1)) return false;
    kept.done = true;
    AuxChartXAuto = AuxChartYAuto = true;
    DSMemoryUsed(1) = true;
    if (DirectSpaceChart.SetDSShow) DirectSpaceChart.SetDSShow(1, true);
    const std::string& project = CurrentPictureInfo.EnvironmentFile.Name;
    DSMemoryNames(1) = project.empty() ? PatternTitle : project;
    DSMemoryDescriptions(1) = " Pair-correlation ";
    DSMemoryTitle(1).clear();
    DSMemoriesExist = true;
    ProjectChanged = true;  // the direct-space memories are saved with the project
    if (DirectSpaceChart.FillDSTomb) DirectSpaceChart.FillDSTomb();
    if (DirectSpaceChart.ShowDSTomb) DirectSpaceChart.ShowDSTomb();
    if (DirectSpaceChart.ShowDSChart) DirectSpaceChart.ShowDSChart();
    return true;
  } catch (const std::exception& e) {
    ShowError("mnuProcessGr_Click", ": ", e);
    return false;
  }
}

bool GetDiffFromQiQPrime() {
  try {
    // The refusals below leave the difference all 0; the memory question answered No leaves
    // the one of the run before.
    VbArray<double> before = DiffFromQiQPrime;
    if (Rdim >= 1) {
      DiffFromQiQPrime.ReDim(1, Rdim);
    } else {
      DiffFromQiQPrime.Erase();
    }
    if (!QiQPrimeCurve.Present) {
      MsgBox("QiQPrime does not exist. No action");
      return false;
    }
    QiQSourceData source;
    if (!DiffSource(source)) {
      MsgBox("Unexpected QiQSource:" + QiQOwnSource());
      return false;
    }
    if (!source.Problem().empty()) {
      MsgBox(source.Problem() + " No action");
      return false;
    }
    const long n = std::min({source.Count, static_cast<long>(Rdim), Len(QAxis), Len(fMeanSq), Len(fSqMean),
                             Len(QiQPrimeCurve.Values)});
    if (!fExistFlag || n < 1) {
      MsgBox("The difference needs the scattering amplitudes and the distribution " + source.Name + ". No action");
      return false;
    }
    // The memory is asked for first: a No leaves the difference of the run before, and the
    // notice of where the source begins, as they were.
    const std::string title = "Diff-from-QiQPrime";
    const int16_t memory = MemoryForResult(title, "");
    if (memory == 0) {
      DiffFromQiQPrime = std::move(before);
      MsgBox("No compare memory may take the difference. No action");
      return false;
    }
    LateStartNoticesKept notice;  // a failure below leaves it to the next command
    source.TellWhereItBegins();
    for (long i = 1; i <= n; ++i) {
      // At Q = 0 the interference function is not defined by Q*i'(Q): no difference there,
      // nor below the source's first point, where it has no data.
      if (QAxis(i) == 0 || !source.Holds(i)) continue;
      const double modelled = fMeanSq(i) * QiQPrimeCurve.Values(i) / QAxis(i) + fSqMean(i);
      DiffFromQiQPrime(i) = modelled - source(i);
    }
    // The difference exists where the source holds data: below its first point there is none.
    LoadArrayToMemory(memory, static_cast<int16_t>(n), DiffFromQiQPrime, title, "", source.First);
    notice.Done();
    return true;
  } catch (const std::exception& e) {
    ShowError("mnuDiifFromQiQPrime_Click", ": ", e);
    return false;
  }
}

bool CorrectSourceWithDiff() {
  try {
    // A Q*i(Q) calculated from no distribution has none to modify: refused before the
    // question names one.
    const QiQSourceRef own = ParseQiQSource(QiQOwnSource());
    if (own.Kind == QiQSourceKind::NoDistribution) {
      MsgBox(SourceData(own, QiQOwnSource()).Problem() + " No action");
      return false;
    }
    const MsgResult answer = MsgBox(
        "Result will modify >>" + QiQOwnSource() + "<<\nDo you want to save it before you modify it?",
        MsgButtons::YesNoCancel);
    if (answer == MsgResult::Yes) {
      MsgBox("OK. Copy it to the next empty compare memory and save it from there\nThen come back to this menu again!");
      return false;
    }
    if (answer != MsgResult::No) return false;
    QiQSourceData source;
    if (!DiffSource(source)) return false;
    if (!DiffFromQiQPrime.IsAllocated()) {
      MsgBox("There is no difference to subtract: use \"Get Diff from QiQPrime\" first. No action");
      return false;
    }
    if (!source.Problem().empty()) {
      MsgBox(source.Problem() + " No action");
      return false;
    }
    const long n = std::min(source.Count, Len(DiffFromQiQPrime));
    source.Subtract(Channels(DiffFromQiQPrime, n), n);
    return n > 0;
  } catch (const std::exception& e) {
    ShowError("mnuCorrectGrosswithDiff_Click", ": ", e);
    return false;
  }
}

bool CreateEvenExtension() {
  try {
    if (NCompareMemories < 1 || NPointsInMemory(1) < 2) {
      MsgBox("The even extension needs compare memory 1 with at least two points. No action");
      return false;
    }
    const long n = NPointsInMemory(1);
    NEvenPoints = static_cast<int16_t>(n);
    Even1.ReDim(-n, n);
    EvenPointsQ.ReDim(1, n);
    double lo = 1e30, hi = -1e30;
    for (long k = 1; k <= n; ++k) {
      const double v = CompareI(k, 1);
      Even1(k) = Even1(-k) = v;
      EvenPointsQ(k) = CompareX(k, 1);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // The straight line through the first two points, carried back to 0.
    Even1(0) = 2 * CompareI(1, 1) - CompareI(2, 1);
    MsgBox("min=" + NumText(lo) + "\nmax=" + NumText(hi) + "\nEven1(0)=" + NumText(Even1(0)));
    return true;
  } catch (const std::exception& e) {
    ShowError("mnuCreateEven1_Click", ": ", e);
    return false;
  }
}

bool CosineTransformOfEven1() {
  try {
    if (!MadeOver(Even1, NEvenPoints)) {
      MsgBox("First create the even extension from memory 1. No action");
      return false;
    }
    Transform(Even1, Cos1, NEvenPoints);
    return true;
  } catch (const std::exception& e) {
    ShowError("mnucos1_Click", ": ", e);
    return false;
  }
}

bool CosineBackTransform() {
  try {
    if (!MadeOver(Cos1, NEvenPoints)) {
      MsgBox("First make the cosine transform of Even1. No action");
      return false;
    }
    Transform(Cos1, Even2, NEvenPoints);
    return true;
  } catch (const std::exception& e) {
    ShowError("mnucosM1_Click", ": ", e);
    return false;
  }
}

bool CopyEven2ToMemory2() {
  try {
    const long n = NEvenPoints;
    if (!MadeOver(Even2, n)) {
      MsgBox("First make the cosine back transform to Even2. No action");
      return false;
    }
    if (NCompareMemories < 2) {
      MsgBox("Even2 is copied into compare memory 2, which is not in use. No action");
      return false;
    }
    // Point k of the back transform is memory 1's point k: it goes into memory 2 at that
    // point's Q, so that the two are compared at the same Q whatever grid memory 2 held.
    const bool placed = EvenPointsQ.IsAllocated() && EvenPointsQ.LBound() == 1 && EvenPointsQ.UBound() == n;
    const long rows = CompareI.UBound(1);
    for (long k = 1; k <= n && k <= rows; ++k) {
      CompareI(k, 2) = Even2(k);
      if (placed) CompareX(k, 2) = EvenPointsQ(k);
    }
    if (NPointsInMemory(1) < NPointsInMemory(2)) NPointsInMemory(2) = NPointsInMemory(1);
    MemoryTitle(2) = "Mem1";
    MemoryName(2) = "Back Transformed";
    double lo = 1e30, hi = -1e30;
    for (long k = 1; k <= NPointsInMemory(2); ++k) {
      lo = std::min(lo, CompareI(k, 2));
      hi = std::max(hi, CompareI(k, 2));
    }
    if (NPointsInMemory(2) > 0) {
      MemoryMin(2) = lo;
      MemoryMax(2) = hi;
    }
    FillTomb();
    ShowTomb();
    return true;
  } catch (const std::exception& e) {
    ShowError("mnucopyEven1toMem2_Click", ": ", e);
    return false;
  }
}

}  // namespace qv
