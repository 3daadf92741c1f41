// The radial integration of a 4096 x 4096 float pattern with an elliptical distortion,
// around the rings' centre: both passes (means and standard deviations) and the means
// alone, on one thread and on every core, beside the memory-speed reference over the same
// floats; and the centre refinement of the same pattern.
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchReference.h"

#include "common/Convert.h"
#include "common/PatternGeometry.h"
#include "pattern/PatternView.h"
#include "radial/CentreRefinement.h"
#include "radial/DistributionRoad.h"
#include "radial/RadialIntegration.h"
#include "state/DistributionState.h"
#include "state/EllipseMetric.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace {

constexpr int kSide = 4096;
constexpr double kTrueX = 2051.3, kTrueY = 2043.7, kEcc = 0.3, kAlpha = 0.6;

// Rings of Gaussian profile on a falling background, with a little deterministic noise.
void MakePattern() {
  static bool made = false;
  auto& p = qv::CurrentPictureInfo;
  p.Size = {kSide, kSide};
  p.NumEcc = kEcc;
  p.EllipseAlpha = kAlpha;
  p.PictureLoadedFlag = p.BmpVersionReadyFlag = true;
  if (made) return;
  made = true;
  qv::PatternPixels.ReDim(1, kSide, 1, kSide);
  const double q = std::sqrt(1 - kEcc * kEcc), c = std::cos(kAlpha), s = std::sin(kAlpha);
  float* px = qv::PatternPixels.Data();
  unsigned noise = 12345;
  for (int col = 1; col <= kSide; ++col)
    for (int row = 1; row <= kSide; ++row) {
      const double dx = col - kTrueX, dy = row - kTrueY;
      const double u = c * dx + s * dy, v = -s * dx + c * dy;
      const double r = std::sqrt(u * u * q + v * v / q);
      noise = noise * 1664525u + 1013904223u;
      double value = 2000.0 / (1 + r / 200) + 5 * ((noise >> 16) % 100) / 100.0;
      for (double ring : {300.0, 520.0, 870.0, 1400.0}) value += 800 * std::exp(-(r - ring) * (r - ring) / 18);
      *px++ = static_cast<float>(value);
    }
}

void SetChannels(double cx, double cy) {
  auto& p = qv::CurrentPictureInfo;
  p.IntegrationCentreX = cx;
  p.IntegrationCentreY = cy;
  qv::Rdim = qv::CInt(qv::LargestCornerDistance(cx, cy, kSide, kSide));
  qv::UpperChannel = static_cast<int16_t>(qv::Rdim - 1);
}

// Integrated at the rings' centre, every ring is a maximum of the gross distribution.
bool RingsFound() {
  for (const int ring : {300, 520, 870, 1400})
    if (!(qv::Gross(ring) > qv::Gross(ring - 12) + 100 && qv::Gross(ring) > qv::Gross(ring + 12) + 100)) return false;
  return true;
}

constexpr size_t kPatternBytes = static_cast<size_t>(kSide) * kSide * sizeof(float);

void BM_Reference_Pattern(benchmark::State& state) {
  MakePattern();
  qvbench::ReferenceSum(state, qv::PatternPixels.Data(), kPatternBytes);
}
BENCHMARK(BM_Reference_Pattern)->Unit(benchmark::kMillisecond);

void BM_PlainPass_Pattern(benchmark::State& state) {
  MakePattern();
  qvbench::PlainFloatPass(state, qv::PatternPixels.Data(), static_cast<size_t>(kSide) * kSide);
}
BENCHMARK(BM_PlainPass_Pattern)->Unit(benchmark::kMillisecond);

// The integration as the program runs it, on one thread (argument 1) or on every core (0).
void Integrate(benchmark::State& state, bool withSigma) {
  MakePattern();
  SetChannels(kTrueX, kTrueY);
  qv::IntegrationThreads = static_cast<int>(state.range(0));
  bool complete = true;
  for (auto _ : state) complete = qv::IntegrateGross(withSigma) && complete;
  qv::IntegrationThreads = 0;
  if (!complete || !RingsFound()) state.SkipWithError("the integration did not find the rings");
  if (withSigma && !(qv::GrossSigma(300) > 1)) state.SkipWithError("no standard deviations");
  qvbench::UsesReference(state, "Pattern");
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_IntegrateBothPasses(benchmark::State& state) { Integrate(state, true); }
BENCHMARK(BM_IntegrateBothPasses)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_IntegrateMeansOnly(benchmark::State& state) { Integrate(state, false); }
BENCHMARK(BM_IntegrateMeansOnly)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The search from a centre 3 pixels off on the ring at 520, and the final full
// integration at the refined centre.
void BM_RefineCentre(benchmark::State& state) {
  MakePattern();
  for (auto _ : state) {
    state.PauseTiming();
    qv::Magnification = 1;
    qv::DisplayWidthPx = qv::VisibleWidth = kSide;
    qv::DisplayHeightPx = qv::VisibleHeight = kSide;
    qv::DisplayCentreX = qv::DisplayCentreY = kSide / 2.0;
    qv::CentreX = kTrueX + 2.6;
    qv::CentreY = kTrueY - 2.2;
    SetChannels(qv::CentreX, qv::CentreY);
    qv::InitProcessRelatedVariables(qv::Rdim);
    qv::CompareRdim = qv::Rdim;
    qv::PeakR = 520;
    qv::ValleyR = 700;
    qv::PeakWidth = 7;
    qv::MinMaxFoundFlag = true;
    qv::RedrawBeforePeakSearch[0] = true;
    state.ResumeTiming();
    qv::RefineNew();
  }
  state.counters["error_x"] = qv::CurrentPictureInfo.IntegrationCentreX - kTrueX;
  state.counters["error_y"] = qv::CurrentPictureInfo.IntegrationCentreY - kTrueY;
}
BENCHMARK(BM_RefineCentre)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
