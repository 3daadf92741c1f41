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

}  // namespace
}  // namespace qv::test
