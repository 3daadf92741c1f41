// The pattern window's rendering path on a 4096 x 4096 float pattern: the linear and
// logarithmic renderings into the 8-bit BMP rows (through the conversion library, bound at
// run time as the window binds it) and the grey-level histogram, beside the memory-speed
// reference over the same floats (Pattern), which checks only its own byte sum; the two
// renderings also beside the plain loop of their definition, a grey byte per float, checked
// equal to the path's rows (BM_PlainPass_LinearRendering, BM_PlainPass_LogRendering). The
// equalised working copy is in bench/imagefiles.cpp.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "BenchGreyFloor.h"
#include "BenchReference.h"
#include "common/CommonState.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "pattern/GreyHistogram.h"
#include "pattern/PatternRendering.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"

namespace {

constexpr int kSide = 4096;

// A diffraction-like pattern in PatternPixels: bright centre, rings, noise; 16-bit levels.
void MakePattern() {
  static bool made = false;
  if (made) return;
  made = true;
  qv::Drive_Program.clear();
  qv::Path_Program = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
  auto& info = qv::CurrentPictureInfo;
  info.Size = {kSide, kSide};
  info.PicMax = 65535;
  qv::PatternPixels.ReDim(1, kSide, 1, kSide);
  float* v = qv::PatternPixels.Data();
  uint32_t seed = 12345;
  for (int c = 0; c < kSide; ++c)
    for (int r = 0; r < kSide; ++r) {
      const double dx = c - 2048.3, dy = r - 2047.7;
      const double rad = std::sqrt(dx * dx + dy * dy);
      seed = seed * 1664525U + 1013904223U;
      const double noise = (seed >> 8) * (1.0 / 16777216.0) * 40.0;
      v[static_cast<size_t>(c) * kSide + r] =
          static_cast<float>(std::min(65535.0, 60000.0 / (1.0 + rad / 20.0) +
                                                   3000.0 * std::pow(std::cos(rad / 35.0), 8) + noise));
    }
  qv::ComposeBmpHeader(kSide, kSide);
}

void BM_Reference_Pattern(benchmark::State& state) {
  MakePattern();
  qvbench::ReferenceSum(state, qv::PatternPixels.Data(), static_cast<size_t>(kSide) * kSide * sizeof(float));
}
BENCHMARK(BM_Reference_Pattern)->Unit(benchmark::kMillisecond);

constexpr float kMaximum = 20000.0F, kMinimum = 100.0F;

bool Render(qv::RenderMapping mapping) {
  return qv::RenderThroughLibrary(mapping, qv::BmpFileBytes.Data(), qv::PatternPixels.Data(), kSide, kSide,
                                  qv::BmpRowStride, qv::kBmpHeaderSize, kMaximum, kMinimum,
                                  qv::ConvLibCaller::CorrectedRendering) == qv::ConvLibOutcome::Done;
}

void RenderBench(benchmark::State& state, qv::RenderMapping mapping) {
  MakePattern();
  for (auto _ : state) {
    if (!Render(mapping)) {
      state.SkipWithError("conversion library not found beside the benchmark");
      break;
    }
    benchmark::DoNotOptimize(qv::BmpFileBytes.Data());
  }
  qvbench::UsesReference(state, "Pattern",
                         mapping == qv::RenderMapping::Logarithmic ? "LogRendering" : "LinearRendering");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide * 4);
}

void BM_WindowLinearRendering(benchmark::State& state) { RenderBench(state, qv::RenderMapping::Linear); }
BENCHMARK(BM_WindowLinearRendering)->Unit(benchmark::kMillisecond);

void BM_WindowLogarithmicRendering(benchmark::State& state) { RenderBench(state, qv::RenderMapping::Logarithmic); }
BENCHMARK(BM_WindowLogarithmicRendering)->Unit(benchmark::kMillisecond);

// The plain passes of the two renderings: the plain scale of the library's definition, a grey
// byte per float (bench/BenchGreyFloor.h), on the library's threads, checked equal to the rows
// the path renders.
template <class Grey>
void RenderingPlainPass(benchmark::State& state, qv::RenderMapping mapping, Grey grey) {
  MakePattern();
  if (!grey.Set(kMaximum, kMinimum, false) || !Render(mapping)) {
    state.SkipWithError("no rendering to compare with");
    return;
  }
  qvbench::RenderingPlainPass(state, grey, qv::PatternPixels.Data(), kSide, kSide, static_cast<size_t>(qv::BmpRowStride),
                          qv::BmpFileBytes.Data() + qv::kBmpHeaderSize);
}

void BM_PlainPass_LinearRendering(benchmark::State& state) {
  RenderingPlainPass(state, qv::RenderMapping::Linear, qvbench::PlainLinearGrey{});
}
BENCHMARK(BM_PlainPass_LinearRendering)->Unit(benchmark::kMillisecond);

void BM_PlainPass_LogRendering(benchmark::State& state) {
  RenderingPlainPass(state, qv::RenderMapping::Logarithmic, qvbench::PlainLogGrey{});
}
BENCHMARK(BM_PlainPass_LogRendering)->Unit(benchmark::kMillisecond);

void BM_WindowHistogram(benchmark::State& state) {
  MakePattern();
  for (auto _ : state) {
    qv::ErrorOccurred = false;
    qv::CalcHist();
    benchmark::DoNotOptimize(qv::MaxPixInHistogram);
  }
  if (qv::ErrorOccurred) state.SkipWithError("CalcHist failed");
  qvbench::UsesReference(state, "Pattern");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide * 4);
}
BENCHMARK(BM_WindowHistogram)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
