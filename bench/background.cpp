// The background fits of a 4096-channel distribution (polynomial, log-normal, spline through
// twelve points, each with its extension and standard deviation) and the net intensity,
// beside the memory-speed reference over the channels they write.
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchReference.h"

#include "background/BackgroundFit.h"
#include "state/BackgroundState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/RadialState.h"

namespace {

constexpr long kChannels = 4096;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  qv::Rdim = kChannels;
  qv::RmaxOfPattern = kChannels + 500;
  qv::GrossMax = 1e9;
  qv::FitRunningFlag = true;  // no chart to redraw
  qv::Gross.ReDim(1, kChannels);
  qv::GrossSigma.ReDim(1, kChannels);
  qv::GrossNPoints.ReDim(1, kChannels);
  for (long i = 1; i <= kChannels; ++i) {
    const double x = static_cast<double>(i);
    qv::Gross(i) = 5000 * std::exp(-0.3 * std::pow(std::log(x / 300), 2)) + 50 * std::sin(x / 7);
    qv::GrossSigma(i) = 1;
    qv::GrossNPoints(i) = 100;
  }
  qv::NBKGPoints = 12;
  qv::BKGPointsX.ReDim(1, 12);
  qv::BKGPointsY.ReDim(1, 12);
  for (long j = 1; j <= 12; ++j) {
    qv::BKGPointsX(j) = 25.0 * static_cast<double>(j * j);
    qv::BKGPointsY(j) = qv::Gross(static_cast<long>(qv::BKGPointsX(j)));
  }
  qv::BKGSource = "Gross";
}

void Fit(benchmark::State& state, const char* shape, int16_t order) {
  Setup();
  qv::BKGShape = shape;
  qv::BKGLogNormalFlag = qv::BKGShape == "log-Normal";
  qv::BKGPolynomialOrder = order;
  for (auto _ : state) {
    qv::FitBackgroundOfShape();
    qv::ExtendBKGRange();
    qv::CalculateSigmaBKGFitted();
    benchmark::DoNotOptimize(qv::BKGFitted(100));
  }
  state.SetLabel("ref:Channels");
  state.SetItemsProcessed(state.iterations() * kChannels);
}

void BM_Reference_Channels(benchmark::State& state) {
  Setup();
  qvbench::ReferenceSum(state, qv::Gross.Data(), kChannels * sizeof(double));
}
BENCHMARK(BM_Reference_Channels)->Unit(benchmark::kMillisecond);

void BM_FitPolynomial(benchmark::State& state) { Fit(state, "Polinomial", 5); }
BENCHMARK(BM_FitPolynomial)->Unit(benchmark::kMillisecond);
void BM_FitLogNormal(benchmark::State& state) { Fit(state, "log-Normal", 0); }
BENCHMARK(BM_FitLogNormal)->Unit(benchmark::kMillisecond);
void BM_FitSpline(benchmark::State& state) { Fit(state, "Spline", 0); }
BENCHMARK(BM_FitSpline)->Unit(benchmark::kMillisecond);

void BM_GetNet(benchmark::State& state) {
  Setup();
  qv::BKGShape = "Spline";
  qv::FitBackgroundOfShape();
  qv::CalculateSigmaBKGFitted();
  for (auto _ : state) {
    qv::GetNet();
    benchmark::DoNotOptimize(qv::Net(100));
  }
  state.SetLabel("ref:Channels");
}
BENCHMARK(BM_GetNet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
