#include "imagefiles/ImageFilesCommon.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "common/CommonState.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

namespace qv {

void BeginBusy(const std::string& statusText, long maximum) {
  Plat().SetStatusText(StatusPanel::Status, statusText);
  Plat().SetProgress(true, 0, maximum);
  Plat().ShowCancelPanel(true);
}

void EndBusy(const std::string& statusText) {
  Plat().SetProgress(false, 0, 0);
  Plat().ShowCancelPanel(false);
  Plat().SetStatusText(StatusPanel::Status, statusText);
}

bool RowPump::Step(long row) {
  const long stride = PumpedEveryNthStep();
  const auto now = stride > 0 ? last_ : std::chrono::steady_clock::now();
  if (first_ || (stride > 0 ? ++rows_ >= stride : now - last_ >= std::chrono::milliseconds(5))) {
    first_ = false;
    rows_ = 0;
    last_ = now;
    Plat().SetProgress(true, row, maximum_);
    Plat().DoEvents();
  }
  return UserAbort;
}

namespace {

void LoadRenderingFile(const std::string& file, int width, int height) {
  if (ImageFilesHooks.LoadPicTmp) {
    ImageFilesHooks.LoadPicTmp(file, width, height);
    return;
  }
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) Raise(ErrFileNotFound);
}

bool formingMeasuredAgain = false;

}  // namespace

void LoadPicTmp(const std::string& file, int width, int height) {
  const auto& info = CurrentPictureInfo;
  std::error_code ec;
  const bool copyGone = !file.empty() && file == info.FileForDisplay.FullPathNameAndExt &&
                        info.PictureLoadedFlag && !std::filesystem::exists(file, ec);
  if (!copyGone || formingMeasuredAgain) {
    LoadRenderingFile(file, width, height);
    return;
  }
  // The temporary working copy of the measured data is deleted once shown. Every road that
  // shows the measured pattern again comes here: the copy is rendered anew from the pattern
  // in memory, shown, and deleted again unless copies are kept. A copy that cannot be
  // written has been reported by its writer (ErrorOccurred); the picture on screen stays.
  formingMeasuredAgain = true;
  struct Done {
    ~Done() { formingMeasuredAgain = false; }
  } done;
  ErrorOccurred = false;
  BmpCompleteSave();
  if (ErrorOccurred) return;
  const std::string written = info.FileForDisplay.FullPathNameAndExt;
  LoadRenderingFile(written, info.Size[0], info.Size[1]);
  if (!KeepBmpFlag && std::filesystem::path(written).filename() == kTempWorkingCopy) std::filesystem::remove(written, ec);
}

void ReaderFailureExit() {
  CallHook(ImageFilesHooks.EnableFileOpenMenu);
  CallHook(ImageFilesHooks.HideHintFrames);
  EndBusy("Status");
}

std::string DamagedFileMessage(const std::string& fullName, const std::string& cause) {
  return "File : " + fullName + kCrLf + "cannot be read: it is damaged or truncated (" + cause + ").";
}

void TransposeIntoColumns(const float* block, size_t stride, uint32_t rows, uint32_t width, float* picture,
                          uint32_t height, uint32_t row0) {
  // 4 x 4 tiles: four rows of four values in, four columns of four values out; down a
  // group of four columns first, so that each column is written in order.
  constexpr uint32_t T = 4;
  const uint32_t fullRows = rows / T * T, fullCols = width / T * T;
  for (uint32_t c0 = 0; c0 < fullCols; c0 += T) {
    float* out0 = picture + static_cast<size_t>(c0) * height + row0;
    for (uint32_t r0 = 0; r0 < fullRows; r0 += T) {
      const float* in = block + r0 * stride + c0;
#if defined(__SSE__)
      __m128 a = _mm_loadu_ps(in), b = _mm_loadu_ps(in + stride), c = _mm_loadu_ps(in + 2 * stride),
             d = _mm_loadu_ps(in + 3 * stride);
      _MM_TRANSPOSE4_PS(a, b, c, d);
      _mm_storeu_ps(out0 + r0, a);
      _mm_storeu_ps(out0 + height + r0, b);
      _mm_storeu_ps(out0 + 2 * static_cast<size_t>(height) + r0, c);
      _mm_storeu_ps(out0 + 3 * static_cast<size_t>(height) + r0, d);
#else
      for (uint32_t j = 0; j < T; ++j)
        for (uint32_t i = 0; i < T; ++i) out0[j * static_cast<size_t>(height) + r0 + i] = in[i * stride + j];
#endif
    }
  }
  // The edges: rows below the last full tile, columns right of it.
  for (uint32_t c = 0; c < width; ++c) {
    float* out = picture + static_cast<size_t>(c) * height + row0;
    const uint32_t firstRow = c < fullCols ? fullRows : 0;
    for (uint32_t r = firstRow; r < rows; ++r) out[r] = block[r * stride + c];
  }
}

uint32_t Unsigned16ToFloat(const uint8_t* src, size_t count, float* dst) {
  size_t i = 0;
  uint32_t largest = 0;
#if defined(__SSE2__)
  // Samples offset by 0x8000 compare as signed 16-bit numbers, which SSE2 can take the
  // maximum of; the offset is undone at the end.
  const __m128i zero = _mm_setzero_si128(), flip = _mm_set1_epi16(static_cast<short>(0x8000));
  __m128i top = _mm_set1_epi16(static_cast<short>(0x8000));
  for (; i + 8 <= count; i += 8) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
    top = _mm_max_epi16(top, _mm_xor_si128(s, flip));
    _mm_storeu_ps(dst + i, _mm_cvtepi32_ps(_mm_unpacklo_epi16(s, zero)));
    _mm_storeu_ps(dst + i + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(s, zero)));
  }
  alignas(16) uint16_t lanes[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_xor_si128(top, flip));
  for (const uint16_t v : lanes) largest = v > largest ? v : largest;
#endif
  for (; i < count; ++i) {
    const uint32_t s = src[2 * i] | (static_cast<uint32_t>(src[2 * i + 1]) << 8);
    dst[i] = static_cast<float>(s);
    largest = s > largest ? s : largest;
  }
  return largest;
}

namespace {

uint32_t Unsigned16IntoColumnsScalar(const uint8_t* src, size_t rowBytes, uint32_t rows, uint32_t width,
                                     uint32_t firstColumn, float* picture, uint32_t height, uint32_t row0) {
  uint32_t largest = 0;
  for (uint32_t c = firstColumn; c < width; ++c) {
    float* out = picture + static_cast<size_t>(c) * height + row0;
    const uint8_t* in = src + 2 * static_cast<size_t>(c);
    for (uint32_t r = 0; r < rows; ++r, in += rowBytes) {
      const uint32_t s = in[0] | (static_cast<uint32_t>(in[1]) << 8);
      out[r] = static_cast<float>(s);
      largest = s > largest ? s : largest;
    }
  }
  return largest;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Eight rows of eight values into eight columns of eight values, in place.
__attribute__((target("avx2"))) inline void TransposeEight(__m256 (&v)[8]) {
  const __m256 a0 = _mm256_unpacklo_ps(v[0], v[1]), a1 = _mm256_unpackhi_ps(v[0], v[1]),
               a2 = _mm256_unpacklo_ps(v[2], v[3]), a3 = _mm256_unpackhi_ps(v[2], v[3]),
               a4 = _mm256_unpacklo_ps(v[4], v[5]), a5 = _mm256_unpackhi_ps(v[4], v[5]),
               a6 = _mm256_unpacklo_ps(v[6], v[7]), a7 = _mm256_unpackhi_ps(v[6], v[7]);
  const __m256 b0 = _mm256_shuffle_ps(a0, a2, 0x44), b1 = _mm256_shuffle_ps(a0, a2, 0xEE),
               b2 = _mm256_shuffle_ps(a1, a3, 0x44), b3 = _mm256_shuffle_ps(a1, a3, 0xEE),
               b4 = _mm256_shuffle_ps(a4, a6, 0x44), b5 = _mm256_shuffle_ps(a4, a6, 0xEE),
               b6 = _mm256_shuffle_ps(a5, a7, 0x44), b7 = _mm256_shuffle_ps(a5, a7, 0xEE);
  v[0] = _mm256_permute2f128_ps(b0, b4, 0x20);
  v[1] = _mm256_permute2f128_ps(b1, b5, 0x20);
  v[2] = _mm256_permute2f128_ps(b2, b6, 0x20);
  v[3] = _mm256_permute2f128_ps(b3, b7, 0x20);
  v[4] = _mm256_permute2f128_ps(b0, b4, 0x31);
  v[5] = _mm256_permute2f128_ps(b1, b5, 0x31);
  v[6] = _mm256_permute2f128_ps(b2, b6, 0x31);
  v[7] = _mm256_permute2f128_ps(b3, b7, 0x31);
}

// Eight samples of one row as floats; the largest kept in `top`.
__attribute__((target("avx2"))) inline __m256 EightSamples(const uint8_t* p, __m128i& top) {
  const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  top = _mm_max_epu16(top, s);
  return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(s));
}

// Sixteen rows by eight columns a step: each column gains a whole cache line of 16 floats.
// Where those lines are aligned (`stream`), they are written past the caches: the picture
// is larger than the caches, and a line written whole need not be fetched first, which
// halves the traffic to memory. The caller orders the streamed lines before others read them.
template <bool Stream>
__attribute__((target("avx2"))) uint32_t Unsigned16IntoColumnsAvx2(const uint8_t* src, size_t rowBytes,
                                                                   uint32_t rows, uint32_t width, float* picture,
                                                                   uint32_t height, uint32_t row0) {
  const uint32_t fullCols = width / 8 * 8, rows16 = rows / 16 * 16, rows8 = rows / 8 * 8;
  const size_t h = height;
  __m128i top = _mm_setzero_si128();
  uint32_t largest = 0;
  for (uint32_t c0 = 0; c0 < fullCols; c0 += 8) {
    float* out = picture + static_cast<size_t>(c0) * h + row0;
    const uint8_t* in = src + 2 * static_cast<size_t>(c0);
    for (uint32_t r0 = 0; r0 < rows16; r0 += 16) {
      __m256 upper[8], lower[8];
      for (int k = 0; k < 8; ++k) upper[k] = EightSamples(in + (r0 + k) * rowBytes, top);
      for (int k = 0; k < 8; ++k) lower[k] = EightSamples(in + (r0 + 8 + k) * rowBytes, top);
      TransposeEight(upper);
      TransposeEight(lower);
      for (int k = 0; k < 8; ++k) {
        float* line = out + k * h + r0;
        if constexpr (Stream) {
          _mm256_stream_ps(line, upper[k]);
          _mm256_stream_ps(line + 8, lower[k]);
        } else {
          _mm256_storeu_ps(line, upper[k]);
          _mm256_storeu_ps(line + 8, lower[k]);
        }
      }
    }
    if (rows8 > rows16) {  // eight rows left over
      __m256 v[8];
      for (int k = 0; k < 8; ++k) v[k] = EightSamples(in + (rows16 + k) * rowBytes, top);
      TransposeEight(v);
      for (int k = 0; k < 8; ++k) _mm256_storeu_ps(out + k * h + rows16, v[k]);
    }
    // The rows below the last full tile.
    for (uint32_t j = 0; j < 8; ++j)
      for (uint32_t r = rows8; r < rows; ++r) {
        const uint8_t* p = in + r * rowBytes + 2 * j;
        const uint32_t s = p[0] | (static_cast<uint32_t>(p[1]) << 8);
        out[j * h + r] = static_cast<float>(s);
        largest = s > largest ? s : largest;
      }
  }
  if constexpr (Stream) _mm_sfence();
  alignas(16) uint16_t lanes[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), top);
  for (const uint16_t v : lanes) largest = v > largest ? v : largest;
  const uint32_t rest = Unsigned16IntoColumnsScalar(src, rowBytes, rows, width, fullCols, picture, height, row0);
  return rest > largest ? rest : largest;
}

// Sixteen rows of sixteen values into sixteen columns of sixteen values, in place.
__attribute__((target("avx512f"))) inline void TransposeSixteen(__m512 (&v)[16]) {
  constexpr __mmask16 all = 0xFFFF;  // masked forms: the plain ones start from an undefined value
  __m512 a[16], b[16];
  for (int i = 0; i < 8; ++i) {
    a[2 * i] = _mm512_maskz_unpacklo_ps(all, v[2 * i], v[2 * i + 1]);
    a[2 * i + 1] = _mm512_maskz_unpackhi_ps(all, v[2 * i], v[2 * i + 1]);
  }
  for (int i = 0; i < 4; ++i) {
    b[4 * i] = _mm512_shuffle_ps(a[4 * i], a[4 * i + 2], 0x44);
    b[4 * i + 1] = _mm512_shuffle_ps(a[4 * i], a[4 * i + 2], 0xEE);
    b[4 * i + 2] = _mm512_shuffle_ps(a[4 * i + 1], a[4 * i + 3], 0x44);
    b[4 * i + 3] = _mm512_shuffle_ps(a[4 * i + 1], a[4 * i + 3], 0xEE);
  }
  for (int j = 0; j < 4; ++j) {
    a[j] = _mm512_maskz_shuffle_f32x4(all, b[j], b[4 + j], 0x88);
    a[4 + j] = _mm512_maskz_shuffle_f32x4(all, b[j], b[4 + j], 0xDD);
    a[8 + j] = _mm512_maskz_shuffle_f32x4(all, b[8 + j], b[12 + j], 0x88);
    a[12 + j] = _mm512_maskz_shuffle_f32x4(all, b[8 + j], b[12 + j], 0xDD);
  }
  for (int j = 0; j < 4; ++j) {
    v[j] = _mm512_maskz_shuffle_f32x4(all, a[j], a[8 + j], 0x88);
    v[8 + j] = _mm512_maskz_shuffle_f32x4(all, a[j], a[8 + j], 0xDD);
    v[4 + j] = _mm512_maskz_shuffle_f32x4(all, a[4 + j], a[12 + j], 0x88);
    v[12 + j] = _mm512_maskz_shuffle_f32x4(all, a[4 + j], a[12 + j], 0xDD);
  }
}

// Sixteen rows by sixteen columns a step, each column gaining a whole cache line; the rest
// as in the plain form. Streamed as above.
template <bool Stream>
__attribute__((target("avx512f"))) uint32_t Unsigned16IntoColumnsAvx512(const uint8_t* src, size_t rowBytes,
                                                                        uint32_t rows, uint32_t width, float* picture,
                                                                        uint32_t height, uint32_t row0) {
  const uint32_t fullCols = width / 16 * 16, rows16 = rows / 16 * 16;
  const size_t h = height;
  constexpr __mmask16 all = 0xFFFF;  // masked forms: the plain ones start from an undefined value
  __m256i top = _mm256_setzero_si256();
  uint32_t largest = 0;
  for (uint32_t c0 = 0; c0 < fullCols; c0 += 16) {
    float* out = picture + static_cast<size_t>(c0) * h + row0;
    const uint8_t* in = src + 2 * static_cast<size_t>(c0);
    for (uint32_t r0 = 0; r0 < rows16; r0 += 16) {
      __m512 v[16];
      for (int k = 0; k < 16; ++k) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + (r0 + k) * rowBytes));
        top = _mm256_max_epu16(top, s);
        v[k] = _mm512_maskz_cvtepi32_ps(all, _mm512_maskz_cvtepu16_epi32(all, s));
      }
      TransposeSixteen(v);
      for (int k = 0; k < 16; ++k) {
        if constexpr (Stream)
          _mm512_stream_ps(out + k * h + r0, v[k]);
        else
          _mm512_storeu_ps(out + k * h + r0, v[k]);
      }
    }
    // The rows below the last full tile.
    for (uint32_t j = 0; j < 16; ++j)
      for (uint32_t r = rows16; r < rows; ++r) {
        const uint8_t* p = in + r * rowBytes + 2 * j;
        const uint32_t s = p[0] | (static_cast<uint32_t>(p[1]) << 8);
        out[j * h + r] = static_cast<float>(s);
        largest = s > largest ? s : largest;
      }
  }
  if constexpr (Stream) _mm_sfence();
  alignas(32) uint16_t lanes[16];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), top);
  for (const uint16_t v : lanes) largest = v > largest ? v : largest;
  const uint32_t rest = Unsigned16IntoColumnsScalar(src, rowBytes, rows, width, fullCols, picture, height, row0);
  return rest > largest ? rest : largest;
}
#endif

std::atomic<bool> avx2Only{false};

}  // namespace

void LimitToAvx2(bool limit) { avx2Only = limit; }

uint32_t Unsigned16IntoColumns(const uint8_t* src, size_t rowBytes, uint32_t rows, uint32_t width, float* picture,
                               uint32_t height, uint32_t row0) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool avx512 = __builtin_cpu_supports("avx512f");
  static const bool avx2 = __builtin_cpu_supports("avx2");
  // Whole cache lines per column: the picture's start and every column's first row of the
  // band on a line boundary.
  const bool lines = reinterpret_cast<uintptr_t>(picture) % 64 == 0 && height % 16 == 0 && row0 % 16 == 0;
  if (avx512 && !avx2Only)
    return lines ? Unsigned16IntoColumnsAvx512<true>(src, rowBytes, rows, width, picture, height, row0)
                 : Unsigned16IntoColumnsAvx512<false>(src, rowBytes, rows, width, picture, height, row0);
  if (avx2) {
    return lines ? Unsigned16IntoColumnsAvx2<true>(src, rowBytes, rows, width, picture, height, row0)
                 : Unsigned16IntoColumnsAvx2<false>(src, rowBytes, rows, width, picture, height, row0);
  }
#endif
  return Unsigned16IntoColumnsScalar(src, rowBytes, rows, width, 0, picture, height, row0);
}

namespace {

uint32_t Unsigned16LargestScalar(const uint8_t* src, size_t count) {
  uint32_t largest = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t s = src[2 * i] | (static_cast<uint32_t>(src[2 * i + 1]) << 8);
    largest = s > largest ? s : largest;
  }
  return largest;
}

void Unsigned16GreyScalar(const uint8_t* src, size_t count, double scale, uint8_t* dst) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t s = src[2 * i] | (static_cast<uint32_t>(src[2 * i + 1]) << 8);
    dst[i] = static_cast<uint8_t>(static_cast<int32_t>(static_cast<double>(s) * scale));
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) uint32_t Unsigned16LargestAvx2(const uint8_t* src, size_t rowBytes, uint32_t rows,
                                                               uint32_t width) {
  __m256i top = _mm256_setzero_si256();
  uint32_t largest = 0;
  const size_t full = width / 16 * 16;
  for (uint32_t r = 0; r < rows; ++r) {
    const uint8_t* row = src + r * rowBytes;
    for (size_t i = 0; i < full; i += 16)
      top = _mm256_max_epu16(top, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 2 * i)));
    const uint32_t rest = Unsigned16LargestScalar(row + 2 * full, width - full);
    largest = rest > largest ? rest : largest;
  }
  alignas(32) uint16_t lanes[16];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), top);
  for (const uint16_t v : lanes) largest = v > largest ? v : largest;
  return largest;
}

// The same, thirty-two samples a step where the processor has AVX-512 with byte and word
// instructions.
__attribute__((target("avx512f,avx512bw"))) uint32_t Unsigned16LargestAvx512(const uint8_t* src, size_t rowBytes,
                                                                           uint32_t rows, uint32_t width) {
  __m512i top = _mm512_setzero_si512();
  uint32_t largest = 0;
  const size_t full = width / 32 * 32;
  for (uint32_t r = 0; r < rows; ++r) {
    const uint8_t* row = src + r * rowBytes;
    for (size_t i = 0; i < full; i += 32)
      top = _mm512_max_epu16(top, _mm512_loadu_si512(reinterpret_cast<const void*>(row + 2 * i)));
    const uint32_t rest = Unsigned16LargestScalar(row + 2 * full, width - full);
    largest = rest > largest ? rest : largest;
  }
  alignas(64) uint16_t lanes[32];
  _mm512_store_si512(reinterpret_cast<void*>(lanes), top);
  for (const uint16_t v : lanes) largest = v > largest ? v : largest;
  return largest;
}

// Eight samples times the scale, truncated: the product in single precision, less one where
// it was rounded up onto a whole number that the exact product does not reach (the sign of
// the exact product less that number, which one fused multiply-add gives). A sample and the
// scale are single-precision numbers, so this is the truncated exact product, as in double.
__attribute__((target("avx2,fma"))) inline __m256i EightGreys(const uint8_t* p, __m256 scale) {
  const __m256 x = _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
  const __m256 whole = _mm256_round_ps(_mm256_mul_ps(x, scale), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m256 below = _mm256_cmp_ps(_mm256_fmsub_ps(x, scale, whole), _mm256_setzero_ps(), _CMP_LT_OQ);
  return _mm256_add_epi32(_mm256_cvttps_epi32(whole), _mm256_castps_si256(below));  // -1 where below
}

template <bool Stream>
__attribute__((target("avx2,fma"))) void Unsigned16GreyAvx2(const uint8_t* src, size_t count, float scale,
                                                            uint8_t* dst) {
  const __m256 k = _mm256_set1_ps(scale);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  size_t i = 0;
  if constexpr (Stream) {  // up to the first 32-byte boundary of dst
    i = std::min(count, static_cast<size_t>((32 - reinterpret_cast<uintptr_t>(dst) % 32) % 32));
    Unsigned16GreyScalar(src, i, scale, dst);
  }
  for (; i + 32 <= count; i += 32) {
    const __m256i a = _mm256_packs_epi32(EightGreys(src + 2 * i, k), EightGreys(src + 2 * i + 16, k));
    const __m256i b = _mm256_packs_epi32(EightGreys(src + 2 * i + 32, k), EightGreys(src + 2 * i + 48, k));
    // Each 128-bit lane holds four greys of each group of eight: put them back in order.
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), order);
    if constexpr (Stream)
      _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i), bytes);
    else
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), bytes);
  }
  if constexpr (Stream) _mm_sfence();
  Unsigned16GreyScalar(src + 2 * i, count - i, scale, dst + i);
}

// Sixteen samples a step in the same operations, where the processor has AVX-512.
template <bool Stream>
__attribute__((target("avx512f"))) void Unsigned16GreyAvx512(const uint8_t* src, size_t count, float scale,
                                                             uint8_t* dst) {
  const __m512 k = _mm512_set1_ps(scale);
  const __m512i one = _mm512_set1_epi32(1);
  size_t i = 0;
  if constexpr (Stream) {  // up to the first 16-byte boundary of dst
    i = std::min(count, static_cast<size_t>((16 - reinterpret_cast<uintptr_t>(dst) % 16) % 16));
    Unsigned16GreyScalar(src, i, scale, dst);
  }
  // The masked forms with every lane selected: the plain ones start from an undefined value,
  // which some compilers warn about.
  constexpr __mmask16 all = 0xFFFF;
  for (; i + 16 <= count; i += 16) {
    const __m512 x = _mm512_maskz_cvtepi32_ps(
        all, _mm512_maskz_cvtepu16_epi32(all, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * i))));
    const __m512 whole = _mm512_maskz_roundscale_ps(all, _mm512_mul_ps(x, k), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __mmask16 below = _mm512_cmp_ps_mask(_mm512_fmsub_ps(x, k, whole), _mm512_setzero_ps(), _CMP_LT_OQ);
    const __m512i truncated = _mm512_maskz_cvttps_epi32(all, whole);
    const __m128i bytes = _mm512_maskz_cvtusepi32_epi8(all, _mm512_mask_sub_epi32(truncated, below, truncated, one));
    if constexpr (Stream)
      _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), bytes);
    else
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), bytes);
  }
  if constexpr (Stream) _mm_sfence();
  Unsigned16GreyScalar(src + 2 * i, count - i, scale, dst + i);
}
#endif

}  // namespace

uint32_t Unsigned16Largest(const uint8_t* src, size_t rowBytes, uint32_t rows, uint32_t width) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx512 && !avx2Only) return Unsigned16LargestAvx512(src, rowBytes, rows, width);
  if (avx2) return Unsigned16LargestAvx2(src, rowBytes, rows, width);
#endif
  uint32_t largest = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    const uint32_t m = Unsigned16LargestScalar(src + r * rowBytes, width);
    largest = m > largest ? m : largest;
  }
  return largest;
}

void Unsigned16Grey(const uint8_t* src, size_t count, double scale, uint8_t* dst, bool pastCaches) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // The vector forms take the scale in single precision: the same number where it is one.
  static const bool avx512 = __builtin_cpu_supports("avx512f");
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  const auto single = static_cast<float>(scale);
  if (static_cast<double>(single) == scale) {
    if (avx512 && !avx2Only)
      return pastCaches ? Unsigned16GreyAvx512<true>(src, count, single, dst)
                        : Unsigned16GreyAvx512<false>(src, count, single, dst);
    if (avx2)
      return pastCaches ? Unsigned16GreyAvx2<true>(src, count, single, dst)
                        : Unsigned16GreyAvx2<false>(src, count, single, dst);
  }
#endif
  Unsigned16GreyScalar(src, count, scale, dst);
}

PositionalFile::PositionalFile(const std::string& fullName) {
  fd_ = ::open(fullName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw RuntimeError(ErrPermissionDenied);
}

PositionalFile::~PositionalFile() {
  if (fd_ >= 0) ::close(fd_);
}

void PositionalFile::Read(uint64_t offset, size_t n, void* dst) const {
  auto* p = static_cast<char*>(dst);
  while (n > 0) {
    const ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw RuntimeError(ErrDeviceIO);
    p += got;
    n -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
}

void PositionalFile::ReadRows(uint64_t offset, size_t rowBytes, size_t rows, uint8_t* dst, size_t dstStride) const {
  if (dstStride == rowBytes || rows <= 1) return Read(offset, rowBytes * rows, dst);
  constexpr size_t kMost = 64;  // rows a call
  iovec parts[kMost];
  size_t r = 0, within = 0;  // the next byte to read: row r, `within` bytes into it
  while (r < rows) {
    size_t k = 0;
    for (; k < kMost && r + k < rows; ++k) {
      const size_t skip = k == 0 ? within : 0;
      parts[k].iov_base = dst + (r + k) * dstStride + skip;
      parts[k].iov_len = rowBytes - skip;
    }
    const ssize_t got = ::preadv(fd_, parts, static_cast<int>(k), static_cast<off_t>(offset + r * rowBytes + within));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw RuntimeError(ErrDeviceIO);
    const size_t reached = within + static_cast<size_t>(got);
    r += reached / rowBytes;
    within = reached % rowBytes;
  }
}

long long FileSize(const std::string& fullName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fullName, ec)) return -1;
  const auto n = std::filesystem::file_size(fullName, ec);
  return ec ? -1 : static_cast<long long>(n);
}

}  // namespace qv
