// Pixel loops of the image conversion library. Everything here but the exports has internal
// linkage; the library keeps no state. Its working tables (a tile of at most 32 KB per thread,
// the logarithmic scale's table of about 130 KB) live on the stacks of the call and of its
// threads; on the heap are only the threads themselves and, for a histogram counted on
// several threads, one histogram per thread.
#include "SVelmar.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <thread>
#include <vector>

#include "common/HelperThreads.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Rows of the image handled together by the transposing loops: one cache line of floats of a
// column, so that every line read from the column-ordered image is used whole.
constexpr int kRowBlock = 16;
// Columns of the tiles in which the BMP conversions turn rows into columns and back (the BMP
// reader's tiles are square).
constexpr int kTile = 64;
// Rows of a rendering tile: long runs down each column keep the image reads streaming.
constexpr int kTileRows = 512;
// Columns handled together by the tiled loops: few enough that the pages of the column-ordered
// image and of the pixel rows they touch stay in the address translation caches.
constexpr int kBand = 512;

inline bool IsFinite(float v) { return std::fabs(v) <= FLT_MAX; }

// Value range of a rendering with its scale factor, prepared once per call.
struct GreyScale {
  float lo = 0.0F;
  float hi = 0.0F;
  float scale = 0.0F;
  bool blank = true;  // every pixel renders as 0
};

// maximum and minimum as the rendering uses them (already on the logarithmic scale when it
// is one). A range that is not finite, or lies the wrong way round, renders every pixel as 0,
// which is what clamping and scaling would give there. An empty range (a uniform picture) is
// widened upwards so that the scale stays finite: its pixels render as 0.
GreyScale PrepareScale(float maximum, float minimum) {
  GreyScale g;
  if (!IsFinite(maximum) || !IsFinite(minimum) || maximum < minimum) return g;
  const float lo = minimum;
  float hi = maximum;
  float scale = 0.0F;
  if (hi > lo) scale = static_cast<float>(255.0 / (static_cast<double>(hi) - static_cast<double>(lo)));
  if (!(hi > lo) || !IsFinite(scale)) {
    hi = lo + 1.0F;
    if (!(hi > lo)) hi = std::nextafter(lo, FLT_MAX);  // large magnitude: one step up
    if (!(hi > lo)) return g;                          // lo is the largest float
    scale = static_cast<float>(255.0 / (static_cast<double>(hi) - static_cast<double>(lo)));
  }
  g.lo = lo;
  g.hi = hi;
  g.scale = scale;
  g.blank = !IsFinite(scale);
  return g;
}

// Grey byte of a level (a pixel value, or its logarithm) on a prepared scale. The difference
// and the product are formed in double precision, so that the maximum of a range of 100 gives
// 254 (the single-precision scale lies just below 2.55). The clamped product lies in [0, 256),
// so truncating it keeps the whole integer in the byte.
inline unsigned char GreyOf(float level, float lo, float hi, double scale) {
  float v = IsFinite(level) ? level : lo;  // not a number (or infinite): grey 0
  v = v > hi ? hi : v;
  v = v < lo ? lo : v;
  return static_cast<unsigned char>(
      static_cast<int32_t>((static_cast<double>(v) - static_cast<double>(lo)) * scale));
}

inline float LogLevel(float v) { return static_cast<float>(std::log(static_cast<double>(v) + 1.0)); }

// Copies a tile held as [column][row] into picture rows: byte (row rr, column pp) goes to
// first[rr * rowStep + pp]. Blocks of 16 x 16 bytes are transposed in registers into a strip
// of 16 rows held contiguously; each row of the strip is then stored in one go. Picture rows
// lie a power of two apart, so that their cache lines compete for the same few cache sets:
// storing a row's bytes together writes each line once, rather than a piece at a time after
// it has been evicted.
void CopyTransposed(const unsigned char (&tile)[kTile][kTileRows], int np, int nr, unsigned char* first,
                    std::ptrdiff_t rowStep) {
  int fullRows = 0;
  int fullCols = 0;
#ifdef __SSE2__
  fullRows = nr - nr % 16;
  fullCols = np - np % 16;
  alignas(64) unsigned char strip[16][kTile];  // rows rb .. rb + 15 of the tile
  for (int rb = 0; rb < fullRows; rb += 16) {
    for (int pb = 0; pb < fullCols; pb += 16) {
      __m128i a[16], t[16];
      for (int x = 0; x < 16; ++x) a[x] = _mm_load_si128(reinterpret_cast<const __m128i*>(&tile[pb + x][rb]));
      for (int i = 0; i < 8; ++i) {  // pairs of columns -> 16-bit elements
        t[i] = _mm_unpacklo_epi8(a[2 * i], a[2 * i + 1]);
        t[i + 8] = _mm_unpackhi_epi8(a[2 * i], a[2 * i + 1]);
      }
      for (int h = 0; h < 16; h += 8) {  // fours of columns -> 32-bit elements
        for (int i = 0; i < 4; ++i) {
          a[h + i] = _mm_unpacklo_epi16(t[h + 2 * i], t[h + 2 * i + 1]);
          a[h + i + 4] = _mm_unpackhi_epi16(t[h + 2 * i], t[h + 2 * i + 1]);
        }
      }
      for (int q = 0; q < 16; q += 4) {  // eights of columns -> 64-bit elements
        t[q] = _mm_unpacklo_epi32(a[q], a[q + 1]);
        t[q + 1] = _mm_unpacklo_epi32(a[q + 2], a[q + 3]);
        t[q + 2] = _mm_unpackhi_epi32(a[q], a[q + 1]);
        t[q + 3] = _mm_unpackhi_epi32(a[q + 2], a[q + 3]);
      }
      for (int q = 0; q < 16; q += 4) {  // whole rows of 16 columns: rows q .. q + 3 of the block
        _mm_store_si128(reinterpret_cast<__m128i*>(&strip[q][pb]), _mm_unpacklo_epi64(t[q], t[q + 1]));
        _mm_store_si128(reinterpret_cast<__m128i*>(&strip[q + 1][pb]), _mm_unpackhi_epi64(t[q], t[q + 1]));
        _mm_store_si128(reinterpret_cast<__m128i*>(&strip[q + 2][pb]), _mm_unpacklo_epi64(t[q + 2], t[q + 3]));
        _mm_store_si128(reinterpret_cast<__m128i*>(&strip[q + 3][pb]), _mm_unpackhi_epi64(t[q + 2], t[q + 3]));
      }
    }
    for (int q = 0; q < 16; ++q) {
      unsigned char* out = first + (rb + q) * rowStep;
      for (int pb = 0; pb < fullCols; pb += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + pb),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(&strip[q][pb])));
    }
  }
#endif
  // What the register blocks leave: the last columns of the full rows, then the last rows.
  for (int rr = 0; rr < nr; ++rr) {
    unsigned char* row = first + rr * rowStep;
    for (int pp = rr < fullRows ? fullCols : 0; pp < np; ++pp) row[pp] = tile[pp][rr];
  }
}

// Grey bytes of n consecutive values on the linear scale. Built for several instruction sets;
// every variant performs the same operations in the same precision, so all give the same bytes.
__attribute__((target_clones("avx512f", "avx2", "default"))) void LinearSegment(const float* __restrict in,
                                                                                unsigned char* __restrict out,
                                                                                int n, float lo, float hi,
                                                                                double scale) {
  for (int i = 0; i < n; ++i) out[i] = GreyOf(in[i], lo, hi, scale);
}

#if (defined(__x86_64__) || defined(__i386__)) && !defined(SVELMAR_NO_AVX2)
#define SVELMAR_HAVE_AVX2_LINEAR 1
// Eight grey levels of LinearSegment as 16-bit elements, in the same operations: a value that
// is not finite becomes lo; min(hi, v) and max(lo, v) are v > hi ? hi : v and v < lo ? lo : v,
// signed zeros included; the difference and the product are formed in double precision from
// the same operands and truncated. The products lie in [0, 256), where the saturating packs
// below keep every value.
__attribute__((target("avx2"))) inline __m128i LinearEightAvx2(const float* p, __m256 low, __m256 high,
                                                               __m256d lowD, __m256d scaleD) {
  const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256 x = _mm256_loadu_ps(p);
  const __m256 finite = _mm256_cmp_ps(_mm256_and_ps(x, absMask), _mm256_set1_ps(FLT_MAX), _CMP_LE_OQ);
  const __m256 v = _mm256_max_ps(low, _mm256_min_ps(high, _mm256_blendv_ps(low, x, finite)));
  const __m256d a = _mm256_mul_pd(_mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(v)), lowD), scaleD);
  const __m256d b = _mm256_mul_pd(_mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)), lowD), scaleD);
  return _mm_packs_epi32(_mm256_cvttpd_epi32(a), _mm256_cvttpd_epi32(b));
}

// LinearSegment sixteen values at a time, for processors with AVX2.
__attribute__((target("avx2"))) void LinearSegmentAvx2(const float* __restrict in, unsigned char* __restrict out,
                                                       int n, float lo, float hi, double scale) {
  const __m256 low = _mm256_set1_ps(lo);
  const __m256 high = _mm256_set1_ps(hi);
  const __m256d lowD = _mm256_set1_pd(static_cast<double>(lo));
  const __m256d scaleD = _mm256_set1_pd(scale);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i first = LinearEightAvx2(in + i, low, high, lowD, scaleD);
    const __m128i second = LinearEightAvx2(in + i + 8, low, high, lowD, scaleD);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(first, second));
  }
  for (; i < n; ++i) out[i] = GreyOf(in[i], lo, hi, scale);
}
#endif

struct LinearGrey {
  float lo, hi;
  double scale;
#ifdef SVELMAR_HAVE_AVX2_LINEAR
  bool avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
  void operator()(const float* in, unsigned char* out, int n) const {
#ifdef SVELMAR_HAVE_AVX2_LINEAR
    if (avx2) {
      LinearSegmentAvx2(in, out, n, lo, hi, scale);
      return;
    }
#endif
    LinearSegment(in, out, n, lo, hi, scale);
  }
};

// Order-preserving integer key of a float (both zeros give 0) and back.
inline int64_t KeyOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return (u & 0x80000000U) != 0 ? -static_cast<int64_t>(u & 0x7FFFFFFFU) : static_cast<int64_t>(u);
}
inline float FloatOf(int64_t key) {
  const uint32_t u = key < 0 ? (0x80000000U | static_cast<uint32_t>(-key)) : static_cast<uint32_t>(key);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Bucket of a float: the top 15 bits of its bit pattern arranged so that the buckets follow the
// order of the values (sign, exponent and the first 6 bits of the mantissa).
constexpr int kBucketShift = 17;
constexpr uint32_t kBuckets = 1U << (32 - kBucketShift);
inline uint32_t BucketOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return ((u & 0x80000000U) != 0 ? ~u : (u | 0x80000000U)) >> kBucketShift;
}

#if (defined(__x86_64__) || defined(__i386__)) && !defined(SVELMAR_NO_AVX2)
#define SVELMAR_HAVE_AVX2_LOG 1
// Eight values at a time of the bucket lookup below, for processors with AVX2: the same
// comparisons on the same tables, so the same bytes. Returns the bucket entries or-ed together,
// so that the caller sees whether a bucket that needs the full search was met.
__attribute__((target("avx2"))) int32_t LogBucketsAvx2(const float* in, unsigned char* out, int n,
                                                       const int32_t* bucket, const float* threshold) {
  const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256 largest = _mm256_set1_ps(FLT_MAX);
  const __m256 lowest = _mm256_set1_ps(-FLT_MAX);
  const __m256i signBit = _mm256_set1_epi32(static_cast<int32_t>(0x80000000U));
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  __m256i seen = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256 x = _mm256_loadu_ps(in + i);
    const __m256 finite = _mm256_cmp_ps(_mm256_and_ps(x, absMask), largest, _CMP_LE_OQ);
    const __m256 v = _mm256_blendv_ps(lowest, x, finite);  // not finite: the lowest value, grey 0
    const __m256i u = _mm256_castps_si256(v);
    // Negative values: all bits inverted; others: the sign bit set.
    const __m256i key = _mm256_xor_si256(u, _mm256_or_si256(_mm256_srai_epi32(u, 31), signBit));
    const __m256i e = _mm256_i32gather_epi32(bucket, _mm256_srli_epi32(key, kBucketShift), 4);
    __m256i k = _mm256_and_si256(e, byteMask);
    const __m256 next = _mm256_i32gather_ps(threshold + 1, k, 4);
    k = _mm256_sub_epi32(k, _mm256_castps_si256(_mm256_cmp_ps(next, v, _CMP_LE_OQ)));  // +1 where reached
    seen = _mm256_or_si256(seen, e);
    const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(k), _mm256_extracti128_si256(k, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
  }
  alignas(32) int32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), seen);
  int32_t flags = 0;
  for (int32_t lane : lanes) flags |= lane;
  for (; i < n; ++i) {
    const float v = IsFinite(in[i]) ? in[i] : -FLT_MAX;
    const int32_t e = bucket[BucketOf(v)];
    const int k = e & 0xFF;
    out[i] = static_cast<unsigned char>(k + (threshold[k + 1] <= v ? 1 : 0));
    flags |= e;
  }
  return flags;
}
#endif

// The logarithmic grey byte of a value, as defined: its logarithm on the prepared scale, and
// grey 0 for a value whose logarithm is not a number.
inline unsigned char LogGreyOf(float v, const GreyScale& g) {
  return GreyOf(LogLevel(v), g.lo, g.hi, g.scale);
}

// The logarithmic grey byte never decreases as the value grows. Rather than a logarithm per
// pixel, the rendering finds once per call, by bisection over all floats with the exact
// definition above, the smallest value that reaches each grey level; a pixel's grey byte is the
// number of those thresholds at or below it, the same byte the definition gives. A table over
// the value buckets gives the grey at the start of each bucket; within a bucket that spans at
// most two greys one comparison settles it, otherwise a bisection over the thresholds.
struct LogGrey {
  float threshold[257];    // [k]: smallest value of grey k or more, 1 <= k <= 255; [256] = +Inf
  int32_t bucket[kBuckets];  // grey at the bucket's start; kSearch when the bucket spans > 2 greys
  static constexpr int32_t kSearch = 0x100;
  bool avx2 = false;

  explicit LogGrey(const GreyScale& g) {
    threshold[0] = -INFINITY;
    threshold[256] = INFINITY;
    const int64_t top = KeyOf(FLT_MAX);
    int64_t from = KeyOf(-FLT_MAX);
    const int reachable = LogGreyOf(FLT_MAX, g);
    for (int k = 1; k < 256; ++k) {
      if (k > reachable) {
        threshold[k] = INFINITY;
        continue;
      }
      int64_t lo = from;
      int64_t hi = top;
      while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (LogGreyOf(FloatOf(mid), g) >= k)
          hi = mid;
        else
          lo = mid + 1;
      }
      threshold[k] = FloatOf(lo);
      from = lo;
    }
    for (uint32_t b = 0; b < kBuckets; ++b) {
      // The first and last value of the bucket (in bucket order, so the smallest and largest).
      const uint32_t first = b << kBucketShift;
      const uint32_t last = first | ((1U << kBucketShift) - 1);
      const int low = Search(ValueOfBucketKey(first));
      const int high = Search(ValueOfBucketKey(last));
      bucket[b] = high - low <= 1 ? low : (low | kSearch);
    }
#ifdef SVELMAR_HAVE_AVX2_LOG
    avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
  }

  static float ValueOfBucketKey(uint32_t key) {
    const uint32_t u = (key & 0x80000000U) != 0 ? (key & 0x7FFFFFFFU) : ~key;
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
  }

  // Number of thresholds at or below v (0 for a value that is not a number).
  int Search(float v) const {
    int k = 0;
    k += threshold[k + 128] <= v ? 128 : 0;
    k += threshold[k + 64] <= v ? 64 : 0;
    k += threshold[k + 32] <= v ? 32 : 0;
    k += threshold[k + 16] <= v ? 16 : 0;
    k += threshold[k + 8] <= v ? 8 : 0;
    k += threshold[k + 4] <= v ? 4 : 0;
    k += threshold[k + 2] <= v ? 2 : 0;
    k += threshold[k + 1] <= v ? 1 : 0;
    return k;
  }

  void operator()(const float* __restrict in, unsigned char* __restrict out, int n) const {
#ifdef SVELMAR_HAVE_AVX2_LOG
    if (avx2) {
      if ((LogBucketsAvx2(in, out, n, bucket, threshold) & kSearch) == 0) return;
      for (int i = 0; i < n; ++i) {  // values in buckets that span more than two greys
        const float v = IsFinite(in[i]) ? in[i] : -FLT_MAX;
        if ((bucket[BucketOf(v)] & kSearch) != 0) out[i] = static_cast<unsigned char>(Search(v));
      }
      return;
    }
#endif
    for (int i = 0; i < n; ++i) {
      const float v = IsFinite(in[i]) ? in[i] : -FLT_MAX;  // not a number, or infinite: grey 0
      const int32_t e = bucket[BucketOf(v)];
      int k = e & 0xFF;
      if ((e & kSearch) != 0)
        k = Search(v);
      else
        k += threshold[k + 1] <= v ? 1 : 0;
      out[i] = static_cast<unsigned char>(k);
    }
  }
};

// Pixels handled by one thread at the least, and the most threads one call starts: a small
// picture costs less on one thread than starting threads would.
constexpr std::size_t kPixelsPerThread = std::size_t{1} << 18;
constexpr int kMaxThreads = 64;

// Threads for a pass over that many pixels in `units` shares at most. SVELMAR_THREADS, read
// at every call, fixes the number (for comparing thread counts); otherwise the processors
// share pictures large enough to be worth it.
int ThreadsFor(std::size_t pixels, int units) {
  int n = 0;
  if (const char* fixed = std::getenv("SVELMAR_THREADS"); fixed != nullptr && *fixed != '\0') {
    char* end = nullptr;
    const long v = std::strtol(fixed, &end, 10);
    if (end != fixed && *end == '\0' && v > 0) n = v > kMaxThreads ? kMaxThreads : static_cast<int>(v);
  }
  if (n == 0) {
    const unsigned cores = std::thread::hardware_concurrency();
    const std::size_t byWork = pixels / kPixelsPerThread;
    n = static_cast<int>(cores < 1 ? 1 : (cores > static_cast<unsigned>(kMaxThreads) ? kMaxThreads : cores));
    if (byWork < static_cast<std::size_t>(n)) n = byWork < 1 ? 1 : static_cast<int>(byWork);
  }
  if (n > units) n = units;
  return n < 1 ? 1 : n;
}

// The longest histogram that is counted on several threads, each with a copy of its own.
constexpr int32_t kHistogramShareLimit = int32_t{1} << 20;

// Runs share(0) .. share(threads - 1): share 0 on the calling thread, the others on helper
// threads (kept from one call to the next). A share whose thread cannot be started runs on the
// calling thread.
template <class Share>
void RunShares(int threads, const Share& share) {
  qv::HelperThreads helpers(threads - 1, [&share](int t) { share(t); });
  share(0);
  for (int t = helpers.Started() + 1; t < threads; ++t) share(t);
  helpers.Join();
}

// Writes columns [c0, c1) of the pixel area (see Render) in tiles of kTileRows rows by kTile
// columns: the grey bytes of a tile are formed column by column from the column-ordered image,
// then copied out row by row, so that both the image and the pixel area are walked along whole
// cache lines. Only the bytes of those columns are written.
template <class Segment>
void RenderColumns(unsigned char* area, const float* image, int rows, std::size_t step, int c0, int c1,
                   const Segment& segment) {
  const std::size_t height = static_cast<std::size_t>(rows);
  alignas(64) unsigned char tile[kTile][kTileRows];  // [column][row] of the tile
  for (int band = c0; band < c1; band += kBand) {
    const int bandEnd = c1 - band < kBand ? c1 : band + kBand;
    for (int r0 = 0; r0 < rows; r0 += kTileRows) {
      const int nr = rows - r0 < kTileRows ? rows - r0 : kTileRows;
      for (int p0 = band; p0 < bandEnd; p0 += kTile) {
        const int np = bandEnd - p0 < kTile ? bandEnd - p0 : kTile;
        for (int pp = 0; pp < np; ++pp) {
          const float* column = image + static_cast<std::size_t>(p0 + pp) * height + r0;
          // The next column's run is fetched while this one is converted: the runs lie a
          // whole column apart, too far for the processor to guess.
          if (pp + 1 < np)
            for (int k = 0; k < nr; k += 16) __builtin_prefetch(column + height + k);
          segment(column, tile[pp], nr);
        }
        // Destination of tile row 0; the following image rows lie one stride lower.
        unsigned char* first = area + static_cast<std::size_t>(rows - 1 - r0) * step + p0;
        CopyTransposed(tile, np, nr, first, -static_cast<std::ptrdiff_t>(step));
      }
    }
  }
}

// Writes the BMP pixel area of an R-row picture: stored row s holds image row R - 1 - s. The
// padding of the rows is cleared first, by the calling thread; then the columns are shared out
// in blocks of kTile among the threads, each writing only its own columns. A pixel's byte
// depends on its value alone, so the bytes do not depend on how the columns are shared.
template <class Segment>
void Render(unsigned char* bmp, const float* image, int rows, int width, int stride, int offset,
            const GreyScale& g, const Segment& segment) {
  if (bmp == nullptr || rows <= 0 || stride <= 0 || offset < 0) return;
  const int cols = width < 0 ? 0 : (width < stride ? width : stride);
  unsigned char* area = bmp + offset;
  const std::size_t step = static_cast<std::size_t>(stride);
  for (int s = 0; s < rows; ++s) {
    unsigned char* row = area + static_cast<std::size_t>(s) * step;
    const int from = g.blank || image == nullptr ? 0 : cols;  // a blank picture is all 0
    std::memset(row + from, 0, static_cast<std::size_t>(stride - from));
  }
  if (cols == 0 || g.blank || image == nullptr) return;
  const int units = (cols + kTile - 1) / kTile;
  const int threads = ThreadsFor(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), units);
  // Thread t renders the column blocks [t * units / threads, (t + 1) * units / threads).
  RunShares(threads, [&](int t) {
    const int c0 = static_cast<int>(static_cast<int64_t>(t) * units / threads) * kTile;
    const int c1 = static_cast<int>(static_cast<int64_t>(t + 1) * units / threads) * kTile;
    RenderColumns(area, image, rows, step, c0, c1 < cols ? c1 : cols, segment);
  });
}

// Reads an unsigned n-byte integer as the library always has: v = v * 256 + byte, rounded to a
// float at each step, from the most significant byte down.
template <bool BigEndian>
inline float RawValue(const unsigned char* px, int n) {
  float v = 0.0F;
  if (BigEndian) {
    for (int k = 0; k < n; ++k) v = v * 256.0F + static_cast<float>(px[k]);
  } else {
    for (int k = n - 1; k >= 0; --k) v = v * 256.0F + static_cast<float>(px[k]);
  }
  return v;
}

template <bool BigEndian>
void GetRaw(const unsigned char* raw, float* image, int width, int height, int offset, int n, float* maximum,
            float* minimum) {
  if (raw == nullptr || image == nullptr || maximum == nullptr || minimum == nullptr) return;
  if (width <= 0 || height <= 0 || offset < 0 || n < 0) return;
  float hi = *maximum;
  float lo = *minimum;
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t h = static_cast<std::size_t>(height);
  const std::size_t bytes = static_cast<std::size_t>(n);
  const unsigned char* base = raw + offset;
  // A block of file rows at a time, so that the column-ordered writes fill whole cache lines.
  for (std::size_t i0 = 0; i0 < h; i0 += kRowBlock) {
    const std::size_t i1 = i0 + kRowBlock < h ? i0 + kRowBlock : h;
    for (std::size_t j = 0; j < w; ++j) {
      float* column = image + j * h;
      for (std::size_t i = i0; i < i1; ++i) {
        const float v = RawValue<BigEndian>(base + (i * w + j) * bytes, n);
        column[i] = v;
        if (v > hi) hi = v;
        if (v < lo) lo = v;
      }
    }
  }
  *maximum = hi;
  *minimum = lo;
}

}  // namespace

CVelmar& CVelmar::operator=(const CVelmar&) { return *this; }

extern "C" {

SVELMAR_API int nVelmar = 0;

SVELMAR_API void SBMPData(unsigned char* bmp, const float* image, int16_t rows, int16_t width, int16_t stride,
                          int16_t offset, float maximum, float minimum) {
  const GreyScale g = PrepareScale(maximum, minimum);
  Render(bmp, image, rows, width, stride, offset, g, LinearGrey{g.lo, g.hi, g.scale});
}

SVELMAR_API void SBMPLogData(unsigned char* bmp, const float* image, int16_t rows, int16_t width,
                             int16_t stride, int16_t offset, float maximum, float minimum) {
  const GreyScale g = PrepareScale(LogLevel(maximum), LogLevel(minimum));
  if (g.blank) {
    Render(bmp, image, rows, width, stride, offset, g, LinearGrey{0.0F, 0.0F, 0.0});
    return;
  }
  const LogGrey grey(g);
  Render(bmp, image, rows, width, stride, offset, g, grey);
}

SVELMAR_API void SGetBMP(const unsigned char* bmp, float* image, int16_t width, int16_t stride, int16_t rows,
                         int32_t offset, float* maximum, float* minimum) {
  if (bmp == nullptr || image == nullptr || maximum == nullptr || minimum == nullptr) return;
  if (rows <= 0 || width <= 0 || stride < width || offset < 0) return;
  const std::size_t height = static_cast<std::size_t>(rows);
  const std::size_t step = static_cast<std::size_t>(stride);
  const unsigned char* area = bmp + offset;
  // Largest and smallest byte read; the running values change only where these go beyond them.
  unsigned char top = 0;
  unsigned char bottom = 255;
  alignas(64) unsigned char tile[kTile][kTile];  // [row][column] of the tile
  for (int band = 0; band < width; band += kBand) {
    const int bandEnd = width - band < kBand ? width : band + kBand;
    for (int r0 = 0; r0 < rows; r0 += kTile) {
      const int nr = rows - r0 < kTile ? rows - r0 : kTile;
      for (int p0 = band; p0 < bandEnd; p0 += kTile) {
        const int np = bandEnd - p0 < kTile ? bandEnd - p0 : kTile;
        for (int rr = 0; rr < nr; ++rr) {
          const unsigned char* in = area + static_cast<std::size_t>(rows - 1 - r0 - rr) * step + p0;
          std::memcpy(tile[rr], in, static_cast<std::size_t>(np));
          for (int pp = 0; pp < np; ++pp) {
            top = in[pp] > top ? in[pp] : top;
            bottom = in[pp] < bottom ? in[pp] : bottom;
          }
        }
        for (int pp = 0; pp < np; ++pp) {
          float* column = image + static_cast<std::size_t>(p0 + pp) * height + r0;
          for (int rr = 0; rr < nr; ++rr) column[rr] = static_cast<float>(tile[rr][pp]);
        }
      }
    }
  }
  if (static_cast<float>(top) > *maximum) *maximum = static_cast<float>(top);
  if (static_cast<float>(bottom) < *minimum) *minimum = static_cast<float>(bottom);
}

SVELMAR_API void SGetIBMRAW(const unsigned char* raw, float* image, int16_t width, int16_t height,
                            int16_t offset, int16_t bytesPerPixel, float* maximum, float* minimum) {
  GetRaw<false>(raw, image, width, height, offset, bytesPerPixel, maximum, minimum);
}

SVELMAR_API void SGetMacRAW(const unsigned char* raw, float* image, int16_t width, int16_t height,
                            int16_t offset, int16_t bytesPerPixel, float* maximum, float* minimum) {
  GetRaw<true>(raw, image, width, height, offset, bytesPerPixel, maximum, minimum);
}

SVELMAR_API void SBtoD(const unsigned char* raw, float* values, int16_t nx, int16_t ny, int16_t offset,
                       int16_t bytesPerPixel, float* maximum) {
  if (maximum == nullptr) return;
  *maximum = 0.0F;
  if (raw == nullptr || values == nullptr || nx < 0 || ny < 0 || offset < 0 || bytesPerPixel < 0) return;
  const std::size_t count = (static_cast<std::size_t>(nx) + 1) * (static_cast<std::size_t>(ny) + 1);
  const std::size_t n = static_cast<std::size_t>(bytesPerPixel);
  const unsigned char* base = raw + offset;
  float hi = 0.0F;
  for (std::size_t q = 0; q < count; ++q) {
    const float v = RawValue<false>(base + q * n, bytesPerPixel);
    values[q] = v;
    if (v > hi) hi = v;
  }
  *maximum = hi;
}

SVELMAR_API void SCCalcHist(const float* image, int32_t* histogram, int16_t rows, int16_t columns,
                            float* minimum, float* maximum, int32_t* smallestCount, int32_t* largestCount,
                            int32_t histogramLength) {
  if (minimum == nullptr || maximum == nullptr || smallestCount == nullptr || largestCount == nullptr) return;
  float lo = 1e30F;
  float hi = 0.0F;
  int32_t largest = 0;
  int32_t smallest = 2147483647;
  // Arguments that name no pixels or no bins are refused before anything is touched.
  int32_t refusal = 0;
  if (image == nullptr || rows <= 0 || columns <= 0) refusal = SVELMAR_HIST_NO_IMAGE;
  else if (histogram == nullptr || histogramLength <= 0) refusal = SVELMAR_HIST_NO_HISTOGRAM;
  if (refusal != 0) {
    *minimum = lo;
    *maximum = hi;
    *smallestCount = smallest;
    *largestCount = refusal;
    return;
  }
  const int32_t length = histogramLength;
  const double binLimit = static_cast<double>(length);
  const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  const int threads = length <= kHistogramShareLimit ? ThreadsFor(count, kMaxThreads) : 1;
  bool shared = false;
  if (threads > 1) {
    // Each thread counts a run of the pixels into a histogram of its own (made by that thread,
    // so that the threads share the first touch of the fresh memory) and finds its run's
    // extremes. The extremes are then taken in the order of the runs (strict comparisons keep
    // the first of equal values, as one pass does) and the counts added up. A bin's count
    // only grows, so the largest count reached is the largest final count of a counted bin.
    std::vector<int32_t> parts[kMaxThreads];
    float runLo[kMaxThreads];
    float runHi[kMaxThreads];
    std::atomic<bool> noRoom{false};
    RunShares(threads, [&](int t) {
      try {
        parts[t].assign(static_cast<std::size_t>(length), 0);
      } catch (...) {
        noRoom = true;
        return;
      }
      const std::size_t from = count * static_cast<std::size_t>(t) / static_cast<std::size_t>(threads);
      const std::size_t to = count * static_cast<std::size_t>(t + 1) / static_cast<std::size_t>(threads);
      int32_t* bins = parts[t].data();
      float l = 1e30F;
      float h = 0.0F;
      for (std::size_t i = from; i < to; ++i) {
        const float v = image[i];
        if (!IsFinite(v)) continue;
        if (v > h) h = v;
        if (v < l) l = v;
        if (v > -1.0F && static_cast<double>(v) < binLimit) ++bins[static_cast<int32_t>(v)];
      }
      runLo[t] = l;
      runHi[t] = h;
    });
    shared = !noRoom;  // otherwise nothing was added yet: one pass as below
    if (shared) {
      for (int t = 0; t < threads; ++t) {
        if (runHi[t] > hi) hi = runHi[t];
        if (runLo[t] < lo) lo = runLo[t];
      }
      for (int32_t b = 0; b < length; ++b) {
        int32_t added = 0;
        for (int t = 0; t < threads; ++t) added += parts[t][static_cast<std::size_t>(b)];
        if (added == 0) continue;
        histogram[b] += added;
        if (histogram[b] > largest) largest = histogram[b];
      }
    }
  }
  if (!shared) {
    for (std::size_t i = 0; i < count; ++i) {
      const float v = image[i];
      if (!IsFinite(v)) continue;
      if (v > hi) hi = v;
      if (v < lo) lo = v;
      // The bin is v truncated toward zero; only bins inside the histogram are counted.
      if (v > -1.0F && static_cast<double>(v) < binLimit) {
        int32_t& bin = histogram[static_cast<int32_t>(v)];
        ++bin;
        if (bin > largest) largest = bin;
      }
    }
  }
  // The smallest count among the bins from the truncated minimum up to below the maximum, of
  // those that exist.
  const double first = std::trunc(static_cast<double>(lo));
  int32_t b = first < 0.0 ? 0 : (first >= binLimit ? length : static_cast<int32_t>(first));
  for (; b < length && static_cast<double>(b) < static_cast<double>(hi); ++b) {
    if (histogram[b] < smallest) smallest = histogram[b];
  }
  *minimum = lo;
  *maximum = hi;
  *smallestCount = smallest;
  *largestCount = largest;
}

SVELMAR_API void SRadInt(const float* image, int16_t nx, int16_t ny, double centreX, double centreY,
                         int16_t unused, double angle, double e, double* sums, int16_t* counts,
                         double* sumsAbove2, int16_t* countsAbove2, double radiusLimit) {
  (void)unused;  // the elliptical correction always applies
  if (image == nullptr || sums == nullptr || counts == nullptr || sumsAbove2 == nullptr ||
      countsAbove2 == nullptr || nx <= 0 || ny <= 0)
    return;
  if (!(e > 0.0)) return;  // the correction divides by the axis ratio
  const std::size_t n1 = static_cast<std::size_t>(nx);
  for (int a = 0; a < nx; ++a) {
    const double dy = static_cast<double>(a) - centreY;
    for (int b = 0; b < ny; ++b) {
      const double dx = static_cast<double>(b) - centreX;
      const double r = std::sqrt(dx * dx + dy * dy);
      const double phi = static_cast<double>(b) == centreX ? 1.570796326794895 : std::atan(dy / dx);
      const double c = std::cos(phi + angle);
      const double s = std::sin(phi + angle);
      const double re = std::sqrt(e * r * r * c * c + r * r * s * s / e);
      // re below the limit names an existing channel; a radius that is not a number does not.
      if (!(re < radiusLimit) || !(re < 9.0e15)) continue;
      const float v = image[static_cast<std::size_t>(b) * n1 + static_cast<std::size_t>(a)];
      if (!IsFinite(v)) continue;
      const std::size_t k = static_cast<std::size_t>(static_cast<int64_t>(re));
      sums[k] += v;
      counts[k] = static_cast<int16_t>(counts[k] + 1);
      if (v > 2.0F) {
        sumsAbove2[k] += v;
        countsAbove2[k] = static_cast<int16_t>(countsAbove2[k] + 1);
      }
    }
  }
}

}  // extern "C"
