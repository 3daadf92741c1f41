// Imaging-plate files: header keywords, little-endian pixels, the comment, and refusal
// of damaged headers with their real cause.
#include <gtest/gtest.h>

#include <cstring>

#include "imagefiles/DIPReader.h"
#include "RawFixture.h"

namespace qv::test {
namespace {

// A DITABIS file: the header lines, padded with zeros to `headerLength`, then the pixels.
std::vector<uint8_t> Plate(const std::string& lines, size_t headerLength, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> b(lines.begin(), lines.end());
  if (b.size() < headerLength) b.resize(headerLength, 0);
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

std::string Header(int header, int width, int height, int depth, const std::string& extra = "YRESOLUTION = 50\r\n",
                   const std::string& comment = "COMMENT = plate 7") {
  return "DITABIS micron data\r\nHEADER = " + std::to_string(header) + "\r\nXPIXEL = " + std::to_string(height) +
         "\r\nYPIXEL = " + std::to_string(width) + "\r\nBYTE PER PIXEL = " + std::to_string(depth) +
         "\r\nTHUMB-NAIL-ZOOM = 4\r\n" + extra + comment + std::string(1, '\0');
}

class DIPReaderTest : public ReaderFixture {
 protected:
  void SetUp() override {
    ReaderFixture::SetUp();
    ExtReturned = "ipl";
  }
};

TEST_F(DIPReaderTest, ReadsSizeDepthPixelsAndComment) {
  // 3 x 2 pixels of 2 bytes at offset 2048; the first pixel's bytes 52, 18 give 4660.
  const std::vector<uint8_t> px = {52, 18, 1, 0, 0, 1, 2, 0, 0, 2, 255, 255};
  Input("a.ipl", Plate(Header(2048, 3, 2, 2), 2048, px));
  DIPReader();
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(CurrentPictureInfo.Size[0], 3);
  EXPECT_EQ(CurrentPictureInfo.Size[1], 2);
  EXPECT_EQ(DitabisHeaderLength, 2048);
  EXPECT_EQ(DataDepthByte, 2);
  EXPECT_TRUE(IBMByteOrderFlag);
  const float expected[2][3] = {{4660, 1, 256}, {2, 512, 65535}};
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(PatternPixels(r, c), expected[r - 1][c - 1]);
  EXPECT_EQ(ImageMaxLevel, 65535);
  EXPECT_EQ(ImageMinLevel, 1);
  EXPECT_EQ(CurrentPictureInfo.ExperimentalInfo.OtherInfo, "plate 7");
  EXPECT_DOUBLE_EQ(CurrentPictureInfo.PixelSize, 50);
  EXPECT_FLOAT_EQ(CurrentPictureInfo.ScannerResolution, 508);
  EXPECT_EQ(CurrentPictureInfo.BitsPerPixel, 16);
  EXPECT_EQ(CurrentPictureInfo.PicMax, 65535);
  EXPECT_EQ(HistCounts.UBound(), 65535);
  EXPECT_EQ(DisplayMinLevel, 100);
  EXPECT_EQ(DisplayMaxLevel, 65535);
  EXPECT_TRUE(CurrentPictureInfo.RescaleBmpFlag && CurrentPictureInfo.LogDisplayFlag);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(plat.progressVisible);
}

TEST_F(DIPReaderTest, FourBytePixelsKeep24BitsAndCapTheDisplayRange) {
  // 2^24 + 1 rounds to 2^24 in the 32-bit float accumulation.
  const std::vector<uint8_t> px = {1, 0, 0, 1, 5, 0, 0, 0};
  // More rows than columns: 1 x 2.
  Input("b.ipr", Plate(Header(1024, 1, 2, 4, ""), 1024, px));
  DIPReader();
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(PatternPixels(1, 1), 16777216.0f);
  EXPECT_EQ(PatternPixels(2, 1), 5.0f);
  EXPECT_EQ(CurrentPictureInfo.BitsPerPixel, 24);
  EXPECT_EQ(CurrentPictureInfo.PicMax, 16777215);
  EXPECT_EQ(DisplayMaxLevel, 1000000);
  EXPECT_EQ(DisplayMinLevel, 100);
}

TEST_F(DIPReaderTest, HeaderValueWithoutBlankIsReadFromItsColumn) {
  std::string h = Header(0, 2, 1, 1);
  h.replace(h.find("HEADER = 0"), 10, "HEADER =4096");
  Input("c.iph", Plate(h, 4096, {7, 9}));
  DIPReader();
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(DitabisHeaderLength, 4096);
  EXPECT_EQ(PatternPixels(1, 2), 9);
}

TEST_F(DIPReaderTest, OtherInfoIsOverwrittenOnlyWhenTheUserAgrees) {
  Input("d.ipc", Plate(Header(512, 1, 1, 1), 512, {3}));
  CurrentPictureInfo.ExperimentalInfo.OtherInfo = "my notes";
  plat.AnswerMsgBox(MsgResult::No, "Do you want to overwrite OtherInfo with data in picture-file ?");
  DIPReader();
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(CurrentPictureInfo.ExperimentalInfo.OtherInfo, "my notes");

  plat.AnswerMsgBox(MsgResult::Yes, "Do you want to overwrite OtherInfo");
  DIPReader();
  EXPECT_EQ(CurrentPictureInfo.ExperimentalInfo.OtherInfo, "plate 7");
}

TEST_F(DIPReaderTest, CommentIsTakenFromTheRawHeaderUpToTheZeroByte) {
  using namespace std::string_literals;
  const std::string lines = "DITABIS\r\nCOMMENT = first\0second\r\n"s;
  std::vector<uint8_t> b(lines.begin(), lines.end());
  b.insert(b.end(), {'C', 'O', 'M', 'M', 'E', 'N', 'T', ' ', '=', ' ', 'a', 'b', 0});
  EXPECT_EQ(DitabisCommentFromBytes(b.data(), b.size(), 0), "first");
  // Text running to the end of the searched range, and no comment at all.
  const std::string open = "COMMENT = tail";
  EXPECT_EQ(DitabisCommentFromBytes(reinterpret_cast<const uint8_t*>(open.data()), open.size(), 0), "tail");
  // A long text header: the search runs to the stated header length, not only 2048 bytes.
  std::vector<uint8_t> longHeader(3000, ' ');
  const std::string late = "COMMENT = late";
  std::copy(late.begin(), late.end(), longHeader.begin() + 2500);
  longHeader[2500 + late.size()] = 0;
  EXPECT_EQ(DitabisCommentFromBytes(longHeader.data(), longHeader.size(), 4096), "late");
  EXPECT_EQ(DitabisCommentFromBytes(longHeader.data(), longHeader.size(), 96), "");
  const std::string none = "DITABIS\r\nHEADER = 10\r\n";
  EXPECT_EQ(DitabisCommentFromBytes(reinterpret_cast<const uint8_t*>(none.data()), none.size(), 10), "");
}

// The standard header of a 2 x 1 plate at offset 512 with one header value replaced.
std::vector<uint8_t> PlateWith(const std::string& from, const std::string& to) {
  std::string h = Header(512, 2, 1, 1);
  h.replace(h.find(from), from.size(), to);
  return Plate(h, 512, {7, 9});
}

struct DamagedCase {
  const char* name;
  std::vector<uint8_t> file;
  const char* message;
};

TEST_F(DIPReaderTest, DamagedFilesAreRefusedWithTheirCause) {
  const std::vector<DamagedCase> cases = {
      {"no comment line",
       Plate("DITABIS\r\nHEADER = 64\r\nXPIXEL = 1\r\nYPIXEL = 1\r\nBYTE PER PIXEL = 1\r\n", 64, {1}),
       "its header ends without a COMMENT line"},
      {"no header line",
       Plate("DITABIS\r\nXPIXEL = 1\r\nYPIXEL = 1\r\nBYTE PER PIXEL = 1\r\nCOMMENT = x\r\n", 64, {1}),
       "no HEADER line"},
      {"row count beyond 16 bits", Plate(Header(256, 2, 70000, 1), 256, {1, 2}),
       "the header value XPIXEL = 70000 is out of range"},
      {"five bytes per pixel", Plate(Header(256, 1, 1, 5), 256, {1, 2, 3, 4, 5}),
       "5 bytes per pixel; 1 to 4 can be read"},
      {"zero width", Plate(Header(256, 0, 1, 1), 256, {1}), "a picture of 0 x 1 pixels"},
      {"truncated pixels", Plate(Header(256, 4, 4, 2), 256, std::vector<uint8_t>(30, 1)),
       "the header announces 288 bytes"},
      {"offset beyond the file", Plate(Header(100000, 1, 1, 1), 256, {1}), "but the file holds 257"},
      {"offset beyond a Double", PlateWith("HEADER = 512", "HEADER = 1e999"),
       "the header value HEADER = 1e999 is out of range"},
      {"offset not a number", PlateWith("HEADER = 512", "HEADER = abc"),
       "HEADER = 0 puts the first pixel inside the header text"},
      {"offset inside the header lines", PlateWith("HEADER = 512", "HEADER = 40"),
       "HEADER = 40 puts the first pixel inside the header text"},
      {"width beyond a Double", PlateWith("YPIXEL = 2", "YPIXEL = 9e999"),
       "the header value YPIXEL = 9e999 is out of range"},
      {"pixel size beyond a Double", PlateWith("YRESOLUTION = 50", "YRESOLUTION = -1E+400"),
       "the header value YRESOLUTION = -1E+400 is out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorOccurred = false;
    const std::string path = Input("bad.ipl", c.file);
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    DIPReader();
    EXPECT_TRUE(ErrorOccurred);
    ASSERT_FALSE(plat.messages.empty());
    EXPECT_NE(plat.messages.back().find(path), std::string::npos);
    EXPECT_EQ(plat.statusText, "Status");
    EXPECT_FALSE(plat.progressVisible);
  }
}

TEST_F(DIPReaderTest, EmptyAndForeignFilesAreRefused) {
  const std::string empty = Input("e.ipl", {});
  plat.AnswerMsgBox(MsgResult::OK, "File : " + empty + "\r\ncannot be read: it is damaged or truncated (the file holds 0 bytes and ends inside its header)");
  DIPReader();
  EXPECT_TRUE(ErrorOccurred);

  ErrorOccurred = false;
  Input("f.ipl", {'I', 'I', '*', 0, 1, 2, 3, 4});
  plat.AnswerMsgBox(MsgResult::OK, "The file does not seem to be a valid DITABIS image file");
  DIPReader();
  EXPECT_TRUE(ErrorOccurred);
}

}  // namespace
}  // namespace qv::test
