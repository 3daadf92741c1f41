#include "crystal/StructureDistances.h"

#include <cmath>
#include <exception>
#include <limits>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "platform/Platform.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr double kBinWidth = 0.01;  // Angstrom
// The counters of the statistics are 32-bit: runs that would pass them are refused.
constexpr double kMaxPairs = 2147483647.0;
// Close pairs listed in the one message of the quick check; the rest are counted.
constexpr size_t kMaxListedPairs = 30;

}  // namespace

PositionMetric::PositionMetric(const CrystalStructure& s) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) g[i][j] = s.MetricMatrix(i + 1, j + 1);
}

std::array<long, 3> NeighbourCellRanges(const CrystalStructure& s, double distance) {
  std::array<long, 3> n{1, 1, 1};
  for (int i = 0; i < 3; ++i) {
    const double reach = distance * s.ReciprocalCell(i + 1);
    // Bounded far beyond any count of pairs that is counted, so that the cast holds it.
    if (reach > 1 && std::isfinite(reach)) n[static_cast<size_t>(i)] = static_cast<long>(std::ceil(std::min(reach, 1e9)));
  }
  return n;
}

int16_t GetIndexOfEle(const CrystalStructure& s, int16_t z) {
  for (int e = 1; e <= s.NElements; ++e)
    if (s.EleZ(e) == z) return e;
  return 0;
}

std::optional<std::vector<int>> ElementsOfPositions(const CrystalStructure& s) {
  std::vector<int> elements(static_cast<size_t>(std::max<int>(s.NPositions, 0)));
  for (long i = 1; i <= s.NPositions; ++i) {
    const int16_t e = GetIndexOfEle(s, s.AtomZ(i));
    if (e == 0) {
      MsgBox("Atomic number " + std::to_string(s.AtomZ(i)) + " not found in GetIndexOfEle");
      return std::nullopt;
    }
    elements[static_cast<size_t>(i - 1)] = e;
  }
  return elements;
}

std::vector<ClosePair> FindClosePairs(const CrystalStructure& s, float minDist) {
  std::vector<ClosePair> pairs;
  if (!(minDist > 0)) return pairs;
  const PositionMetric m(s);
  const std::array<long, 3> n = NeighbourCellRanges(s, minDist);
  for (long a = 1; a <= s.NPositions; ++a) {
    for (long b = a; b <= s.NPositions; ++b) {
      const double dx = s.xPos(a) - s.xPos(b), dy = s.yPos(a) - s.yPos(b), dz = s.zPos(a) - s.zPos(b);
      ClosePair best;
      best.distance = std::numeric_limits<float>::infinity();
      for (long i = -n[0]; i <= n[0]; ++i)
        for (long j = -n[1]; j <= n[1]; ++j)
          for (long k = -n[2]; k <= n[2]; ++k) {
            if (a == b && i == 0 && j == 0 && k == 0) continue;
            const float sq = static_cast<float>(m.Squared(dx - i, dy - j, dz - k));
            const float d = std::sqrt(sq);
            if (d < best.distance) {
              best.distance = d;
              best.cell = {i, j, k};
            }
          }
      if (best.distance < minDist) {
        best.a = static_cast<int>(a);
        best.b = static_cast<int>(b);
        pairs.push_back(best);
      }
    }
  }
  return pairs;
}

std::string ClosePairText(const ClosePair& p) {
  return "Atomic distance is " + FormatNumber(p.distance, "###0.000") + " between atom " + std::to_string(p.a) +
         " and atom " + std::to_string(p.b) + " of cell " + std::to_string(p.cell[0]) + "," +
         std::to_string(p.cell[1]) + "," + std::to_string(p.cell[2]);
}

void CheckAtomicDistances(const CrystalStructure& s, float minDist) {
  try {
    const std::vector<ClosePair> pairs = FindClosePairs(s, minDist);
    if (pairs.empty()) {
      MsgBox("All distances are beyond the limit");
      return;
    }
    std::string text;
    for (size_t k = 0; k < pairs.size() && k < kMaxListedPairs; ++k) {
      if (k > 0) text += kCrLf;
      text += ClosePairText(pairs[k]);
    }
    if (pairs.size() > kMaxListedPairs)
      text += kCrLf + std::string("... and ") + std::to_string(pairs.size() - kMaxListedPairs) +
              " more pairs closer than " + NumText(minDist) + " A";
    MsgBox(text);
  } catch (const std::exception& e) {
    ShowError("CmdAtDistances_Click", ": #", e);
  }
}

std::optional<DistanceStatistics> ComputeDistanceStatistics(const CrystalStructure& s, float maxDistance,
                                                            LongOperation* op) {
  const std::optional<std::vector<int>> elements = ElementsOfPositions(s);
  if (!elements) return std::nullopt;
  DistanceStatistics st;
  st.maxDistance = maxDistance;
  st.cellRanges = NeighbourCellRanges(s, maxDistance);
  st.nBins = CLng(maxDistance / kBinWidth + 0.5);
  st.nElements = s.NElements;
  st.histogram.assign(static_cast<size_t>(st.nElements) * static_cast<size_t>(st.nElements) *
                          static_cast<size_t>(st.nBins + 1),
                      0.0f);
  const PositionMetric m(s);
  const std::array<long, 3>& n = st.cellRanges;
  const long np = s.NPositions;
  for (long t = 1; t <= np; ++t) {
    const int et = (*elements)[static_cast<size_t>(t - 1)];
    for (long q = 1; q <= np; ++q) {
      const int eq = (*elements)[static_cast<size_t>(q - 1)];
      const double dx = s.xPos(t) - s.xPos(q), dy = s.yPos(t) - s.yPos(q), dz = s.zPos(t) - s.zPos(q);
      const float weight = static_cast<float>(s.Occupancy(t) * s.Occupancy(q));
      for (long i = -n[0]; i <= n[0]; ++i)
        for (long j = -n[1]; j <= n[1]; ++j)
          for (long k = -n[2]; k <= n[2]; ++k) {
            if (q == t && i == 0 && j == 0 && k == 0) continue;
            const double d = std::sqrt(m.Squared(dx - i, dy - j, dz - k));
            ++st.pairsExamined;
            if (static_cast<float>(d) <= maxDistance) {
              ++st.pairsWithin;
              const auto b = static_cast<long>(std::floor(d / kBinWidth + 0.5));
              if (b <= st.nBins) st.At(et, eq, b) += weight;
            }
          }
      if (op && op->Step((t - 1) * np + q)) return std::nullopt;
    }
  }
  return st;
}

std::string DistanceStatisticsReport(const CrystalStructure& s, const DistanceStatistics& st) {
  std::string text = kCrLf + std::string("Atomic distances in structure ") + s.Name + kCrLf;
  const auto positions = static_cast<float>(s.NPositions);
  for (long b = 1; b <= st.nBins; ++b)
    for (int e1 = 1; e1 <= st.nElements; ++e1)
      for (int e2 = e1; e2 <= st.nElements; ++e2) {
        const float v = st.At(e1, e2, b);
        if (v > 0)
          text += FormatNumber(static_cast<double>(b) * kBinWidth, "####0.00") + " [A]  between " +
                  s.EleSymbol(e1) + "  and   " + s.EleSymbol(e2) + "  : " + FormatNumber(v / positions, "###0.00") +
                  " times" + kCrLf;
      }
  text += kCrLf + std::string("Total number of pairs: ") + std::to_string(st.pairsExamined) + kCrLf +
          "Normalized number of pairs within limit : " +
          NumText(static_cast<double>(st.pairsWithin) / static_cast<double>(s.NPositions));
  return text;
}

void NewAtDist(const std::function<void(const std::array<long, 3>&)>& showRanges,
               std::vector<LongOperation::WindowSwitch> windows) {
  try {
    const std::optional<std::string> answer = Plat().InputBox("Max Distance to List [A] : ", "Quorvane", "5");
    if (!answer) return;
    // The distance is kept as a single, read as every typed number is: a text that is no
    // distance above 0 is refused naming the box.
    const std::string label = PromptLabel("Max Distance to List [A] : ");
    const std::string after = "Nothing was listed.";
    std::string refusal;
    const std::optional<float> typed = SingleTypedInto(label, *answer, after, refusal);
    if (typed && !(*typed > 0))
      refusal = TypedValueRefusal(label, *answer, "it must be a distance above 0 Angstrom", after);
    if (!refusal.empty()) {
      MsgBox(refusal);
      return;
    }
    const float maxDistance = *typed;
    // The statistics run on a copy: the structure may be edited while they run.
    const CrystalStructure s = CurrentStructure;
    if (s.NPositions < 1) {
      MsgBox("The structure has no positions.");
      return;
    }
    if (!(s.Volume > 0)) {
      MsgBox("The structure has no valid unit cell.");
      return;
    }
    const std::array<long, 3> n = NeighbourCellRanges(s, maxDistance);
    const double pairs = static_cast<double>(2 * n[0] + 1) * static_cast<double>(2 * n[1] + 1) *
                         static_cast<double>(2 * n[2] + 1) * s.NPositions * s.NPositions;
    if (pairs > kMaxPairs || maxDistance / kBinWidth > kMaxPairs) {
      MsgBox(TypedValueRefusal(label, *answer,
                               "a distance of " + NumText(maxDistance) +
                                   " A needs too many pairs to be counted. Please choose a smaller one",
                               after));
      return;
    }
    if (showRanges) showRanges(n);
    std::optional<DistanceStatistics> st;
    {
      LongOperation op("Calculating distances", static_cast<long>(s.NPositions) * s.NPositions, std::move(windows));
      st = ComputeDistanceStatistics(s, maxDistance, &op);
    }
    if (!st) return;
    ReportText(DistanceStatisticsReport(s, *st));
  } catch (const std::exception& e) {
    ShowError("NewAtDist ", ": #", e);
  }
}

}  // namespace qv
