// The conversion library's whole-picture loops that the program calls, on a 4096 x 4096
// float pattern, beside the memory-speed reference over the same floats (Pattern), which checks
// only its own byte sum; the two renderings also beside the plain loop of their definition, a
// grey byte per float, checked equal to the library's rows (BM_PlainPass_LinearRendering,
// BM_PlainPass_LogRendering).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "BenchGreyFloor.h"
#include "BenchReference.h"
#include "SVelmar.h"

namespace {

constexpr int kSide = 4096;

// A diffraction-like pattern: a bright centre falling off with radius, rings and some noise.
const std::vector<float>& Pattern() {
  static const std::vector<float> image = [] {
    std::vector<float> v(static_cast<std::size_t>(kSide) * kSide);
    uint32_t seed = 12345;
    for (int c = 0; c < kSide; ++c)
      for (int r = 0; r < kSide; ++r) {
        const double dx = c - 2048.3, dy = r - 2047.7;
        const double rad = std::sqrt(dx * dx + dy * dy);
        seed = seed * 1664525U + 1013904223U;
        const double noise = (seed >> 8) * (1.0 / 16777216.0) * 40.0;
        v[static_cast<std::size_t>(c) * kSide + r] = static_cast<float>(
            60000.0 / (1.0 + rad / 20.0) + 3000.0 * std::pow(std::cos(rad / 35.0), 8) + noise);
      }
    return v;
  }();
  return image;
}

void BM_Reference_Pattern(benchmark::State& state) {
  const std::vector<float>& image = Pattern();
  qvbench::ReferenceSum(state, image.data(), image.size() * sizeof(float));
}
BENCHMARK(BM_Reference_Pattern)->Unit(benchmark::kMillisecond);

constexpr int kOffset = 1078;
constexpr float kLinearMaximum = 20000.0F, kLinearMinimum = 100.0F, kLogMaximum = 65535.0F, kLogMinimum = 0.0F;

void BM_LinearRendering(benchmark::State& state) {
  const std::vector<float>& image = Pattern();
  std::vector<unsigned char> bmp(kOffset + static_cast<std::size_t>(kSide) * kSide);
  for (auto _ : state) {
    SBMPData(bmp.data(), image.data(), kSide, kSide, kSide, kOffset, kLinearMaximum, kLinearMinimum);
    benchmark::DoNotOptimize(bmp.data());
  }
  qvbench::UsesReference(state, "Pattern", "LinearRendering");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide * 4);
}
BENCHMARK(BM_LinearRendering)->Unit(benchmark::kMillisecond);

void BM_LogarithmicRendering(benchmark::State& state) {
  const std::vector<float>& image = Pattern();
  std::vector<unsigned char> bmp(kOffset + static_cast<std::size_t>(kSide) * kSide);
  for (auto _ : state) {
    SBMPLogData(bmp.data(), image.data(), kSide, kSide, kSide, kOffset, kLogMaximum, kLogMinimum);
    benchmark::DoNotOptimize(bmp.data());
  }
  qvbench::UsesReference(state, "Pattern", "LogRendering");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide * 4);
}
BENCHMARK(BM_LogarithmicRendering)->Unit(benchmark::kMillisecond);

// The plain passes of the two renderings: the plain scale of the library's definition, a grey
// byte per float (bench/BenchGreyFloor.h), on the library's threads, checked equal to the rows
// the library renders.
template <class Grey, class Render>
void RenderingPlainPass(benchmark::State& state, Grey grey, float maximum, float minimum, Render render) {
  const std::vector<float>& image = Pattern();
  std::vector<unsigned char> bmp(kOffset + static_cast<std::size_t>(kSide) * kSide);
  render(bmp.data(), image.data(), kSide, kSide, kSide, kOffset, maximum, minimum);
  if (!grey.Set(maximum, minimum, false)) {
    state.SkipWithError("the range is not a plain one");
    return;
  }
  qvbench::RenderingPlainPass(state, grey, image.data(), kSide, kSide, kSide, bmp.data() + kOffset);
}

void BM_PlainPass_LinearRendering(benchmark::State& state) {
  RenderingPlainPass(state, qvbench::PlainLinearGrey{}, kLinearMaximum, kLinearMinimum, SBMPData);
}
BENCHMARK(BM_PlainPass_LinearRendering)->Unit(benchmark::kMillisecond);

void BM_PlainPass_LogRendering(benchmark::State& state) {
  RenderingPlainPass(state, qvbench::PlainLogGrey{}, kLogMaximum, kLogMinimum, SBMPLogData);
}
BENCHMARK(BM_PlainPass_LogRendering)->Unit(benchmark::kMillisecond);

void BM_Histogram(benchmark::State& state) {
  const std::vector<float>& image = Pattern();
  std::vector<int32_t> counts(65536);
  for (auto _ : state) {
    float minimum = 0, maximum = 0;
    int32_t smallest = 0, largest = 0;
    SCCalcHist(image.data(), counts.data(), kSide, kSide, &minimum, &maximum, &smallest, &largest, 65536);
    benchmark::DoNotOptimize(largest);
  }
  qvbench::UsesReference(state, "Pattern");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide * 4);
}
BENCHMARK(BM_Histogram)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
