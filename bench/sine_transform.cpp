// The sine transform of a 4000-point Q*i(Q) into a 4000-point direct-space memory (a
// 16-million-term sum) on one thread, beside its floor: the same sum with a plain sine per
// term (BM_Reference_PlainSineSum).
#include <benchmark/benchmark.h>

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

// One sine per term: the plain loop over the same terms.
void BM_Reference_PlainSineSum(benchmark::State& state) {
  Input& in = In();
  std::vector<double> out(qv::kDSPoints);
  for (auto _ : state) {
    for (long k = 1; k <= qv::kDSPoints; ++k) {
      const double r = qv::DSMemoryR(k, 1);
      double g = 0;
      for (long j = 1; j <= kN; ++j) g += std::sin(in.q(j) * r) * in.v(j);
      out[static_cast<size_t>(k - 1)] = g;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kN * qv::kDSPoints);
}
BENCHMARK(BM_Reference_PlainSineSum)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
