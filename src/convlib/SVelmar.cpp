// Pixel loops of the image conversion library. Everything here but the exports has internal
// linkage; the library keeps no state and allocates nothing.
#include "SVelmar.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Rows of the image handled together by the transposing loops: one cache line of floats of a
// column, so that every line read from the column-ordered image is used whole.
constexpr int kRowBlock = 16;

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
    if (!(hi > lo)) return g;                           // lo is the largest float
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
inline unsigned char GreyOf(float level, const GreyScale& g) {
  if (!IsFinite(level)) return 0;
  float v = level;
  if (v > g.hi) v = g.hi;
  if (v < g.lo) v = g.lo;
  return static_cast<unsigned char>(
      static_cast<int32_t>((static_cast<double>(v) - static_cast<double>(g.lo)) * static_cast<double>(g.scale)));
}

inline float LogLevel(float v) { return static_cast<float>(std::log(static_cast<double>(v) + 1.0)); }

// Writes the BMP pixel area of an R-row picture: stored row s holds image row R - 1 - s. The
// image is read a block of rows at a time, so each cache line of a column is used whole.
template <class Level>
void Render(unsigned char* bmp, const float* image, int rows, int width, int stride, int offset,
            const GreyScale& g, Level level) {
  if (bmp == nullptr || rows <= 0 || stride <= 0 || offset < 0) return;
  const int cols = width < 0 ? 0 : (width < stride ? width : stride);
  unsigned char* area = bmp + offset;
  const std::size_t step = static_cast<std::size_t>(stride);
  for (int s = 0; s < rows; ++s) {
    unsigned char* row = area + static_cast<std::size_t>(s) * step;
    for (int p = cols; p < stride; ++p) row[p] = 0;
  }
  if (cols == 0) return;
  if (g.blank || image == nullptr) {
    for (int s = 0; s < rows; ++s) {
      unsigned char* row = area + static_cast<std::size_t>(s) * step;
      for (int p = 0; p < cols; ++p) row[p] = 0;
    }
    return;
  }
  const std::size_t height = static_cast<std::size_t>(rows);
  for (int r0 = 0; r0 < rows; r0 += kRowBlock) {
    const int r1 = r0 + kRowBlock < rows ? r0 + kRowBlock : rows;
    // Destination of image row r0 in column 0; the following image rows lie one stride lower.
    unsigned char* top = area + static_cast<std::size_t>(rows - 1 - r0) * step;
    for (int p = 0; p < cols; ++p) {
      const float* column = image + static_cast<std::size_t>(p) * height;
      unsigned char* out = top + p;
      for (int r = r0; r < r1; ++r, out -= step) *out = GreyOf(level(column[r]), g);
    }
  }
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
void GetRaw(const unsigned char* raw, float* image, int width, int height, int offset, int n,
            float* maximum, float* minimum) {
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

extern "C" {

SVELMAR_API void SBMPData(unsigned char* bmp, const float* image, int16_t rows, int16_t width,
                          int16_t stride, int16_t offset, float maximum, float minimum) {
  const GreyScale g = PrepareScale(maximum, minimum);
  Render(bmp, image, rows, width, stride, offset, g, [](float v) { return v; });
}

SVELMAR_API void SBMPLogData(unsigned char* bmp, const float* image, int16_t rows, int16_t width,
                             int16_t stride, int16_t offset, float maximum, float minimum) {
  const GreyScale g = PrepareScale(LogLevel(maximum), LogLevel(minimum));
  Render(bmp, image, rows, width, stride, offset, g, [](float v) { return LogLevel(v); });
}

SVELMAR_API void SGetBMP(const unsigned char* bmp, float* image, int16_t width, int16_t stride,
                         int16_t rows, int32_t offset, float* maximum, float* minimum) {
  if (bmp == nullptr || image == nullptr || maximum == nullptr || minimum == nullptr) return;
  if (rows <= 0 || width <= 0 || stride < width || offset < 0) return;
  const std::size_t height = static_cast<std::size_t>(rows);
  const std::size_t step = static_cast<std::size_t>(stride);
  const unsigned char* area = bmp + offset;
  // Largest and smallest byte read; the running values change only if they are passed.
  unsigned char top = 0;
  unsigned char bottom = 255;
  for (int r0 = 0; r0 < rows; r0 += kRowBlock) {
    const int r1 = r0 + kRowBlock < rows ? r0 + kRowBlock : rows;
    const unsigned char* first = area + static_cast<std::size_t>(rows - 1 - r0) * step;
    for (int p = 0; p < width; ++p) {
      float* column = image + static_cast<std::size_t>(p) * height;
      const unsigned char* in = first + p;
      for (int r = r0; r < r1; ++r, in -= step) {
        const unsigned char b = *in;
        column[r] = static_cast<float>(b);
        if (b > top) top = b;
        if (b < bottom) bottom = b;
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

SVELMAR_API void SBtoD(const unsigned char* raw, float* values, int16_t nx, int16_t ny,
                       int16_t offset, int16_t bytesPerPixel, float* maximum) {
  if (maximum == nullptr) return;
  *maximum = 0.0F;
  if (raw == nullptr || values == nullptr || nx < 0 || ny < 0 || offset < 0 || bytesPerPixel < 0)
    return;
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
                            float* minimum, float* maximum, int32_t* smallestCount,
                            int32_t* largestCount, int32_t histogramLength) {
  if (minimum == nullptr || maximum == nullptr || smallestCount == nullptr || largestCount == nullptr)
    return;
  float lo = 1e30F;
  float hi = 0.0F;
  int32_t largest = 0;
  int32_t smallest = 2147483647;
  const int32_t length = histogram == nullptr || histogramLength < 0 ? 0 : histogramLength;
  const double binLimit = static_cast<double>(length);
  if (image != nullptr && rows > 0 && columns > 0) {
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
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
