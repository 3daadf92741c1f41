// The orbit of one entry in F m -3 m (192 images): generation, reduction into the cell and
// removal of coincident images, as adding a site runs them.
#include <benchmark/benchmark.h>

#include "spacegroups/SpaceGroups.h"

namespace {

void BM_OrbitFm3m(benchmark::State& state) {
  qv::SpaceGroupRecord r;
  r.SpaceGroupNumber = 225;
  r.xPos(1) = state.range(0) ? 0.11 : 0.0;
  r.yPos(1) = state.range(0) ? 0.23 : 0.25;
  r.zPos(1) = state.range(0) ? 0.37 : 0.25;
  for (auto _ : state) {
    qv::GenerateEquivalentPositions(r);
    qv::ReduceToUnitCell(r);
    qv::RemoveDuplicatePositions(r);
    benchmark::DoNotOptimize(r.NEquivalentPositions);
  }
}
// 1: a general entry (192 distinct images); 0: a special one (0, 1/4, 1/4), 24 distinct.
BENCHMARK(BM_OrbitFm3m)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
