// Integer raw pictures: pixel decoding in both byte orders and three depths, the
// imaging-plate codes of "img" files, the dialog's boxes and refusals of bad files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "imagefiles/RawReader.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"
#include "RawFixture.h"

namespace qv::test {
namespace {

class RawReaderTest : public ReaderFixture {
 protected:
  // A picture of w x h behind a header of `header` bytes of 0xEE.
  void ReadRaw(int w, int h, int header, const std::vector<uint8_t>& pixelBytes, const std::string& name = "p.raw") {
    std::vector<uint8_t> bytes(static_cast<size_t>(header), 0xEE);
    bytes.insert(bytes.end(), pixelBytes.begin(), pixelBytes.end());
    Input(name, bytes);
    RawHeaderBytes = static_cast<int16_t>(header);
    CurrentPictureInfo.Size = {static_cast<int16_t>(w), static_cast<int16_t>(h)};
    RawReader();
  }
};

struct DecodeCase {
  const char* name;
  int depth;
  bool ibm;
  std::vector<uint8_t> bytes;  // six pixels, row 1 then row 2
  std::vector<float> expected;
};

TEST_F(RawReaderTest, DecodesEveryDepthAndByteOrderBehindAHeader) {
  const std::vector<DecodeCase> cases = {
      {"8 bit", 1, false, {0, 1, 127, 128, 254, 255}, {0, 1, 127, 128, 254, 255}},
      {"16 bit Mac", 2, false, {18, 52, 0, 0, 255, 255, 0, 1, 1, 0, 128, 0}, {4660, 0, 65535, 1, 256, 32768}},
      {"16 bit IBM", 2, true, {18, 52, 0, 0, 255, 255, 0, 1, 1, 0, 128, 0}, {13330, 0, 65535, 256, 1, 128}},
      // Third byte from the least significant end set: 0; the most significant byte ignored.
      {"32 bit Mac", 4, false, {0, 0, 0, 5, 0, 1, 17, 112, 7, 0, 0, 5, 0, 0, 255, 255, 0, 0, 1, 0, 9, 0, 18, 52},
       {5, 0, 5, 65535, 256, 4660}},
      {"32 bit IBM", 4, true, {5, 0, 0, 0, 112, 17, 1, 0, 5, 0, 0, 7, 255, 255, 0, 0, 0, 1, 0, 0, 52, 18, 0, 9},
       {5, 0, 5, 65535, 256, 4660}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataDepthByte = static_cast<int16_t>(c.depth);
    IBMByteOrderFlag = c.ibm;
    DisplayMinLevel = 77;  // left by an earlier picture
    ReadRaw(3, 2, 10, c.bytes);
    ASSERT_FALSE(ErrorOccurred);
    ASSERT_EQ(PatternPixels.UBound(1), 2);
    ASSERT_EQ(PatternPixels.UBound(2), 3);
    for (int r = 1; r <= 2; ++r)
      for (int col = 1; col <= 3; ++col) EXPECT_EQ(PatternPixels(r, col), c.expected[(r - 1) * 3 + col - 1]);
    const float top = *std::max_element(c.expected.begin(), c.expected.end());
    EXPECT_EQ(ImageMaxLevel, top);
    EXPECT_EQ(DisplayMaxLevel, top);
    EXPECT_EQ(DisplayMinLevel, 0);
    EXPECT_EQ(ImageMinLevel, *std::min_element(c.expected.begin(), c.expected.end()));
    EXPECT_EQ(HistCounts.UBound(), c.depth == 1 ? 255 : 65535);
    EXPECT_EQ(HistCounts(static_cast<long>(c.expected[0])), c.depth == 4 ? 2 : 1);
    EXPECT_EQ(CurrentPictureInfo.BitsPerPixel, c.depth == 1 ? 8 : 16);
    EXPECT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
    EXPECT_EQ(plat.statusText, "Status");
    EXPECT_FALSE(plat.progressVisible);
    // The working copy was written and, without KeepBmpFlag, removed again.
    EXPECT_FALSE(std::filesystem::exists(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt));
  }
}

// Pictures taller than the block of rows that passes into the column-major picture, with
// widths that leave a remainder of the 4 x 4 tiles: every pixel in its place.
TEST_F(RawReaderTest, TallPicturesLandPixelByPixel) {
  DataDepthByte = 2;
  IBMByteOrderFlag = true;
  for (const auto& [w, h] : {std::pair{5, 130}, std::pair{7, 64}, std::pair{1, 65}, std::pair{9, 3}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    auto value = [](int r, int c) { return static_cast<uint32_t>((r * 131 + c * 7) % 65536); };
    std::vector<uint8_t> bytes;
    for (int r = 1; r <= h; ++r)
      for (int c = 1; c <= w; ++c) {
        bytes.push_back(static_cast<uint8_t>(value(r, c) & 0xFF));
        bytes.push_back(static_cast<uint8_t>(value(r, c) >> 8));
      }
    ReadRaw(w, h, 0, bytes);
    ASSERT_FALSE(ErrorOccurred);
    for (int r = 1; r <= h; ++r)
      for (int c = 1; c <= w; ++c) ASSERT_EQ(PatternPixels(r, c), static_cast<float>(value(r, c))) << r << ", " << c;
  }
}

TEST_F(RawReaderTest, ImgFilesConvertCodesByPowersOfTenAndLeaveTheHistogramEmpty) {
  ExtReturned = "IMG";  // compared without regard to case
  DataDepthByte = 2;
  IBMByteOrderFlag = true;  // "img" codes are always most significant byte first
  ReadRaw(3, 1, 0, {0, 0, 16, 0, 32, 0}, "plate.img");
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_FLOAT_EQ(PatternPixels(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(PatternPixels(1, 2), 10.0f);
  EXPECT_FLOAT_EQ(PatternPixels(1, 3), 100.0f);
  EXPECT_FLOAT_EQ(ImageMaxLevel, 100.0f);
  EXPECT_TRUE(CurrentPictureInfo.RescaleBmpFlag);
  EXPECT_TRUE(CurrentPictureInfo.LogDisplayFlag);
  EXPECT_EQ(std::count(HistCounts.Vector().begin(), HistCounts.Vector().end(), 0),
            static_cast<long>(HistCounts.Size()));
}

TEST_F(RawReaderTest, ImgCodeBeyondTheFloatRangeEndsTheReadAsAFailure) {
  ExtReturned = "img";
  DataDepthByte = 4;
  plat.AnswerMsgBox(MsgResult::OK, "Error in RawReader: # 6 : Overflow");
  ReadRaw(2, 1, 0, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, "plate.img");
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(plat.progressVisible);
  EXPECT_FALSE(plat.cancelPanelVisible);
}

// A file shorter than its header and pixels is refused, naming the file, the bytes it holds
// and the bytes its pixels need; nothing is read. A longer one is told and read.
TEST_F(RawReaderTest, FilesShorterThanTheirPixelsAreRefusedAndLongerOnesRead) {
  const std::string path = TempDir() + "p.raw";
  PatternPixels.ReDim(1, 1, 1, 1);
  PatternPixels(1, 1) = 7;
  plat.AnswerMsgBox(MsgResult::OK, "File : " + path + "\r\nThe size of File is 20 while your pixel data specify a "
                                   "length of 24 (a header of 12 bytes and 3 x 2 pixels of 2 bytes): the file ends "
                                   "before its last pixel, and nothing was loaded.");
  ReadRaw(3, 2, 12, {0, 1, 0, 2, 0, 3, 0, 4});  // two pixels of 2 bytes short
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(PatternPixels.Rows(), 1u);
  EXPECT_EQ(PatternPixels(1, 1), 7);  // the picture in hand, not a part of this file

  ErrorOccurred = false;
  plat.AnswerMsgBox(MsgResult::OK, "The size of File is 26 while your pixel data specify a length of 24");
  ReadRaw(3, 2, 12, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 9, 9});  // one pixel more
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(PatternPixels(2, 3), 6);
}

TEST_F(RawReaderTest, FilesWithoutPixelsAreRefused) {
  // Empty: refused as a file that holds no pixel, and not replaced by anything.
  {
    const std::string path = Input("empty.raw", {});
    CurrentPictureInfo.Size = {2, 2};
    plat.AnswerMsgBox(MsgResult::OK, "File : " + path + "\r\nThe size of File is 0 while");
    RawReader();
    EXPECT_TRUE(ErrorOccurred);
  }
  // Missing: "File not found", and no file appears under that name.
  {
    ErrorOccurred = false;
    const std::string path = TempDir() + "missing.raw";
    CurrentPictureInfo.InputFile.FullPathNameAndExt = path;
    plat.AnswerMsgBox(MsgResult::OK, "File not found : " + path);
    RawReader();
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // Ends inside the header: named as such instead of an all-black picture.
  {
    ErrorOccurred = false;
    plat.AnswerMsgBox(MsgResult::OK, "ends before its last pixel");
    ReadRaw(2, 2, 16, {}, "header.raw");
    EXPECT_TRUE(ErrorOccurred);
  }
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(plat.progressVisible);
}

TEST_F(RawReaderTest, UnpreparedDepthIsRefused) {
  DataDepthByte = 3;  // left by a 3-byte imaging plate
  plat.AnswerMsgBox(MsgResult::OK, "Program is unprepared to DataDepthByte = 3");
  ReadRaw(2, 1, 0, {1, 2, 3, 4, 5, 6});
  EXPECT_TRUE(ErrorOccurred);
}

TEST_F(RawReaderTest, HistogramCoversTheDepthWhateverAnEarlierPictureLeft) {
  CurrentPictureInfo.PicMax = 255;  // left by an 8-bit picture
  DataDepthByte = 2;
  ReadRaw(2, 1, 0, {18, 52, 255, 255});
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(CurrentPictureInfo.PicMax, 65535);
  EXPECT_EQ(HistCounts(4660), 1);
  EXPECT_EQ(HistCounts(65535), 1);
}

TEST_F(RawReaderTest, NewPictureSetsRadiusAndScrollSteps) {
  DataDepthByte = 1;
  ReadRaw(5, 7, 0, std::vector<uint8_t>(35, 1));
  EXPECT_EQ(Rdim, 4);  // 5 / 2 + 1 = 3.5 -> 4
  EXPECT_EQ(ScrollStepsPerPixel, 10);
  ReadRaw(3277, 1, 0, std::vector<uint8_t>(3277, 1));
  EXPECT_EQ(ScrollStepsPerPixel, 5);
  EXPECT_EQ(Rdim, 2);  // the height is smaller: 1 / 2 + 1 = 1.5 -> 2
  // A picture loaded into the present project keeps the radius while a compare memory is
  // shown, and has its own without one.
  LoadIntoMode = true;
  NCompareMemories = 1;
  ReadRaw(9, 9, 0, std::vector<uint8_t>(81, 1));
  EXPECT_EQ(Rdim, 2);
  NCompareMemories = 0;
  ReadRaw(9, 9, 0, std::vector<uint8_t>(81, 1));
  EXPECT_EQ(Rdim, 6);  // 9 / 2 + 1 = 5.5 -> 6
}

TEST_F(RawReaderTest, CancelAfterTheFirstRowKeepsThatRowOnly) {
  DataDepthByte = 1;
  plat.onDoEvents = [] { UserAbort = true; };
  std::vector<uint8_t> px(4 * 3, 9);
  ReadRaw(4, 3, 0, px);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(PatternPixels(1, 4), 9);
  EXPECT_EQ(PatternPixels(2, 1), 0);
  EXPECT_EQ(PatternPixels(3, 4), 0);
  EXPECT_FALSE(CurrentPictureInfo.BmpVersionReadyFlag);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(plat.cancelPanelVisible);
}

// ---- The dialog's boxes and "Read File" without the window ----

TEST_F(RawReaderTest, BoxesTakeNumbersAndRefuseValuesOutOfRange) {
  RawDialog = {};
  RawHeaderBytes = 7;
  struct Case {
    int box;
    const char* text;
    const char* warning;
  };
  const Case cases[] = {
      {0, "12", ""},
      {0, "12abc", "'12abc' is not taken for \"Width [pixels]\": it is not a number."},
      {1, "  300", ""},
      {0, "0", "Image width must be a positive number !"},
      {1, "-4", "Image height must be a positive number !"},
      {2, "-3", "Header Length must be a non-negative number !"},
      {2, "40000", "Incorrect character. An integer number is anticipated"},
      {0, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RawReaderBoxChanged(c.box, c.text), c.warning) << c.text;
  EXPECT_EQ(RawDialog.Width, 12);
  EXPECT_EQ(RawDialog.Height, 300);
  EXPECT_EQ(RawHeaderBytes, 7);  // refused values are not taken over
  EXPECT_EQ(RawReaderBoxChanged(2, "16"), "");
  EXPECT_EQ(RawHeaderBytes, 16);
}

TEST_F(RawReaderTest, ReadFileNeedsASizeThenReadsWithTheChosenOptions) {
  RawDialog = {};
  bool hidden = false;
  plat.AnswerMsgBox(MsgResult::OK, "First fill in the image width and height boxes!");
  EXPECT_FALSE(RawReaderReadFile([&] { hidden = true; }));
  EXPECT_FALSE(hidden);

  Input("d.raw", {0, 0, 0, 0, 1, 0, 2, 0, 3, 0});  // 2 header bytes, 2 x 2 pixels, IBM
  RawReaderBoxChanged(0, "2");
  RawReaderBoxChanged(1, "2.5");  // halves go to the even neighbour: 2
  RawReaderBoxChanged(2, "2");
  SelectRawDepth(2);
  SelectRawByteOrder(true);
  EXPECT_TRUE(RawReaderReadFile([&] { hidden = true; }));
  EXPECT_TRUE(hidden);
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(CurrentPictureInfo.Size[0], 2);
  EXPECT_EQ(CurrentPictureInfo.Size[1], 2);
  EXPECT_EQ(PatternPixels(1, 2), 1);
  EXPECT_EQ(PatternPixels(2, 2), 3);
}

}  // namespace
}  // namespace qv::test
