// The automatic solve of a spot pattern (Mg [2 -1 -1 3], largest plane index 10 and 20)
// and the zone list (largest zone index 10), each beside a plain loop over the same
// candidate spacings and angles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "common/IndexingStructure.h"
#include "common/MetricTensor.h"
#include "indexing/SpotIndexing.h"
#include "indexing/ZoneTools.h"

namespace {

void MgModel() {
  qv::IndexingStructure& s = qv::CurrentIndexingStructure;
  qv::InitIndexingStructure(s);
  s.Name = "Mg";
  s.BravaisIndex = 5;
  s.BravaisName = "Hexagonal";
  s.Centering = "P";
  const double v[] = {3.2094, 3.2094, 5.2108, 90, 90, 120};
  for (int i = 1; i <= 6; ++i) s.Lattice(i) = v[i - 1];
  qv::CalcMetricMatrixSingle(s);
}

qv::CrystCalcEngine MgPattern(int16_t n) {
  MgModel();
  qv::CrystCalcEngine e;
  e.CellComplete = true;
  e.WindowCentering = 'P';
  e.MaxPlaneIndex = n;
  // The typed values of tools/gen_spot_patterns.py for Mg [1 0 1] = [2 -1 -1 3].
  e.Measuredd1 = 2.7794f;
  e.Measuredd3 = {2.4524f, 1.5336f};
  e.MeasuredAngle3 = {63.8f, 34.1f};
  e.MeasuredAngle34 = 29.7f;
  return e;
}

void BM_AutoSolveMg(benchmark::State& state) {
  qv::CrystCalcEngine e = MgPattern(static_cast<int16_t>(state.range(0)));
  std::vector<qv::SingleCrystalSolution> solutions;
  for (auto _ : state) {
    e.AutoSolve(solutions);
    benchmark::DoNotOptimize(solutions.data());
  }
  state.SetLabel("ref:PlainSolve");
  state.counters["solutions"] = static_cast<double>(solutions.size());
}
BENCHMARK(BM_AutoSolveMg)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The plain loop: every plane's spacing once for each measured spot, then for every spot-1
// candidate the angle to every spacing match of spots 2 and 3.
void BM_Reference_PlainSolve(benchmark::State& state) {
  MgModel();
  const qv::IndexingStructure& s = qv::CurrentIndexingStructure;
  const int n = static_cast<int>(state.range(0));
  const double dm[3] = {2.7794, 2.4524, 1.5336};
  for (auto _ : state) {
    std::vector<std::array<int, 3>> match[3];
    for (int h = -n; h <= n; ++h)
      for (int k = -n; k <= n; ++k)
        for (int l = -n; l <= n; ++l) {
          if (!h && !k && !l) continue;
          const double d = qv::dFromSingleInvMetricG(s, int16_t(h), int16_t(k), int16_t(l));
          for (int m = 0; m < 3; ++m)
            if (std::fabs(d - dm[m]) <= dm[m] * 0.05) match[m].push_back({h, k, l});
        }
    double sum = 0;
    for (const auto& a : match[0])
      for (int m = 1; m < 3; ++m)
        for (const auto& b : match[m])
          sum += qv::AngleFromSingleInvMetricG(s, int16_t(a[0]), int16_t(a[1]), int16_t(a[2]), int16_t(b[0]),
                                               int16_t(b[1]), int16_t(b[2]));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Reference_PlainSolve)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ZoneList(benchmark::State& state) {
  MgModel();
  qv::ZoneCondition c;
  c.CellComplete = true;
  c.ReferenceTexts = {"0", "0", "1"};
  c.ZoneAngle = 60;
  std::string problem;
  size_t n = 0;
  int pumps = 0;
  for (auto _ : state) {
    qv::ZoneCondition run = c;
    n = qv::ListZonesForCondition(run, 10, problem, [&pumps] { ++pumps; }).size();
    benchmark::DoNotOptimize(n);
  }
  state.SetLabel("ref:PlainZones");
  state.counters["zones"] = static_cast<double>(n);
}
BENCHMARK(BM_ZoneList)->Unit(benchmark::kMillisecond);

// The plain loop: the angle of every candidate direction to the reference.
void BM_Reference_PlainZones(benchmark::State& state) {
  MgModel();
  const qv::IndexingStructure& s = qv::CurrentIndexingStructure;
  for (auto _ : state) {
    double sum = 0;
    for (int u = -10; u <= 10; ++u)
      for (int v = -10; v <= 10; ++v)
        for (int w = -10; w <= 10; ++w)
          if (u || v || w) sum += qv::AngleFromSingleMetricG(s, 0, 0, 1, int16_t(u), int16_t(v), int16_t(w));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Reference_PlainZones)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
