// The Kikuchi solve of the generated Cu pattern (largest index 25) beside a plain loop over the
// same candidate triples; the Hough accumulation of a 2048 x 2048 pattern and the difference
// image of a 4096 x 4096 pattern, each beside a plain pass over the same pixels, and each once
// more on one thread (the cost per core, which a machine busy with other work does not blur).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "../tests/indexing/KikuchiPatternCases.h"
#include "common/IndexingStructure.h"
#include "common/ParallelPieces.h"
#include "indexing/KikuchiLineAids.h"
#include "indexing/KikuchiLines.h"
#include "indexing/KikuchiSolve.h"
#include "pattern/PatternMouse.h"
#include "BenchPlatform.h"
#include "platform/Platform.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/PictureState.h"

namespace {

qv::IndexingStructure CuMarked() {
  static qvbench::QuietPlatform platform(true);
  qv::SetPlatform(&platform);
  const qv::test::KikuchiPatternCase& c = qv::test::KikuchiPatternCases[0];
  using namespace qv;
  CurrentPictureInfo = {};
  CurrentPictureInfo.ScannerResolution = static_cast<float>(c.Resolution);
  CurrentPictureInfo.ExperimentalInfo.Llambda = c.Llambda;
  CurrentPictureInfo.ExperimentalInfo.LambdaA = c.Lambda;
  CurrentPictureInfo.Size = {static_cast<int16_t>(c.Width), static_cast<int16_t>(c.Height)};
  KikuchiList = {};
  KikuchiList.BeamX = static_cast<float>(c.Beam[0]);
  KikuchiList.BeamY = static_cast<float>(c.Beam[1]);
  for (const auto& l : c.Lines) {
    DarkLineX1 = static_cast<int16_t>(l[0]), DarkLineY1 = static_cast<int16_t>(l[1]);
    DarkLineX2 = static_cast<int16_t>(l[2]), DarkLineY2 = static_cast<int16_t>(l[3]);
    BrightLineX1 = static_cast<int16_t>(l[4]), BrightLineY1 = static_cast<int16_t>(l[5]);
    BrightLineX2 = static_cast<int16_t>(l[6]), BrightLineY2 = static_cast<int16_t>(l[7]);
    DarkLineSelectedFlag = BrightLineSelectedFlag = true;
    CmdAddKikuchi();
  }
  IndexingStructure m;
  InitIndexingStructure(m);
  m.BravaisIndex = 6;
  m.BravaisName = "Cubic";
  m.Centering = "F";
  for (int i = 1; i <= 3; ++i) m.Lattice(i) = 3.615;
  for (int i = 4; i <= 6; ++i) m.Lattice(i) = 90;
  CalcMetricMatrixSingle(m);
  KikuchiSettings = {};
  return m;
}

void BM_KikuchiSolveCu(benchmark::State& st) {
  qv::IndexingStructure m = CuMarked();
  for (auto _ : st) {
    qv::GetIndicesForLinesUsingdOnly(m);
    qv::GetTriangleUsingPlaneAngles(m);
    qv::ReduceSolutionsByZoneAngles(m);
    qv::GetTracesOfKLs(m);
    qv::GetTEMXandTEMY(m);
    benchmark::DoNotOptimize(qv::NRestrictedKikuchiSolutions);
  }
  st.counters["solutions"] = qv::NRestrictedKikuchiSolutions;
  st.SetLabel("ref:KikuchiTriples");
}
BENCHMARK(BM_KikuchiSolveCu)->Unit(benchmark::kMillisecond);

// Every candidate triple of the same lists, its three plane angles by plain dot products.
void BM_Reference_KikuchiTriples(benchmark::State& st) {
  qv::IndexingStructure m = CuMarked();
  qv::GetIndicesForLinesUsingdOnly(m);
  const auto& G = m.InvMetricG;
  const auto dot = [&G](const qv::KikuchiPlane& a, const qv::KikuchiPlane& b) {
    const double p[3] = {double(a.h), double(a.k), double(a.l)}, q[3] = {double(b.h), double(b.k), double(b.l)};
    double s = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s += p[i] * G(i + 1, j + 1) * q[j];
    return s;
  };
  for (auto _ : st) {
    long hits = 0;
    for (long i = 1; i <= qv::NKikuchiCandidates1; ++i)
      for (long j = 1; j <= qv::NKikuchiCandidates2; ++j)
        for (long k = 1; k <= qv::NKikuchiCandidates3; ++k) {
          const auto& a = qv::KikuchiCandidates1(i);
          const auto& b = qv::KikuchiCandidates2(j);
          const auto& c = qv::KikuchiCandidates3(k);
          const double x = std::acos(dot(a, b) / std::sqrt(dot(a, a) * dot(b, b))) +
                           std::acos(dot(b, c) / std::sqrt(dot(b, b) * dot(c, c))) +
                           std::acos(dot(c, a) / std::sqrt(dot(c, c) * dot(a, a)));
          hits += x > 1;
        }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_Reference_KikuchiTriples)->Unit(benchmark::kMillisecond);

qv::VbArray2<float> Noise(int side) {
  qv::VbArray2<float> p(1, side, 1, side);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0, 255);
  for (float& v : p.Vector()) v = u(rng);
  return p;
}

void BM_Hough2048(benchmark::State& st) {
  const auto p = Noise(2048);
  qv::HoughSpace h;
  for (auto _ : st) {
    qv::HoughTransform(p, 2048, 2048, h);
    benchmark::DoNotOptimize(h.AccMax);
  }
  st.SetLabel("ref:Pixels2048");
}
BENCHMARK(BM_Hough2048)->Unit(benchmark::kMillisecond);

void BM_Hough2048OneThread(benchmark::State& st) {
  const auto p = Noise(2048);
  qv::HoughSpace h;
  qv::OverrideThreadCount(1);
  for (auto _ : st) {
    qv::HoughTransform(p, 2048, 2048, h);
    benchmark::DoNotOptimize(h.AccMax);
  }
  qv::OverrideThreadCount(0);
  st.SetLabel("ref:Pixels2048");
}
BENCHMARK(BM_Hough2048OneThread)->Unit(benchmark::kMillisecond);

void BM_Reference_Pixels2048(benchmark::State& st) {
  const auto p = Noise(2048);
  for (auto _ : st) {
    double s = 0;
    for (long x = 1; x <= 2048; ++x)
      for (long y = 1; y <= 2048; ++y) s += p(y, x);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_Reference_Pixels2048)->Unit(benchmark::kMillisecond);

void BM_Difference4096(benchmark::State& st) {
  auto p = Noise(4096);
  for (auto _ : st) {
    qv::DifferenceImage(p, 4096, 4096);
    benchmark::DoNotOptimize(p(100, 100));
  }
  st.SetLabel("ref:Pixels4096");
}
BENCHMARK(BM_Difference4096)->Unit(benchmark::kMillisecond);

void BM_Difference4096OneThread(benchmark::State& st) {
  auto p = Noise(4096);
  qv::OverrideThreadCount(1);
  for (auto _ : st) {
    qv::DifferenceImage(p, 4096, 4096);
    benchmark::DoNotOptimize(p(100, 100));
  }
  qv::OverrideThreadCount(0);
  st.SetLabel("ref:Pixels4096");
}
BENCHMARK(BM_Difference4096OneThread)->Unit(benchmark::kMillisecond);

void BM_Reference_Pixels4096(benchmark::State& st) {
  const auto p = Noise(4096);
  for (auto _ : st) {
    double s = 0;
    for (long x = 1; x <= 4096; ++x)
      for (long y = 1; y <= 4096; ++y) s += p(y, x);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_Reference_Pixels4096)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
