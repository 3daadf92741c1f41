// The image filters on a 4096 x 4096 pattern: the 9 x 9 peak filter (on one thread and on
// all cores) and the noise filter in their fast forms, beside the plain loops they reproduce.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "common/VbArray.h"
#include "pattern/ImageFilters.h"

namespace {

constexpr int kSide = 4096;

// Rings, a bright centre, noise and a sprinkling of hot pixels; 16-bit levels.
const qv::VbArray2<float>& Pattern() {
  static qv::VbArray2<float> p = [] {
    qv::VbArray2<float> a(1, kSide, 1, kSide);
    uint32_t seed = 4711;
    for (int c = 1; c <= kSide; ++c) {
      float* col = a.Column(c);
      for (int r = 1; r <= kSide; ++r) {
        const double rad = std::hypot(c - 2048.3, r - 2047.7);
        seed = seed * 1664525U + 1013904223U;
        double v = 20000.0 / (1 + rad / 40) + 3000 * std::pow(std::cos(rad / 30), 8) + (seed >> 24);
        if ((seed & 0xFFF) == 7) v = 60000;
        col[r - 1] = static_cast<float>(std::floor(v));
      }
    }
    return a;
  }();
  return p;
}

qv::Filter9Kernel Kernel() {
  qv::Filter9Kernel f{};
  qv::InitFilter9(f);
  return f;
}

// On one thread and on all cores (0), as the program runs it.
void BM_PeakFilter(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const auto& src = Pattern();
  qv::VbArray2<float> dst(1, kSide, 1, kSide);
  const auto f = Kernel();
  for (auto _ : state) {
    qv::FilterImage9Pixels(src, dst, f, {}, threads);
    benchmark::DoNotOptimize(dst.Data());
  }
}
BENCHMARK(BM_PeakFilter)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PeakFilterPlain(benchmark::State& state) {
  const auto& src = Pattern();
  qv::VbArray2<float> dst(1, kSide, 1, kSide);
  const auto f = Kernel();
  for (auto _ : state) {
    qv::FilterImage9Direct(src, dst, f);
    benchmark::DoNotOptimize(dst.Data());
  }
}
BENCHMARK(BM_PeakFilterPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NoiseFilter(benchmark::State& state) {
  qv::VbArray2<float> px;
  for (auto _ : state) {
    state.PauseTiming();
    px = Pattern();
    state.ResumeTiming();
    benchmark::DoNotOptimize(qv::NoiseFilterPixels(px).Replaced);
  }
}
BENCHMARK(BM_NoiseFilter)->Unit(benchmark::kMillisecond);

void BM_NoiseFilterPlain(benchmark::State& state) {
  qv::VbArray2<float> px;
  for (auto _ : state) {
    state.PauseTiming();
    px = Pattern();
    state.ResumeTiming();
    benchmark::DoNotOptimize(qv::NoiseFilterDirect(px).Replaced);
  }
}
BENCHMARK(BM_NoiseFilterPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
