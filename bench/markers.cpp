// The marker of a 200-atom cell down to 0.5 Angstrom: every reflection of the index box
// (at most 6860 lines) through the structure-factor sum, scaling, ordering and merging into
// the lines of the orthorhombic Laue class, beside a plain structure-factor loop over the
// same atoms and reflections.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "BenchReference.h"
#include "crystal/ScatteringFactors.h"
#include "crystal/Structure.h"
#include "common/Spacings.h"
#include "phases/MarkerCalculation.h"
#include "phases/ReflectionIntensities.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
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
  qvbench::UsesReference(state, "StructureFactors");
}
BENCHMARK(BM_MarkerOf200AtomCell)->Unit(benchmark::kMillisecond);

// The floor: a plain structure-factor loop over the same 200 atoms and the same reflections
// (the index box the calculation takes for d down to 0.5 Angstrom, in its order, up to the
// same most lines): per reflection the amplitude of each of the four elements at Q = 1/d,
// then per atom cos and sin of 2 pi (hx + ky + lz) weighted by amplitude and occupancy.
// No tables, no ordering, no merging.
void BM_Reference_StructureFactors(benchmark::State& state) {
  Prepare();
  const qv::CrystalStructure& s = qv::MarkerStructures(1);
  const qv::ReflectionContext context = qv::PrepareReflectionContext(1);
  const double dMin = 62.8318530717958 / qv::QAxis(qv::Rdim);
  int16_t hmax = 1, kmax = 1, lmax = 1;
  float dListMin = static_cast<float>(dMin);
  qv::GiveMaxIndicesForExpdMin(hmax, kmax, lmax, dListMin, context.cell);
  const double a = s.aCell(1), b = s.aCell(2), c = s.aCell(3);
  const int16_t species[4] = {8, 14, 26, 79};
  long reflections = 0;
  double total = 0;
  const auto structureFactor = [&](int h, int k, int l) {
    const double Q = std::sqrt((h / a) * (h / a) + (k / b) * (k / b) + (l / c) * (l / c));
    if (1 / Q < dListMin) return false;  // below the list's smallest spacing, as the path skips it
    double f[4];
    for (int e = 0; e < 4; ++e) {
      double fAbs = 0;
      qv::ScatterFactorWK(Q, 0, species[e], qv::ScatAccVoltage, qv::ScatOptionFlag, qv::ScatRelativisticFlag, false,
                          f[e], fAbs);
    }
    double re = 0, im = 0;
    for (long j = 1; j <= s.NPositions; ++j) {
      const double g = f[j % 4] * s.Occupancy(j);
      const double angle = 6.28318530717958 * (h * s.xPos(j) + k * s.yPos(j) + l * s.zPos(j));
      re += g * std::cos(angle);
      im += g * std::sin(angle);
    }
    total += re * re + im * im;
    return ++reflections >= qv::kMaxMarkerLines;
  };
  for (auto _ : state) {
    reflections = 0;
    total = 0;
    bool full = false;
    for (int h = 0; h <= hmax && !full; ++h)
      for (int k = 0; k <= kmax && !full; ++k)
        for (int l = 0; l <= lmax && !full; ++l) {
          if (h == 0 && k == 0 && l == 0) continue;
          for (int sh : {1, -1})
            for (int sk : {1, -1})
              for (int sl : {1, -1}) {
                if (full || (sh < 0 && h == 0) || (sk < 0 && k == 0) || (sl < 0 && l == 0)) continue;
                full = structureFactor(sh * h, sk * k, sl * l);
              }
        }
    benchmark::DoNotOptimize(total);
  }
  if (!(total > 0)) state.SkipWithError("no intensity");
  state.counters["reflections"] = static_cast<double>(reflections);
}
BENCHMARK(BM_Reference_StructureFactors)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
