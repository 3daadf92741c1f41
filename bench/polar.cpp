// The polar re-mapping of a 4096 x 4096 corrected pattern with an elliptical distortion (on
// one thread and on all cores, as the program runs it) and the sector distributions of its
// grid. The re-map's floor, BM_Reference_CorrectedAndGrid, is the memory it must touch: the
// pattern's floats read once and the grid (means and counts, about 104 MB) cleared and
// written once. It is a bound at memory speed: it writes the same value into every cell and
// checks nothing of the re-map's grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "BenchReference.h"

#include "common/Convert.h"
#include "common/PatternGeometry.h"
#include "radial/DistributionRoad.h"
#include "radial/PolarMap.h"
#include "radial/Sectors.h"
#include "state/PictureState.h"
#include "state/PolarState.h"
#include "state/RadialState.h"

namespace {

constexpr int kSide = 4096;
constexpr double kCentreX = 2051.3, kCentreY = 2043.7, kEcc = 0.3, kAlpha = 0.6;

void MakePattern() {
  static bool made = false;
  auto& p = qv::CurrentPictureInfo;
  p.Size = {kSide, kSide};
  p.NumEcc = kEcc;
  p.EllipseAlpha = kAlpha;
  p.IntegrationCentreX = kCentreX;
  p.IntegrationCentreY = kCentreY;
  p.CorrectedPatternFlag = true;
  qv::Rdim = qv::CInt(qv::LargestCornerDistance(kCentreX, kCentreY, kSide, kSide));
  if (made) return;
  made = true;
  qv::CorrectedPixels.ReDim(1, kSide, 1, kSide);
  float* px = qv::CorrectedPixels.Data();
  unsigned noise = 12345;
  for (int col = 1; col <= kSide; ++col)
    for (int row = 1; row <= kSide; ++row) {
      const double dx = col - kCentreX, dy = row - kCentreY;
      const double r = std::sqrt(dx * dx + dy * dy);
      noise = noise * 1664525u + 1013904223u;
      // A masked strip of zeros, as a beam stop leaves it.
      const bool masked = std::abs(dx - dy) < 20 && dx > 0;
      *px++ = masked ? 0.0f : static_cast<float>(500.0 / (1 + r / 300) + ((noise >> 16) % 100) / 10.0);
    }
}

constexpr size_t kPatternBytes = static_cast<size_t>(kSide) * kSide * sizeof(float);

void BM_Reference_Corrected(benchmark::State& state) {
  MakePattern();
  qvbench::ReferenceSum(state, qv::CorrectedPixels.Data(), kPatternBytes);
}
BENCHMARK(BM_Reference_Corrected)->Unit(benchmark::kMillisecond);

void BM_Reference_CorrectedAndGrid(benchmark::State& state) {
  MakePattern();
  qv::InitPolar(qv::Rdim);  // the grid's memory touched once, as the re-map's warm-up does
  double* map = qv::PolarMap.Data();
  int16_t* counts = qv::PolarNPoints.Data();
  const size_t cells = qv::PolarMap.Rows() * qv::PolarMap.Cols();
  uint64_t sum = 0;
  for (auto _ : state) {
    sum = qvbench::VectorByteSum(qv::CorrectedPixels.Data(), kPatternBytes);
    std::fill(map, map + cells, 0.0);
    std::fill(counts, counts + cells, int16_t{0});
    const double mean = static_cast<double>(sum & 0xFF);
    for (size_t i = 0; i < cells; ++i) {
      map[i] = mean;
      counts[i] = 1;
    }
    benchmark::DoNotOptimize(map);
    benchmark::DoNotOptimize(counts);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(kPatternBytes + 2 * cells * (sizeof(double) + sizeof(int16_t))));
  qvbench::MemorySpeedOnly(state);
}
BENCHMARK(BM_Reference_CorrectedAndGrid)->Unit(benchmark::kMillisecond);

// The grid sized and cleared, and the pass over the pixels (the means formed wedge by wedge),
// on the number of threads given (0: one per core).
void BM_ReMapToPolar(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  MakePattern();
  // The first re-map of a run touches the grid's memory for the first time, which costs
  // more on some machines than the re-map itself; later ones reuse it.
  qv::InitPolar(qv::Rdim);
  bool complete = true;
  for (auto _ : state) {
    qv::InitPolar(qv::Rdim);
    complete = qv::ReMapToPolar(nullptr, threads) && complete;
  }
  if (!complete || !qv::PolarExistFlag || qv::PolarLastAngle != 3599) state.SkipWithError("no polar grid");
  qvbench::UsesReference(state, "CorrectedAndGrid");
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
// The grid sized and cleared alone: warm (first:0), its memory kept from the last time as
// in the program, after one untimed warm-up; and the first time (first:1), the memory
// freshly taken from the system with its page faults.
void BM_InitPolar(benchmark::State& state) {
  const bool first = state.range(0) != 0;
  MakePattern();
  qv::InitPolar(qv::Rdim);
  for (auto _ : state) {
    if (first) {
      state.PauseTiming();
      qv::PolarMap = qv::VbArray2<double>{};
      qv::PolarNPoints = qv::VbArray2<int16_t>{};
      state.ResumeTiming();
    }
    qv::InitPolar(qv::Rdim);
  }
  state.counters["cells"] = static_cast<double>(qv::PolarMap.Rows() * qv::PolarMap.Cols());
}
BENCHMARK(BM_InitPolar)->ArgName("first")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A few runs: the grid keeps its memory from one re-map to the next, as in the program.
BENCHMARK(BM_ReMapToPolar)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// The sector distributions of the same grid: 36 sectors of 10 degrees, pixel-weighted.
void BM_SectorDistributions(benchmark::State& state) {
  MakePattern();
  qv::InitPolar(qv::Rdim);
  if (!qv::ReMapToPolar()) state.SkipWithError("no polar grid");
  qv::NumberOfSectors = 36;
  qv::SectorWidth = 10;
  qv::SectorStartAngle = 0;
  qv::SectorEndAngle = 10;
  qv::SectorDistr.ReDim(1, 36, 1, qv::PolarNR);
  qv::SectorNPoints.ReDim(1, 36, 1, qv::PolarNR);
  qv::SectorTotalPoints.ReDim(1, 36);
  bool complete = true;
  for (auto _ : state) complete = qv::ComputeSectorDistributions(true) && complete;
  if (!complete || !(qv::SectorTotalPoints(1) > 0)) state.SkipWithError("no sector distributions");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(qv::PolarMap.Rows() * qv::PolarMap.Cols()));
}
BENCHMARK(BM_SectorDistributions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
