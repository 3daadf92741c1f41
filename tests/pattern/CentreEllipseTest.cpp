// The centre and the ellipse state set by the pattern window's reference-circle controls.
#include <gtest/gtest.h>

#include "pattern/CentreEllipse.h"
#include "pattern/PatternView.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

constexpr double kPi = 3.14159265358979;

class CentreEllipseTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ResetCurrentPictureInfoToDefaults();
    p.BmpVersionReadyFlag = true;
    p.Size = {400, 300};
    // A 400 x 300 box showing the picture at magnification 2 around (150, 120); the
    // reference circle 30 box pixels right of and 10 above the box's middle.
    Magnification = 2;
    CentreX = 150;
    CentreY = 120;
    PictureWidthPx = DisplayWidthPx = 400;
    PictureHeightPx = DisplayHeightPx = 300;
    VisibleWidth = 200;
    VisibleHeight = 150;
    DisplayCentreX = 230;
    DisplayCentreY = 140;
    RefCircleRadius = 100;
    ScrollStepsPerPixel = 10;
    CursorActiveFlags = {};
    KeepCenterFlag = false;
  }
  void TearDown() override {
    ResetCurrentPictureInfoToDefaults();
    CursorActiveFlags = {};
    KeepCenterFlag = false;
    ScriptedTest::TearDown();
  }
  PictureInfo& p = CurrentPictureInfo;
};

TEST_F(CentreEllipseTest, FixCenterThenBackToLastCenter) {
  ASSERT_TRUE(FixCenter());
  // The picture point under the reference circle's centre: 150 - 100 + 230 / 2, 120 - 75 + 70.
  EXPECT_DOUBLE_EQ(p.IntegrationCentreX, 165);
  EXPECT_DOUBLE_EQ(p.IntegrationCentreY, 115);
  // The view is placed on it, with the reference circle in the middle of the box; it is
  // also the centre "Back to last Center" returns to.
  EXPECT_DOUBLE_EQ(CentreX, 165);
  EXPECT_DOUBLE_EQ(CentreY, 115);
  EXPECT_DOUBLE_EQ(DisplayCentreX, 200);
  EXPECT_DOUBLE_EQ(DisplayCentreY, 150);
  EXPECT_DOUBLE_EQ(p.CentreX, 165);
  EXPECT_DOUBLE_EQ(p.CentreY, 115);
  EXPECT_TRUE(ReferenceCircleOnCentre());

  // The user pans away; "Back to last Center" brings the view back to the fixed centre.
  CentreX = 40.25;
  CentreY = 77;
  EXPECT_FALSE(ReferenceCircleOnCentre());
  ASSERT_TRUE(BackToLastCenter());
  EXPECT_DOUBLE_EQ(CentreX, 165);
  EXPECT_DOUBLE_EQ(CentreY, 115);
  EXPECT_TRUE(ReferenceCircleOnCentre());
  // The stored centre is not touched by the return.
  EXPECT_DOUBLE_EQ(p.IntegrationCentreX, 165);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(CentreEllipseTest, CentreCommandsWithoutPictureOrCentre) {
  plat.AnswerMsgBox(MsgResult::OK, "Center has not been fixed yet");
  plat.AnswerMsgBox(MsgResult::OK, "First load one!");
  plat.AnswerMsgBox(MsgResult::OK, "First load one!");
  CentreX = 40.25;
  ASSERT_FALSE(BackToLastCenter());  // nothing fixed yet
  EXPECT_TRUE(plat.SawMessage("Either calculate distribution OR use command button >>Fix center here<<\r\n"
                              "Center has not been fixed yet"));
  EXPECT_EQ(CentreX, 40.25);
  p.BmpVersionReadyFlag = false;
  plat.messages.clear();
  EXPECT_FALSE(FixCenter());
  EXPECT_FALSE(BackToLastCenter());
  ASSERT_EQ(plat.messages.size(), 2u);
  for (const auto& m : plat.messages) EXPECT_EQ(m, "There is no active Picture in the Project. First load one!");
  EXPECT_EQ(p.CentreX, 0);
}

TEST_F(CentreEllipseTest, EllipseControlsShowEccentricityAndOrientation) {
  struct Case {
    double e, alphaDeg;
    int bar, orientation;
    const char* text;
  };
  const Case cases[] = {
      {0.0, 0, 0, 0, "0"},
      {0.1234, 30, 123, 300, "30"},
      {0.5, 179.95, 500, 1800, "179.9"},  // 1799.5 tenths: halves to even
      {0.2, -30, 200, 3300, "330"},       // a negative orientation by its direction
      {0.95, 400, 800, 400, "40"},        // beyond the bar's range: the bar at its end
  };
  for (const Case& c : cases) {
    p.NumEcc = c.e;
    p.EllipseAlpha = c.alphaDeg * kPi / 180;
    const EllipseControlValues v = InitEllipsisValues(800);
    EXPECT_EQ(v.Eccentricity, c.bar) << c.e;
    EXPECT_EQ(v.Orientation, c.orientation) << c.alphaDeg;
    EXPECT_EQ(v.OrientationText, c.text) << c.alphaDeg;
  }
}

TEST_F(CentreEllipseTest, EllipseBarsSetTheDistortionAndRestoreCircleClearsIt) {
  EXPECT_EQ(ScrolledEccentricity(600), "0.600");
  EXPECT_DOUBLE_EQ(p.NumEcc, 0.6);
  EXPECT_DOUBLE_EQ(p.EllipseRatio, 0.8);
  EXPECT_TRUE(p.EllipseFlag);
  // The reference ellipse keeps the area of the circle: a * b = R^2, b / a = sqrt(1 - e^2).
  EXPECT_NEAR(p.EllipseAux1 * p.EllipseAux2, 100.0 * 100.0, 1e-9);
  EXPECT_NEAR(p.EllipseAux2 / p.EllipseAux1, 0.8, 1e-12);
  EXPECT_EQ(ScrolledOrientation(450), "45");
  EXPECT_NEAR(p.EllipseAlpha, kPi / 4, 1e-12);
  RestoreCircle();
  EXPECT_EQ(p.NumEcc, 0);
  EXPECT_EQ(p.EllipseAlpha, 0);
  EXPECT_FALSE(p.EllipseFlag);
  EXPECT_DOUBLE_EQ(p.EllipseAux1, 100);
  EXPECT_DOUBLE_EQ(p.EllipseAux2, 100);
}

TEST_F(CentreEllipseTest, ReferenceRadiusFromBarAndText) {
  EXPECT_DOUBLE_EQ(ScrolledReferenceRadius(1255), 62.7);  // 125.5 box px / 2, in tenths
  EXPECT_DOUBLE_EQ(RefCircleRadius, 125.5);
  EXPECT_EQ(TypedReferenceRadius(40, 10, 5000), 800);
  EXPECT_DOUBLE_EQ(RefCircleRadius, 80);
  EXPECT_EQ(TypedReferenceRadius(1000, 10, 5000), 5000);  // held within the bar's range
  EXPECT_DOUBLE_EQ(RefCircleRadius, 500);
}

TEST_F(CentreEllipseTest, KeepCenterToggles) {
  EXPECT_TRUE(ToggleKeepCenter());
  EXPECT_TRUE(KeepCenterFlag);
  EXPECT_FALSE(ToggleKeepCenter());
  EXPECT_FALSE(KeepCenterFlag);
}

TEST_F(CentreEllipseTest, ControlsRefuseWhileTheCursorIsActive) {
  EXPECT_FALSE(RefusedWhileCursorActive());
  CursorActiveFlags[0] = true;
  plat.AnswerMsgBox(MsgResult::OK, "Correlation Stop");
  EXPECT_TRUE(RefusedWhileCursorActive());
  EXPECT_TRUE(plat.SawMessage("Controls are inactive while the Cursor is active. Please select 'menu Correlation "
                              "Stop' to activate other controls!!!"));
}

}  // namespace
}  // namespace qv::test
