// The floating-point raw dialog: its digits-only boxes and the checks of "Read File".
#include <gtest/gtest.h>

#include <cstring>

#include "imagefiles/RealRawDialog.h"
#include "RawFixture.h"

namespace qv::test {
namespace {

class RealRawDialogTest : public ReaderFixture {
 protected:
  void SetUp() override {
    ReaderFixture::SetUp();
    ExtReturned = "dat";
    RealRawWidth = RealRawHeight = RealRawBytes = RealRawHeader = 0;
  }
};

TEST_F(RealRawDialogTest, DigitsOnlyParser) {
  struct Case {
    const char* text;
    int value;
    bool error;
    const char* status;
  };
  const Case cases[] = {
      {"2048", 2048, false, "Status"},
      {"", 0, false, "Status"},
      {"32767", 32767, false, "Status"},
      {"2O48", 0, true, "Incorrect character. A non-negative integer is anticipated"},
      {" 12", 0, true, "Incorrect character. A non-negative integer is anticipated"},
      {"+5", 0, true, "Incorrect character. A non-negative integer is anticipated"},
      {"1.5", 0, true, "Incorrect character. A non-negative integer is anticipated"},
      {"-", 0, true, "Incorrect character. A non-negative integer is anticipated"},
      {".", 0, true, "Incorrect character. A non-negative integer is anticipated"},
      {"1e3", 0, true, "Incorrect character. A non-negative integer is anticipated"},
      {"12abc", 0, true, "Incorrect character. A non-negative integer is anticipated"},
      {"40000", 0, true, "Number too large. A non-negative integer up to 32767 is anticipated"},
  };
  int beeps = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NonNegativeIntNumberFromString(c.text), c.value);
    EXPECT_EQ(ErrorOccurred, c.error);
    EXPECT_EQ(plat.statusText, c.status);
    if (c.error) ++beeps;
  }
  EXPECT_EQ(plat.beeps, beeps);
}

TEST_F(RealRawDialogTest, BoxesAndOptionsActOnlyWhileControlEventsAreEnabled) {
  RealRawBoxChanged(RealRawBox::Width, "1000");
  RealRawBoxChanged(RealRawBox::Height, "20");
  RealRawBoxChanged(RealRawBox::Header, "8");
  SelectRealRawBytes(8);
  EXPECT_EQ(RealRawWidth, 1000);
  EXPECT_EQ(RealRawHeight, 20);
  EXPECT_EQ(RealRawHeader, 8);
  EXPECT_EQ(RealRawBytes, 8);
  RealRawBoxChanged(RealRawBox::Width, "2O48");  // a wrong character leaves 0
  EXPECT_EQ(RealRawWidth, 0);

  ControlEventsEnabled = false;  // presets written by code
  RealRawBoxChanged(RealRawBox::Width, "2048");
  SelectRealRawBytes(4);
  EXPECT_EQ(RealRawWidth, 0);
  EXPECT_EQ(RealRawBytes, 8);
  ControlEventsEnabled = true;
}

TEST_F(RealRawDialogTest, ReadFileRefusesMissingSizesAndLengthMismatches) {
  Input("f.dat", std::vector<uint8_t>(800, 0));
  bool hidden = false;
  auto hide = [&] { hidden = true; };

  plat.AnswerMsgBox(MsgResult::OK, "Please specify image width and height proir to selecting >>Read File<<!");
  EXPECT_FALSE(RealRawReadFile(hide));

  RealRawWidth = 10;
  RealRawHeight = 10;
  RealRawBytes = 4;
  plat.AnswerMsgBox(MsgResult::OK,
                    "Unexpected: The size of File is 800 while 400 is expected\nCheck  image width and height and "
                    "data depth!");
  EXPECT_FALSE(RealRawReadFile(hide));

  RealRawBytes = 0;  // no precision chosen: expected length 0
  plat.AnswerMsgBox(MsgResult::OK, "The size of File is 800 while 0 is expected");
  EXPECT_FALSE(RealRawReadFile(hide));

  RealRawBytes = 2;
  RealRawWidth = 20;  // 20 x 10 x 2 = 400 bytes: the length fits, the precision does not
  Input("g.dat", std::vector<uint8_t>(400, 0));
  plat.AnswerMsgBox(MsgResult::OK, "Illegal value of Data depth");
  EXPECT_FALSE(RealRawReadFile(hide));
  EXPECT_FALSE(hidden);
  EXPECT_FALSE(CurrentPictureInfo.RescaleBmpFlag);
}

TEST_F(RealRawDialogTest, MatchingFileIsReadWithItsPrecisionAndTheDialogHidden) {
  const double values[6] = {1, 2, 3, 40, 50, 60};
  std::vector<uint8_t> bytes(sizeof values);
  std::memcpy(bytes.data(), values, sizeof values);
  Input("h.dat", bytes);
  RealRawWidth = 3;
  RealRawHeight = 2;
  RealRawBytes = 8;
  bool hidden = false;
  EXPECT_TRUE(RealRawReadFile([&] { hidden = true; }));
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(CurrentPictureInfo.RescaleBmpFlag);
  EXPECT_TRUE(CurrentPictureInfo.LogDisplayFlag);
  EXPECT_EQ(CurrentPictureInfo.Size[0], 3);
  EXPECT_EQ(CurrentPictureInfo.Size[1], 2);
  EXPECT_EQ(PatternPixels(2, 1), 40);
}

}  // namespace
}  // namespace qv::test
