// The composite mask: its parts from the selections, the brim band, the rasterised mask
// on a small picture, the application to the corrected pattern, the brim-touch test and
// the outlines drawn over the picture box.
#include <gtest/gtest.h>

#include <cmath>

#include "pattern/CompositeMask.h"
#include "pattern/PatternToolsFixture.h"

namespace qv::test {
namespace {

class MaskTest : public PatternToolsTest {
 protected:
  void SetUp() override {
    PatternToolsTest::SetUp();
    Picture(12, 10, [](int r, int c) { return static_cast<float>(100 * r + c); });
    CurrentPictureInfo.FileForDisplay.FullPathNameAndExt = Write("measured.bmp", Bytes{0});
    LoadFinishedFlag = false;  // no rendering of the corrected pattern in these tests
  }
  static void AddRect(double x, double y, double w, double h) {
    auto& info = CurrentPictureInfo;
    ++info.MaskCountA;
    info.MaskPartsA.ReDimPreserve(info.MaskCountA);
    info.MaskPartsA(info.MaskCountA) = {x, y, w, h};
  }
  static void AddCircle(double x, double y, double r) {
    auto& info = CurrentPictureInfo;
    ++info.MaskCountB;
    info.MaskPartsB.ReDimPreserve(info.MaskCountB);
    info.MaskPartsB(info.MaskCountB) = {x, y, r};
  }
};

TEST_F(MaskTest, RasterisedMaskOfRectanglesCirclesAndBrim) {
  AddRect(3, 2, 4, 2);  // columns 3..6, rows 2..3
  AddCircle(9, 6, 2);
  CurrentPictureInfo.BrimWidth = 1;
  VbArray2<float> px = PatternPixels;
  ASSERT_TRUE(ZeroMaskedPixels(px, CurrentPictureInfo));
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 12; ++c) {
      const bool rect = c >= 3 && c <= 6 && r >= 2 && r <= 3;
      const bool circle = std::hypot(c - 9.0, r - 6.0) <= 2.0;
      const bool brim = r == 1 || r == 10 || c == 1 || c == 12;
      EXPECT_EQ(px(r, c), rect || circle || brim ? 0.0f : PatternPixels(r, c)) << "row " << r << " column " << c;
    }
}

TEST_F(MaskTest, CircleEdgeAndBrimOfTheSpecifiedWidth) {
  Picture(100, 80, [](int, int) { return 1.0f; });
  AddCircle(50, 40, 3);
  VbArray2<float> px = PatternPixels;
  ZeroMaskedPixels(px, CurrentPictureInfo);
  EXPECT_EQ(px(40, 53), 0);  // three columns away
  EXPECT_EQ(px(43, 50), 0);  // three rows away
  EXPECT_EQ(px(41, 53), 1);  // distance 3.16
  CurrentPictureInfo.MaskCountB = 0;
  CurrentPictureInfo.BrimWidth = 2;
  px = PatternPixels;
  ZeroMaskedPixels(px, CurrentPictureInfo);
  for (int r : {1, 2, 79, 80}) EXPECT_EQ(px(r, 50), 0) << r;
  for (int c : {1, 2, 99, 100}) EXPECT_EQ(px(40, c), 0) << c;
  EXPECT_EQ(px(3, 50), 1);
  EXPECT_EQ(px(40, 3), 1);
  EXPECT_EQ(px(40, 98), 1);
}

TEST_F(MaskTest, PartsReachingOutsideThePictureAreClippedNotAnError) {
  AddRect(10, 8, 20, 20);  // made for a larger picture
  CurrentPictureInfo.BrimWidth = 50;
  VbArray2<float> px = PatternPixels;
  EXPECT_TRUE(ZeroMaskedPixels(px, CurrentPictureInfo));
  for (float v : px.Vector()) EXPECT_EQ(v, 0);
}

TEST_F(MaskTest, AddTakesTheSelectionAndEndsTheMode) {
  plat.AnswerMsgBox(MsgResult::OK, "Selection is not found");
  mnuEditMaskAddRec_Click();
  EXPECT_TRUE(plat.SawMessage("Selection is not found => No action"));
  EXPECT_EQ(CurrentPictureInfo.MaskCountA, 0);

  SelectionLimits = {10, 5, 20, 5};
  SelectionFlags[kRectangleSelected] = true;
  checked["mnuEditSelectRectangle"] = true;
  mnuEditMaskAddRec_Click();
  ASSERT_EQ(CurrentPictureInfo.MaskCountA, 1);
  const MaskRectangle& r = CurrentPictureInfo.MaskPartsA(1);
  EXPECT_EQ(r.X, 10);
  EXPECT_EQ(r.Y, 5);
  EXPECT_EQ(r.Width, 11);
  EXPECT_EQ(r.Height, 1);
  EXPECT_FALSE(checked["mnuEditSelectRectangle"]);
  EXPECT_FALSE(SelectionFlags[kRectangleSelected]);

  CircleSelection = {4, 5, 3};
  SelectionFlags[kCircleSelected] = true;
  mnuEditMaskAddCirc_Click();
  ASSERT_EQ(CurrentPictureInfo.MaskCountB, 1);
  EXPECT_EQ(CurrentPictureInfo.MaskPartsB(1).Radius, 3);
}

TEST_F(MaskTest, BrimWidthIsAskedAndOnlyAWholeNumberIsTaken) {
  plat.AnswerInput("2", "Specify the width of brim");
  mnuEditMaskNeglectBrims_Click();
  EXPECT_EQ(CurrentPictureInfo.BrimWidth, 2);
  EXPECT_EQ(captions["mnuEditMaskNeglectBrims"], "Neglect the brims of the pattern [2]");

  plat.AnswerInput("abc");
  plat.AnswerMsgBox(MsgResult::OK, "whole number");
  mnuEditMaskNeglectBrims_Click();
  plat.AnswerInput(std::nullopt);
  mnuEditMaskNeglectBrims_Click();
  EXPECT_EQ(CurrentPictureInfo.BrimWidth, 2);
  EXPECT_TRUE(plat.SawMessage("must be a whole number"));
}

TEST_F(MaskTest, ApplyZeroesTheCorrectedPatternAndIgnoresAnOldCancel) {
  ShownRendering();
  AddRect(3, 2, 4, 2);
  UserAbort = true;  // left over from an earlier operation
  mnuProcessMaskApply_Click();
  ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  EXPECT_TRUE(CurrentPictureInfo.MaskApplied);
  EXPECT_EQ(CorrectedPixels(2, 3), 0);
  EXPECT_EQ(CorrectedPixels(3, 6), 0);
  EXPECT_EQ(CorrectedPixels(4, 6), PatternPixels(4, 6));
  EXPECT_EQ(PatternPixels(2, 3), 203);  // the measured pattern is not touched
  EXPECT_EQ(CorrectedFileSuffix, "_Masked");
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(plat.progressVisible);
}

TEST_F(MaskTest, ApplyWithoutAMaskLeavesACopyOfTheMeasuredPattern) {
  plat.AnswerMsgBox(MsgResult::OK, "No Mask is found!");
  mnuProcessMaskApply_Click();
  EXPECT_TRUE(plat.SawMessage("No Mask is found!"));
  ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  EXPECT_EQ(CorrectedPixels.Vector(), PatternPixels.Vector());
}

TEST_F(MaskTest, CancelAfterTheFirstRectangleKeepsItAndRendersNothing) {
  ShownRendering();
  AddRect(1, 1, 2, 2);
  AddRect(8, 8, 2, 2);
  int steps = 0;
  plat.onDoEvents = [&] {
    if (++steps == 1) UserAbort = true;
  };
  mnuProcessMaskApply_Click();
  EXPECT_EQ(CorrectedPixels(1, 1), 0);
  EXPECT_NE(CorrectedPixels(8, 8), 0);
  EXPECT_FALSE(CurrentPictureInfo.MaskApplied);
  EXPECT_EQ(plat.statusText, "Operation terminated by User");
}

TEST_F(MaskTest, DeleteEmptiesEverythingAndTheCaption) {
  AddRect(1, 1, 2, 2);
  AddCircle(5, 5, 1);
  CurrentPictureInfo.BrimWidth = 3;
  CurrentPictureInfo.MaskCentreX = 6;
  CurrentPictureInfo.MaskCentreY = 5;
  CurrentPictureInfo.CorrectedPatternFlag = true;
  plat.AnswerMsgBox(MsgResult::Yes, DeleteMaskQuestion());
  mnuEditMaskDelete_Click();
  const auto& info = CurrentPictureInfo;
  EXPECT_EQ(info.MaskCountA + info.MaskCountB + info.BrimWidth, 0);
  EXPECT_EQ(info.MaskCentreX, 0);
  EXPECT_FALSE(info.CorrectedPatternFlag);
  EXPECT_EQ(captions["mnuEditMaskNeglectBrims"], "Neglect the brims of the pattern ...");
}

TEST_F(MaskTest, BrimTouchCoversTheLastColumnAndRow) {
  struct Case {
    double x, y, w, h;
    bool touching;
  } cases[] = {
      {1, 100, 10, 10, true},     {500, 100, 12, 10, true},  // ends one column before the edge
      {503, 100, 10, 10, true},                              // ends in the last column
      {100, 503, 10, 10, true},   {2, 2, 10, 10, false},     {100, 100, 10, 10, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RectangularIsTouchingBrim(512, 512, c.x, c.y, c.w, c.h), c.touching) << c.x << "," << c.y;
}

TEST_F(MaskTest, OutlinesFollowTheView) {
  AddRect(3, 2, 4, 2);
  AddCircle(9, 6, 2);
  View(2, 6, 5, 24, 20);  // picture point (6, 5) in the middle of a 24 x 20 box
  const auto o = MaskOutlines();
  ASSERT_EQ(o.size(), 4u);
  // The outline runs round the rectangle's pixels: columns 3..6 from x = 2.5 to 6.5, rows
  // 2..3 from y = 1.5 to 3.5.
  EXPECT_EQ(o[0].X1, (2.5 - 6) * 2 + 12);
  EXPECT_EQ(o[0].X2, (6.5 - 6) * 2 + 12);
  EXPECT_EQ(o[0].Y1, (1.5 - 5) * 2 + 10);
  EXPECT_EQ(o[0].Y2, (3.5 - 5) * 2 + 10);
  EXPECT_FALSE(o[1].White);
  EXPECT_EQ(o[1].X1, o[0].X1 + 1);
  EXPECT_TRUE(o[2].Circle);
  // The circle about the position its pixels are measured from.
  EXPECT_EQ(o[2].CX, (9 - 6) * 2 + 12);
  EXPECT_EQ(o[2].CY, (6 - 5) * 2 + 10);
  EXPECT_EQ(o[2].Radius, 4);
  EXPECT_EQ(o[3].Radius, 3);

  // Brims of two pixels on the 12 x 10 picture: the outline runs round the pixels they leave,
  // columns 3..10 from x = 2.5 to 10.5 and rows 3..8 from y = 2.5 to 8.5.
  CurrentPictureInfo.BrimWidth = 2;
  const auto b = MaskOutlines();
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b[4].X1, (2.5 - 6) * 2 + 12);
  EXPECT_EQ(b[4].X2, (10.5 - 6) * 2 + 12);
  EXPECT_EQ(b[4].Y1, (2.5 - 5) * 2 + 10);
  EXPECT_EQ(b[4].Y2, (8.5 - 5) * 2 + 10);
  VbArray2<float> px = PatternPixels;
  ZeroMaskedPixels(px, CurrentPictureInfo, {});
  EXPECT_EQ(px(5, 2), 0);
  EXPECT_NE(px(5, 3), 0);
  EXPECT_NE(px(8, 10), 0);
  EXPECT_EQ(px(9, 10), 0);
}

}  // namespace
}  // namespace qv::test
