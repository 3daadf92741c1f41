// The memory-speed reference that many benchmarks print beside the paths they time: one
// vectorised pass summing the bytes the path reads, checked against a plain sum of the same
// bytes. It is a bound, not the path's output: it checks its own byte sum only, and says so in
// its label ("memory speed"), which bench/run_all.sh shows beside the ratio.
//
// A path's benchmark names its reference in its label ("ref:<Name>"); the reference runs as
// BM_Reference_<Name> in the same program, so that both figures come from the same run.
// bench/run_all.sh prints each path's time over its reference's, and over the plain pass
// BM_PlainPass_<Name> where the program has one (another name where the label says
// "plain:<Name>").
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qvbench {

// The sum of n bytes, sixteen at a time with the vector unit where there is one.
inline uint64_t VectorByteSum(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t i = 0;
  uint64_t total = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero, b = zero, c = zero, d = zero;
  for (; i + 64 <= n; i += 64) {
    a = _mm_add_epi64(a, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero));
    b = _mm_add_epi64(b, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)), zero));
    c = _mm_add_epi64(c, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 32)), zero));
    d = _mm_add_epi64(d, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 48)), zero));
  }
  alignas(16) uint64_t lanes[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_add_epi64(_mm_add_epi64(a, b), _mm_add_epi64(c, d)));
  total = lanes[0] + lanes[1];
#endif
  for (; i < n; ++i) total += p[i];
  return total;
}

inline uint64_t PlainByteSum(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint64_t total = 0;
  for (size_t i = 0; i < n; ++i) total += p[i];
  return total;
}

// The label of a reference that reads (and writes) at memory speed the bytes the path must
// touch, checking only its own sums, not the path's output.
inline void MemorySpeedOnly(benchmark::State& state) { state.SetLabel("memory speed"); }

// The reference benchmark over n bytes: the vectorised sum, its result checked.
inline void ReferenceSum(benchmark::State& state, const void* data, size_t n) {
  MemorySpeedOnly(state);
  const uint64_t expected = PlainByteSum(data, n);
  uint64_t got = 0;
  for (auto _ : state) {
    got = VectorByteSum(data, n);
    benchmark::DoNotOptimize(got);
  }
  if (got != expected) state.SkipWithError("the vectorised sum differs from the plain sum");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}

// The plain pass over n floats: each added in turn to one running sum, as a straightforward
// loop without vector instructions does it (one addition waits for the last). Printed as
// BM_PlainPass_<Name> beside the vectorised reference of the same name; it checks its sum
// against the same numbers added in pairs.
inline void PlainFloatPass(benchmark::State& state, const float* data, size_t n) {
  double sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (size_t i = 0; i < n; ++i) sum += data[i];  // in order: not reassociated without -ffast-math
    benchmark::DoNotOptimize(sum);
  }
  double a = 0, b = 0;
  for (size_t i = 0; i + 1 < n; i += 2) {
    a += data[i];
    b += data[i + 1];
  }
  if (n % 2 == 1) a += data[n - 1];
  const double check = a + b;
  if (!(std::abs(sum - check) <= 1e-9 * std::max(1.0, std::abs(check))))
    state.SkipWithError("the plain pass sums to something else");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n * sizeof(float)));
}

// The label that ties a path to its reference, and to a plain pass of another name.
inline void UsesReference(benchmark::State& state, const std::string& name) { state.SetLabel("ref:" + name); }
inline void UsesReference(benchmark::State& state, const std::string& name, const std::string& plain) {
  state.SetLabel("ref:" + name + " plain:" + plain);
}

}  // namespace qvbench
