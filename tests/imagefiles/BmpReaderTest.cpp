#include <gtest/gtest.h>

#include <algorithm>

#include "ImageTestSupport.h"
#include "imagefiles/BmpReader.h"
#include "state/RautoMax.h"

namespace qv::test {
namespace {

class BmpReaderTest : public ImageFilesTest {
 protected:
  void Read(const Bytes& file) {
    Input("pattern.bmp", file);
    LoadBmpFile();
  }
  static Bytes Small() { return MakeBmp(3, 2, {{10, 20, 30}, {40, 50, 60}}, IdentityPalette()); }
};

TEST_F(BmpReaderTest, IdentityPaletteGoesThroughTheLibraryBottomRowLast) {
  Read(Small());
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(lutQuestions, 0);
  EXPECT_EQ(BmpRowStride, 4);
  EXPECT_EQ(BmpHeaderSize, 1078);
  EXPECT_EQ(CurrentPictureInfo.Size[0], 3);
  EXPECT_EQ(CurrentPictureInfo.Size[1], 2);
  // The file's first stored row is the picture's bottom row (row 2).
  EXPECT_EQ(PatternPixels(1, 1), 10);
  EXPECT_EQ(PatternPixels(1, 3), 30);
  EXPECT_EQ(PatternPixels(2, 1), 40);
  EXPECT_EQ(PatternPixels(2, 3), 60);
  EXPECT_EQ(ImageMaxLevel, 60);
  EXPECT_EQ(ImageMinLevel, 10);
  EXPECT_EQ(DataDepthByte, 1);
  EXPECT_EQ(CurrentPictureInfo.BitsPerPixel, 8);
  EXPECT_EQ(CurrentPictureInfo.PicMax, 255);
  EXPECT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  EXPECT_EQ(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt, CurrentPictureInfo.InputFile.FullPathNameAndExt);
  EXPECT_TRUE(CurrentPictureInfo.FileForDisplayFlag);
  EXPECT_EQ(SaveFileName, CurrentPictureInfo.InputFile.FullPathNameAndExt);
  EXPECT_EQ(plat.statusText, "Status");
}

TEST_F(BmpReaderTest, AppliedPalettesRisingAndFalling) {
  Bytes inverted(256);
  for (int i = 0; i < 256; ++i) inverted[i] = static_cast<uint8_t>(255 - i);
  const Bytes file = MakeBmp(3, 2, {{10, 20, 30}, {40, 50, 60}}, inverted);
  applyLUT = true;
  Read(file);
  EXPECT_EQ(lutQuestions, 1);
  // A falling palette is looked up at 255 - b: for this one that is b itself.
  EXPECT_EQ(PatternPixels(1, 1), 10);
  EXPECT_EQ(PatternPixels(2, 1), 40);
  EXPECT_EQ(PatternPixels(2, 3), 60);
  EXPECT_EQ(ImageMaxLevel, 60);

  // A rising palette that is not the identity gives each byte its entry.
  Bytes doubled(256);
  for (int i = 0; i < 256; ++i) doubled[i] = static_cast<uint8_t>(std::min(255, 2 * i));
  CurrentPictureInfo.LUTAppliedFlag = false;
  Read(MakeBmp(3, 2, {{10, 20, 30}, {40, 50, 60}}, doubled));
  EXPECT_EQ(lutQuestions, 2);
  EXPECT_EQ(PatternPixels(1, 1), 20);
  EXPECT_EQ(PatternPixels(2, 3), 120);

  applyLUT = false;
  CurrentPictureInfo.LUTAppliedFlag = false;
  Read(file);
  EXPECT_EQ(lutQuestions, 3);
  EXPECT_EQ(PatternPixels(1, 1), 10);  // the data kept
}

TEST_F(BmpReaderTest, PaletteOrderAndShortPalettes) {
  // Entry 0 is 255 while 1..5 rise: taken as 0, so an otherwise identity palette asks nothing.
  Bytes p = IdentityPalette();
  p[0] = 255;
  Read(MakeBmp(3, 2, {{0, 1, 2}, {3, 4, 5}}, p));
  EXPECT_EQ(lutQuestions, 0);
  EXPECT_EQ(PatternPixels(1, 1), 0);

  // 16 entries (offset 118): 16..255 repeat entry 15, so the question comes.
  Bytes p16(16);
  for (int i = 0; i < 16; ++i) p16[i] = static_cast<uint8_t>(i);
  applyLUT = true;
  Read(MakeBmp(3, 2, {{1, 15, 200}, {3, 4, 5}}, p16));
  EXPECT_EQ(BmpHeaderSize, 118);
  EXPECT_EQ(lutQuestions, 1);
  EXPECT_EQ(PatternPixels(1, 2), 15);
  EXPECT_EQ(PatternPixels(1, 3), 15);
}

TEST_F(BmpReaderTest, HeaderRefusals) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"other letters", [](Bytes& b) { b[0] = 'P'; }, "File is not a bitmap"},
      {"24-bit", [](Bytes& b) { b[28] = 24; }, "Not grayscale (1 byte/pixel)"},
      {"run-length", [](Bytes& b) { b[30] = 1; }, "File seems to be compressed"},
      {"top-down", [](Bytes& b) { Put32(b, 22, static_cast<uint32_t>(-2)); }, "Bad Pixel Size or Offset Data in File Header"},
      {"wide", [](Bytes& b) { b[20] = 1; }, "Bad Pixel Size or Offset Data in File Header"},
      {"offset high", [](Bytes& b) { b[12] = 1; }, "Bad Pixel Size or Offset Data in File Header"},
      {"no palette", [](Bytes& b) { Put32(b, 10, 54); }, "Bad Pixel Size or Offset Data in File Header"},
      {"zero width", [](Bytes& b) { Put32(b, 18, 0); }, "Bad Pixel Size or Offset Data in File Header"},
      {"too wide", [](Bytes& b) { Put32(b, 18, 40000); },
       "cannot be read: the picture is 40000 x 2 pixels; pictures of up to 32764 x 32767 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = Small();
    c.damage(b);
    plat.messages.clear();
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    Read(b);
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_EQ(plat.messages.size(), 1u);
    EXPECT_EQ(plat.statusText, "Status");
  }
}

TEST_F(BmpReaderTest, TruncatedFilesNameTheCause) {
  Bytes b = Small();
  b.resize(b.size() - 3);
  plat.AnswerMsgBox(MsgResult::OK, "damaged or truncated (its pixel rows need 1086 bytes, the file has 1083)");
  Read(b);
  EXPECT_TRUE(ErrorOccurred);

  b.resize(30);
  plat.AnswerMsgBox(MsgResult::OK, "damaged or truncated (the file holds 30 bytes and ends inside its 54-byte header)");
  Read(b);
  EXPECT_TRUE(ErrorOccurred);
}

TEST_F(BmpReaderTest, ChannelsAndScrollStepsFollowThePictureSize) {
  std::vector<Bytes> rows(200, Bytes(101, 1));
  Read(MakeBmp(101, 200, rows, IdentityPalette()));
  EXPECT_EQ(Rdim, 52);  // 101 / 2 + 1 = 51.5, halves to even
  EXPECT_EQ(ScrollStepsPerPixel, 10);

  Read(MakeBmp(3277, 1, {Bytes(3277, 2)}, IdentityPalette()));
  EXPECT_EQ(ScrollStepsPerPixel, 5);
  EXPECT_EQ(Rdim, 2);  // 1 / 2 + 1 = 1.5 -> 2

  // The picture of a project being opened has its own channels, which a project without a
  // distribution keeps; the project settles the rest.
  OpenWorkingMode = true;
  Rdim = 77;
  CompareRdim = 80;
  Read(Small());
  EXPECT_EQ(Rdim, 2);
  EXPECT_EQ(CompareRdim, 80);
}

TEST_F(BmpReaderTest, CancelDuringThePaletteTransfer) {
  Bytes inverted(256);
  for (int i = 0; i < 256; ++i) inverted[i] = static_cast<uint8_t>(255 - i);
  applyLUT = true;
  plat.onDoEvents = [] { UserAbort = true; };
  Read(MakeBmp(3, 4, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, inverted));
  EXPECT_TRUE(ErrorOccurred);
}

}  // namespace
}  // namespace qv::test
