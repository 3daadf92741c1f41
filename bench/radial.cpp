// The radial integration of a 4096 x 4096 float pattern with an elliptical distortion,
// around the rings' centre: both passes (means and standard deviations) and the means
// alone, on 1, 2, 4 threads and on every core, beside the memory-speed reference over the
// same floats; and the centre refinement of the same pattern.
//
// Beside the path, on the same number of threads (threads:N), the threads sharing the
// pattern's columns in bands as the integration does, two floors: the memory's speed, the
// floats' bytes summed with the vector unit (BM_Reference_Pattern; read twice for both
// passes, BM_Reference_PatternTwice), the least any pass over the pattern costs; and the
// plain loop of the integration's own formula, radius, channel and sums pixel by pixel
// (BM_PlainPass_Pattern for the means, BM_PlainPass_PatternTwice with the standard
// deviations), checked against the integration's distribution before it is timed.
// bench/run_all.sh prints the path's ratio to each, so the table shows both how far the
// path is from the memory's speed and how it stands to the straightforward loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "BenchReference.h"

#include "common/Convert.h"
#include "common/HelperThreads.h"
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

// A sum over the pattern's floats on `threads` threads (0: one per core): the columns in
// bands of 64 taken in turn, each thread's totals merged at the end.
template <class BandSum>
void ThreadedSum(benchmark::State& state, BandSum bandSum, int passes = 1) {
  MakePattern();
  const int wanted = static_cast<int>(state.range(0));
  const int threads = wanted > 0 ? wanted : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  constexpr long kBand = 64;
  const long bands = kSide / kBand;
  const float* pixels = qv::PatternPixels.Data();
  std::vector<double> partial(static_cast<size_t>(threads) * 8);
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int pass = 0; pass < passes; ++pass) {  // each pass over the whole pattern, as the integration's
      std::atomic<long> next{0};
      auto run = [&](int t) {
        double sum = 0;
        for (long band; (band = next.fetch_add(1, std::memory_order_relaxed)) < bands;)
          sum += bandSum(pixels + static_cast<size_t>(band) * kBand * kSide, static_cast<size_t>(kBand) * kSide);
        partial[static_cast<size_t>(t) * 8] = sum;
      };
      qv::HelperThreads helpers(threads - 1, run);
      run(0);
      helpers.Join();
      for (int t = 0; t < threads; ++t) total += partial[static_cast<size_t>(t) * 8];
    }
    benchmark::DoNotOptimize(total);
  }
  double check = 0;  // the same bands on one thread, in order
  for (long band = 0; band < bands; ++band)
    check += bandSum(pixels + static_cast<size_t>(band) * kBand * kSide, static_cast<size_t>(kBand) * kSide);
  if (!(std::abs(total - passes * check) <= 1e-9 * std::abs(passes * check)))
    state.SkipWithError("the threaded sum differs");
  state.counters["threads"] = threads;
  state.SetBytesProcessed(state.iterations() * passes * static_cast<int64_t>(kPatternBytes));
  qvbench::MemorySpeedOnly(state);
}

// The memory's speed: the floats' bytes summed with the vector unit.
void BM_Reference_Pattern(benchmark::State& state) {
  ThreadedSum(state, [](const float* p, size_t n) {
    return static_cast<double>(qvbench::VectorByteSum(p, n * sizeof(float)));
  });
}
BENCHMARK(BM_Reference_Pattern)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain pass: the integration's own formula in a plain loop on the same threads. Every
// pixel's ellipse-corrected radius (u = cos(a) dx + sin(a) dy, v = -sin(a) dx + cos(a) dy,
// R = sqrt(u u q + v v / q)), its channel, its value added to the channel's sum and 1 to its
// count; the means; with `withSigma` a second pass, the radius again and (mean - value)^2
// added up, then the standard deviations. Each thread keeps its own sums over the bands of
// 64 columns it takes; they are added at the end. Checked once before the timing against the
// integration's Gross, GrossNPoints and GrossSigma on one thread.
struct FormulaSums {
  std::vector<double> sum, dev;
  std::vector<int32_t> count;
};

void FormulaPasses(int threads, bool withSigma, std::vector<FormulaSums>& own, std::vector<double>& mean,
                   std::vector<double>& sigma) {
  const auto& info = qv::CurrentPictureInfo;
  const double cx = info.IntegrationCentreX, cy = info.IntegrationCentreY;
  const double ca = std::cos(info.EllipseAlpha), sa = std::sin(info.EllipseAlpha);
  const double q = std::sqrt(1 - info.NumEcc * info.NumEcc);
  const long n = qv::Rdim;
  const double limit = std::min<double>(qv::UpperChannel + 1.0, static_cast<double>(n));
  const float* pixels = qv::PatternPixels.Data();
  constexpr long kBand = 64, bands = kSide / kBand;
  const auto channel = [&](long row, long col) -> long {
    const double dx = col - cx, dy = row - cy;
    const double u = ca * dx + sa * dy, v = -sa * dx + ca * dy;
    const double r = std::sqrt(u * u * q + v * v / q);
    return r > 0.5 && r < limit ? static_cast<long>(r + 0.5) : 0;
  };
  const auto onThreads = [&](auto band) {
    std::atomic<long> next{0};
    auto run = [&](int t) {
      for (long b; (b = next.fetch_add(1, std::memory_order_relaxed)) < bands;) band(b, own[static_cast<size_t>(t)]);
    };
    qv::HelperThreads helpers(threads - 1, run);
    run(0);
    helpers.Join();
  };
  for (FormulaSums& o : own) {
    o.sum.assign(static_cast<size_t>(n) + 1, 0.0);
    o.count.assign(static_cast<size_t>(n) + 1, 0);
  }
  onThreads([&](long b, FormulaSums& o) {
    for (long col = b * kBand + 1; col <= (b + 1) * kBand; ++col) {
      const float* column = pixels + static_cast<size_t>(col - 1) * kSide;
      for (long row = 1; row <= kSide; ++row) {
        const long k = channel(row, col);
        o.sum[static_cast<size_t>(k)] += column[row - 1];
        ++o.count[static_cast<size_t>(k)];
      }
    }
  });
  mean.assign(static_cast<size_t>(n) + 1, 0.0);
  std::vector<int32_t> count(static_cast<size_t>(n) + 1, 0);
  for (const FormulaSums& o : own)
    for (long k = 1; k <= n; ++k) {
      mean[static_cast<size_t>(k)] += o.sum[static_cast<size_t>(k)];
      count[static_cast<size_t>(k)] += o.count[static_cast<size_t>(k)];
    }
  for (long k = 1; k <= n; ++k) mean[static_cast<size_t>(k)] = count[k] > 0 ? mean[k] / count[k] : 0;
  if (!withSigma) return;
  for (FormulaSums& o : own) o.dev.assign(static_cast<size_t>(n) + 1, 0.0);
  onThreads([&](long b, FormulaSums& o) {
    for (long col = b * kBand + 1; col <= (b + 1) * kBand; ++col) {
      const float* column = pixels + static_cast<size_t>(col - 1) * kSide;
      for (long row = 1; row <= kSide; ++row) {
        const long k = channel(row, col);
        const double d = mean[static_cast<size_t>(k)] - column[row - 1];
        o.dev[static_cast<size_t>(k)] += d * d;
      }
    }
  });
  sigma.assign(static_cast<size_t>(n) + 1, 1.0);
  for (long k = 1; k <= n; ++k) {
    double s = 1;
    for (const FormulaSums& o : own) s += o.dev[static_cast<size_t>(k)];
    s = count[k] < 2 ? 1 : s / (count[k] - 1);
    sigma[static_cast<size_t>(k)] = std::sqrt(std::max(1.0, s));
  }
}

void FormulaFloor(benchmark::State& state, bool withSigma) {
  MakePattern();
  SetChannels(kTrueX, kTrueY);
  const int wanted = static_cast<int>(state.range(0));
  const int threads = wanted > 0 ? wanted : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  qv::IntegrationThreads = 1;
  const bool integrated = qv::IntegrateGross(withSigma);
  qv::IntegrationThreads = 0;
  std::vector<FormulaSums> own(static_cast<size_t>(threads));
  std::vector<double> mean, sigma;
  FormulaPasses(threads, withSigma, own, mean, sigma);
  bool same = integrated;
  const auto close = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); };
  for (long k = 1; same && k <= qv::Rdim; ++k) {
    const int32_t count = own.empty() ? 0 : [&] {
      int32_t c = 0;
      for (const FormulaSums& o : own) c += o.count[static_cast<size_t>(k)];
      return c;
    }();
    same = std::max(count, 1) == qv::GrossNPoints(k) && close(mean[static_cast<size_t>(k)], qv::Gross(k)) &&
           (!withSigma || close(sigma[static_cast<size_t>(k)], qv::GrossSigma(k)));
  }
  if (!same) {
    state.SkipWithError("the plain loop of the formula gives another distribution than the integration");
    return;
  }
  for (auto _ : state) {
    FormulaPasses(threads, withSigma, own, mean, sigma);
    benchmark::DoNotOptimize(mean.data());
    benchmark::DoNotOptimize(sigma.data());
  }
  state.counters["threads"] = threads;
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_PlainPass_Pattern(benchmark::State& state) { FormulaFloor(state, false); }
BENCHMARK(BM_PlainPass_Pattern)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The memory read over the pattern twice, as both passes of the integration read it.
void BM_Reference_PatternTwice(benchmark::State& state) {
  ThreadedSum(
      state, [](const float* p, size_t n) { return static_cast<double>(qvbench::VectorByteSum(p, n * sizeof(float))); },
      2);
}
BENCHMARK(BM_Reference_PatternTwice)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainPass_PatternTwice(benchmark::State& state) { FormulaFloor(state, true); }
BENCHMARK(BM_PlainPass_PatternTwice)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  qvbench::UsesReference(state, withSigma ? "PatternTwice" : "Pattern");
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_IntegrateBothPasses(benchmark::State& state) { Integrate(state, true); }
BENCHMARK(BM_IntegrateBothPasses)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IntegrateMeansOnly(benchmark::State& state) { Integrate(state, false); }
BENCHMARK(BM_IntegrateMeansOnly)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search from a centre 3 pixels off (the peak and valley rings at 520 and 700 as the road
// gives them), and the final full integration at the refined centre, which must end within a pixel of the rings' centre
// (the view as the pattern window has it at magnification 1, the picture box's size
// included: left at 0, it put the reference circle on the box's left edge, and the final
// integration took its centre half a picture away).
void BM_RefineCentre(benchmark::State& state) {
  MakePattern();
  for (auto _ : state) {
    state.PauseTiming();
    qv::Magnification = 1;
    qv::DisplayWidthPx = qv::PictureWidthPx = qv::VisibleWidth = kSide;
    qv::DisplayHeightPx = qv::PictureHeightPx = qv::VisibleHeight = kSide;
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
  const double ex = qv::CurrentPictureInfo.IntegrationCentreX - kTrueX, ey = qv::CurrentPictureInfo.IntegrationCentreY - kTrueY;
  state.counters["error_x"] = ex;
  state.counters["error_y"] = ey;
  if (!(std::hypot(ex, ey) < 1) || !RingsFound()) state.SkipWithError("the refinement did not end on the rings' centre");
}
BENCHMARK(BM_RefineCentre)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
