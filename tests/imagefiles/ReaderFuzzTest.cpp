// Mutated headers and truncated files for the integer raw and imaging-plate readers, from
// fixed seeds: every read ends cleanly, and a refused one says why.
#include <gtest/gtest.h>

#include <random>

#include "imagefiles/DIPReader.h"
#include "imagefiles/RawReader.h"
#include "RawFixture.h"

namespace qv::test {
namespace {

class ReaderFuzzTest : public ReaderFixture {
 protected:
  void SetUp() override {
    ReaderFixture::SetUp();
    plat.answerUnscripted = true;  // the dialogs of a damaged file are not known in advance
  }
  // After a read: a failure has been explained, a success left a picture of the stated size.
  void CheckOutcome(size_t messagesBefore) {
    if (ErrorOccurred) {
      EXPECT_GT(plat.messages.size(), messagesBefore) << "a refused file without a message";
    } else {
      EXPECT_EQ(PatternPixels.Rows(), static_cast<size_t>(CurrentPictureInfo.Size[1]));
      EXPECT_EQ(PatternPixels.Cols(), static_cast<size_t>(CurrentPictureInfo.Size[0]));
    }
  }
};

TEST_F(ReaderFuzzTest, MutatedImagingPlateHeaders) {
  const std::string header =
      "DITABIS micron data\r\nHEADER = 256\r\nXPIXEL = 3\r\nYPIXEL = 4\r\nBYTE PER PIXEL = 2\r\nYRESOLUTION = "
      "50\r\nCOMMENT = plate\r\n";
  std::vector<uint8_t> base(header.begin(), header.end());
  base.resize(256, 0);
  for (int i = 0; i < 24; ++i) base.push_back(static_cast<uint8_t>(i * 7));
  const std::string alphabet = "0123456789 =-+.eE\r\nXYPHCOMENT\0\xff";

  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::vector<uint8_t> file = base;
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % header.size();
      file[at] = static_cast<uint8_t>(rng() % 2 ? alphabet[rng() % alphabet.size()] : rng() % 256);
    }
    if (rng() % 4 == 0) file.resize(rng() % file.size());
    Input("fuzz.ipl", file);
    CurrentPictureInfo.ExperimentalInfo.OtherInfo.clear();
    ErrorOccurred = false;
    const size_t before = plat.messages.size();
    DIPReader();
    CheckOutcome(before);
  }
}

TEST_F(ReaderFuzzTest, RandomRawSettingsAndFileLengths) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const int16_t depths[] = {1, 2, 3, 4};
    DataDepthByte = depths[rng() % 4];
    IBMByteOrderFlag = rng() % 2;
    RawHeaderBytes = static_cast<int16_t>(rng() % 300);
    ExtReturned = rng() % 3 == 0 ? "img" : "raw";
    CurrentPictureInfo.Size = {static_cast<int16_t>(1 + rng() % 40), static_cast<int16_t>(1 + rng() % 40)};
    std::vector<uint8_t> file(rng() % 4000);
    for (auto& b : file) b = static_cast<uint8_t>(rng() % 256);
    Input(ExtReturned == "img" ? "fuzz.img" : "fuzz.raw", file);
    ErrorOccurred = false;
    const size_t before = plat.messages.size();
    RawReader();
    CheckOutcome(before);
  }
}

}  // namespace
}  // namespace qv::test
