// The vector conversion of 16-bit samples against the plain one: every length around the
// vector width, the largest sample anywhere (also in the tail), the top bit set.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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
TEST(SampleConversion, Unsigned16IntoColumnsMatchesDecodingThenTransposing) {
  for (const uint32_t width : {1u, 7u, 8u, 9u, 17u, 64u, 67u})
    for (const uint32_t rows : {1u, 5u, 8u, 13u, 24u}) {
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

}  // namespace
}  // namespace qv::test
