#include "radial/RadialIntegration.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <cmath>
#include <string>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QV_RADIAL_X86 1
#endif

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "common/CheckedMath.h"
#include "common/CommonState.h"
#include "common/HelperThreads.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

// ------------------------------------------------------------------ the metric

EllipseMetric IntegrationMetric() {
  const PictureInfo& p = CurrentPictureInfo;
  const double e = p.NumEcc;
  const double q2 = 1.0 - e * e;
  if (!(q2 > 0.0)) Raise(q2 == 0.0 ? ErrDivisionByZero : ErrInvalidCall);
  EllipseMetric m;
  m.CentreX = p.IntegrationCentreX;
  m.CentreY = p.IntegrationCentreY;
  m.CosAlpha = std::cos(p.EllipseAlpha);
  m.SinAlpha = std::sin(p.EllipseAlpha);
  m.Q = std::sqrt(q2);
  return m;
}

namespace {

// ------------------------------------------------------------------ channels of a column
//
// The radius of pixel (row y, column x) is evaluated exactly as CalcD writes it:
//   u = cos(a) * dx + sin(a) * dy,  v = -sin(a) * dx + cos(a) * dy,
//   R = sqrt(u * u * q + v * v / q)
// with the products of dx taken once per column and those of dy once per pattern. The
// vector forms use the same correctly rounded operations in the same order (no fused
// multiply-add), so they give the same R to the last bit.

// Terms of the rows: sin(a) * dy and cos(a) * dy for dy = row - centre row.
struct RowTerms {
  std::vector<double> sinDy, cosDy;
  RowTerms(const EllipseMetric& m, long firstRow, long rows) : sinDy(rows), cosDy(rows) {
    for (long i = 0; i < rows; ++i) {
      const double dy = static_cast<double>(firstRow + i) - m.CentreY;
      sinDy[i] = m.SinAlpha * dy;
      cosDy[i] = m.CosAlpha * dy;
    }
  }
};

// Never inlined: a caller built for an instruction set with fused multiply-add would
// otherwise let the compiler fuse these products and sums, and round differently.
__attribute__((noinline)) void ColumnChannelsScalar(double cdx, double msdx, const double* sinDy,
                                                    const double* cosDy, long from, long rows, double q, double limit,
                                                    int32_t* ch) {
  for (long i = from; i < rows; ++i) {
    const double u = cdx + sinDy[i];
    const double v = msdx + cosDy[i];
    ch[i] = ChannelOfRadius(std::sqrt(u * u * q + v * v / q), limit);
  }
}

#ifdef QV_RADIAL_X86
void ColumnChannelsSse2(double cdx, double msdx, const double* sinDy, const double* cosDy, long rows, double q,
                        double limit, int32_t* ch) {
  const __m128d vc = _mm_set1_pd(cdx), vm = _mm_set1_pd(msdx), vq = _mm_set1_pd(q);
  const __m128d half = _mm_set1_pd(0.5), lim = _mm_set1_pd(limit);
  long i = 0;
  for (; i + 2 <= rows; i += 2) {
    const __m128d u = _mm_add_pd(vc, _mm_loadu_pd(sinDy + i));
    const __m128d v = _mm_add_pd(vm, _mm_loadu_pd(cosDy + i));
    const __m128d r = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(_mm_mul_pd(u, u), vq), _mm_div_pd(_mm_mul_pd(v, v), vq)));
    const __m128d inside = _mm_and_pd(_mm_cmpgt_pd(r, half), _mm_cmplt_pd(r, lim));
    const __m128i c = _mm_cvttpd_epi32(_mm_and_pd(inside, _mm_add_pd(r, half)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(ch + i), c);
  }
  ColumnChannelsScalar(cdx, msdx, sinDy, cosDy, i, rows, q, limit, ch);
}

// u * u * q + v * v / q of four pixels, the division by q as a multiplication by 1 / q,
// rounded to single precision.
__attribute__((target("avx2"))) inline __m128 Radicands(__m256d vc, __m256d vm, __m256d vq, __m256d vr,
                                                        const double* sinDy, const double* cosDy) {
  const __m256d u = _mm256_add_pd(vc, _mm256_loadu_pd(sinDy));
  const __m256d v = _mm256_add_pd(vm, _mm256_loadu_pd(cosDy));
  return _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(u, u), vq), _mm256_mul_pd(_mm256_mul_pd(v, v), vr)));
}

// The last `left` pixels of a column, fewer than a vector's `Lanes` (all of a short run, as
// the polar re-map asks for), through the vector form `kernel` as a whole vector: their row
// terms copied, the copy padded with the last of them.
template <long Lanes, class Kernel>
void ShortRunChannels(const Kernel& kernel, const double* sinDy, const double* cosDy, long left, int32_t* ch,
                      uint16_t* kept) {
  double s[Lanes], c[Lanes];
  int32_t runCh[Lanes];
  uint16_t runKept[Lanes];
  for (long j = 0; j < Lanes; ++j) {
    s[j] = sinDy[std::min(j, left - 1)];
    c[j] = cosDy[std::min(j, left - 1)];
  }
  kernel(s, c, Lanes, runCh, kept ? runKept : nullptr);
  std::copy_n(runCh, left, ch);
  if (kept) std::copy_n(runKept, left, kept);
}

// The vector forms screen each radius in single precision first. The radicand is formed in
// double precision with the reciprocal of q in place of the division and its square root
// taken in single precision, eight pixels at a time: x = R + 0.5 so estimated lies within
// 1.5e-7 x of the exact one. Where it stands farther than 5e-7 x from every integer (a
// channel edge) and R farther than that from the limit, the channel it gives is the one
// of the exact radius; the few pixels nearer an edge are evaluated exactly as above.
__attribute__((target("avx2"))) void ColumnChannelsAvx2(double cdx, double msdx, const double* sinDy,
                                                        const double* cosDy, long rows, double q, double limit,
                                                        int32_t* ch, uint16_t* kept) {
  const __m256d vc = _mm256_set1_pd(cdx), vm = _mm256_set1_pd(msdx), vq = _mm256_set1_pd(q);
  const __m256d vr = _mm256_set1_pd(1.0 / q);
  const __m256 half = _mm256_set1_ps(0.5f), lim = _mm256_set1_ps(static_cast<float>(limit));
  const __m256 rel = _mm256_set1_ps(5e-7f), sign = _mm256_set1_ps(-0.0f);
  long i = 0;
  for (; i + 8 <= rows; i += 8) {
    const __m256 r = _mm256_sqrt_ps(_mm256_insertf128_ps(_mm256_castps128_ps256(Radicands(vc, vm, vq, vr, sinDy + i, cosDy + i)), Radicands(vc, vm, vq, vr, sinDy + i + 4, cosDy + i + 4), 1));
    const __m256 x = _mm256_add_ps(r, half);
    const __m256i k = _mm256_cvttps_epi32(x);
    const __m256 tol = _mm256_mul_ps(x, rel);
    // |fraction of x - 0.5| + tol < 0.5: x is farther than tol from both neighbouring integers.
    const __m256 mid = _mm256_andnot_ps(sign, _mm256_sub_ps(_mm256_sub_ps(x, _mm256_cvtepi32_ps(k)), half));
    const __m256 clear = _mm256_cmp_ps(_mm256_add_ps(mid, tol), half, _CMP_LT_OQ);
    const __m256 awayFromLimit = _mm256_cmp_ps(_mm256_andnot_ps(sign, _mm256_sub_ps(r, lim)), tol, _CMP_GT_OQ);
    const __m256 inside = _mm256_cmp_ps(r, lim, _CMP_LT_OQ);
    const __m256i channels = _mm256_and_si256(_mm256_castps_si256(inside), k);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ch + i), channels);
    const int sure = _mm256_movemask_ps(_mm256_and_ps(clear, awayFromLimit));
    if (sure != 0xFF)
      for (long j = 0; j < 8; ++j)
        if (!(sure & (1 << j))) ColumnChannelsScalar(cdx, msdx, sinDy, cosDy, i + j, i + j + 1, q, limit, ch);
    if (kept) {
      const __m256i now = sure == 0xFF ? channels : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ch + i));
      const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(now, now), 0x08);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(kept + i), _mm256_castsi256_si128(packed));
    }
  }
  if (i < rows)
    ShortRunChannels<8>(
        [&](const double* s, const double* c, long n, int32_t* runCh, uint16_t* runKept) {
          ColumnChannelsAvx2(cdx, msdx, s, c, n, q, limit, runCh, runKept);
        },
        sinDy + i, cosDy + i, rows - i, ch + i, kept ? kept + i : nullptr);
}

// The same screen sixteen pixels at a time, for processors with AVX-512. (GCC 12 warns of the
// undefined vectors inside its own AVX-512 headers.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
__attribute__((target("avx512f"))) inline __m256 Radicands8(__m512d vc, __m512d vm, __m512d vq, __m512d vr,
                                                            const double* sinDy, const double* cosDy) {
  const __m512d u = _mm512_add_pd(vc, _mm512_loadu_pd(sinDy));
  const __m512d v = _mm512_add_pd(vm, _mm512_loadu_pd(cosDy));
  return _mm512_cvtpd_ps(_mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(u, u), vq), _mm512_mul_pd(_mm512_mul_pd(v, v), vr)));
}

__attribute__((target("avx512f"))) void ColumnChannelsAvx512(double cdx, double msdx, const double* sinDy,
                                                             const double* cosDy, long rows, double q, double limit,
                                                             int32_t* ch, uint16_t* kept) {
  const __m512d vc = _mm512_set1_pd(cdx), vm = _mm512_set1_pd(msdx), vq = _mm512_set1_pd(q);
  const __m512d vr = _mm512_set1_pd(1.0 / q);
  const __m512 half = _mm512_set1_ps(0.5f), lim = _mm512_set1_ps(static_cast<float>(limit));
  const __m512 rel = _mm512_set1_ps(5e-7f);
  long i = 0;
  for (; i + 16 <= rows; i += 16) {
    const __m256 low = Radicands8(vc, vm, vq, vr, sinDy + i, cosDy + i);
    const __m256 high = Radicands8(vc, vm, vq, vr, sinDy + i + 8, cosDy + i + 8);
    const __m512 both = _mm512_castpd_ps(
        _mm512_insertf64x4(_mm512_castps_pd(_mm512_castps256_ps512(low)), _mm256_castps_pd(high), 1));
    const __m512 r = _mm512_sqrt_ps(both);
    const __m512 x = _mm512_add_ps(r, half);
    const __m512i k = _mm512_cvttps_epi32(x);
    const __m512 tol = _mm512_mul_ps(x, rel);
    const __m512 mid = _mm512_abs_ps(_mm512_sub_ps(_mm512_sub_ps(x, _mm512_cvtepi32_ps(k)), half));
    const __mmask16 clear = _mm512_cmp_ps_mask(_mm512_add_ps(mid, tol), half, _CMP_LT_OQ);
    const __mmask16 awayFromLimit = _mm512_cmp_ps_mask(_mm512_abs_ps(_mm512_sub_ps(r, lim)), tol, _CMP_GT_OQ);
    const __mmask16 inside = _mm512_cmp_ps_mask(r, lim, _CMP_LT_OQ);
    const __m512i channels = _mm512_maskz_mov_epi32(inside, k);
    _mm512_storeu_si512(ch + i, channels);
    const unsigned sure = static_cast<unsigned>(clear & awayFromLimit);
    if (sure != 0xFFFFu)
      for (long j = 0; j < 16; ++j)
        if (!(sure & (1u << j))) ColumnChannelsScalar(cdx, msdx, sinDy, cosDy, i + j, i + j + 1, q, limit, ch);
    if (kept) {
      const __m512i now = sure == 0xFFFFu ? channels : _mm512_loadu_si512(ch + i);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(kept + i), _mm512_cvtusepi32_epi16(now));
    }
  }
  if (i < rows)
    ShortRunChannels<16>(
        [&](const double* s, const double* c, long n, int32_t* runCh, uint16_t* runKept) {
          ColumnChannelsAvx512(cdx, msdx, s, c, n, q, limit, runCh, runKept);
        },
        sinDy + i, cosDy + i, rows - i, ch + i, kept ? kept + i : nullptr);
}

#pragma GCC diagnostic pop

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

bool HasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f");
  return has;
}

// The screened kernel the choice and the processor allow; false when none.
bool ScreenedChannels(double cdx, double msdx, const double* sinDy, const double* cosDy, long rows, double q,
                      double limit, int32_t* ch, uint16_t* kept) {
  if (RadialKernelChoice == RadialKernel::Widest && HasAvx512()) {
    ColumnChannelsAvx512(cdx, msdx, sinDy, cosDy, rows, q, limit, ch, kept);
    return true;
  }
  if ((RadialKernelChoice == RadialKernel::Widest || RadialKernelChoice == RadialKernel::Avx2) && HasAvx2()) {
    ColumnChannelsAvx2(cdx, msdx, sinDy, cosDy, rows, q, limit, ch, kept);
    return true;
  }
  return false;
}
#endif

// The channels of the pixels of one column (x the column number), and with `kept` the same
// channels as 16-bit numbers there (every channel below 65536).
void ColumnChannels(const EllipseMetric& m, const RowTerms& rt, double x, long rows, double limit, int32_t* ch,
                    uint16_t* kept = nullptr) {
  const double dx = x - m.CentreX;
  const double cdx = m.CosAlpha * dx;
  const double msdx = -m.SinAlpha * dx;
#ifdef QV_RADIAL_X86
  if (ScreenedChannels(cdx, msdx, rt.sinDy.data(), rt.cosDy.data(), rows, m.Q, limit, ch, kept)) return;
  if (RadialKernelChoice != RadialKernel::Scalar)
    ColumnChannelsSse2(cdx, msdx, rt.sinDy.data(), rt.cosDy.data(), rows, m.Q, limit, ch);
  else
#endif
    ColumnChannelsScalar(cdx, msdx, rt.sinDy.data(), rt.cosDy.data(), 0, rows, m.Q, limit, ch);
  if (kept)
    for (long i = 0; i < rows; ++i) kept[i] = static_cast<uint16_t>(ch[i]);
}

}  // namespace

void ColumnSegmentChannels(const EllipseMetric& m, const double* sinDy, const double* cosDy, double x, long rows,
                           double limit, int32_t* ch) {
  const double dx = x - m.CentreX;
  const double cdx = m.CosAlpha * dx;
  const double msdx = -m.SinAlpha * dx;
#ifdef QV_RADIAL_X86
  if (ScreenedChannels(cdx, msdx, sinDy, cosDy, rows, m.Q, limit, ch, nullptr)) return;
  if (RadialKernelChoice != RadialKernel::Scalar) return ColumnChannelsSse2(cdx, msdx, sinDy, cosDy, rows, m.Q, limit, ch);
#endif
  ColumnChannelsScalar(cdx, msdx, sinDy, cosDy, 0, rows, m.Q, limit, ch);
}

namespace {

double EffectiveLimit(double limit, int channels) { return std::min(limit, static_cast<double>(channels)); }

// The pattern's columns are numbered from 1 and its rows from 1 (PatternPixels' bounds).
constexpr long kFirstRow = 1, kFirstColumn = 1;

}  // namespace

// ------------------------------------------------------------------ the two passes

namespace {

// About a quarter million pixels a band: a band's columns stay in the caches while its
// sums are formed, and the calling thread reports progress well within a millisecond.
constexpr long kBandPixels = 1L << 18;

// What one thread needs while it works on a band: the channels of a column and two sets
// of sums for alternate rows (neighbouring pixels of a column mostly share a channel, and
// one set would wait on its own previous addition). In the first pass each channel holds
// its sum and its pixel count side by side, so that one addition of (value, 1) counts a
// pixel; in the second its sum of squared deviations. Sized for at least `rows` rows and
// `n` channels.
struct BandScratch {
  std::vector<int32_t> ch;
  std::vector<double> a, b;
};

// Adds (col[i], 1) to the pair of channel ch[i]: rows of even index into a, odd into b.
void AddPairs(const int32_t* ch, const float* col, long rows, double* a, double* b) {
  long i = 0;
#ifdef __SSE2__
  const __m128d one = _mm_set1_pd(1.0);
  for (; i + 2 <= rows; i += 2) {
    double* pa = a + 2 * static_cast<size_t>(ch[i]);
    double* pb = b + 2 * static_cast<size_t>(ch[i + 1]);
    const __m128d x = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(col + i))));
    _mm_storeu_pd(pa, _mm_add_pd(_mm_loadu_pd(pa), _mm_unpacklo_pd(x, one)));
    _mm_storeu_pd(pb, _mm_add_pd(_mm_loadu_pd(pb), _mm_unpackhi_pd(x, one)));
  }
#endif
  for (; i < rows; ++i) {
    double* p = ((i % 2) == 0 ? a : b) + 2 * static_cast<size_t>(ch[i]);
    p[0] += col[i];
    p[1] += 1.0;
  }
}

// Adds (mean[ch[i]] - col[i])^2 to a[ch[i]] for rows of even index and to b[ch[i]] for odd.
template <class Channel>
void AddSquaredDeviations(const Channel* ch, const float* col, const double* mean, long rows, double* a,
                          double* b) {
  long i = 0;
#ifdef __SSE2__
  for (; i + 2 <= rows; i += 2) {
    const auto k0 = ch[i], k1 = ch[i + 1];
    const __m128d x = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(col + i))));
    const __m128d d = _mm_sub_pd(_mm_loadh_pd(_mm_load_sd(mean + k0), mean + k1), x);
    const __m128d sq = _mm_mul_pd(d, d);
    _mm_store_sd(a + k0, _mm_add_sd(_mm_load_sd(a + k0), sq));
    _mm_store_sd(b + k1, _mm_add_sd(_mm_load_sd(b + k1), _mm_unpackhi_pd(sq, sq)));
  }
#endif
  for (; i < rows; ++i) {
    const double d = mean[ch[i]] - col[i];
    ((i % 2) == 0 ? a : b)[ch[i]] += d * d;
  }
}

template <class T>
T* Grown(std::vector<T>& v, size_t n) {
  if (v.size() < n) {
    v.clear();
    v.shrink_to_fit();
    v.resize(n);
  }
  return v.data();
}

// The memory of the passes, kept from one integration to the next: touching fresh memory
// costs more than a pass over the pattern. One set of passes uses it at a time.
struct PassStore {
  std::vector<uint16_t> kept;        // the channel of every pixel
  std::vector<double> bandSums;      // per band: sums (first pass) or squared deviations
  std::vector<int32_t> bandCounts;   // per band: pixel counts
  std::vector<BandScratch> scratch;  // per thread
};
PassStore& Store() {
  static PassStore store;
  return store;
}

// Runs work(band, scratch) for bands 0..bands-1 on up to `threads` threads, the calling
// thread among them; done[band] is set for each band completed. Only the calling thread
// reports to `step`, after each of its bands and once at the end, with the columns done so
// far. False when the step asked to stop; the other threads then finish the band in hand
// and take no new one.
template <class Work>
bool RunBands(long bands, long cols, long bandColumns, int threads, long rows, size_t n, const ColumnStep& step,
              std::vector<char>& done, const Work& work) {
  done.assign(static_cast<size_t>(bands), 0);
  const long used = std::max(1L, std::min<long>(threads, bands));
  std::vector<BandScratch>& scratch = Store().scratch;
  if (static_cast<long>(scratch.size()) < used) scratch.resize(static_cast<size_t>(used));
  for (long t = 0; t < used; ++t) {
    BandScratch& s = scratch[static_cast<size_t>(t)];
    Grown(s.ch, static_cast<size_t>(rows));
    Grown(s.a, 2 * n);
    Grown(s.b, 2 * n);
  }
  std::atomic<long> next{0}, columnsDone{0};
  std::atomic<bool> stop{false};
  auto take = [&](BandScratch& s) {
    const long band = next.fetch_add(1, std::memory_order_relaxed);
    if (band >= bands || stop.load(std::memory_order_relaxed)) return false;
    work(band, s);
    done[static_cast<size_t>(band)] = 1;
    const long width = std::min(bandColumns, cols - band * bandColumns);
    columnsDone.fetch_add(width, std::memory_order_relaxed);
    return true;
  };
  // Fewer helpers than asked: the calling thread and those started do the bands.
  HelperThreads helpers(static_cast<int>(used - 1), [&](int t) {
    while (take(scratch[static_cast<size_t>(t)])) {
    }
  });
  while (take(scratch[0]))
    if (step && step(columnsDone.load(std::memory_order_relaxed))) stop = true;
  helpers.Join();
  if (!stop && step && step(cols)) stop = true;
  return !stop;
}

int ThreadsFor(int wanted) {
  if (wanted > 0) return wanted;
  const unsigned hw = std::thread::hardware_concurrency();
  return hw > 0 ? static_cast<int>(hw) : 1;
}

}  // namespace

ChannelPasses::ChannelPasses(const float* pixels, long rows, long cols, const EllipseMetric& m, double limit,
                             int channels, bool keepChannels, IntegrationSplit split)
    : pixels_(pixels), rows_(rows), cols_(cols), m_(m), limit_(EffectiveLimit(limit, channels)), channels_(channels),
      threads_(ThreadsFor(split.threads)) {
  bandColumns_ = split.bandColumns > 0 ? split.bandColumns : std::max(1L, kBandPixels / std::max(1L, rows));
  if (keepChannels && channels <= 65535 && rows > 0 && cols > 0)
    kept_ = Grown(Store().kept, static_cast<size_t>(rows) * static_cast<size_t>(cols));
}

bool ChannelPasses::Sums(double* sum, int32_t* count, const ColumnStep& step) {
  if (rows_ <= 0 || cols_ <= 0 || channels_ < 1) return true;
  const long rows = rows_;
  const RowTerms rt(m_, kFirstRow, rows);
  const size_t n = static_cast<size_t>(channels_) + 1;
  const long bands = (cols_ + bandColumns_ - 1) / bandColumns_;
  double* bandSum = Grown(Store().bandSums, static_cast<size_t>(bands) * n);
  int32_t* bandCount = Grown(Store().bandCounts, static_cast<size_t>(bands) * n);
  const bool keep = kept_ != nullptr;
  auto work = [&](long band, BandScratch& s) {
    std::fill_n(s.a.begin(), 2 * n, 0.0);
    std::fill_n(s.b.begin(), 2 * n, 0.0);
    double* a = s.a.data();
    double* b = s.b.data();
    const long first = band * bandColumns_, last = std::min(cols_, first + bandColumns_);
    for (long c = first; c < last; ++c) {
      const size_t offset = static_cast<size_t>(c) * static_cast<size_t>(rows);
      ColumnChannels(m_, rt, static_cast<double>(kFirstColumn + c), rows, limit_, s.ch.data(),
                     keep ? kept_ + offset : nullptr);
      const int32_t* ch = s.ch.data();
      AddPairs(ch, pixels_ + offset, rows, a, b);
    }
    double* bs = bandSum + static_cast<size_t>(band) * n;
    int32_t* bc = bandCount + static_cast<size_t>(band) * n;
    for (size_t k = 0; k < n; ++k) {
      bs[k] = a[2 * k] + b[2 * k];
      bc[k] = static_cast<int32_t>(a[2 * k + 1] + b[2 * k + 1]);
    }
  };
  std::vector<char> done;
  const bool complete = RunBands(bands, cols_, bandColumns_, threads_, rows, n, step, done, work);
  for (long band = 0; band < bands; ++band) {
    if (!done[static_cast<size_t>(band)]) continue;
    const double* bs = bandSum + static_cast<size_t>(band) * n;
    const int32_t* bc = bandCount + static_cast<size_t>(band) * n;
    for (size_t k = 0; k < n; ++k) {
      sum[k] += bs[k];
      count[k] += bc[k];
    }
  }
  haveKept_ = complete && keep;
  return complete;
}

bool ChannelPasses::SquaredDeviations(const double* mean, double* deviations, const ColumnStep& step) {
  if (rows_ <= 0 || cols_ <= 0 || channels_ < 1) return true;
  const long rows = rows_;
  const RowTerms rt(m_, kFirstRow, rows);
  const size_t n = static_cast<size_t>(channels_) + 1;
  const long bands = (cols_ + bandColumns_ - 1) / bandColumns_;
  double* bandDev = Grown(Store().bandSums, static_cast<size_t>(bands) * n);
  const bool fromKept = haveKept_;
  auto work = [&](long band, BandScratch& s) {
    std::fill_n(s.a.begin(), n, 0.0);
    std::fill_n(s.b.begin(), n, 0.0);
    double* a = s.a.data();
    double* b = s.b.data();
    const long first = band * bandColumns_, last = std::min(cols_, first + bandColumns_);
    for (long c = first; c < last; ++c) {
      const size_t offset = static_cast<size_t>(c) * static_cast<size_t>(rows);
      const float* col = pixels_ + offset;
      if (fromKept) {
        AddSquaredDeviations(kept_ + offset, col, mean, rows, a, b);
      } else {
        ColumnChannels(m_, rt, static_cast<double>(kFirstColumn + c), rows, limit_, s.ch.data());
        AddSquaredDeviations(s.ch.data(), col, mean, rows, a, b);
      }
    }
    double* bd = bandDev + static_cast<size_t>(band) * n;
    for (size_t k = 0; k < n; ++k) bd[k] = a[k] + b[k];
  };
  std::vector<char> done;
  const bool complete = RunBands(bands, cols_, bandColumns_, threads_, rows, n, step, done, work);
  for (long band = 0; band < bands; ++band) {
    if (!done[static_cast<size_t>(band)]) continue;
    const double* bd = bandDev + static_cast<size_t>(band) * n;
    for (size_t k = 0; k < n; ++k) deviations[k] += bd[k];
  }
  return complete;
}

// ------------------------------------------------------------------ on the shared state

namespace {

// The arrays that a new gross distribution clears, for channels 1..n: the net intensity and
// the peak search's curves; no detected peaks, and none in the distribution window's list:
// the peaks of the old distribution are neither listed nor counted for the new one (a count
// kept over the emptied table offered the fit and the list peaks at radius 0).
void ClearDerivedCurves(long n) {
  for (VbArray<double>* a : {&Net, &FirstDifference, &Filtered}) {
    if (a->LBound() == 1 && a->UBound() == n) a->Fill(0);
    else a->ReDim(1, n);
  }
  PeaksExistFlag = false;
  IdentifiedPeakCount = 0;
  PeakMaxIntensity = 0;
  for (VbArray<double>* t : {&PeakTable, &PeakHeights})
    if (t->IsAllocated()) t->Fill(0);
  CallRadialHook(RadialHooks.ClearPeakList);
}

bool Step(LongOperation* op, long value) { return op && op->Step(value); }

void CancelledIntegration() {
  Plat().ShowCancelPanel(false);
  Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User");
  CallRadialHook(RadialHooks.BusyPointer, false);
}

}  // namespace

bool IntegrateGross(bool withSigma, LongOperation* op) {
  const long n = Rdim;
  if (n < 1) Raise(ErrSubscript);
  const long rows = static_cast<long>(PatternPixels.Rows());
  const long cols = static_cast<long>(PatternPixels.Cols());
  if (PatternPixels.LBound(1) != kFirstRow || PatternPixels.LBound(2) != kFirstColumn) Raise(ErrSubscript);
  const EllipseMetric m = IntegrationMetric();
  const double limit = UpperChannel + 1.0;
  const ColumnStep step = [op](long c) { return Step(op, c); };

  // The distribution is built aside and takes the place of the one in hand only when it is
  // whole: a cancel leaves Gross, its counts, deviations and extremes as they were.
  VbArray<double> gross, sigma;
  VbArray<int32_t> npoints;
  gross.ReDimForOverwrite(1, n);
  npoints.ReDimForOverwrite(1, n);
  sigma.ReDimForOverwrite(1, n);

  // First pass: sums and counts.
  std::vector<double> sum(static_cast<size_t>(n) + 1);
  std::vector<int32_t> count(static_cast<size_t>(n) + 1);
  ChannelPasses passes(PatternPixels.Data(), rows, cols, m, limit, static_cast<int>(n), withSigma,
                       IntegrationSplit{IntegrationThreads, 0});
  if (op) op->SetMaximum(cols);
  if (!passes.Sums(sum.data(), count.data(), step)) return false;

  // Means and extremes.
  if (op) op->SetMaximum(n);
  double* g = gross.Data();
  int32_t* np = npoints.Data();
  double least = 3e38, largest = 0;
  for (long k = 1; k <= n; ++k) {
    double& v = g[k - 1];
    if (count[k] <= 0) {
      np[k - 1] = 1;
      v = 0;
    } else {
      np[k - 1] = count[k];
      v = sum[k] / count[k];
    }
    if (v > largest) largest = v;
    if (v < least) least = v;
    if (Step(op, k / 2)) return false;
  }

  double* sg = sigma.Data();
  if (!withSigma) {
    std::fill_n(sg, n, 1.0);
  } else {
    // Second pass: squared deviations from the means, each channel's sum starting at 1.
    Plat().SetStatusText(StatusPanel::Status, "Calculating Standard Deviation.   Please wait ...");
    if (op) op->SetMaximum(cols);
    std::vector<double> mean(static_cast<size_t>(n) + 1, 0.0), dev(static_cast<size_t>(n) + 1, 1.0);
    for (long k = 1; k <= n; ++k) mean[k] = g[k - 1];
    if (!passes.SquaredDeviations(mean.data(), dev.data(), step)) return false;

    // Standard deviations, never below 1.
    if (op) op->SetMaximum(n);
    for (long k = 1; k <= n; ++k) {
      double s = dev[k];
      if (np[k - 1] < 2) {
        s = 1;
      } else {
        s = s / (np[k - 1] - 1);
      }
      if (s < 1.0) s = 1.0;
      sg[k - 1] = std::sqrt(s);
      if (Step(op, k)) return false;
    }
  }

  Gross = std::move(gross);
  GrossNPoints = std::move(npoints);
  GrossSigma = std::move(sigma);
  GrossMin = least;
  GrossMaxAlt = largest;
  GrossMax = largest;
  GrossExistFlag = true;
  ShowGross = true;
  return true;
}

void TakeIntegrationCentreFromView() { FixCentreAtReferenceCircle(); }

void RadialIntegr() {
  try {
    AdjustXUnitToCurrentCalibration();
    ControlEventsEnabled = true;
    IntegrationInProgress = true;
    CallRadialHook(RadialHooks.HideBackgroundAndSelectFrames);
    CallRadialHook(RadialHooks.BusyPointer, true);

    bool complete = false;
    {
      LongOperation op(PreprocessingOnly ? "Preprocessing" : "Calculating new graph",
                       static_cast<long>(PatternPixels.Cols()));
      Plat().SetStatusText(StatusPanel::Status,
                           PleaseWaitText(PreprocessingOnly ? "Preprocessing" : "Calculating new graph") +
                               " (Takes about 1 minute)");
      TakeIntegrationCentreFromView();
      // The integration that no refinement follows is the final one, preprocessing or not:
      // its distribution is kept, with its real deviations.
      complete = IntegrateGross(!PreprocessingOnly || !RefineCenterFlag, &op);
    }
    if (!complete) return CancelledIntegration();
    // A new gross distribution invalidates the net intensity, the fitted background and the
    // peaks found on the old one.
    BKGModelText.clear();
    NetExistFlag = false;
    NetAboveAverageExistFlag = false;
    BKGFittedFlag = false;
    ClearDerivedCurves(Rdim);
    if (PreprocessingOnly) {
      CallRadialHook(RadialHooks.BusyPointer, false);
      return;
    }

    CallRadialHook(RadialHooks.FindPeak);
    if (UserAbort) return CancelledIntegration();
    CallRadialHook(RadialHooks.GetLeftMin);
    if (UserAbort) return CancelledIntegration();
    FirstGraphNew();
    PeaksExistFlag = false;
    CallRadialHook(RadialHooks.BusyPointer, false);
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    CallRadialHook(RadialHooks.BusyPointer, false);
    ShowError("RadialIntegr", ". #", e);
  }
}

void FirstGraphNew() {
  try {
    GrossExistFlag = true;
    RefreshShowCheckBoxes();
    ErrorOccurred = false;
    FillTomb();
    if (UserAbort) {
      // The integration ends with its cancelled graph: nothing waits for it any more.
      Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User");
      Plat().ShowCancelPanel(false);
      IntegrationInProgress = false;
      return;
    }
    if (ShowGraphAfterIntegration) {
      ShowTomb();
      IntegrationInProgress = false;
      // A new distribution ends the cursor's mode, through its stop.
      EndCursorMode();
      CallRadialHook(RadialHooks.RefreshSAEDMenus);
      CallRadialHook(RadialHooks.RefreshChartMenus);
    }
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("FirstGraphNew", ". #", e);
  }
}

}  // namespace qv
