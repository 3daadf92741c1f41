#include "chart/PeakSearch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "chart/CurveCatalogue.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "distribution/ChannelGrid.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

// Nearest whole channel, halves to the even one.
long NearestChannel(double x) { return static_cast<long>(std::nearbyint(x)); }

double PerPixel(double value, double count) {
  if (count == 0) Raise(ErrDivisionByZero);
  return value / count;
}

// The searched distribution, whether it has been calculated, and the variance terms of one
// channel.
struct SearchedKind {
  const bool* exists = nullptr;
  const VbArray<double>* values = nullptr;
  const VbArray<int32_t>* counts = nullptr;        // 16/32-bit pixel counts
  const VbArray<double>* doubleCounts = nullptr;   // GrossAboveAverageNPoints
  bool centreUnweighted = false;                   // the integral kinds and the ring extremes
  bool sideUnweighted = false;
  // The channels that hold the distribution's data: all for a distribution of the channels,
  // those within its Q range for a compare memory or the merged distribution.
  long first = 1, last = 32767;
  // A compare memory or the merged distribution read on the channels (own.Y empty when it
  // cannot be read there), and the values so read.
  std::shared_ptr<OwnPointsOnChannels> own;
  std::shared_ptr<VbArray<double>> ownValues;
  std::shared_ptr<bool> ownExists;

  double S(long k) const { return (*values)(k); }
  double Count(long k) const { return counts ? (*counts)(k) : (*doubleCounts)(k); }
  double CentreVariance(long k) const { return centreUnweighted ? S(k) : PerPixel(S(k), Count(k)); }
  double SideVariance(long k) const { return sideUnweighted ? S(k) : PerPixel(S(k), Count(k)); }
};

// 1..5 for "Memory 1".."Memory 5", 0 for "Merged" and for the name of a deleted memory, -1
// for every other name.
int OwnPointsNumber(const std::string& name) {
  if (name == "Merged" || name == kDeletedMemory) return 0;
  if (name.size() == 8 && name.compare(0, 7, "Memory ") == 0 && name[7] >= '1' && name[7] <= '5') return name[7] - '0';
  return -1;
}

SearchedKind KindOf(const std::string& name) {
  SearchedKind k;
  if (const int m = OwnPointsNumber(name); m >= 0) {
    // A compare memory or the merged distribution has no pixel counts: its values stand for
    // their variance, as those of the ring extremes do. It is searched over the channels its
    // Q range covers; one that the channels cannot read (a deleted memory, one not in use, no
    // Q in common) is not there to search.
    k.own = std::make_shared<OwnPointsOnChannels>();
    k.ownValues = std::make_shared<VbArray<double>>();
    k.ownExists = std::make_shared<bool>(false);
    k.exists = k.ownExists.get();
    k.values = k.ownValues.get();
    k.centreUnweighted = k.sideUnweighted = true;
    if (name == kDeletedMemory || (m == 0 && !MergedExistFlag)) return k;
    *k.own = OwnPointsOf(static_cast<int16_t>(m), name);
    const long n = std::max<long>(Rdim, 0);
    if (!k.own->Problem().empty() || k.own->Y.empty() || n < 1) return k;
    k.first = std::max<long>(k.own->Reading.First, 1);
    k.last = std::min<long>(k.own->Reading.Count, n);
    if (k.last < k.first) return k;
    k.ownValues->ReDim(0, n);
    for (long c = k.first; c <= k.last; ++c) (*k.ownValues)(c) = k.own->AtChannel(c);
    *k.ownExists = true;
    return k;
  }
  if (name == "Gross from Corrected") {
    k.exists = &GrossFromCorrectedExistFlag, k.values = &GrossFromCorrected, k.counts = &GrossFromCorrectedNPoints;
  } else if (name == "Gross Above Average") {
    k.exists = &GrossAboveAverageExistFlag, k.values = &GrossAboveAverage, k.doubleCounts = &GrossAboveAverageNPoints;
  } else if (name == "Net") {
    k.exists = &NetExistFlag, k.values = &Net, k.counts = &GrossNPoints;
  } else if (name == "Net Above Average") {
    k.exists = &NetAboveAverageExistFlag, k.values = &NetAboveAverage, k.counts = &NetAboveAverageNPoints;
  } else if (name == "Maximal Values Along Rings") {
    k.exists = &MaxOfRingExistFlag, k.values = &MaxOfRing, k.centreUnweighted = k.sideUnweighted = true;
  } else if (name == "Minimal Values Along Rings") {
    k.exists = &MinOfRingExistFlag, k.values = &MinOfRing, k.centreUnweighted = k.sideUnweighted = true;
  } else if (name == "Gross Integral") {
    k.exists = &GrossIntegralExistFlag, k.values = &GrossIntegral, k.counts = &GrossNPoints, k.centreUnweighted = true;
  } else if (name == "Gross from Corrected Integral") {
    k.exists = &GrossFromCorrectedIntegralExistFlag, k.values = &GrossFromCorrectedIntegral,
    k.counts = &GrossFromCorrectedNPoints, k.centreUnweighted = true;
  } else {
    k.exists = &GrossExistFlag, k.values = &Gross, k.counts = &GrossNPoints;
  }
  return k;
}

// Makes a per-channel curve hold channels 0..n, keeping what it held.
void CoverChannels(VbArray<double>& a, long n) {
  if (!a.IsAllocated() || a.LBound() > 0) {
    VbArray<double> b(0, n);
    if (a.IsAllocated())
      for (long i = std::max(a.LBound(), 0L); i <= std::min(a.UBound(), n); ++i) b(i) = a(i);
    a = std::move(b);
  } else if (a.UBound() < n) {
    a.ReDimPreserve(n);
  }
}

void SearchOnce() {
  Plat().SetStatusText(StatusPanel::Status, "Looking for peaks ... Please wait ...");
  IdentifiedPeakCount = 0;
  NPeaksInTable = 0;
  PeakTable.Fill(0);
  PeakHeights.Fill(0);
  ValleyTable.Fill(0);
  ValleyHeights.Fill(0);
  PeakMaxIntensity = 0;

  const long W = NormalisedPeakWidth(PeakWidthInt);
  const std::vector<double> K = PeakSearchKernel(static_cast<int16_t>(W));
  const long h = (3 * W - 1) / 2, c = h + 1;
  const long n = std::max<long>(Rdim, 0);
  const SearchedKind kind = KindOf(PeakSearchedDistr);
  // The channels searched are those whose whole window holds the distribution's data:
  // h + 1 to U - h for a distribution of the channels.
  const long U = std::min<long>({static_cast<long>(UpperChannel), n, kind.last});
  const long lo = kind.first + h;
  const float M = FilterSigmaMultiplier;
  if (kind.own) kind.own->TellWhereItBegins();
  // The curves are this search's alone: the channels it does not filter (the ends, and for a
  // memory those outside its Q range) hold 0, not what an earlier search of another
  // distribution or width left there, and the first difference at the first channel filtered
  // is taken from 0, as after an integration.
  for (VbArray<double>* curve : {&Filtered, &SigmaOfFiltered, &FirstDifference}) {
    CoverChannels(*curve, n);
    curve->Fill(0);
  }
  auto& F = Filtered;
  auto& Sg = SigmaOfFiltered;
  auto& FD = FirstDifference;
  std::vector<double> C(static_cast<size_t>(n) + 1, 0.0), D(static_cast<size_t>(n) + 1, 0.0);

  FilteredMax = SigmaOfFilteredMax = FirstDifferenceMax = 0;
  if (U - h < lo) return;

  for (long i = lo; i <= U - h; ++i) {
    C[i] = kind.S(i);
    double f = kind.S(i), s = kind.CentreVariance(i);
    for (long j = 1; j <= h; ++j) {
      f += K[c - j - 1] * kind.S(i - j) + K[c + j - 1] * kind.S(i + j);
      s += kind.SideVariance(i - j) + kind.SideVariance(i + j);
    }
    if (!(s > 0.01)) s = 0.01;
    F(i) = f;
    Sg(i) = M * std::sqrt(2 * s);
    FD(i) = F(i) - F(i - 1);
    D[i] = C[i] - C[i - 1];
  }

  bool full = false;
  for (long i = lo; i <= U - h; ++i) {
    if (FD(i) < 0 && i < U - h && FD(i - 1) > 0) {
      const double x = ((i - 1) * std::fabs(FD(i)) + i * FD(i - 1)) / (std::fabs(FD(i)) + FD(i - 1)) - 0.5;
      const long rx = NearestChannel(x);
      bool maximum = true;
      for (long j = 1; j <= W && maximum; ++j)
        maximum = F(NearestChannel(x - j)) <= F(rx) && F(NearestChannel(x + j)) <= F(rx);
      if (maximum && F(i) > Sg(i)) {
        if (IdentifiedPeakCount >= kMaxTablePeaks) {
          if (!full)
            MsgBox("More than " + std::to_string(kMaxTablePeaks) + " peaks found; the first " +
                   std::to_string(kMaxTablePeaks) + " are kept.");
          full = true;
        } else {
          const long p = ++IdentifiedPeakCount;
          PeakTable(3 * p - 2) = x - 0.01;
          PeakTable(3 * p - 1) = x;
          PeakTable(3 * p) = x + 0.01;
          const double height = kind.S(rx);
          PeakHeights(3 * p - 1) = height;
          if (height > PeakMaxIntensity) PeakMaxIntensity = height;
        }
      }
    }
    if (D[i] >= 0 && D[i - 1] <= 0) {
      const long m = i - 1;
      bool minimum = true;
      for (long j = 1; j <= W && minimum; ++j) minimum = C[m - j] >= C[m] && C[m + j] >= C[m];
      if (minimum && NPeaksInTable < kMaxTablePeaks) {
        const long v = ++NPeaksInTable;
        ValleyTable(3 * v - 2) = m - 0.01;
        ValleyTable(3 * v - 1) = m;
        ValleyTable(3 * v) = m + 0.01;
        // The valley just below the first channel filtered (where the working copy starts
        // from 0) lies on the distribution's data all the same: its height is its value there.
        ValleyHeights(3 * v - 1) = kind.S(m);
      }
    }
  }

  for (long i = lo; i <= U - h; ++i) {
    FilteredMax = std::max(FilteredMax, F(i));
    SigmaOfFilteredMax = std::max(SigmaOfFilteredMax, Sg(i));
    FirstDifferenceMax = std::max(FirstDifferenceMax, FD(i));
  }
}

}  // namespace

bool SearchedDistributionExists(const std::string& kind) { return *KindOf(kind).exists; }

std::string PeakSearchRefusal(const std::string& kind) {
  const SearchedKind k = KindOf(kind);
  if (*k.exists) return {};
  if (k.own) {
    std::string why = MissingDistributionText(kind);
    if (why.empty()) why = k.own->Problem();
    if (why.empty()) why = "\"" + kind + "\" holds no points on the channels of the distribution.";
    return "There are no peaks to search in \"" + kind + "\": " + why;
  }
  std::string how;
  if (kind == "Gross from Corrected")
    how = " It is calculated from a corrected pattern (a mask applied, a filter or the background correction) with "
          "menu 'Process' 'Calculate Gross Distribution from Corrected Pattern'.";
  else if (kind == "Gross" || kind.empty())
    how = " It is calculated by an integration of the pattern (menu 'Process' 'Calculate Distribution' of the "
          "pattern window).";
  return "There are no peaks to search in \"" + (kind.empty() ? std::string("Gross") : kind) +
         "\": this distribution has not been calculated." + how +
         " Choose another distribution in the list, or calculate this one first.";
}

int16_t NormalisedPeakWidth(long requested) {
  long w = std::clamp(requested, 3L, 49L);
  if (w % 2 == 0) w = w + 1 > 49 ? w - 1 : w + 1;
  return static_cast<int16_t>(w);
}

std::vector<double> PeakSearchKernel(int16_t width) {
  std::vector<double> k(static_cast<size_t>(3 * width), -0.5);
  std::fill(k.begin() + width, k.begin() + 2 * width, 1.0);
  return k;
}

void FindPeak() {
  try {
    if (!SearchedDistributionExists(PeakSearchedDistr)) {
      if (GrossExistFlag) {
        // The distribution in hand is searched: the one chosen is not there (an integration
        // has just made every distribution anew).
        PeakSearchedDistr = "Gross";
      } else {
        MsgBox(PeakSearchRefusal(PeakSearchedDistr));
        IdentifiedPeakCount = 0;
        NPeaksInTable = 0;
        Plat().SetStatusText(StatusPanel::Status, "Status");
        return;
      }
    }
    SearchOnce();
    PeaksFoundOn = PeakSearchedDistr;
    OrderIdentifiedPeaks();
    RefreshShowCheckBoxes();
  } catch (const std::exception& e) {
    ShowError("FindPeak", e);
  }
  // The search is quick and has no road of its own to end: its wait text goes with it.
  Plat().SetStatusText(StatusPanel::Status, "Status");
}

void OrderIdentifiedPeaks() {
  try {
    const long n = std::min<long>(IdentifiedPeakCount, kMaxTablePeaks);
    if (n < 2) return;
    for (long i = 1; i <= n; ++i) {
      long a = i;
      double least = 1e38;
      for (long j = i; j <= n; ++j)
        if (PeakTable(3 * j - 1) < least) least = PeakTable(3 * j - 1), a = j;
      for (long k = 0; k <= 2; ++k) {
        std::swap(PeakTable(3 * i - k), PeakTable(3 * a - k));
        std::swap(PeakHeights(3 * i - k), PeakHeights(3 * a - k));
      }
    }
  } catch (const std::exception& e) {
    ShowError("OrderIdentifiedPeaks", e);
  }
}

std::vector<float> ValleyPositions() {
  std::vector<float> v;
  const long n = std::min<long>(NPeaksInTable, kMaxTablePeaks);
  for (long k = 1; k <= n; ++k) v.push_back(static_cast<float>(ValleyTable(3 * k - 1)));
  return v;
}

}  // namespace qv
