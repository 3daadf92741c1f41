// The background fits of a 4096-channel distribution (polynomial, log-normal, spline through
// twelve points, each with its extension and standard deviation) and the net intensity,
// each beside its floor: a plain loop over the same channels with the same per-channel
// functions (the polynomial, log and exp, the spline's interpolation, the square roots of
// the deviations), without the fit's bookkeeping.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BenchReference.h"
#include "common/Fits.h"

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

void Fit(benchmark::State& state, const char* shape, int16_t order, const char* reference) {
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
  qvbench::UsesReference(state, reference);
  state.SetItemsProcessed(state.iterations() * kChannels);
}

// What every fit does beside its shape: the log-normal extension from the last point to
// the pattern's edge and the deviation of each channel.
double ExtensionAndSigma(std::vector<double>& fitted, std::vector<double>& sigma) {
  const double xL = qv::BKGPointsX(qv::NBKGPoints), t = std::log(2000.0), a2 = -0.3, width = 5000;
  double largest = 0;
  for (double x = xL; x <= qv::RmaxOfPattern; x += 1) {
    const double d = std::log(x) - t;
    const double f = width * std::exp(a2 * d * d);
    fitted[static_cast<size_t>(x) - 1] = f;
    largest = std::max(largest, f);
  }
  for (long i = 1; i <= kChannels; ++i) {
    const double b = fitted[static_cast<size_t>(i - 1)];
    const double pixels = qv::GrossNPoints(i);
    sigma[static_cast<size_t>(i - 1)] = b >= 1 ? std::sqrt(b) / std::sqrt(pixels) : 1.0;
  }
  return largest;
}

// The floor of one fit: fill(fitted) writes the shape's value at every channel.
template <class Fill>
void PlainFit(benchmark::State& state, Fill fill) {
  Setup();
  std::vector<double> fitted(static_cast<size_t>(qv::RmaxOfPattern) + 1), sigma(kChannels);
  double largest = 0;
  for (auto _ : state) {
    for (long i = 1; i <= kChannels; ++i) fitted[static_cast<size_t>(i - 1)] = fill(i);
    largest = ExtensionAndSigma(fitted, sigma);
    benchmark::DoNotOptimize(fitted.data());
    benchmark::DoNotOptimize(sigma.data());
  }
  if (!std::isfinite(largest)) state.SkipWithError("not a number");
  state.SetItemsProcessed(state.iterations() * kChannels);
}

void BM_Reference_Polynomial(benchmark::State& state) {
  const double c[6] = {4000, -1.5, 1e-3, -2e-7, 3e-11, -1e-15};
  PlainFit(state, [&](long i) {
    const double x = static_cast<double>(i);
    return ((((c[5] * x + c[4]) * x + c[3]) * x + c[2]) * x + c[1]) * x + c[0];
  });
}
BENCHMARK(BM_Reference_Polynomial)->Unit(benchmark::kMillisecond);
void BM_Reference_LogNormal(benchmark::State& state) {
  const double t = std::log(300.0);
  PlainFit(state, [&](long i) {
    const double d = std::log(static_cast<double>(i)) - t;
    return 5000 * std::exp(-0.3 * d * d);
  });
}
BENCHMARK(BM_Reference_LogNormal)->Unit(benchmark::kMillisecond);
void BM_Reference_Spline(benchmark::State& state) {
  Setup();
  const int16_t n = static_cast<int16_t>(qv::NBKGPoints);
  qv::VbArray<double> y2(1, n), work(1, n);
  qv::Spline(qv::BKGPointsX, qv::BKGPointsY, n, 0.0, 0.0, y2, work);
  PlainFit(state, [&](long i) {
    double v = 0;
    qv::Splint(qv::BKGPointsX, qv::BKGPointsY, y2, n, static_cast<double>(i), v);
    return v;
  });
}
BENCHMARK(BM_Reference_Spline)->Unit(benchmark::kMillisecond);

void BM_FitPolynomial(benchmark::State& state) { Fit(state, "Polinomial", 5, "Polynomial"); }
BENCHMARK(BM_FitPolynomial)->Unit(benchmark::kMillisecond);
void BM_FitLogNormal(benchmark::State& state) { Fit(state, "log-Normal", 0, "LogNormal"); }
BENCHMARK(BM_FitLogNormal)->Unit(benchmark::kMillisecond);
void BM_FitSpline(benchmark::State& state) { Fit(state, "Spline", 0, "Spline"); }
BENCHMARK(BM_FitSpline)->Unit(benchmark::kMillisecond);

// The floor of the net intensity: per channel the source less the background, clipped at
// 0, and the deviation from the two deviations.
void BM_Reference_Net(benchmark::State& state) {
  Setup();
  qv::BKGShape = "Spline";
  qv::FitBackgroundOfShape();
  qv::CalculateSigmaBKGFitted();
  std::vector<double> net(kChannels), sigma(kChannels);
  double largest = 0;
  for (auto _ : state) {
    largest = 0;
    for (long i = 1; i <= kChannels; ++i) {
      double v = qv::Gross(i) - qv::BKGFitted(i);
      const double bs = qv::BKGFittedSigma(i), gs = qv::GrossSigma(i);
      sigma[static_cast<size_t>(i - 1)] = std::sqrt(bs * bs + gs * gs);
      if (!(v >= 0)) v = 0;
      net[static_cast<size_t>(i - 1)] = v;
      largest = std::max(largest, v);
    }
    benchmark::DoNotOptimize(net.data());
    benchmark::DoNotOptimize(sigma.data());
  }
  benchmark::DoNotOptimize(largest);
}
BENCHMARK(BM_Reference_Net)->Unit(benchmark::kMillisecond);

void BM_GetNet(benchmark::State& state) {
  Setup();
  qv::BKGShape = "Spline";
  qv::FitBackgroundOfShape();
  qv::CalculateSigmaBKGFitted();
  for (auto _ : state) {
    qv::GetNet();
    benchmark::DoNotOptimize(qv::Net(100));
  }
  qvbench::UsesReference(state, "Net");
}
BENCHMARK(BM_GetNet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
