// Selections: the rectangle and the circle from picture-box pixels to file pixels, the
// clamping at the picture's edges, the mode commands and the mask's reference centre.
#include <gtest/gtest.h>

#include "pattern/PatternToolsFixture.h"
#include "state/RadialState.h"

namespace qv::test {
namespace {

class SelectionTest : public PatternToolsTest {
 protected:
  void SetUp() override {
    PatternToolsTest::SetUp();
    Picture(512, 512, [](int, int) { return 0.0f; });
    View(2, 256, 256, 512, 512);  // visible 256 x 256 around (256, 256)
    PatternToolsHooks.DrawDashedBox = [this](double x1, double y1, double x2, double y2) {
      boxes.push_back({x1, y1, x2, y2});
    };
    Rdim = 0;
  }
  bool Convert(double x1, double y1, double x2, double y2) {
    ScreenSelection = {x1, y1, x2, y2};
    bool invalid = false;
    auto& s = SelectionLimits;
    CheckSelectionLimits(s.XMin, s.YMin, s.XMax, s.YMax, invalid);
    return invalid;
  }
  std::vector<std::array<double, 4>> boxes;
};

TEST_F(SelectionTest, RectangleInFilePixels) {
  EXPECT_FALSE(Convert(10, 20, 110, 70));
  EXPECT_EQ(SelectionLimits.XMin, 133);
  EXPECT_EQ(SelectionLimits.YMin, 138);
  EXPECT_EQ(SelectionLimits.XMax, 183);
  EXPECT_EQ(SelectionLimits.YMax, 163);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(plat.beeps, 0);
  // A press at the box's first pixel: x = 128.5, the left edge of column 129, nothing clipped.
  EXPECT_FALSE(Convert(1, 1, 50, 50));
  EXPECT_EQ(SelectionLimits.XMin, 129);
  // Just before and just after the edge between columns 129 and 130 (x = 129.5).
  EXPECT_FALSE(Convert(2.96, 2.96, 50, 50));
  EXPECT_EQ(SelectionLimits.XMin, 129);
  EXPECT_FALSE(Convert(3.04, 3.04, 50, 50));
  EXPECT_EQ(SelectionLimits.XMin, 130);
}

TEST_F(SelectionTest, RectangleBeyondThePictureIsClampedAndRedrawn) {
  View(2, 500, 256, 512, 512);  // the right edge of the picture lies inside the box
  EXPECT_FALSE(Convert(100, 100, 400, 200));
  EXPECT_EQ(SelectionLimits.XMax, 512);
  EXPECT_EQ(plat.beeps, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0][2], (512 - 500 + 128) * 2.0);  // the screen end moved to the picture's edge
  // Wholly right of the picture: an edge column only, invalid.
  EXPECT_TRUE(Convert(400, 100, 500, 200));
}

TEST_F(SelectionTest, ZeroMagnificationIsReported) {
  Magnification = 0;
  plat.AnswerMsgBox(MsgResult::OK, "Invalid magnification:  M=0");
  SelectionLimits = {1, 2, 3, 4};
  Convert(10, 10, 20, 20);
  EXPECT_EQ(SelectionLimits.XMax, 3);
}

TEST_F(SelectionTest, CircleRadiusIsAtLeastOneFilePixelAndAtMostRdim) {
  View(4, 256, 256, 512, 512);
  ScreenCircle = {100, 100, 2};  // 0.5 file pixel rounds to 0
  ConvertCircularSelectionLimits();
  EXPECT_EQ(CircleSelection.Radius, 1);
  EXPECT_EQ(ScreenCircle.Radius, 4);
  EXPECT_EQ(CircleSelection.X, 256 - 64 + 25);
  // The channel count is compared with the radius in pattern pixels.
  Rdim = 50;
  ScreenCircle = {100, 100, 150};  // 37.5 file pixels: within the channels
  ConvertCircularSelectionLimits();
  EXPECT_EQ(CircleSelection.Radius, 38);
  ScreenCircle = {100, 100, 300};  // 75 file pixels: limited to 50
  ConvertCircularSelectionLimits();
  EXPECT_EQ(CircleSelection.Radius, 50);
}

TEST_F(SelectionTest, ModeCommandsToggleAndShareTheCircleCheckMark) {
  HintActiveFlag = true;
  mnuEditSelectRectangle_Click();
  EXPECT_TRUE(SelectionFlags[kRectangleMode]);
  EXPECT_TRUE(checked["mnuEditSelectRectangle"]);
  EXPECT_FALSE(HintActiveFlag);
  SelectionFlags[kRectangleSelected] = true;
  mnuEditSelectRectangle_Click();
  EXPECT_FALSE(SelectionFlags[kRectangleMode]);
  EXPECT_FALSE(SelectionFlags[kRectangleSelected]);
  EXPECT_FALSE(enabled["mnuFileCrop"]);
  EXPECT_TRUE(HintActiveFlag);

  mnuEditSelectCircleFix_Click();
  EXPECT_TRUE(FixedRadiusSelection);
  EXPECT_TRUE(checked["mnuEditSelectCircle"]);
  mnuEditSelectCircle_Click();  // the manual command switches the shared mode off
  EXPECT_FALSE(SelectionFlags[kCircleMode]);
  EXPECT_FALSE(FixedRadiusSelection);
}

TEST_F(SelectionTest, ModesWaitWhileALabelIsMovedAndWatchTheMaskCentre) {
  MoveManualLabelFlag = true;
  plat.AnswerMsgBox(MsgResult::OK, "Movement of ManualLabel has been selected");
  mnuEditSelectCircleFix_Click();
  EXPECT_FALSE(SelectionFlags[kCircleMode]);
  EXPECT_TRUE(FixedRadiusSelection);
  MoveManualLabelFlag = false;

  auto& info = CurrentPictureInfo;
  info.CentreX = 512;
  info.CentreY = 512;
  mnuEditSelectRectangle_Click();
  EXPECT_EQ(info.MaskCentreX, 512);
  mnuEditSelectRectangle_Click();
  // Without a mask element the centre of a selection belongs to nothing yet: the present
  // centre is taken without a word.
  info.CentreX = 513;
  mnuEditSelectRectangle_Click();
  EXPECT_EQ(info.MaskCentreX, 513);
  EXPECT_FALSE(plat.SawMessage("Center was moved"));
  mnuEditSelectRectangle_Click();
  // With a mask element drawn about 513, a moved centre is warned of and the mask keeps it.
  info.MaskCountA = 1;
  info.MaskPartsA.ReDim(0, 1);
  info.MaskPartsA(1) = MaskRectangle{10, 10, 5, 5};
  info.CentreX = 514;
  plat.AnswerMsgBox(MsgResult::OK, "Center was moved since the definition of the last MAsk element");
  mnuEditSelectRectangle_Click();
  EXPECT_TRUE(SelectionFlags[kRectangleMode]);
  EXPECT_EQ(info.MaskCentreX, 513);
  info.MaskCountA = 0;
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST_F(SelectionTest, MouseDragSelectsARectangleInEitherDirection) {
  mnuEditSelectRectangle_Click();
  int refreshed = 0;
  ImageFilesHooks.RefreshSAEDMenus = [&] { ++refreshed; };
  EXPECT_TRUE(SelectionMouseDown(1, 110, 70));
  EXPECT_TRUE(SelectionMouseMove(1, 50, 40));
  EXPECT_TRUE(SelectionMouseUp(1, 10, 20));  // dragged up and left
  EXPECT_TRUE(SelectionFlags[kRectangleSelected]);
  EXPECT_EQ(SelectionLimits.XMin, 133);
  EXPECT_EQ(SelectionLimits.YMax, 163);
  EXPECT_EQ(refreshed, 1);
  // A click without a drag selects nothing; another button is not the selection's.
  SelectionMouseDown(1, 30, 30);
  SelectionMouseUp(1, 30, 30);
  EXPECT_FALSE(SelectionFlags[kRectangleSelected]);
  EXPECT_FALSE(SelectionMouseDown(2, 30, 30));
}

TEST_F(SelectionTest, MouseSetsACircleOfAtLeastTwoBoxPixels) {
  mnuEditSelectCircle_Click();
  SelectionMouseDown(1, 100, 100);
  SelectionMouseUp(1, 101, 100);
  EXPECT_TRUE(SelectionFlags[kCircleSelected]);
  EXPECT_EQ(ScreenCircle.Radius, 2);
  EXPECT_EQ(CircleSelection.Radius, 1);
  // The fixed radius needs a calibrated pattern.
  mnuEditSelectCircle_Click();
  mnuEditSelectCircleFix_Click();
  SelectionMouseDown(1, 100, 100);
  plat.AnswerMsgBox(MsgResult::OK, "This function only works on calibrated patterns.");
  SelectionMouseUp(1, 120, 100);
  EXPECT_FALSE(SelectionFlags[kCircleSelected]);
  SpotMaskRadiusPixels = [] { return 5.0; };
  SelectionMouseDown(1, 100, 100);
  SelectionMouseUp(1, 120, 100);
  SpotMaskRadiusPixels = nullptr;
  EXPECT_EQ(CircleSelection.Radius, 5);
}

}  // namespace
}  // namespace qv::test
