// The radial integration of a 4096 x 4096 float pattern with an elliptical distortion:
// both passes (means and standard deviations), the means alone, a plain per-pixel CalcD
// evaluation for comparison, and the centre refinement of the same pattern.
#include <benchmark/benchmark.h>

#include <cmath>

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

void BM_IntegrateBothPasses(benchmark::State& state) {
  MakePattern();
  SetChannels(2048.4, 2047.6);
  for (auto _ : state) benchmark::DoNotOptimize(qv::IntegrateGross(true));
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_IntegrateBothPasses)->Unit(benchmark::kMillisecond);

void BM_IntegrateMeansOnly(benchmark::State& state) {
  MakePattern();
  SetChannels(2048.4, 2047.6);
  for (auto _ : state) benchmark::DoNotOptimize(qv::IntegrateGross(false));
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_IntegrateMeansOnly)->Unit(benchmark::kMillisecond);

// The same two passes written plainly: rows outer, CalcD for each pixel.
void BM_PlainPerPixelBothPasses(benchmark::State& state) {
  MakePattern();
  SetChannels(2048.4, 2047.6);
  const int n = qv::Rdim;
  const double limit = qv::UpperChannel + 1.0;
  std::vector<double> sum(n + 1), dev(n + 1);
  std::vector<int32_t> count(n + 1);
  for (auto _ : state) {
    std::fill(sum.begin(), sum.end(), 0.0);
    std::fill(dev.begin(), dev.end(), 1.0);
    std::fill(count.begin(), count.end(), 0);
    for (int row = 1; row <= kSide; ++row)
      for (int col = 1; col <= kSide; ++col) {
        const int k = qv::ChannelOfRadius(qv::CalcD(row, col), limit);
        sum[k] += qv::PatternPixels(row, col);
        ++count[k];
      }
    for (int k = 1; k <= n; ++k) sum[k] = count[k] > 0 ? sum[k] / count[k] : 0;
    for (int row = 1; row <= kSide; ++row)
      for (int col = 1; col <= kSide; ++col) {
        const int k = qv::ChannelOfRadius(qv::CalcD(row, col), limit);
        const double d = sum[k] - qv::PatternPixels(row, col);
        dev[k] += d * d;
      }
    benchmark::DoNotOptimize(dev.data());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_PlainPerPixelBothPasses)->Unit(benchmark::kMillisecond);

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
