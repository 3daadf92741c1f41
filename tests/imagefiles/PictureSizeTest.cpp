// The picture sizes that every reader accepts: what the working copy and the pattern
// window's bars can hold, checked before a reader changes anything.
#include <gtest/gtest.h>

#include <functional>

#include "ImageTestSupport.h"
#include "imagefiles/BmpReader.h"
#include "imagefiles/DIPReader.h"
#include "imagefiles/RawReader.h"
#include "imagefiles/ReaderSupport.h"
#include "imagefiles/RealRawImages.h"

namespace qv::test {
namespace {

class PictureSizeTest : public ImageFilesTest {
 protected:
  std::string Refusal(const std::string& name, int width, int height) {
    return "File : " + TempDir() + name + "\r\ncannot be read: the picture is " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels; pictures of up to 32764 x 32767 pixels (width x height) can be read.";
  }
};

TEST_F(PictureSizeTest, ScrollStepsKeepThePatternWindowsBarsWithin16Bits) {
  struct Case {
    int width, height, steps;
  };
  for (const Case c : {Case{1, 1, 10}, {3276, 3276, 10}, {3277, 1, 5}, {1, 6553, 5}, {6554, 1, 4}, {8192, 8192, 3},
                       {16383, 2, 2}, {2, 16384, 1}, {32764, 32767, 1}})
    EXPECT_EQ(ScrollStepsForPicture(c.width, c.height), c.steps) << c.width << " x " << c.height;
  for (int side = 1; side <= kMaxPictureHeight; ++side)
    ASSERT_LE(ScrollStepsForPicture(side, 1) * side, 32767) << side;
}

TEST_F(PictureSizeTest, SharedRefusalNamesTheFileAndTheLimits) {
  EXPECT_EQ(PictureSizeRefusal("/p/a.raw", 32764, 32767), "");
  EXPECT_EQ(PictureSizeRefusal("/p/a.raw", 1, 1), "");
  EXPECT_EQ(PictureSizeRefusal("/p/a.raw", 32765, 2),
            "File : /p/a.raw\r\ncannot be read: the picture is 32765 x 2 pixels; pictures of up to 32764 x 32767 "
            "pixels (width x height) can be read.");
  EXPECT_EQ(PictureSizeRefusal("/p/a.raw", 2, 32768).substr(0, 52),
            "File : /p/a.raw\r\ncannot be read: the picture is 2 x ");
  EXPECT_EQ(PictureSizeRefusal("/p/a.raw", 0, 5),
            "File : /p/a.raw\r\ncannot be read: the picture has no pixels (0 x 5 pixels).");
}

TEST_F(PictureSizeTest, EveryReaderRefusesRowsTheWorkingCopyCannotHold) {
  struct Case {
    const char* name;
    int width, height;
    std::function<void(int, int)> read;
  };
  const std::vector<Case> cases = {
      {"wide.bmp", 32765, 1,
       [&](int w, int h) {
         Input("wide.bmp", MakeBmp(w, h, std::vector<Bytes>(h, Bytes(w, 1)), IdentityPalette()));
         LoadBmpFile();
       }},
      {"high.bmp", 1, 32768,
       [&](int w, int h) {
         Input("high.bmp", MakeBmp(w, h, std::vector<Bytes>(h, Bytes(w, 1)), IdentityPalette()));
         LoadBmpFile();
       }},
      {"wide.ipl", 32765, 1,
       [&](int w, int h) {
         const std::string header = "DITABIS micron data\r\nHEADER = 512\r\nXPIXEL = " + std::to_string(h) +
                                    "\r\nYPIXEL = " + std::to_string(w) +
                                    "\r\nBYTE PER PIXEL = 1\r\nCOMMENT = wide" + std::string(1, '\0');
         Bytes b(header.begin(), header.end());
         b.resize(512 + static_cast<size_t>(w) * h, 1);
         Input("wide.ipl", b);
         DIPReader();
       }},
      {"wide.dat", 32765, 1,
       [&](int w, int h) {
         Input("wide.dat", Bytes(static_cast<size_t>(w) * h * 4, 0));
         CurrentPictureInfo.Size = {static_cast<int16_t>(w), static_cast<int16_t>(h)};
         Real4DatReader();
       }},
      {"wide.raw", 32765, 1,
       [&](int w, int h) {
         Input("wide.raw", Bytes(static_cast<size_t>(w) * h, 1));
         CurrentPictureInfo.Size = {static_cast<int16_t>(w), static_cast<int16_t>(h)};
         RawHeaderBytes = 0;
         DataDepthByte = 1;
         RawReader();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PatternPixels.ReDim(1, 3, 1, 4);
    plat.AnswerMsgBox(MsgResult::OK, Refusal(c.name, c.width, c.height));
    plat.messages.clear();
    ErrorOccurred = false;
    c.read(c.width, c.height);
    EXPECT_TRUE(ErrorOccurred);
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_EQ(plat.messages[0], Refusal(c.name, c.width, c.height));
    EXPECT_EQ(PatternPixels.Cols(), 4u);  // the picture in hand is kept
    EXPECT_FALSE(CurrentPictureInfo.BmpVersionReadyFlag);
  }
}

TEST_F(PictureSizeTest, RawWindowRefusesTheSizeAndStaysOpen) {
  Input("wide.raw", Bytes(2 * 32765, 1));
  RawDialog = {};
  RawDialog.Width = 32765;
  RawDialog.Height = 2;
  RawHeaderBytes = 0;
  SelectRawDepth(1);
  plat.AnswerMsgBox(MsgResult::OK, Refusal("wide.raw", 32765, 2));
  bool hidden = false;
  EXPECT_FALSE(RawReaderReadFile([&] { hidden = true; }));
  EXPECT_FALSE(hidden);
  EXPECT_EQ(plat.messages.size(), 1u);

  // The widest row the working copy holds is read.
  Input("widest.raw", Bytes(2 * 32764, 1));
  RawDialog.Width = 32764;
  EXPECT_TRUE(RawReaderReadFile([&] { hidden = true; }));
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(CurrentPictureInfo.Size[0], 32764);
  EXPECT_EQ(PatternPixels(2, 32764), 1);
}

}  // namespace
}  // namespace qv::test
