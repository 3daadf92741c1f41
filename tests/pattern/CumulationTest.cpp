// Summing individually centred patterns: the plain sum, the shift to the first view
// centre, the common part, patterns of another size, and the growth of the data type.
#include <gtest/gtest.h>
#include <algorithm>

#include "pattern/Cumulation.h"
#include "pattern/PatternToolsFixture.h"

namespace qv::test {
namespace {

class CumulationTest : public PatternToolsTest {
 protected:
  void SetUp() override {
    PatternToolsTest::SetUp();
    CumulatedCount = 0;
    CumulationActive = false;
    PatternTitle = "p";
  }
  // The next pattern, loaded and shown with its view centre moved by (dx, dy).
  void Load(int w, int h, float base, double dx = 0, double dy = 0) {
    Picture(w, h, [&](int r, int c) { return base + r + 100.0f * c; });
    CentreX += dx;
    CentreY += dy;
    CurrentPictureInfo.PicMax = 255;
    CurrentPictureInfo.BitsPerPixel = 8;
  }
  void Start() {
    plat.AnswerMsgBox(MsgResult::OK, "Center the loaded patterns one-by-one");
    mnuProcessCumulateStart_Click();
  }
  void Finish() {
    plat.AnswerFile(TempDir() + "p_Cumulated.bmp", 2, "Save Cumulated Pattern as ... ");
    plat.AnswerFile(TempDir() + "p_Cumulated.dat", 2, "Save the common part of cumulated data as ... ");
    CmdNoMoreToCumulate_Click();
  }
};

TEST_F(CumulationTest, TwoPatternsAtTheSameCentreAddUp) {
  Load(20, 16, 0);
  Start();
  EXPECT_TRUE(CumulationActive);
  CmdCumulate_Click();
  Load(20, 16, 1000);
  CmdCumulate_Click();
  EXPECT_EQ(CumulatedCount, 2);
  EXPECT_EQ(CumulatedPixels(3, 4), (3 + 400) * 2 + 1000);
  EXPECT_EQ(CommonXStart, 1);
  EXPECT_EQ(CommonXEnd, 20);
  Finish();
  EXPECT_FALSE(CumulationActive);
  EXPECT_EQ(PatternTitle, "Cumulated");
  EXPECT_EQ(CurrentPictureInfo.Size[0], 20);
  EXPECT_EQ(PatternPixels(3, 4), 1806);
  // Sums above 255 need 16 bits.
  EXPECT_EQ(CurrentPictureInfo.PicMax, 65535);
  EXPECT_EQ(CurrentPictureInfo.BitsPerPixel, 16);
}

TEST_F(CumulationTest, ShiftedPatternIsAlignedAndNarrowsTheCommonPart) {
  Load(20, 16, 0);
  Start();
  CmdCumulate_Click();
  Load(20, 16, 0, 3, -2);  // centred 3 columns further right and 2 rows higher up
  CmdCumulate_Click();
  // dx = -3, dy = 2: its pixel (i, j) lands on (i + 2, j - 3).
  EXPECT_EQ(CumulatedPixels(5, 4), (5 + 400) + (3 + 700));
  EXPECT_EQ(CommonXEnd, 17);
  EXPECT_EQ(CommonYStart, 3);
  Finish();
  EXPECT_EQ(CurrentPictureInfo.Size[0], 17);
  EXPECT_EQ(CurrentPictureInfo.Size[1], 14);
  EXPECT_EQ(PatternPixels(1, 1), (3 + 100) + (1 + 400));
}

TEST_F(CumulationTest, PatternOfAnotherSizeIsRefusedAndTheSumKept) {
  Load(20, 16, 0);
  Start();
  CmdCumulate_Click();
  Load(20, 16, 1000);
  CmdCumulate_Click();
  const VbArray2<double> sum = CumulatedPixels;
  const struct {
    int w, h;
    const char* size;
  } others[] = {{24, 20, "This pattern (24 x 20 pixels) differs from the patterns cumulated so far (20 x 16 pixels)"},
                {12, 10, "This pattern (12 x 10 pixels)"},
                {20, 15, "This pattern (20 x 15 pixels)"}};
  for (const auto& o : others) {
    SCOPED_TRACE(o.size);
    Load(o.w, o.h, 0);
    CentreX = 10;
    CentreY = 8;
    plat.AnswerMsgBox(MsgResult::OK, o.size);
    CmdCumulate_Click();
    EXPECT_EQ(CumulatedCount, 2);
    EXPECT_EQ(CommonXEnd, 20);
    EXPECT_EQ(CommonYEnd, 16);
    ASSERT_EQ(CumulatedPixels.Rows(), sum.Rows());
    ASSERT_EQ(CumulatedPixels.Cols(), sum.Cols());
    EXPECT_TRUE(std::equal(sum.Data(), sum.Data() + sum.Rows() * sum.Cols(), CumulatedPixels.Data()));
    EXPECT_TRUE(CumulationActive);
  }
  Load(20, 16, 0);
  Finish();  // the two patterns of the right size, whole
  EXPECT_EQ(CurrentPictureInfo.Size[0], 20);
  EXPECT_EQ(CurrentPictureInfo.Size[1], 16);
  EXPECT_EQ(PatternPixels(3, 4), (3 + 400) * 2 + 1000);
}

TEST_F(CumulationTest, PatternWithNothingInCommonIsRefusedWhole) {
  Load(20, 16, 0);
  Start();
  CmdCumulate_Click();
  Load(20, 16, 0, 25, 0);
  plat.AnswerMsgBox(MsgResult::OK, "no part in common");
  CmdCumulate_Click();
  EXPECT_EQ(CumulatedCount, 1);
  EXPECT_EQ(CumulatedPixels(1, 1), 101);
}

TEST_F(CumulationTest, PatternThatDoesNotMatchItsRecordIsNotAdded) {
  // The record describes a 64 x 48 picture; the array in memory holds one pixel.
  Load(20, 16, 0);
  Start();
  CurrentPictureInfo.Size = {64, 48};
  PatternPixels.ReDim(1, 1, 1, 1);
  plat.AnswerMsgBox(MsgResult::OK, "does not match the loaded picture (64 x 48 pixels)");
  CmdCumulate_Click();
  EXPECT_EQ(CumulatedCount, 0);
  EXPECT_EQ(plat.statusText, "Status");

  // The first add that fits starts the sum; a later one that does not fit is checked too.
  Load(20, 16, 0);
  CmdCumulate_Click();
  ASSERT_EQ(CumulatedCount, 1);
  PatternPixels.ReDim(1, 8, 1, 20);
  PatternPixels.Fill(1000);
  plat.AnswerMsgBox(MsgResult::OK, "(20 x 8 pixels) does not match the loaded picture (20 x 16 pixels)");
  CmdCumulate_Click();
  EXPECT_EQ(CumulatedCount, 1);
  EXPECT_EQ(CumulatedPixels(3, 4), 3 + 400);
}

TEST_F(CumulationTest, FinishingBeforeAnyPatternEndsTheCumulation) {
  Load(20, 16, 0);
  Start();
  plat.AnswerMsgBox(MsgResult::OK, "No pattern has been cumulated.");
  CmdNoMoreToCumulate_Click();
  EXPECT_FALSE(CumulationActive);
  EXPECT_EQ(CurrentPictureInfo.Size[0], 20);
  EXPECT_TRUE(enabled["mnuProcessCumulateStart"]);
}

}  // namespace
}  // namespace qv::test
