// The vector conversion of 16-bit samples against the plain one: every length around the
// vector width, the largest sample anywhere (also in the tail), the top bit set.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "imagefiles/ImageFilesCommon.h"

namespace qv::test {
namespace {

TEST(SampleConversion, Unsigned16MatchesThePlainConversion) {
  for (size_t count = 0; count <= 35; ++count)
    for (const uint32_t top : {0u, 1u, 0x7FFFu, 0x8000u, 0x8001u, 0xFFFFu})
      for (size_t where = 0; where < std::max<size_t>(count, 1); where += 3) {
        SCOPED_TRACE("count " + std::to_string(count) + " top " + std::to_string(top) + " at " +
                     std::to_string(where));
        std::vector<uint8_t> bytes(2 * count);
        uint32_t expectedTop = 0;
        for (size_t i = 0; i < count; ++i) {
          const uint32_t v = i == where ? top : static_cast<uint32_t>((i * 37) % (top + 1));
          bytes[2 * i] = static_cast<uint8_t>(v & 0xFF);
          bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
          expectedTop = std::max(expectedTop, v);
        }
        std::vector<float> out(count + 1, -1.0f);
        EXPECT_EQ(Unsigned16ToFloat(bytes.data(), count, out.data()), expectedTop);
        for (size_t i = 0; i < count; ++i)
          ASSERT_EQ(out[i], static_cast<float>(bytes[2 * i] | (bytes[2 * i + 1] << 8))) << i;
        EXPECT_EQ(out[count], -1.0f);  // nothing written past the end
      }
}

// Rows of 16-bit samples straight into picture columns against the two-step form (rows into
// floats, then the block transposed): sizes around the eight-by-eight tiles, a start row
// inside a taller picture, and nothing written outside the rows given.
// Each test runs the widest vector forms the processor has, then the AVX2 ones.
class SampleConversionWidths : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { LimitToAvx2(GetParam()); }
  void TearDown() override { LimitToAvx2(false); }
};
INSTANTIATE_TEST_SUITE_P(Vectors, SampleConversionWidths, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Avx2" : "Widest"; });

TEST_P(SampleConversionWidths, Unsigned16IntoColumnsMatchesDecodingThenTransposing) {
  for (const uint32_t width : {1u, 7u, 8u, 9u, 16u, 17u, 31u, 64u, 67u})
    for (const uint32_t rows : {1u, 5u, 8u, 13u, 16u, 24u, 37u}) {
      SCOPED_TRACE("width " + std::to_string(width) + " rows " + std::to_string(rows));
      const uint32_t height = rows + 11, row0 = 4;
      const size_t rowBytes = 2 * static_cast<size_t>(width) + 6;  // rows with bytes between them
      std::vector<uint8_t> bytes(rowBytes * rows, 0xEE);
      uint32_t expectedTop = 0;
      for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < width; ++c) {
          const uint32_t v = (r * 7919u + c * 104729u) % 65536u;
          bytes[r * rowBytes + 2 * c] = static_cast<uint8_t>(v & 0xFF);
          bytes[r * rowBytes + 2 * c + 1] = static_cast<uint8_t>(v >> 8);
          expectedTop = std::max(expectedTop, v);
        }
      std::vector<float> fast(static_cast<size_t>(width) * height, -1.0f), plain = fast;
      EXPECT_EQ(Unsigned16IntoColumns(bytes.data(), rowBytes, rows, width, fast.data(), height, row0), expectedTop);
      const size_t stride = TransposeStride(width);
      std::vector<float> block(stride * rows);
      for (uint32_t r = 0; r < rows; ++r) Unsigned16ToFloat(bytes.data() + r * rowBytes, width, block.data() + r * stride);
      TransposeIntoColumns(block.data(), stride, rows, width, plain.data(), height, row0);
      ASSERT_EQ(fast, plain);
    }
}

// The same where each column's lines start on cache-line boundaries (a picture's start on
// one, its height and the start row multiples of sixteen), so that the lines are written
// whole past the caches: full sixteen-row steps, eight rows left over and a tail, a width
// with columns beyond the last eight, and the picture's rows outside the band untouched.
TEST_P(SampleConversionWidths, Unsigned16IntoColumnsOnWholeCacheLines) {
  struct Free {
    void operator()(float* p) const { std::free(p); }
  };
  for (const uint32_t rows : {16u, 32u, 29u, 45u, 7u})
    for (const uint32_t width : {8u, 16u, 19u, 40u, 51u}) {
      SCOPED_TRACE("width " + std::to_string(width) + " rows " + std::to_string(rows));
      const uint32_t height = 96, row0 = 32;
      const size_t rowBytes = 2 * static_cast<size_t>(width) + 64;
      std::vector<uint8_t> bytes(rowBytes * rows, 0xEE);
      uint32_t expectedTop = 0;
      for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < width; ++c) {
          const uint32_t v = (r * 7919u + c * 104729u + 12345u) % 65536u;
          bytes[r * rowBytes + 2 * c] = static_cast<uint8_t>(v & 0xFF);
          bytes[r * rowBytes + 2 * c + 1] = static_cast<uint8_t>(v >> 8);
          expectedTop = std::max(expectedTop, v);
        }
      const size_t n = static_cast<size_t>(width) * height;
      std::unique_ptr<float, Free> fast(static_cast<float*>(std::aligned_alloc(64, (n * sizeof(float) + 63) / 64 * 64)));
      ASSERT_NE(fast, nullptr);
      std::fill_n(fast.get(), n, -1.0f);
      std::vector<float> plain(n, -1.0f);
      EXPECT_EQ(Unsigned16IntoColumns(bytes.data(), rowBytes, rows, width, fast.get(), height, row0), expectedTop);
      const size_t stride = TransposeStride(width);
      std::vector<float> block(stride * rows);
      for (uint32_t r = 0; r < rows; ++r) Unsigned16ToFloat(bytes.data() + r * rowBytes, width, block.data() + r * stride);
      TransposeIntoColumns(block.data(), stride, rows, width, plain.data(), height, row0);
      ASSERT_TRUE(std::equal(plain.begin(), plain.end(), fast.get()));
    }
}

// The largest of rows of 16-bit samples: widths around the vector widths, the largest in any
// row and column (also in a row's tail), the top bit set, the bytes between rows not read
// as samples.
TEST_P(SampleConversionWidths, Unsigned16LargestOfRows) {
  for (const uint32_t width : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 64u, 100u})
    for (const uint32_t rows : {0u, 1u, 3u})
      for (const uint32_t top : {0u, 1u, 0x7FFFu, 0x8000u, 0xFFFEu})
        for (uint32_t at = 0; at < std::max(1u, width * rows); at += 7) {
          SCOPED_TRACE("width " + std::to_string(width) + " rows " + std::to_string(rows) + " top " +
                       std::to_string(top) + " at " + std::to_string(at));
          const size_t rowBytes = 2 * static_cast<size_t>(width) + 10;
          std::vector<uint8_t> bytes(rowBytes * rows + 2, 0xFF);  // 0xFFFF between the rows
          uint32_t expected = 0;
          for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < width; ++c) {
              const uint32_t v = r * width + c == at ? top : (r * 31u + c * 17u) % (top + 1);
              bytes[r * rowBytes + 2 * c] = static_cast<uint8_t>(v & 0xFF);
              bytes[r * rowBytes + 2 * c + 1] = static_cast<uint8_t>(v >> 8);
              expected = std::max(expected, v);
            }
          ASSERT_EQ(Unsigned16Largest(bytes.data(), rowBytes, rows, width), expected);
        }
}

// Grey bytes of 16-bit samples against the product in double precision, truncated: factors
// of working copies (255 over the largest sample, in single precision), lengths around the
// vector widths, rows written past the caches from any start, nothing written outside.
TEST_P(SampleConversionWidths, Unsigned16GreyIsTheTruncatedProduct) {
  for (const uint32_t largest : {1u, 3u, 100u, 255u, 256u, 1000u, 4095u, 40503u, 65535u}) {
    const double scale = static_cast<float>(255.0 / largest);
    for (const size_t count : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{33}, size_t{100}})
      for (const size_t start : {size_t{0}, size_t{5}, size_t{54}})
        for (const bool pastCaches : {false, true}) {
          SCOPED_TRACE("largest " + std::to_string(largest) + " count " + std::to_string(count) + " start " +
                       std::to_string(start) + (pastCaches ? " past the caches" : ""));
          std::vector<uint8_t> bytes(2 * count);
          for (size_t i = 0; i < count; ++i) {
            const uint32_t v = i == 0 ? largest : static_cast<uint32_t>((i * 7919) % (largest + 1));
            bytes[2 * i] = static_cast<uint8_t>(v & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
          }
          alignas(64) uint8_t out[256];
          std::fill(std::begin(out), std::end(out), uint8_t{0xAB});
          Unsigned16Grey(bytes.data(), count, scale, out + start, pastCaches);
          for (size_t i = 0; i < count; ++i) {
            const uint32_t v = bytes[2 * i] | (bytes[2 * i + 1] << 8);
            ASSERT_EQ(out[start + i], static_cast<uint8_t>(static_cast<int32_t>(v * scale))) << i;
          }
          EXPECT_TRUE(std::all_of(out, out + start, [](uint8_t b) { return b == 0xAB; }));
          EXPECT_TRUE(std::all_of(out + start + count, std::end(out), [](uint8_t b) { return b == 0xAB; }));
        }
  }
}

// Rows of a file into rows farther apart: more rows than one call to the system takes, the
// rows' bytes in place and the gaps between them untouched; rows beyond the end of the file
// refused.
TEST(PositionalFileRows, RowsLandAtTheirStrideAndTheEndIsRefused) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("qv_rows_" + std::to_string(getpid()) + ".bin")).string();
  const size_t rowBytes = 37, rows = 150, offset = 5;
  std::vector<uint8_t> file(offset + rowBytes * rows);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 131 + 7);
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), f), file.size());
    std::fclose(f);
  }
  {
    const PositionalFile in(path);
    const size_t stride = 64;
    std::vector<uint8_t> dst(stride * rows, 0xAB);
    in.ReadRows(offset, rowBytes, rows, dst.data(), stride);
    for (size_t r = 0; r < rows; ++r) {
      ASSERT_TRUE(std::equal(dst.begin() + r * stride, dst.begin() + r * stride + rowBytes,
                             file.begin() + offset + r * rowBytes))
          << "row " << r;
      for (size_t k = rowBytes; k < stride; ++k) ASSERT_EQ(dst[r * stride + k], 0xAB) << "row " << r;
    }
    EXPECT_THROW(in.ReadRows(offset + rowBytes, rowBytes, rows, dst.data(), stride), std::exception);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace qv::test
