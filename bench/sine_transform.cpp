// The sine transform of a 4000-point Q*i(Q) into a 4000-point direct-space memory (a
// 16-million-term sum) on one thread, beside its floor: the same sum with a plain sine per
// term (BM_Reference_PlainSineSum), its values checked against the transform's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BenchReference.h"

#include "distribution/Transforms.h"
#include "state/DirectSpaceState.h"

namespace {

constexpr long kN = 4000;

struct Input {
  qv::VbArray<double> q{1, kN}, v{1, kN};
  Input() {
    for (long j = 1; j <= kN; ++j) {
      q(j) = 0.01 * static_cast<double>(j);
      v(j) = q(j) * std::exp(-0.01 * q(j) * q(j));
    }
    for (long k = 1; k <= qv::kDSPoints; ++k) qv::DSMemoryR(k, 1) = 0.001 * static_cast<double>(k);
  }
};

Input& In() {
  static Input in;
  return in;
}

void BM_SinTransf(benchmark::State& state) {
  Input& in = In();
  for (auto _ : state) {
    if (!qv::SinTransf(in.v, in.q, static_cast<int16_t>(kN), 1)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(qv::DSMemoryValues(100, 1));
  }
  qvbench::UsesReference(state, "PlainSineSum");
  state.SetItemsProcessed(state.iterations() * kN * qv::kDSPoints);
}
BENCHMARK(BM_SinTransf)->Unit(benchmark::kMillisecond);

// One sine per term: the plain loop over the same terms, each weighted as the transform weighs
// it (its point's own interval of the Q grid, half the distance between its neighbours, and
// 2 / pi). Its values are checked against the transform's before it is timed, to a billionth
// of their largest.
void PlainSineSum(const Input& in, std::vector<double>& w, std::vector<double>& out) {
  const double c = 2 / 3.14159265358979323846;
  for (long j = 1; j <= kN; ++j) {
    const double interval = (in.q(std::min(j + 1, kN)) - in.q(std::max(j - 1, 1L))) / 2;
    w[static_cast<size_t>(j - 1)] = interval * in.v(j) * c;
  }
  for (long k = 1; k <= qv::kDSPoints; ++k) {
    const double r = qv::DSMemoryR(k, 1);
    double g = 0;
    for (long j = 1; j <= kN; ++j) g += std::sin(in.q(j) * r) * w[static_cast<size_t>(j - 1)];
    out[static_cast<size_t>(k - 1)] = g;
  }
}

void BM_Reference_PlainSineSum(benchmark::State& state) {
  Input& in = In();
  std::vector<double> w(kN), out(qv::kDSPoints);
  if (!qv::SinTransf(in.v, in.q, static_cast<int16_t>(kN), 1)) {
    state.SkipWithError("the transform refused");
    return;
  }
  PlainSineSum(in, w, out);
  double largest = 0, worst = 0;
  for (long k = 1; k <= qv::kDSPoints; ++k) {
    largest = std::max(largest, std::abs(out[static_cast<size_t>(k - 1)]));
    worst = std::max(worst, std::abs(out[static_cast<size_t>(k - 1)] - qv::DSMemoryValues(k, 1)));
  }
  if (!(largest > 0) || !(worst <= 1e-9 * largest)) {
    state.SkipWithError("the plain sum gives other values than the transform");
    return;
  }
  state.counters["largest_difference"] = worst / largest;
  for (auto _ : state) {
    PlainSineSum(in, w, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kN * qv::kDSPoints);
}
BENCHMARK(BM_Reference_PlainSineSum)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
