// The table step alone of a redraw of the distribution chart: the chart table of a
// 4096-channel distribution with a dozen curves shown. The whole redraw, the paint
// included, is timed in bench/chart_redraw.cpp.
#include <benchmark/benchmark.h>

#include <cmath>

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

// The same dozen curves over R with ten phase markers of 60 lines each as sticks.
void BM_FillTombDozenCurvesAndMarkerSticks(benchmark::State& state) {
  using namespace qv;
  const int n = static_cast<int>(state.range(0));
  Rdim = CompareRdim = RautoMax = static_cast<int16_t>(n);
  double unused = 0;
  for (VbArray<double>* a : {&Gross, &GrossFromCorrected, &GrossAboveAverage, &MaxOfRing, &MinOfRing,
                             &GrossIntegral, &BKGFitted, &Net, &NetAboveAverage, &Filtered, &FittedDistribution,
                             &fMeanSq})
    Channels(*a, n, unused);
  GrossMax = GrossFromCorrectedMax = GrossAboveAverageMax = MaxOfRingMax = MinOfRingMax = GrossIntegralMax = 100;
  BKGFittedMax = NetMax = NetAboveAverageMax = FilteredMax = fCurvesMax = 100;
  Channels(fSqMean, n, fCurvesMax);
  auto& p = CurrentPictureInfo;
  p.ResolutionGiven = p.ExperimentalInfo.CameraLengthValidFlag = p.ExperimentalInfo.E0ValidFlag = true;
  p.ExperimentalInfo.Llambda = 20;
  p.ExperimentalInfo.LambdaA = 0.0251;
  p.ScannerResolution = 1000;
  QAxis.ReDim(0, n);
  TwoThetaAxis.ReDim(0, n);
  ChartXUnit = 1;
  ShowNormalizedFlag = false;
  NMarkers = 10;
  for (long i = 1; i <= NMarkers; ++i) {
    MarkerRecord& m = Markers(i);
    m.DIndexMin = 1;
    m.DIndexMax = 60;
    m.d.ReDim(1, 60);
    m.Intensity.ReDim(1, 60);
    for (long j = 1; j <= 60; ++j) {
      m.d(j) = 4.0 / std::sqrt(static_cast<double>(j) + 0.1 * static_cast<double>(i));
      m.Intensity(j) = 100.0 / static_cast<double>(j);
    }
    m.MaxLineIntensity = 100;
  }
  ShowMarkers = true;
  for (bool* f : {&ShowGross, &ShowGrossFromCorrected, &ShowGrossAboveAverageFlag, &ShowMaxOfRingFlag,
                  &ShowMinOfRingFlag, &ShowGrossIntegralFlag, &ShowBKG, &ShowNet, &ShowNetAboveAverage,
                  &ShowFiltered, &ShowFitted, &ShowfFlag})
    *f = true;
  for (auto _ : state) {
    FillTomb();
    benchmark::DoNotOptimize(Tomb.Data());
  }
  if (ErrorOccurred) state.SkipWithError("FillTomb failed");
  ShowMarkers = false;
  NMarkers = 0;
}
BENCHMARK(BM_FillTombDozenCurvesAndMarkerSticks)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
