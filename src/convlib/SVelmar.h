// The image conversion library libSVelmar.so: pixel loops over whole pictures, exported
// with C linkage under their plain names so that the program can bind them with dlsym.
//
// Buffer layouts (every index counts from 0 at the address passed):
//  - image: 32-bit floats, column by column, the row index running fastest; element
//    (row r, column c) of an R-row image is image[c * R + r], row 0 being the top row;
//  - BMP pixel area: 8-bit pixel rows stored bottom-up, stored row s (s = 0 the bottom
//    row) at bmp[offset + s * stride ...], byte p of a row being column p, bytes from the
//    width to the stride being padding;
//  - raw image: n-byte unsigned pixels along the rows, pixel (i, j) of a W-wide picture
//    at raw[offset + (i * W + j) * n].
//
// Float-to-integer conversions truncate toward zero. Running maxima and minima are only
// replaced by strictly greater or smaller values. The library keeps nothing between
// calls and writes only into the buffers and results it is given. Non-finite pixel values
// (NaN, +Inf, -Inf) are treated alike: they render as grey 0, are left out of the
// histogram and its value range, and are left out of the radial integration.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SVELMAR_API __attribute__((visibility("default")))

// Renders an R-row, W-wide image into the BMP pixel area on a linear scale: a value is
// clamped to [minimum, maximum] and becomes (v - minimum) * (255 / (maximum - minimum)),
// truncated; padding bytes become 0. When maximum equals minimum the range is widened
// upwards so that the picture renders without a division by zero.
SVELMAR_API void SBMPData(unsigned char* bmp, const float* image, int16_t rows, int16_t width, int16_t stride,
                          int16_t offset, float maximum, float minimum);

// As SBMPData on the scale ln(value + 1), each logarithm taken in double precision and
// rounded to a float; values, maximum and minimum are expected above -1.
SVELMAR_API void SBMPLogData(unsigned char* bmp, const float* image, int16_t rows, int16_t width,
                             int16_t stride, int16_t offset, float maximum, float minimum);

// Fills the R-row, W-wide image from the BMP pixel area (padding is not read) and updates the
// running maximum and minimum, which start from the caller's values. A stride below the width
// or a negative offset leaves everything untouched.
SVELMAR_API void SGetBMP(const unsigned char* bmp, float* image, int16_t width, int16_t stride, int16_t rows,
                         int32_t offset, float* maximum, float* minimum);

// Unpacks little-endian n-byte pixels of a W x H raw picture into the image (file row i becomes
// image row i) and updates the running maximum and minimum. A negative offset or byte count
// leaves everything untouched.
SVELMAR_API void SGetIBMRAW(const unsigned char* raw, float* image, int16_t width, int16_t height,
                            int16_t offset, int16_t bytesPerPixel, float* maximum, float* minimum);

// As SGetIBMRAW for big-endian pixels (the first byte the most significant).
SVELMAR_API void SGetMacRAW(const unsigned char* raw, float* image, int16_t width, int16_t height,
                            int16_t offset, int16_t bytesPerPixel, float* maximum, float* minimum);

// Unpacks (nx + 1) * (ny + 1) little-endian n-byte pixels in their stored order into values and
// sets maximum to their largest value (0 when there is none greater).
SVELMAR_API void SBtoD(const unsigned char* raw, float* values, int16_t nx, int16_t ny, int16_t offset,
                       int16_t bytesPerPixel, float* maximum);

// Adds the R x C image to the grey-level histogram (bin = value truncated; the histogram is not
// cleared) and reports the smallest and largest finite value, the largest count reached by a
// counted bin and the smallest count among the bins from the minimum (truncated) up to below
// the maximum. histogramLength is the number of elements of the histogram: a value whose bin
// lies outside 0 .. histogramLength - 1 takes part in the value range but is not counted.
// Arguments that cannot be used (no image or no rows or columns; no histogram or a length
// below 1) leave the histogram untouched: minimum, maximum and the smallest count get their
// starting values (1e30, 0, 2147483647) and the largest count, never negative otherwise,
// gets one of the refusal codes below. Null result pointers make the call do nothing.
#define SVELMAR_HIST_NO_IMAGE (-1)
#define SVELMAR_HIST_NO_HISTOGRAM (-2)
SVELMAR_API void SCCalcHist(const float* image, int32_t* histogram, int16_t rows, int16_t columns,
                            float* minimum, float* maximum, int32_t* smallestCount, int32_t* largestCount,
                            int32_t histogramLength);

// Accumulates the nx x ny image (element b * nx + a for a < nx, b < ny) into channels of
// elliptically corrected radius k = trunc(re) for re below radiusLimit: sums[k] += v and
// counts[k] += 1, and for v > 2 also sumsAbove2[k] and countsAbove2[k]. The accumulators are
// not cleared and need radiusLimit elements; unused has no effect; e is the axis ratio (> 0)
// and angle the ellipse angle in radians.
SVELMAR_API void SRadInt(const float* image, int16_t nx, int16_t ny, double centreX, double centreY,
                         int16_t unused, double angle, double e, double* sums, int16_t* counts,
                         double* sumsAbove2, int16_t* countsAbove2, double radiusLimit);

// A counter that belongs to the library's interface; it starts at 0 and nothing uses it.
SVELMAR_API extern int nVelmar;

#ifdef __cplusplus
}

// A class without data members, exported with its assignment operator; nothing uses it.
class SVELMAR_API CVelmar {
 public:
  CVelmar() = default;
  CVelmar(const CVelmar&) = default;
  CVelmar& operator=(const CVelmar&);
};
#endif

// Function-pointer types of the exports, for binding them with dlsym.
typedef void (*SBMPData_t)(unsigned char*, const float*, int16_t, int16_t, int16_t, int16_t, float, float);
typedef void (*SBMPLogData_t)(unsigned char*, const float*, int16_t, int16_t, int16_t, int16_t, float, float);
typedef void (*SGetBMP_t)(const unsigned char*, float*, int16_t, int16_t, int16_t, int32_t, float*, float*);
typedef void (*SGetIBMRAW_t)(const unsigned char*, float*, int16_t, int16_t, int16_t, int16_t, float*,
                             float*);
typedef void (*SGetMacRAW_t)(const unsigned char*, float*, int16_t, int16_t, int16_t, int16_t, float*,
                             float*);
typedef void (*SBtoD_t)(const unsigned char*, float*, int16_t, int16_t, int16_t, int16_t, float*);
typedef void (*SCCalcHist_t)(const float*, int32_t*, int16_t, int16_t, float*, float*, int32_t*, int32_t*,
                             int32_t);
typedef void (*SRadInt_t)(const float*, int16_t, int16_t, double, double, int16_t, double, double, double*,
                          int16_t*, double*, int16_t*, double);
