#include "phases/MarkerMerge.h"

#include <utility>
#include <vector>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "phases/IndexEquivalence.h"
#include "phases/MarkerList.h"
#include "platform/Platform.h"

namespace qv {

namespace {

void SwapLines(MarkerRecord& m, long i, long j) {
  if (i == j) return;
  std::swap(m.Q1pernm(i), m.Q1pernm(j));
  std::swap(m.Position(i), m.Position(j));
  std::swap(m.d(i), m.d(j));
  std::swap(m.Intensity(i), m.Intensity(j));
  std::swap(m.Label(i), m.Label(j));
  std::swap(m.Multiplicity(i), m.Multiplicity(j));
}

// Groups the lines first..last of marker m and appends one merged line per group to
// `merged`.
void SortLinesInInterval(MarkerRecord& merged, MarkerRecord& m, const LaueClass& laue, long first, long last) {
  try {
    const long n = last - first + 1;
    std::vector<int16_t> h(static_cast<size_t>(n + 1)), k(h.size()), l(h.size());
    std::vector<bool> flag(h.size());
    for (long r = 1; r <= n; ++r) {
      int16_t i = 0;
      const bool savedError = ErrorOccurred;
      GethkilFromLabel(h[size_t(r)], k[size_t(r)], i, l[size_t(r)], m.Label(first + r - 1));
      ErrorOccurred = savedError;
    }
    auto swapPlaces = [&](long a, long b) {
      std::swap(h[size_t(a)], h[size_t(b)]);
      std::swap(k[size_t(b)], k[size_t(a)]);
      std::swap(l[size_t(a)], l[size_t(b)]);
    };
    long s = first, place = 1;
    while (s <= last) {
      long c = 0;
      for (long x = place; x <= n; ++x) {
        flag[size_t(x)] = IndicesAreEquivalent(h[size_t(place)], k[size_t(place)], l[size_t(place)], h[size_t(x)],
                                               k[size_t(x)], l[size_t(x)], laue) != 0;
        if (flag[size_t(x)]) ++c;
      }
      // Without a usable crystal system nothing is equivalent, not even the leader to
      // itself: each line stays a group of its own.
      if (c == 0) c = 1;
      if (c >= 2) {
        long t = s - 1;
        int lmax = -999;
        for (long q = s; q <= last; ++q) {
          const long pq = q - first + 1;
          if (!flag[size_t(pq)]) continue;
          if (l[size_t(pq)] > lmax) lmax = l[size_t(pq)];
          ++t;
          SwapLines(m, q, t);
          swapPlaces(pq, t - first + 1);
          flag.swap(flag[size_t(pq)], flag[size_t(t - first + 1)]);
        }
        int kmax = -999, hmax = -999;
        for (long q = s; q < s + c; ++q) {
          const size_t pq = size_t(q - first + 1);
          if (l[pq] == lmax && k[pq] > kmax) kmax = k[pq];
        }
        for (long q = s; q < s + c; ++q) {
          const size_t pq = size_t(q - first + 1);
          if (l[pq] == lmax && k[pq] == kmax && h[pq] > hmax) hmax = h[pq];
        }
        for (long q = s; q < s + c; ++q) {
          const size_t pq = size_t(q - first + 1);
          if (l[pq] == lmax && k[pq] == kmax && h[pq] == hmax) {
            SwapLines(m, q, s);
            swapPlaces(long(pq), place);
            break;
          }
        }
      }
      const int16_t nm = static_cast<int16_t>(merged.DIndexMax + 1);
      merged.DIndexMax = nm;
      if (nm == 1) ResizePhaseArrays(merged, 1);
      else ResizePhaseArrays(merged, nm);
      merged.d(nm) = m.d(s);
      merged.Q1pernm(nm) = m.Q1pernm(s);
      merged.Position(nm) = m.Position(s);
      merged.Label(nm) = m.Label(s);
      merged.Intensity(nm) = double(c) * m.Intensity(s);
      merged.Multiplicity(nm) = static_cast<int16_t>(c);
      s += c;
      place += c;
    }
  } catch (const std::exception& e) {
    ShowError("SortLinesInInterval", ": #", e);
    ErrorOccurred = true;
  }
}

}  // namespace

void ReorderMarkerByd(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    const long first = m.DIndexMin, last = m.DIndexMax;
    if (last <= first) return;
    // Selection sort: at each place i the first of the later lines with the largest d,
    // taken only when strictly larger than d(i). A tree over the places finds that line
    // (largest d, then smallest place) in logarithmic time; after the exchange only the
    // place the line came from changes, as place i is never searched again.
    const long n = last - first + 1;
    long size = 1;
    while (size < n) size *= 2;
    std::vector<long> tree(static_cast<size_t>(2 * size), -1);  // a place, -1 for none
    const double* d = m.d.Data() - m.d.LBound();
    auto better = [d](long a, long b) {
      if (a < 0) return b;
      if (b < 0) return a;
      if (d[b] > d[a]) return b;
      return a;  // equal spacings: the earlier place
    };
    auto update = [&](long place) {
      long node = size + (place - first);
      tree[size_t(node)] = place;
      for (node /= 2; node >= 1; node /= 2)
        tree[size_t(node)] = better(tree[size_t(2 * node)], tree[size_t(2 * node + 1)]);
    };
    for (long p = first; p <= last; ++p) tree[size_t(size + (p - first))] = p;
    for (long node = size - 1; node >= 1; --node)
      tree[size_t(node)] = better(tree[size_t(2 * node)], tree[size_t(2 * node + 1)]);
    auto query = [&](long from) {  // places from..last
      long lo = size + (from - first), hi = size + (last - first) + 1, left = -1, right = -1;
      while (lo < hi) {
        if (lo & 1) left = better(left, tree[size_t(lo++)]);
        if (hi & 1) right = better(tree[size_t(--hi)], right);
        lo /= 2;
        hi /= 2;
      }
      return better(left, right);
    };
    for (long i = first; i < last; ++i) {
      const long a = query(i + 1);
      if (a >= 1 && d[a] > d[i]) {
        SwapLines(m, i, a);
        d = m.d.Data() - m.d.LBound();
        update(a);
      }
    }
  } catch (const std::exception& e) {
    ShowError("ReorderMarkerByd", ": #", e);
    ErrorOccurred = true;
  }
}

void CopyMarkerLines(const MarkerRecord& from, MarkerRecord& to) {
  try {
    if (from.DIndexMax != to.DIndexMax) {
      MsgBox("Error: FromMarker is different sized than ToMarker in CopyMarkerLines");
      ErrorOccurred = true;
      return;
    }
    double largest = 0;
    for (long r = from.DIndexMin; r <= from.DIndexMax; ++r) {
      to.d(r) = from.d(r);
      to.Q1pernm(r) = from.Q1pernm(r);
      to.Position(r) = from.Position(r);
      to.Intensity(r) = from.Intensity(r);
      to.Multiplicity(r) = from.Multiplicity(r);
      to.Label(r) = from.Label(r);
      if (to.Intensity(r) > largest) largest = to.Intensity(r);
    }
    for (long r = from.DIndexMin; r <= from.DIndexMax; ++r)
      to.Intensity(r) = largest > 0 ? to.Intensity(r) * 100 / largest : 0;
    to.UnitCellMaxAbsIntensity = from.UnitCellMaxAbsIntensity;
    to.MaxAbsIntensityLine = from.MaxAbsIntensityLine;
  } catch (const std::exception& e) {
    ShowError("CopyMarkerLines", ": #", e);
    ErrorOccurred = true;
  }
}

void RemoveEquivalentLinesFromMarker(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    const LaueClass laue = LaueClassOf(MarkerStructures(phase));
    if (laue.kind == LaueClass::Kind::Unknown && m.DIndexMax > 0)
      MsgBox("Unexpected BravaisName in IndicesAreEquivalent: " + laue.name + "\r\n" +
             "Equivalent lines are not merged.");
    MarkerRecord merged;
    merged.DIndexMin = 1;
    merged.DIndexMax = 0;
    // The unscaled intensity of each merged line: the intensities are on the scale where
    // UnitCellMaxAbsIntensity is 100.
    long j = 1, i = 1;
    const long count = m.DIndexMax;
    while (i <= count) {
      while (i <= count && m.d(j) - m.d(i) < 0.0001) ++i;
      // Equivalence in an unknown crystal system is never asked line by line.
      if (laue.kind == LaueClass::Kind::Unknown) {
        for (long q = j; q < i; ++q) {
          const int16_t nm = static_cast<int16_t>(merged.DIndexMax + 1);
          merged.DIndexMax = nm;
          ResizePhaseArrays(merged, nm);
          merged.d(nm) = m.d(q);
          merged.Q1pernm(nm) = m.Q1pernm(q);
          merged.Position(nm) = m.Position(q);
          merged.Label(nm) = m.Label(q);
          merged.Intensity(nm) = m.Intensity(q);
          merged.Multiplicity(nm) = 1;
        }
      } else {
        SortLinesInInterval(merged, m, laue, j, i - 1);
      }
      j = i;
    }
    // The strongest merged line holds the unscaled maximum of the cell.
    double top = 0;
    int16_t topLine = 0;
    for (long r = 1; r <= merged.DIndexMax; ++r)
      if (merged.Intensity(r) > top) {
        top = merged.Intensity(r);
        topLine = static_cast<int16_t>(r);
      }
    const double unscaledPerUnit = m.UnitCellMaxAbsIntensity / 100.0;
    merged.UnitCellMaxAbsIntensity = top > 0 ? top * unscaledPerUnit : 0;
    merged.MaxAbsIntensityLine = topLine;
    m.DIndexMax = merged.DIndexMax;
    if (merged.DIndexMax == 0) ResizePhaseArrays(merged, 1);
    ResizePhaseArrays(m, m.DIndexMax > 0 ? m.DIndexMax : 1);
    CopyMarkerLines(merged, m);
  } catch (const std::exception& e) {
    ShowError("RemoveEquivalentLinesFromMarker", ": #", e);
    ErrorOccurred = true;
  }
}

}  // namespace qv
