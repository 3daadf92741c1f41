// Inversion of a negative and the black level of a selection.
#include <gtest/gtest.h>

#include <cmath>

#include "pattern/InversionBlackLevel.h"
#include "pattern/PatternToolsFixture.h"

namespace qv::test {
namespace {

class InversionTest : public PatternToolsTest {
 protected:
  void SetUp() override {
    PatternToolsTest::SetUp();
    Picture(3, 1, [](int, int c) { return c == 1 ? 0.0f : (c == 2 ? 255.0f : 100.0f); });
    CurrentPictureInfo.PicMax = 255;
    CurrentPictureInfo.UseInvertedData = true;  // positive
    ImageMaxLevel = 255;
    PatternToolsHooks.SelectPositiveOption = [this](bool p) { positiveOption = p ? 1 : 0; };
  }
  int positiveOption = -1;
};

TEST_F(InversionTest, MenuInvertsAndInvertsBack) {
  mnuProcessInvert_Click();
  EXPECT_EQ(PatternPixels(1, 1), 255);
  EXPECT_EQ(PatternPixels(1, 2), 0);
  EXPECT_EQ(PatternPixels(1, 3), 155);
  EXPECT_FALSE(CurrentPictureInfo.UseInvertedData);
  EXPECT_TRUE(checked["mnuProcessInvert"]);
  EXPECT_EQ(positiveOption, 0);
  mnuProcessInvert_Click();
  EXPECT_EQ(PatternPixels(1, 3), 100);
  EXPECT_TRUE(CurrentPictureInfo.UseInvertedData);
  EXPECT_EQ(plat.statusText, "Status");
}

TEST_F(InversionTest, ValueAboveTheDataTypeRefusesAndTurnsTheStateBack) {
  ImageMaxLevel = 300;
  plat.AnswerMsgBox(MsgResult::OK, "Conflict in specified data: PicMax = 300  > LargestValueinDataType=255");
  mnuProcessInvert_Click();
  EXPECT_EQ(PatternPixels(1, 3), 100);
  EXPECT_TRUE(CurrentPictureInfo.UseInvertedData);
  EXPECT_FALSE(checked["mnuProcessInvert"]);
  EXPECT_EQ(positiveOption, 1);
  EXPECT_EQ(plat.statusText, "Operation aborted");
}

TEST_F(InversionTest, NothingHappensWhileControlsAreFilled) {
  ControlEventsEnabled = false;
  mnuProcessInvert_Click();
  EXPECT_EQ(PatternPixels(1, 1), 0);
  EXPECT_TRUE(CurrentPictureInfo.UseInvertedData);
  ControlEventsEnabled = true;
}

TEST_F(InversionTest, BlackLevelOfASelection) {
  Picture(4, 4, [](int r, int c) { return static_cast<float>(10 * r + c); });
  PatternPixels(2, 2) = 1;
  PatternPixels(2, 3) = 2;
  PatternPixels(3, 2) = 3;
  PatternPixels(3, 3) = 4;
  ScreenSelection = {2, 2, 3, 3};  // columns 2..3, rows 2..3 at magnification 1
  plat.AnswerMsgBox(MsgResult::OK, "Black level determined from the selection");
  mnuProcessBlackfromSelection_Click();
  EXPECT_EQ(BlackLevelMean, 2.5);
  EXPECT_EQ(BlackLevelMax, 4);
  EXPECT_EQ(BlackLevelMin, 1);
  EXPECT_DOUBLE_EQ(BlackLevelSigma, std::sqrt(1.25));
  EXPECT_TRUE(plat.SawMessage("Mean = 2.5\r\nMax = 4\r\nMin = 1\r\nSigma = 1.118034"));
}

TEST(BlackLevel, UniformAndLargeSelections) {
  VbArray2<float> px(1, 2000, 1, 2000);
  px.Fill(7.3f);
  const BlackLevelStatistics s = BlackLevelOfRect(px, 1, 1, 2000, 2000);
  EXPECT_FLOAT_EQ(static_cast<float>(s.Mean), 7.3f);  // four million values, no drift
  EXPECT_NEAR(s.Sigma, 0, 1e-5);
}

}  // namespace
}  // namespace qv::test
