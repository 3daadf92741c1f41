// The ellipse radius of every pixel of a 2048 x 2048 pattern, as the radial integration
// computes it.
#include <benchmark/benchmark.h>

#include "common/PatternGeometry.h"
#include "state/EllipseMetric.h"
#include "state/PictureState.h"

namespace {

void BM_CalcDWholePattern(benchmark::State& state) {
  auto& p = qv::CurrentPictureInfo;
  p.IntegrationCentreX = 1024.3;
  p.IntegrationCentreY = 1019.8;
  p.NumEcc = 0.05;
  p.EllipseAlpha = 0.4;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double sum = 0;
    for (int col = 1; col <= n; ++col)
      for (int row = 1; row <= n; ++row) sum += qv::CalcD(row, col);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_CalcDWholePattern)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
