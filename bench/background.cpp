// The background fits of a 4096-channel distribution (polynomial, log-normal, spline through
// twelve points, each with its extension and standard deviation) and the net intensity,
// each beside its floor: a plain loop over the same channels with the same per-channel
// functions (the polynomial, log and exp, the spline's interpolation, the square roots of
// the deviations) and the coefficients the fit found, without the fit's bookkeeping; each
// floor's output is checked equal to the path's before it is timed.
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

// The floors start from what the fit itself found: the path is run once, its coefficients
// (the polynomial's, the log-normal's centre, width and curvature, the spline's second
// derivatives) and those of its extension taken, and its background and deviations kept to
// check the floor's against. The floor then writes the shape's value at every channel from
// the first point on (0 below it; the log-normal from channel 1), the extension's from the
// last point to the pattern's edge and each channel's deviation: the per-channel work of
// the path, each value clamped as the path clamps it. Solving the coefficients from the twelve points (a few hundred
// operations against 4096 channels) is left out.
struct Captured {
  std::vector<double> polynomial;                    // coefficient j at j
  qv::VbArray<double> splineY2;                      // the spline's second derivatives
  double centre = 0, width = 0, curvature = 0;       // the log-normal fit
  double tail2 = 0, tail1 = 0, tail0 = 0, tailCentre = 0, tailWidth = 0;  // its extension
  bool curved = false;
  std::vector<double> fitted, sigma;                 // the path's output
};

Captured RunThePathOnce(const char* shape, int16_t order) {
  Setup();
  qv::BKGShape = shape;
  qv::BKGLogNormalFlag = qv::BKGShape == "log-Normal";
  qv::BKGPolynomialOrder = order;
  Captured c;
  qv::FitBackgroundOfShape();
  if (qv::BKGPolynomialCoefficients.IsAllocated())
    for (long j = 0; j <= order; ++j) c.polynomial.push_back(qv::BKGPolynomialCoefficients(j));
  if (qv::BKGShape == "Spline") c.splineY2 = qv::BKGSplineY2;
  c.centre = qv::BKGNormCentre;
  c.width = qv::BKGNormWidth;
  c.curvature = qv::BKGLogCoef2;
  qv::ExtendBKGRange();
  c.tail2 = qv::BKGLogCoef2;
  c.tail1 = qv::BKGLogCoef1;
  c.tail0 = qv::BKGLogCoef0;
  c.tailCentre = qv::BKGNormCentre;
  c.tailWidth = qv::BKGNormWidth;
  c.curved = c.tail2 != 0 && std::isfinite(-c.tail1 / (2 * c.tail2)) && std::fabs(-c.tail1 / (2 * c.tail2)) < 50;
  qv::CalculateSigmaBKGFitted();
  for (long i = 1; i <= qv::RmaxOfPattern; ++i) c.fitted.push_back(qv::BKGFitted(i));
  for (long i = 1; i <= kChannels; ++i) c.sigma.push_back(qv::BKGFittedSigma(i));
  return c;
}

double Clamped(double v) { return std::clamp(v, 0.0, std::max(qv::GrossMax, 0.0)); }

// The extension from the last point to the pattern's edge and the deviation of each channel.
void ExtensionAndSigma(const Captured& c, std::vector<double>& fitted, std::vector<double>& sigma) {
  const double xL = qv::BKGPointsX(qv::NBKGPoints);
  for (double x = xL; x <= qv::RmaxOfPattern; x += 1) {
    const double u = std::log(x), d = u - c.tailCentre;
    const double e = c.curved ? c.tail2 * d * d : (c.tail2 * u + c.tail1) * u + c.tail0;
    fitted[static_cast<size_t>(x) - 1] = Clamped(c.curved ? std::exp(e) * c.tailWidth : std::exp(e));
  }
  for (long i = 1; i <= kChannels; ++i) {
    const double b = fitted[static_cast<size_t>(i - 1)];
    const long pixels = qv::GrossNPoints(i);
    sigma[static_cast<size_t>(i - 1)] =
        b >= 1 && pixels > 0 ? std::sqrt(b) / std::sqrt(static_cast<double>(pixels)) : 1.0;
  }
}

// The floor of one fit: value(c, i) is the shape's value at channel i, from the first point
// on (0 below it) or, for the log-normal, from channel 1.
template <class Value>
void PlainFit(benchmark::State& state, const char* shape, int16_t order, bool fromFirstPoint, Value value) {
  const Captured c = RunThePathOnce(shape, order);
  std::vector<double> fitted(static_cast<size_t>(qv::RmaxOfPattern)), sigma(kChannels);
  const long first = fromFirstPoint ? std::max<long>(std::lround(qv::BKGPointsX(1)), 1) : 1;
  auto run = [&] {
    for (long i = 1; i < first; ++i) fitted[static_cast<size_t>(i - 1)] = 0;
    for (long i = first; i <= kChannels; ++i) fitted[static_cast<size_t>(i - 1)] = Clamped(value(c, i));
    ExtensionAndSigma(c, fitted, sigma);
  };
  run();
  if (fitted != c.fitted || sigma != c.sigma) {
    state.SkipWithError("the floor's background or deviations differ from the path's");
    return;
  }
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(fitted.data());
    benchmark::DoNotOptimize(sigma.data());
  }
  state.SetItemsProcessed(state.iterations() * kChannels);
}

void BM_Reference_Polynomial(benchmark::State& state) {
  PlainFit(state, "Polinomial", 5, true, [](const Captured& c, long i) {
    const double x = static_cast<double>(i);
    double v = 0;
    for (size_t j = c.polynomial.size(); j-- > 0;) v = v * x + c.polynomial[j];
    return v;
  });
}
BENCHMARK(BM_Reference_Polynomial)->Unit(benchmark::kMillisecond);
void BM_Reference_LogNormal(benchmark::State& state) {
  PlainFit(state, "log-Normal", 0, false, [](const Captured& c, long i) {
    const double d = std::log(static_cast<double>(i)) - c.centre;
    return c.width * std::exp(c.curvature * d * d);
  });
}
BENCHMARK(BM_Reference_LogNormal)->Unit(benchmark::kMillisecond);
void BM_Reference_Spline(benchmark::State& state) {
  // The spline held at its last point's height beyond it.
  PlainFit(state, "Spline", 0, true, [](const Captured& c, long i) {
    double v = 0;
    const double x = std::min(static_cast<double>(i), qv::BKGPointsX(qv::NBKGPoints));
    qv::Splint(qv::BKGPointsX, qv::BKGPointsY, c.splineY2, static_cast<int16_t>(qv::NBKGPoints), x, v);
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

// The floor of the net intensity: per channel from the first background point on the source
// less the background, clipped at 0, and the deviation from the two deviations; checked equal
// to the path's before it is timed.
void BM_Reference_Net(benchmark::State& state) {
  Setup();
  qv::BKGShape = "Spline";
  qv::FitBackgroundOfShape();
  qv::CalculateSigmaBKGFitted();
  qv::GetNet();
  std::vector<double> net(kChannels), sigma(kChannels);
  const double first = qv::BKGPointsX(1);
  double largest = 0;
  auto run = [&] {
    largest = 0;
    for (long i = 1; i <= kChannels; ++i) {
      double v = static_cast<double>(i) >= first ? qv::Gross(i) - qv::BKGFitted(i) : 0.0;
      const double bs = qv::BKGFittedSigma(i), gs = qv::GrossSigma(i);
      sigma[static_cast<size_t>(i - 1)] = std::sqrt(bs * bs + gs * gs);
      if (!(v >= 0)) v = 0;
      net[static_cast<size_t>(i - 1)] = v;
      largest = std::max(largest, v);
    }
  };
  run();
  for (long i = 1; i <= kChannels; ++i)
    if (net[static_cast<size_t>(i - 1)] != qv::Net(i) || sigma[static_cast<size_t>(i - 1)] != qv::NetSigma(i) ||
        largest != qv::NetMax) {
      state.SkipWithError("the floor's net intensity differs from the path's");
      return;
    }
  for (auto _ : state) {
    run();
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
