// Interatomic distances of a structure's positions (the long list, every equivalent
// position written out): the quick check of close pairs and the distance statistics per
// pair of elements. Distances are in Angstrom, measured with the structure's metric.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/LongOperation.h"
#include "state/CrystalState.h"

namespace qv {

// The metric of a structure in a form for inner loops: the squared length [Angstrom^2] of a
// fractional difference vector.
struct PositionMetric {
  explicit PositionMetric(const CrystalStructure& s);
  double Squared(double dx, double dy, double dz) const {
    return g[0][0] * dx * dx + g[1][1] * dy * dy + g[2][2] * dz * dz +
           2 * (g[0][1] * dx * dy + g[0][2] * dx * dz + g[1][2] * dy * dz);
  }
  double g[3][3];
};

// The largest whole-cell shift along each axis that can bring a position within
// `distance` of another (fractional differences lie in -1..1): ceil(distance x a*_i),
// at least 1. Follows a, b, c and the angles through the reciprocal cell.
std::array<long, 3> NeighbourCellRanges(const CrystalStructure& s, double distance);

// Index 1..NEle of the first composition element with atomic number z; 0 when none.
int16_t GetIndexOfEle(const CrystalStructure& s, int16_t z);
// The composition element of every position (entry i - 1 for position i), checked once:
// a position whose atomic number the composition lacks is reported in one message
// ("Atomic number <z> not found in GetIndexOfEle") and gives no table.
std::optional<std::vector<int>> ElementsOfPositions(const CrystalStructure& s);

// A pair of positions a < b (or a position and its own image, a = b) closer than the
// limit, at its shortest distance and the cell shift (i, j, k) of b that gives it.
struct ClosePair {
  int a = 0, b = 0;
  std::array<long, 3> cell{};
  float distance = 0;
};
// Every pair of positions, and every position with its own lattice images, closer than
// minDist (strictly), each pair once at its shortest image distance; in order of a, b.
std::vector<ClosePair> FindClosePairs(const CrystalStructure& s, float minDist);
// "Atomic distance is 0.950 between atom 3 and atom 7 of cell -1,0,1"
std::string ClosePairText(const ClosePair& p);
// The quick check: one message listing the close pairs, or "All distances are beyond the
// limit".
void CheckAtomicDistances(const CrystalStructure& s, float minDist);

// The distance statistics up to a maximum distance L: occupancy-weighted counts of ordered
// pairs per pair of elements, in bins of 0.01 Angstrom (bin b holds floor(d / 0.01 + 0.5) = b).
struct DistanceStatistics {
  float maxDistance = 0;
  std::array<long, 3> cellRanges{};  // shifts -n..n searched along a, b, c
  long nBins = 0;                    // bins 0..nBins
  int nElements = 0;
  std::vector<float> histogram;      // (e1, e2, b) at ((e1 - 1) * nElements + e2 - 1) * (nBins + 1) + b
  long pairsExamined = 0;            // T
  long pairsWithin = 0;              // W
  float& At(int e1, int e2, long b) {
    return histogram[static_cast<size_t>(((e1 - 1) * nElements + e2 - 1) * (nBins + 1) + b)];
  }
  float At(int e1, int e2, long b) const {
    return histogram[static_cast<size_t>(((e1 - 1) * nElements + e2 - 1) * (nBins + 1) + b)];
  }
};
// Counts every ordered pair of positions from both ends over the cell shifts of
// NeighbourCellRanges. Empty when the composition lacks an element (after its message)
// or when the user cancelled (op->Step returned true); op may be null.
std::optional<DistanceStatistics> ComputeDistanceStatistics(const CrystalStructure& s, float maxDistance,
                                                            LongOperation* op);
// The report: heading, one line per filled bin and pair of elements, the totals.
std::string DistanceStatisticsReport(const CrystalStructure& s, const DistanceStatistics& st);

// "Calculate atomic distances": asks for the maximum distance, shows the cell ranges
// through showRanges, computes on a copy of CurrentStructure while the windows given are
// disabled, and appends the report to the newest result document. A cancelled or refused
// input changes nothing; so does Cancel during the computation.
void NewAtDist(const std::function<void(const std::array<long, 3>&)>& showRanges,
               std::vector<LongOperation::WindowSwitch> windows = {});

}  // namespace qv
