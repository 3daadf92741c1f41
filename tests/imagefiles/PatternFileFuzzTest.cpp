// Mutated headers of valid BMP, TIFF and floating-point raw fixtures, from fixed seeds:
// every read ends without a crash, and a read that fails says why in a message.
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "imagefiles/BmpReader.h"
#include "imagefiles/RealRawImages.h"
#include "imagefiles/TifReader.h"

namespace qv::test {
namespace {

// splitmix64: the same sequence on every machine.
class Prng {
 public:
  explicit Prng(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }

 private:
  uint64_t s_;
};

// One mutation of the first `headerBytes` bytes: a byte set, a bit flipped, a 32-bit field
// set to an extreme, or the file cut short.
Bytes Mutate(const Bytes& good, size_t headerBytes, Prng& rng) {
  Bytes b = good;
  const int kinds = 1 + static_cast<int>(rng.Below(3));
  for (int k = 0; k < kinds; ++k) {
    const size_t at = rng.Below(static_cast<uint32_t>(std::min(headerBytes, b.size())));
    switch (rng.Below(5)) {
      case 0: b[at] = static_cast<uint8_t>(rng.Below(256)); break;
      case 1: b[at] ^= static_cast<uint8_t>(1u << rng.Below(8)); break;
      case 2: {
        static const uint32_t extremes[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
        if (at + 4 <= b.size()) Put32(b, at, extremes[rng.Below(8)]);
        break;
      }
      case 3: b.resize(rng.Below(static_cast<uint32_t>(b.size()) + 1)); break;
      default: b[at] = static_cast<uint8_t>(b[at] + 1); break;
    }
    if (b.empty()) break;
  }
  return b;
}

class PatternFileFuzzTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    plat.answerUnscripted = true;  // the dialogs of a damaged file are not known in advance
    plat.programFolder = ExeFolder();
    dir_ = std::filesystem::temp_directory_path() /
           ("qvfuzz_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    ResetImageFileState(dir_.string() + "/");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    ScriptedTest::TearDown();
  }
  // Writes the file, runs the reader, checks the outcome is clean.
  void Run(const Bytes& file, const std::string& name, const std::function<void()>& reader, int i) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const auto keepFolder = CurrentPictureInfo.FileForDisplay;
    CurrentPictureInfo.InputFile = FileNameParts{path, "", dir_.string() + "/", name.substr(0, name.find('.')),
                                                 name.substr(name.find('.'))};
    ErrorOccurred = UserAbort = false;
    plat.messages.clear();
    reader();
    if (ErrorOccurred) {
      ASSERT_FALSE(plat.messages.empty()) << "mutation " << i << " failed silently";
      for (const auto& m : plat.messages) EXPECT_EQ(m.find("Error in"), std::string::npos) << i << ": " << m;
    } else {
      const auto& s = CurrentPictureInfo.Size;
      ASSERT_GE(s[0], 1) << i;
      ASSERT_EQ(PatternPixels.Cols(), static_cast<size_t>(s[0])) << i;
      ASSERT_EQ(PatternPixels.Rows(), static_cast<size_t>(s[1])) << i;
    }
    CurrentPictureInfo.FileForDisplay = keepFolder;
  }

  std::filesystem::path dir_;
};

TEST_F(PatternFileFuzzTest, BmpHeaders) {
  const Bytes good = MakeBmp(5, 3, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}}, IdentityPalette());
  Prng rng(0x5EED0001);
  for (int i = 0; i < 300; ++i) Run(Mutate(good, 54 + 16, rng), "fuzz.bmp", [] { LoadBmpFile(); }, i);
}

TEST_F(PatternFileFuzzTest, TiffHeadersAndDirectories) {
  TiffSpec s;
  s.width = 5;
  s.height = 4;
  s.bits = 16;
  s.rowsPerStrip = 2;
  s.values = Ramp(20, 301, 65536);
  TiffBuilder t;
  AddTiffImage(t, s);
  const Bytes good = t.bytes;
  Prng rng(0x5EED0002);
  // The header, then (mostly) the directory at the end of the file.
  for (int i = 0; i < 400; ++i) {
    Bytes b = good;
    if (i % 4 == 0) {
      b = Mutate(good, 8, rng);
    } else {
      const size_t ifd = good[4] | good[5] << 8 | good[6] << 16 | good[7] << 24;
      Bytes tail(good.begin() + static_cast<long>(ifd), good.end());
      tail = Mutate(tail, tail.size(), rng);
      b.resize(ifd);
      b.insert(b.end(), tail.begin(), tail.end());
    }
    Run(b, "fuzz.tif", [] { ReadTif(); }, i);
  }
}

TEST_F(PatternFileFuzzTest, FloatRawSizesAndContents) {
  std::vector<float> v(24);
  for (size_t k = 0; k < v.size(); ++k) v[k] = static_cast<float>(k) - 3.5f;
  Bytes good(v.size() * 4);
  std::memcpy(good.data(), v.data(), good.size());
  Prng rng(0x5EED0003);
  for (int i = 0; i < 300; ++i) {
    const Bytes b = Mutate(good, good.size(), rng);
    const int16_t w = static_cast<int16_t>(rng.Below(3) == 0 ? rng.Below(40) : 6);
    const int16_t h = static_cast<int16_t>(rng.Below(3) == 0 ? rng.Below(40) : 4);
    const bool dbl = rng.Below(4) == 0;
    Run(b, "fuzz.dat", [&] {
      CurrentPictureInfo.Size = {w, h};
      CurrentPictureInfo.RescaleBmpFlag = CurrentPictureInfo.LogDisplayFlag = true;
      dbl ? Real8DatReader() : Real4DatReader();
    }, i);
  }
}

}  // namespace
}  // namespace qv::test
