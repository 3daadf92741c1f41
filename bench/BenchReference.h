// The memory-speed reference every benchmark prints beside the paths it times: one
// vectorised pass summing the bytes the path reads, checked against a plain sum.
//
// A path's benchmark names its reference in its label ("ref:<Name>"); the reference runs as
// BM_Reference_<Name> in the same program, so that both figures come from the same run.
// bench/run_all.sh prints each path's time over its reference's.
#pragma once
#include <benchmark/benchmark.h>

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

// The reference benchmark over n bytes: the vectorised sum, its result checked.
inline void ReferenceSum(benchmark::State& state, const void* data, size_t n) {
  const uint64_t expected = PlainByteSum(data, n);
  uint64_t got = 0;
  for (auto _ : state) {
    got = VectorByteSum(data, n);
    benchmark::DoNotOptimize(got);
  }
  if (got != expected) state.SkipWithError("the vectorised sum differs from the plain sum");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}

// The label that ties a path to its reference.
inline void UsesReference(benchmark::State& state, const std::string& name) { state.SetLabel("ref:" + name); }

}  // namespace qvbench
