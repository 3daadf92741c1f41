// The table step alone of a redraw of the distribution chart: the chart table of a
// 4096-channel distribution with a dozen curves shown. The whole redraw, the paint
// included, is timed in bench/chart_redraw.cpp.
#include <benchmark/benchmark.h>

#include "chart/ChartTable.h"
#include "common/CommonState.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace {

void Channels(qv::VbArray<double>& a, int n, double& max) {
  a.ReDim(1, n);
  for (int i = 1; i <= n; ++i) a(i) = 100.0 / (1 + 0.01 * i);
  max = 100;
}

void BM_FillTombDozenCurves(benchmark::State& state) {
  using namespace qv;
  const int n = static_cast<int>(state.range(0));
  Rdim = CompareRdim = RautoMax = static_cast<int16_t>(n);
  double unused = 0;
  Channels(Gross, n, GrossMax);
  Channels(GrossFromCorrected, n, GrossFromCorrectedMax);
  Channels(GrossAboveAverage, n, GrossAboveAverageMax);
  Channels(MaxOfRing, n, MaxOfRingMax);
  Channels(MinOfRing, n, MinOfRingMax);
  Channels(GrossIntegral, n, GrossIntegralMax);
  Channels(BKGFitted, n, BKGFittedMax);
  Channels(Net, n, NetMax);
  Channels(NetAboveAverage, n, NetAboveAverageMax);
  Channels(Filtered, n, FilteredMax);
  Channels(FittedDistribution, n, unused);
  Channels(fMeanSq, n, fCurvesMax);
  Channels(fSqMean, n, fCurvesMax);
  QAxis.ReDim(0, n);
  for (int i = 0; i <= n; ++i) QAxis(i) = 0.08 * i;
  ChartXUnit = 2;
  ShowNormalizedFlag = true;
  for (bool* f : {&ShowGross, &ShowGrossFromCorrected, &ShowGrossAboveAverageFlag, &ShowMaxOfRingFlag,
                  &ShowMinOfRingFlag, &ShowGrossIntegralFlag, &ShowBKG, &ShowNet, &ShowNetAboveAverage,
                  &ShowFiltered, &ShowFitted, &ShowfFlag})
    *f = true;
  for (auto _ : state) {
    FillTomb();
    benchmark::DoNotOptimize(Tomb.Data());
  }
  if (ErrorOccurred) state.SkipWithError("FillTomb failed");
  state.SetItemsProcessed(state.iterations() * n * ChartColumnCount / 2);
}
BENCHMARK(BM_FillTombDozenCurves)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
