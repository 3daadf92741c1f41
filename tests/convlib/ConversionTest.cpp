// The image conversion library on small hand-made buffers. Expected bytes and values are
// worked out here from the library's formulas, independently of its loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <limits>
#include <vector>

#include "SVelmar.h"

namespace qv {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr unsigned char kFill = 0xAA;  // marks bytes nobody may touch

// Linear grey byte as the renderings define it: clamp, scale held as a float, the product
// truncated (formed in double precision: the maximum of a range of 100 gives 254).
unsigned char LinearByte(float v, float maximum, float minimum) {
  const float scale = static_cast<float>(255.0 / (static_cast<double>(maximum) - minimum));
  if (v > maximum) v = maximum;
  if (v < minimum) v = minimum;
  return static_cast<unsigned char>(static_cast<int>((static_cast<double>(v) - minimum) * scale));
}

float LogOf(float v) { return static_cast<float>(std::log(static_cast<double>(v) + 1.0)); }

// An R x W picture given row by row (top row first), held column by column as the library
// expects it.
std::vector<float> ColumnOrder(const std::vector<std::vector<float>>& rowsTopFirst) {
  const std::size_t rows = rowsTopFirst.size();
  const std::size_t cols = rowsTopFirst[0].size();
  std::vector<float> image(rows * cols);
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < cols; ++c) image[c * rows + r] = rowsTopFirst[r][c];
  return image;
}

// A BMP buffer: `offset` header bytes, the pixel area and a tail, all pre-filled.
struct BmpBuffer {
  int rows, width, stride, offset;
  std::vector<unsigned char> bytes;
  BmpBuffer(int r, int w, int s, int o)
      : rows(r), width(w), stride(s), offset(o), bytes(static_cast<std::size_t>(o + r * s + 16), kFill) {}
  // Byte of picture row r (0 = top) and column c.
  unsigned char& At(int r, int c) {
    return bytes[static_cast<std::size_t>(offset + (rows - 1 - r) * stride + c)];
  }
  void ExpectOutsideUntouched() const {
    for (int i = 0; i < offset; ++i) ASSERT_EQ(bytes[i], kFill) << "header byte " << i;
    for (std::size_t i = static_cast<std::size_t>(offset + rows * stride); i < bytes.size(); ++i)
      ASSERT_EQ(bytes[i], kFill) << "byte after the pixel area " << i;
  }
  void ExpectPaddingZero() {
    for (int r = 0; r < rows; ++r)
      for (int c = width; c < stride; ++c) EXPECT_EQ(At(r, c), 0) << "padding row " << r << " byte " << c;
  }
};

const std::vector<std::vector<float>> kPicture = {
    {0.0F, 10.0F, 50.5F, 99.9F, 100.0F},
    {-3.0F, 255.0F, 17.25F, 1.0F, 70.0F},
    {3.5F, 42.0F, 600.0F, 99.0F, 0.25F},
};

TEST(ConvLibRender, LinearPicturePutsRowsBottomUpAndClearsPadding) {
  const std::vector<float> image = ColumnOrder(kPicture);
  for (auto [maximum, minimum] : {std::pair{100.0F, 0.0F}, std::pair{510.0F, 0.0F}, std::pair{60.0F, 5.0F}}) {
    BmpBuffer bmp(3, 5, 8, 3);
    SBMPData(bmp.bytes.data(), image.data(), 3, 5, 8, 3, maximum, minimum);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c)
        EXPECT_EQ(bmp.At(r, c), LinearByte(kPicture[r][c], maximum, minimum))
            << "row " << r << " column " << c << " range " << minimum << ".." << maximum;
    bmp.ExpectPaddingZero();
    bmp.ExpectOutsideUntouched();
  }
}

TEST(ConvLibRender, LinearGreyLevelsAtTheRangeEdges) {
  struct Case {
    float v, maximum, minimum;
    int expected;
  } cases[] = {
      {255.0F, 510.0F, 0.0F, 127}, {-1.0F, 510.0F, 0.0F, 0},    {510.0F, 510.0F, 0.0F, 255},
      {900.0F, 510.0F, 0.0F, 255}, {100.0F, 100.0F, 0.0F, 254}, {65535.0F, 65535.0F, 0.0F, 254},
      {85.0F, 85.0F, 0.0F, 255},   {256.0F, 256.0F, 0.0F, 255}, {12.0F, 20.0F, 10.0F, 51},
  };
  for (const Case& c : cases) {
    unsigned char bmp[4] = {kFill, kFill, kFill, kFill};
    SBMPData(bmp, &c.v, 1, 1, 4, 0, c.maximum, c.minimum);
    EXPECT_EQ(bmp[0], c.expected) << c.v << " in " << c.minimum << ".." << c.maximum;
    EXPECT_EQ(bmp[1], 0);
    EXPECT_EQ(bmp[3], 0);
  }
}

TEST(ConvLibRender, LogarithmicPictureUsesTheLogarithmsOfValuesAndLimits) {
  const std::vector<float> image = ColumnOrder(kPicture);
  for (auto [maximum, minimum] :
       {std::pair{100.0F, 0.0F}, std::pair{65535.0F, 0.5F}, std::pair{600.0F, -0.5F}}) {
    BmpBuffer bmp(3, 5, 8, 1);
    SBMPLogData(bmp.bytes.data(), image.data(), 3, 5, 8, 1, maximum, minimum);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c) {
        const float v = kPicture[r][c];
        // -3 lies outside the logarithm's domain; it renders as the darkest grey.
        const unsigned char expected = v <= -1.0F ? 0 : LinearByte(LogOf(v), LogOf(maximum), LogOf(minimum));
        EXPECT_EQ(bmp.At(r, c), expected) << "row " << r << " column " << c;
      }
    bmp.ExpectPaddingZero();
    bmp.ExpectOutsideUntouched();
  }
}

TEST(ConvLibRender, LogarithmicGreyLevelsOfAKnownRamp) {
  // 0 .. 255 on the log scale of 0 .. 255: byte = trunc(ln(v + 1) * (255 / ln 256)).
  std::vector<float> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[i] = static_cast<float>(i);
  std::vector<unsigned char> bmp(256, kFill);
  SBMPLogData(bmp.data(), ramp.data(), 256, 1, 1, 0, 255.0F, 0.0F);  // one column, 256 rows
  const float scale = 255.0F / LogOf(255.0F);
  for (int i = 0; i < 256; ++i) {
    const int storedRow = 255 - i;
    EXPECT_EQ(bmp[storedRow], static_cast<int>(LogOf(static_cast<float>(i)) * scale)) << i;
  }
  EXPECT_EQ(bmp[255], 0);  // value 0, the top row, is stored last
  EXPECT_EQ(bmp[0], 255);  // value 255, the bottom row, is stored first
}

// A picture large enough for the tiled loops, with sizes that leave partial tiles, and values
// that include the neighbours of every grey step of the range.
TEST(ConvLibRender, LargePictureMatchesTheDefinitionPixelByPixel) {
  const int rows = 70, width = 597, stride = 600;
  struct Range {
    float maximum, minimum;
    bool log;
  } ranges[] = {{65535.0F, 0.0F, true},
                {1010.0F, 1000.0F, true},
                {600.0F, -0.5F, true},
                {100.0F, 0.0F, false},
                {20000.0F, 100.0F, false},
                {3.0e38F, -3.0e38F, false},
                {1.0e-30F, -1.0e-30F, false}};
  for (const Range& range : ranges) {
    // Values around each grey step: for every level, the values whose scaled value lies near it.
    std::vector<float> values;
    const float lo = range.log ? LogOf(range.minimum) : range.minimum;
    const float hi = range.log ? LogOf(range.maximum) : range.maximum;
    for (int level = 0; level <= 256; ++level) {
      const double x = lo + (hi - lo) * level / 255.0;
      float v = static_cast<float>(range.log ? std::expm1(x) : x);
      for (int i = 0; i < 4; ++i) v = std::nextafter(v, -INFINITY);
      for (int i = 0; i < 9; ++i, v = std::nextafter(v, INFINITY)) values.push_back(v);
    }
    values.insert(values.end(), {kNaN, kInf, -kInf, -1.0F, -2.0F, 0.0F, -0.0F, 1e30F, -1e30F});
    std::vector<float> image(static_cast<std::size_t>(rows) * width);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = values[(i * 7919) % values.size()];
    BmpBuffer bmp(rows, width, stride, 1078);
    (range.log ? SBMPLogData : SBMPData)(bmp.bytes.data(), image.data(), rows, width, stride, 1078,
                                         range.maximum, range.minimum);
    int wrong = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < width; ++c) {
        const float v = image[static_cast<std::size_t>(c) * rows + r];
        unsigned char expected = 0;
        if (std::isfinite(v)) {
          const float level = range.log ? LogOf(v) : v;
          if (std::isfinite(level)) expected = LinearByte(level, hi, lo);
        }
        if (bmp.At(r, c) != expected && ++wrong <= 5)
          ADD_FAILURE() << "value " << v << " row " << r << " column " << c << ": " << int(bmp.At(r, c))
                        << " instead of " << int(expected) << (range.log ? " (log)" : "");
      }
    EXPECT_EQ(wrong, 0);
    bmp.ExpectPaddingZero();
    bmp.ExpectOutsideUntouched();
  }
}

// Sets the library's thread count (SVELMAR_THREADS) for the life of the object.
class FixedThreads {
 public:
  explicit FixedThreads(unsigned n) { setenv("SVELMAR_THREADS", std::to_string(n).c_str(), 1); }
  ~FixedThreads() { unsetenv("SVELMAR_THREADS"); }
  FixedThreads(const FixedThreads&) = delete;
  FixedThreads& operator=(const FixedThreads&) = delete;
};

// The pixel area of a rendering with the given number of threads.
std::vector<unsigned char> RenderedWith(unsigned threads, bool log, const std::vector<float>& image, int rows,
                                        int width, int stride, float maximum, float minimum) {
  FixedThreads fixed(threads);
  BmpBuffer bmp(rows, width, stride, 1078);
  (log ? SBMPLogData : SBMPData)(bmp.bytes.data(), image.data(), static_cast<int16_t>(rows),
                                 static_cast<int16_t>(width), static_cast<int16_t>(stride), 1078, maximum, minimum);
  bmp.ExpectOutsideUntouched();
  bmp.ExpectPaddingZero();
  return bmp.bytes;
}

// However the columns are shared among threads, every byte (padding included) is the one the
// single-threaded rendering gives: sizes that leave partial blocks of 4, 16 and 64 columns,
// a single row and a single column, pictures with fewer column blocks than threads, and
// values that are not finite or lie outside the range.
TEST(ConvLibRender, RenderingDoesNotDependOnTheThreadCount) {
  struct Size {
    int rows, width, stride;
  } sizes[] = {{1, 1, 4}, {1, 1001, 1004}, {1003, 1, 4}, {37, 203, 204}, {517, 650, 652}, {64, 4096, 4096},
               {300, 1000, 1008}};
  const unsigned all = std::max(2U, std::thread::hardware_concurrency());
  uint32_t seed = 2024;
  for (const Size& size : sizes) {
    std::vector<float> image(static_cast<std::size_t>(size.rows) * size.width);
    for (float& v : image) {
      seed = seed * 1664525U + 1013904223U;
      v = static_cast<float>(seed >> 8) * (1.0F / 16777216.0F) * 1200.0F - 100.0F;  // -100 .. 1100
    }
    const float special[] = {kNaN, kInf, -kInf, -0.0F, 0.0F, 1000.0F, -1.0F, 1e30F};
    for (std::size_t i = 0; i < image.size(); i += 13) image[i] = special[(i / 13) % std::size(special)];
    for (const bool log : {false, true}) {
      const auto single = RenderedWith(1, log, image, size.rows, size.width, size.stride, 1000.0F, 0.5F);
      for (const unsigned threads : {3U, all, 64U}) {
        EXPECT_TRUE(single == RenderedWith(threads, log, image, size.rows, size.width, size.stride, 1000.0F, 0.5F))
            << size.rows << " x " << size.width << (log ? " log" : " linear") << " on " << threads << " threads";
      }
    }
  }
}

TEST(ConvLibRender, UniformPictureRendersWithoutDividingByZero) {
  // Equal limits (a picture of zeros, or of one constant) widen the range upwards.
  struct Case {
    float value, limit;
  } cases[] = {{0.0F, 0.0F},
               {7.0F, 7.0F},
               {-2.5F, -2.5F},
               {3.0e30F, 3.0e30F},
               {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}};
  for (const Case& c : cases) {
    const std::vector<float> image(6, c.value);
    BmpBuffer linear(2, 3, 4, 2);
    SBMPData(linear.bytes.data(), image.data(), 2, 3, 4, 2, c.limit, c.limit);
    BmpBuffer logarithmic(2, 3, 4, 2);
    SBMPLogData(logarithmic.bytes.data(), image.data(), 2, 3, 4, 2, c.limit, c.limit);
    for (BmpBuffer* bmp : {&linear, &logarithmic}) {
      for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 4; ++col) EXPECT_EQ(bmp->At(r, col), 0) << c.value;
      bmp->ExpectOutsideUntouched();
    }
  }
  // With equal limits a value above them shows as white, one below as black.
  const float mixed[3] = {4.0F, 5.0F, 9.0F};
  unsigned char bmp[3] = {kFill, kFill, kFill};
  SBMPData(bmp, mixed, 1, 3, 3, 0, 5.0F, 5.0F);
  EXPECT_EQ(bmp[0], 0);
  EXPECT_EQ(bmp[1], 0);
  EXPECT_EQ(bmp[2], 255);
}

TEST(ConvLibRender, NonFiniteValuesAndLimitsRenderBlack) {
  const float image[4] = {kNaN, kInf, -kInf, 50.0F};  // one row of four
  unsigned char linear[4] = {kFill, kFill, kFill, kFill};
  SBMPData(linear, image, 1, 4, 4, 0, 100.0F, 0.0F);
  EXPECT_EQ(linear[0], 0);
  EXPECT_EQ(linear[1], 0);
  EXPECT_EQ(linear[2], 0);
  EXPECT_EQ(linear[3], 127);
  unsigned char logarithmic[4] = {kFill, kFill, kFill, kFill};
  SBMPLogData(logarithmic, image, 1, 4, 4, 0, 100.0F, 0.0F);
  EXPECT_EQ(logarithmic[0], 0);
  EXPECT_EQ(logarithmic[1], 0);
  EXPECT_EQ(logarithmic[2], 0);
  EXPECT_EQ(logarithmic[3], LinearByte(LogOf(50.0F), LogOf(100.0F), 0.0F));
  // Limits that are not numbers, or a logarithmic range at or below -1, give a black picture.
  for (auto [maximum, minimum] : {std::pair{kNaN, 0.0F}, std::pair{100.0F, -kInf}, std::pair{kInf, 0.0F}}) {
    unsigned char bmp[4] = {kFill, kFill, kFill, kFill};
    SBMPData(bmp, image, 1, 4, 4, 0, maximum, minimum);
    for (unsigned char b : bmp) EXPECT_EQ(b, 0);
  }
  unsigned char bmp[4] = {kFill, kFill, kFill, kFill};
  SBMPLogData(bmp, image, 1, 4, 4, 0, 100.0F, -1.0F);
  for (unsigned char b : bmp) EXPECT_EQ(b, 0);
}

TEST(ConvLibRender, NegativeSizesAndOffsetsWriteNothing) {
  const float image[4] = {1, 2, 3, 4};
  std::vector<unsigned char> bmp(32, kFill);
  SBMPData(bmp.data() + 8, image, 2, 2, 4, -4, 4.0F, 0.0F);
  SBMPLogData(bmp.data() + 8, image, 2, 2, -4, 0, 4.0F, 0.0F);
  SBMPData(bmp.data() + 8, image, -2, 2, 4, 0, 4.0F, 0.0F);
  for (unsigned char b : bmp) EXPECT_EQ(b, kFill);
}

TEST(ConvLibRead, BmpRowsBecomeImageRowsBottomUp) {
  // A 3-row, 2-wide picture, stride 4, after a 2-byte header; padding bytes are 250.
  const unsigned char file[2 + 12] = {9, 9, 10, 11, 250, 250, 20, 21, 250, 250, 30, 31, 250, 250};
  std::vector<float> image(6, -1.0F);
  float maximum = 0.0F;
  float minimum = 1000.0F;
  SGetBMP(file, image.data(), 2, 4, 3, 2, &maximum, &minimum);
  // First stored row -> bottom image row (element 2 of each column), last -> top (element 0).
  EXPECT_EQ(image, (std::vector<float>{30, 20, 10, 31, 21, 11}));
  EXPECT_EQ(maximum, 31.0F);  // the padding (250) is not read
  EXPECT_EQ(minimum, 10.0F);
  // The running values are not reset: a darker second picture keeps the first maximum.
  const unsigned char second[4] = {5, 6, 0, 0};
  std::vector<float> image2(2);
  SGetBMP(second, image2.data(), 2, 4, 1, 0, &maximum, &minimum);
  EXPECT_EQ(image2, (std::vector<float>{5, 6}));
  EXPECT_EQ(maximum, 31.0F);
  EXPECT_EQ(minimum, 5.0F);
}

TEST(ConvLibRead, BmpWithStrideBelowWidthIsRefused) {
  const unsigned char file[4] = {1, 2, 3, 4};
  std::vector<float> image(6, -1.0F);
  float maximum = -7.0F, minimum = 7.0F;
  SGetBMP(file, image.data(), 3, 2, 2, 0, &maximum, &minimum);  // would read past the area
  SGetBMP(file, image.data(), 3, 4, 1, -1, &maximum, &minimum);
  EXPECT_EQ(image, std::vector<float>(6, -1.0F));
  EXPECT_EQ(maximum, -7.0F);
  EXPECT_EQ(minimum, 7.0F);
}

TEST(ConvLibRead, RawPixelsInBothByteOrders) {
  struct Case {
    std::vector<unsigned char> bytes;
    int n;
    float little, big;
  } cases[] = {
      {{0x01, 0x02}, 2, 513.0F, 258.0F},
      {{0xFE}, 1, 254.0F, 254.0F},
      {{0x01, 0x02, 0x03, 0x04}, 4, 67305985.0F, 16909060.0F},
      // Beyond 2^24 each step rounds to a float: 16777217 becomes 16777216.
      {{0x01, 0x00, 0x00, 0x01}, 4, 16777216.0F, 16777216.0F},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 4, 4294967296.0F, 4294967296.0F},
  };
  for (const Case& c : cases) {
    float v = -1.0F, maximum = 0.0F, minimum = 1e30F;
    SGetIBMRAW(c.bytes.data(), &v, 1, 1, 0, static_cast<int16_t>(c.n), &maximum, &minimum);
    EXPECT_EQ(v, c.little) << "n = " << c.n;
    EXPECT_EQ(maximum, c.little);
    EXPECT_EQ(minimum, c.little);
    v = -1.0F, maximum = 0.0F, minimum = 1e30F;
    SGetMacRAW(c.bytes.data(), &v, 1, 1, 0, static_cast<int16_t>(c.n), &maximum, &minimum);
    EXPECT_EQ(v, c.big) << "n = " << c.n;
  }
}

TEST(ConvLibRead, RawPictureRowsStayInOrderAfterTheHeader) {
  // 3 wide, 2 high, 2 bytes per pixel after a 3-byte header. File row i becomes image row i.
  const unsigned char file[3 + 12] = {0xEE, 0xEE, 0xEE, 1, 0, 2, 0, 3, 0, 0, 1, 5, 0, 6, 0};
  std::vector<float> image(6, -1.0F);
  float maximum = 100.0F, minimum = 3.0F;  // running values from an earlier picture
  SGetIBMRAW(file, image.data(), 3, 2, 3, 2, &maximum, &minimum);
  EXPECT_EQ(image, (std::vector<float>{1, 256, 2, 5, 3, 6}));
  EXPECT_EQ(maximum, 256.0F);
  EXPECT_EQ(minimum, 1.0F);
  SGetMacRAW(file, image.data(), 3, 2, 3, 2, &maximum, &minimum);
  EXPECT_EQ(image, (std::vector<float>{256, 1, 512, 1280, 768, 1536}));
  EXPECT_EQ(maximum, 1536.0F);
  EXPECT_EQ(minimum, 1.0F);
}

TEST(ConvLibRead, BytesToValuesKeepsStoredOrderAndStartsMaximumAtZero) {
  const unsigned char file[1 + 8] = {0x77, 4, 0, 1, 1, 9, 0, 2, 0};
  std::vector<float> values(5, -1.0F);
  float maximum = 1e9F;
  SBtoD(file, values.data(), 1, 1, 1, 2, &maximum);  // nx = ny = 1: four pixels
  EXPECT_EQ(values, (std::vector<float>{4, 257, 9, 2, -1}));
  EXPECT_EQ(maximum, 257.0F);
  const unsigned char zeros[2] = {0, 0};
  SBtoD(zeros, values.data(), 0, 1, 0, 1, &maximum);
  EXPECT_EQ(maximum, 0.0F);
}

// A histogram with guard cells on both sides, which must stay untouched.
struct GuardedHistogram {
  static constexpr int kGuard = 8;
  std::vector<int32_t> cells;
  explicit GuardedHistogram(int length) : cells(static_cast<std::size_t>(length + 2 * kGuard), 0) {
    for (int i = 0; i < kGuard; ++i) cells[i] = cells[cells.size() - 1 - i] = -99;
  }
  int32_t* Bins() { return cells.data() + kGuard; }
  int32_t Bin(int i) const { return cells[static_cast<std::size_t>(i + kGuard)]; }
  void ExpectGuardsUntouched() const {
    for (int i = 0; i < kGuard; ++i) {
      EXPECT_EQ(cells[i], -99);
      EXPECT_EQ(cells[cells.size() - 1 - i], -99);
    }
  }
};

struct HistResult {
  float minimum = -1, maximum = -1;
  int32_t smallest = -1, largest = -1;
};

HistResult CalcHist(const std::vector<float>& image, int rows, int cols, GuardedHistogram& h, int length) {
  HistResult r;
  SCCalcHist(image.data(), h.Bins(), static_cast<int16_t>(rows), static_cast<int16_t>(cols), &r.minimum,
             &r.maximum, &r.smallest, &r.largest, length);
  return r;
}

// The histogram, its bins added to counts already there, and the four results, exactly as
// one pass gives them, for any number of threads: odd sizes, values that are not finite,
// negative or beyond the last bin, and zeros of both signs in either order (the first of the
// smallest values is the minimum).
TEST(ConvLibHistogram, CountsDoNotDependOnTheThreadCount) {
  struct Size {
    int rows, cols;
  } sizes[] = {{1, 1}, {1, 1001}, {1003, 1}, {517, 650}, {300, 1000}};
  const unsigned all = std::max(2U, std::thread::hardware_concurrency());
  const int length = 700;
  uint32_t seed = 77;
  auto random = [&seed] {
    seed = seed * 1664525U + 1013904223U;
    return static_cast<float>(seed >> 8) * (1.0F / 16777216.0F);
  };
  for (const Size& size : sizes) {
    const std::size_t n = static_cast<std::size_t>(size.rows) * size.cols;
    for (const bool negativeZeroFirst : {true, false}) {
      std::vector<float> image(n);
      for (float& v : image) v = random() * 760.0F - 5.0F;  // -5 .. 755
      const float special[] = {kNaN, kInf, -kInf, 699.99F, 700.0F, -0.99F, -1.0F};
      for (std::size_t i = 3; i < n; i += 11) image[i] = special[(i / 11) % std::size(special)];
      std::vector<float> zeroFloor = image;  // the same with no value below zero
      for (float& v : zeroFloor)
        if (v < 0.0F) v = 0.0F;
      zeroFloor[n / 2] = negativeZeroFirst ? -0.0F : 0.0F;
      zeroFloor[n - 1] = negativeZeroFirst ? 0.0F : -0.0F;
      for (const std::vector<float>* picture : {&image, &zeroFloor}) {
        std::vector<int32_t> start(length, 0);
        start[3] = 1000000;  // counts already there
        start[650] = 5;
        std::vector<int32_t> single = start;
        HistResult one;
        {
          FixedThreads fixed(1);
          SCCalcHist(picture->data(), single.data(), static_cast<int16_t>(size.rows), static_cast<int16_t>(size.cols),
                     &one.minimum, &one.maximum, &one.smallest, &one.largest, length);
        }
        for (const unsigned threads : {3U, all, 64U}) {
          SCOPED_TRACE(std::to_string(size.rows) + " x " + std::to_string(size.cols) + " on " +
                       std::to_string(threads) + " threads");
          FixedThreads fixed(threads);
          std::vector<int32_t> shared = start;
          HistResult r;
          SCCalcHist(picture->data(), shared.data(), static_cast<int16_t>(size.rows), static_cast<int16_t>(size.cols),
                     &r.minimum, &r.maximum, &r.smallest, &r.largest, length);
          EXPECT_TRUE(shared == single);
          EXPECT_EQ(r.smallest, one.smallest);
          EXPECT_EQ(r.largest, one.largest);
          EXPECT_EQ(r.minimum, one.minimum);
          EXPECT_EQ(std::signbit(r.minimum), std::signbit(one.minimum));
          EXPECT_EQ(r.maximum, one.maximum);
        }
      }
    }
  }
}

TEST(ConvLibHistogram, CountsBinsRangeAndExtremeCounts) {
  {  // all 7: no bin below the maximum is examined
    GuardedHistogram h(16);
    const HistResult r = CalcHist(std::vector<float>(12, 7.0F), 3, 4, h, 16);
    EXPECT_EQ(r.minimum, 7.0F);
    EXPECT_EQ(r.maximum, 7.0F);
    EXPECT_EQ(h.Bin(7), 12);
    EXPECT_EQ(r.largest, 12);
    EXPECT_EQ(r.smallest, 2147483647);
  }
  {  // 0 and 2: bins 0 and 1 are examined, bin 1 is empty
    GuardedHistogram h(4);
    const HistResult r = CalcHist({0.0F, 2.0F}, 2, 1, h, 4);
    EXPECT_EQ(r.smallest, 0);
    EXPECT_EQ(r.largest, 1);
  }
  {  // fractions truncate; the histogram is added to, not cleared
    GuardedHistogram h(8);
    h.Bins()[3] = 5;
    h.Bins()[1] = 2;
    const HistResult r = CalcHist({1.9F, 3.0F, 3.99F, 1.0F, 5.5F, 0.5F}, 2, 3, h, 8);
    EXPECT_EQ(h.Bin(0), 1);
    EXPECT_EQ(h.Bin(1), 4);
    EXPECT_EQ(h.Bin(3), 7);
    EXPECT_EQ(h.Bin(5), 1);
    EXPECT_EQ(r.minimum, 0.5F);
    EXPECT_EQ(r.maximum, 5.5F);
    EXPECT_EQ(r.largest, 7);
    EXPECT_EQ(r.smallest, 0);  // bins 0 .. 5 examined; bins 2 and 4 are empty
    h.ExpectGuardsUntouched();
  }
}

TEST(ConvLibHistogram, ValuesOutsideTheHistogramAreNotCounted) {
  GuardedHistogram h(4);
  const std::vector<float> image = {-5.0F, 1.0F, 4.0F, 1.5F, 1e20F, kNaN, kInf, -kInf, 3.0F, -0.5F};
  const HistResult r = CalcHist(image, 5, 2, h, 4);
  h.ExpectGuardsUntouched();
  EXPECT_EQ(h.Bin(0), 1);  // -0.5 truncates to 0
  EXPECT_EQ(h.Bin(1), 2);
  EXPECT_EQ(h.Bin(2), 0);
  EXPECT_EQ(h.Bin(3), 1);
  // Finite values outside the histogram still set the range; non-finite ones do not.
  EXPECT_EQ(r.minimum, -5.0F);
  EXPECT_EQ(r.maximum, 1e20F);
  EXPECT_EQ(r.largest, 2);
  EXPECT_EQ(r.smallest, 0);  // only the existing bins 0 .. 3 are examined
  // Nothing but non-numbers: the starting range, nothing counted or examined.
  GuardedHistogram empty(4);
  const HistResult e = CalcHist({kNaN, kInf}, 1, 2, empty, 4);
  EXPECT_EQ(e.minimum, 1e30F);
  EXPECT_EQ(e.maximum, 0.0F);
  EXPECT_EQ(e.largest, 0);
  EXPECT_EQ(e.smallest, 2147483647);
  empty.ExpectGuardsUntouched();
}

TEST(ConvLibHistogram, UnusableArgumentsAreRefusedBeforeAnyBinIsTouched) {
  // A pixel between -1 and 0 truncates to bin 0: a histogram without bins must not get it.
  const std::vector<float> image = {-0.5F, 0.5F, 3.0F, 2.0F};
  struct Case {
    const char* name;
    bool noImage, noHistogram;
    int rows, cols, length;
    int32_t code;
  } cases[] = {
      {"length 0", false, false, 2, 2, 0, SVELMAR_HIST_NO_HISTOGRAM},
      {"negative length", false, false, 2, 2, -5, SVELMAR_HIST_NO_HISTOGRAM},
      {"no histogram", false, true, 2, 2, 4, SVELMAR_HIST_NO_HISTOGRAM},
      {"no image", true, false, 2, 2, 4, SVELMAR_HIST_NO_IMAGE},
      {"no rows", false, false, 0, 2, 4, SVELMAR_HIST_NO_IMAGE},
      {"negative columns", false, false, 2, -3, 4, SVELMAR_HIST_NO_IMAGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GuardedHistogram h(c.length > 0 ? c.length : 0);
    HistResult r;
    SCCalcHist(c.noImage ? nullptr : image.data(), c.noHistogram ? nullptr : h.Bins(), static_cast<int16_t>(c.rows),
               static_cast<int16_t>(c.cols), &r.minimum, &r.maximum, &r.smallest, &r.largest, c.length);
    h.ExpectGuardsUntouched();
    for (int i = 0; i < c.length; ++i) EXPECT_EQ(h.Bin(i), 0);
    EXPECT_EQ(r.largest, c.code);
    EXPECT_EQ(r.minimum, 1e30F);
    EXPECT_EQ(r.maximum, 0.0F);
    EXPECT_EQ(r.smallest, 2147483647);
  }
  // The same pixels with a one-bin histogram: -0.5 and 0.5 both land in bin 0.
  GuardedHistogram one(1);
  const HistResult r = CalcHist(image, 2, 2, one, 1);
  one.ExpectGuardsUntouched();
  EXPECT_EQ(one.Bin(0), 2);
  EXPECT_EQ(r.largest, 2);
}

// re as the radial integration defines it.
double EllipticRadius(int a, int b, double cx, double cy, double angle, double e) {
  const double r = std::sqrt((b - cx) * (b - cx) + (a - cy) * (a - cy));
  const double phi = b == cx ? 1.570796326794895 : std::atan((a - cy) / (b - cx));
  const double c = std::cos(phi + angle);
  const double s = std::sin(phi + angle);
  return std::sqrt(e * (r * r) * c * c + (r * r) * s * s / e);
}

TEST(ConvLibRadial, CircularChannelsOfATinyImage) {
  // nx = 3, ny = 3, centre (1, 1), axis ratio 1 and angle 0: channel 0 is the centre, channel 1
  // the eight pixels around it (radius 1 and sqrt 2). Element b * nx + a is pixel (a, b).
  std::vector<float> image(9);
  for (int i = 0; i < 9; ++i) image[i] = static_cast<float>(i);  // the centre holds 4
  double sums[3] = {0, 0, 0}, sums2[3] = {0, 0, 0};
  int16_t counts[3] = {0, 0, 0}, counts2[3] = {0, 0, 0};
  SRadInt(image.data(), 3, 3, 1.0, 1.0, 123, 0.0, 1.0, sums, counts, sums2, counts2, 3.0);
  EXPECT_EQ(sums[0], 4.0);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(sums[1], 32.0);  // 0+1+2+3+5+6+7+8
  EXPECT_EQ(counts[1], 8);
  EXPECT_EQ(sums2[0], 4.0);
  EXPECT_EQ(counts2[0], 1);
  EXPECT_EQ(sums2[1], 29.0);  // 3+5+6+7+8
  EXPECT_EQ(counts2[1], 5);
  EXPECT_EQ(counts[2], 0);
}

TEST(ConvLibRadial, EllipticalChannelsOrientationAndLimit) {
  // nx = 2, ny = 3: a runs over the first dimension, b over the second.
  const std::vector<float> image = {1, 2, 3, 4, 5, kNaN};  // element b * 2 + a; (1, 2) is no number
  const double cx = 0.5, cy = 0.25, angle = 0.7, e = 2.5, limit = 2.0;
  double sums[2] = {0, 0}, sums2[2] = {0, 0};
  int16_t counts[2] = {0, 0}, counts2[2] = {0, 0};
  SRadInt(image.data(), 2, 3, cx, cy, 0, angle, e, sums, counts, sums2, counts2, limit);
  double expSums[2] = {0, 0}, expSums2[2] = {0, 0};
  int expCounts[2] = {0, 0}, expCounts2[2] = {0, 0};
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 3; ++b) {
      const double re = EllipticRadius(a, b, cx, cy, angle, e);
      const float v = image[static_cast<std::size_t>(b * 2 + a)];
      if (!(re < limit) || std::isnan(v)) continue;
      const int k = static_cast<int>(re);
      expSums[k] += v;
      ++expCounts[k];
      if (v > 2.0F) {
        expSums2[k] += v;
        ++expCounts2[k];
      }
    }
  EXPECT_GT(expCounts[0] + expCounts[1], 0);
  EXPECT_LT(expCounts[0] + expCounts[1], 5);  // the limit leaves some pixels out
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(sums[k], expSums[k]) << k;
    EXPECT_EQ(counts[k], expCounts[k]) << k;
    EXPECT_EQ(sums2[k], expSums2[k]) << k;
    EXPECT_EQ(counts2[k], expCounts2[k]) << k;
  }
  EXPECT_FALSE(std::isnan(sums[0]) || std::isnan(sums[1]));
  // An axis ratio of 0 (or not a number) would divide by zero: nothing is accumulated.
  for (double badRatio : {0.0, -1.0, std::nan("")}) {
    double s[2] = {0, 0}, s2[2] = {0, 0};
    int16_t n[2] = {0, 0}, n2[2] = {0, 0};
    SRadInt(image.data(), 2, 3, cx, cy, 0, angle, badRatio, s, n, s2, n2, limit);
    EXPECT_EQ(n[0] + n[1] + n2[0] + n2[1], 0) << badRatio;
    EXPECT_EQ(s[0] + s[1], 0.0) << badRatio;
  }
}

}  // namespace
}  // namespace qv
