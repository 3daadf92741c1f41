// The marker of a 200-atom cell down to 0.5 Angstrom: every reflection of the index box
// (at most 6859) through the structure-factor sum, scaling, ordering and merging into
// the lines of the orthorhombic Laue class.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "BenchReference.h"
#include "crystal/ScatteringFactors.h"
#include "crystal/Structure.h"
#include "phases/MarkerCalculation.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/MarkerState.h"
#include "state/RadialState.h"

namespace {

constexpr int kAtoms = 200;

void Prepare() {
  qv::InitScatteringTables();
  qv::CrystalStructure s;
  qv::InitStructure(s);
  s.Name = "Cell200";
  s.BravaisName = "Orthorhombic";
  s.SGNumber = 0;
  const double cell[6] = {11.0, 12.0, 13.0, 90, 90, 90};
  for (int i = 1; i <= 6; ++i) s.aCell(i) = cell[i - 1];
  qv::CalcMetricMatrix(s);
  qv::ReDimStructureLongIndex(s, kAtoms + 1);
  s.NPositions = kAtoms;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  const int16_t z[4] = {8, 14, 26, 79};
  for (int i = 1; i <= kAtoms; ++i) {
    s.AtomNumber(i) = static_cast<int16_t>(i);
    s.AtomZ(i) = z[i % 4];
    s.AtomSymbol(i) = "X";
    s.Occupancy(i) = 1;
    s.xPos(i) = u(rng);
    s.yPos(i) = u(rng);
    s.zPos(i) = u(rng);
  }
  qv::MarkerStructures(1) = s;
  qv::NMarkers = 1;
  qv::Markers(1) = qv::MarkerRecord{};
  qv::Markers(1).Source = "OnTheFly";
  qv::QuantificationRunningFlag = true;
  qv::Foundwidth = 5;
  qv::Rdim = 100;
  qv::QAxis.ReDim(0, qv::Rdim);
  for (long i = 0; i <= qv::Rdim; ++i) qv::QAxis(i) = 62.8318530717958 / 0.5 * i / qv::Rdim;
}

void BM_MarkerOf200AtomCell(benchmark::State& state) {
  Prepare();
  long lines = 0;
  for (auto _ : state) {
    qv::CalculateMarkerForPhase(1);
    lines = qv::Markers(1).DIndexMax;
    benchmark::DoNotOptimize(lines);
  }
  if (lines < 500) state.SkipWithError("fewer lines than expected");
  state.counters["lines"] = static_cast<double>(lines);
  qvbench::UsesReference(state, "MarkerPositions");
}
BENCHMARK(BM_MarkerOf200AtomCell)->Unit(benchmark::kMillisecond);

// The positions the structure-factor sums read: 6859 reflections x 200 atoms x x, y, z
// and occupancy.
void BM_Reference_MarkerPositions(benchmark::State& state) {
  std::vector<uint8_t> bytes(6859ull * kAtoms * 4 * sizeof(double));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31);
  qvbench::ReferenceSum(state, bytes.data(), bytes.size());
}
BENCHMARK(BM_Reference_MarkerPositions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
