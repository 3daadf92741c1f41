// The arithmetic of the pattern window's view: layout, fit to the picture, the control
// ranges, zoom and pan with their clamping, the hints frame's drop and the number check.
#include <gtest/gtest.h>

#include "pattern/PatternView.h"
#include "pattern/PositiveNumber.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

namespace qv {
namespace {

class PatternViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentPictureInfo = PictureInfo{};
    ScrollStepsPerPixel = 10;
    FixRefCircleFlag = false;
  }
  void TearDown() override { FixRefCircleFlag = false; }

  // A fitted picture of the given size in a box of the given size (15 twips a pixel).
  static void Fit(int width, int height, double boxWidth, double boxHeight) {
    CurrentPictureInfo.Size = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
    ApplyPictureFit(FitPictureToBox(boxWidth, boxHeight, width, height, 15));
  }
};

TEST_F(PatternViewTest, LayoutFollowsTheMainWindow) {
  const SAEDLayout l = ComputeSAEDLayout(800, 600, 1280, 1024);
  EXPECT_EQ(l.WindowWidth, 786);
  EXPECT_EQ(l.PictureWidth, 671);
  EXPECT_EQ(l.PanelLeft, 671);
  EXPECT_EQ(l.WindowHeight, 480);
  EXPECT_EQ(l.PictureHeight, 445);
  EXPECT_FALSE(l.LowResolution);
  // Only a screen below both 1024 wide and 768 high is reported.
  EXPECT_FALSE(ComputeSAEDLayout(800, 600, 1024, 600).LowResolution);
  EXPECT_FALSE(ComputeSAEDLayout(800, 600, 800, 768).LowResolution);
  EXPECT_TRUE(ComputeSAEDLayout(800, 600, 800, 600).LowResolution);
  // A larger layout scale widens the margins and the panel alike.
  const SAEDLayout big = ComputeSAEDLayout(800, 600, 1280, 1024, 1.5);
  EXPECT_EQ(big.WindowWidth, 779);
  EXPECT_EQ(big.PictureWidth, 779 - 173);  // 115 x 1.5 = 172.5, rounded away from zero
  EXPECT_EQ(big.PanelLeft, big.PictureWidth);
  EXPECT_EQ(big.WindowHeight, 420);
  EXPECT_EQ(big.PictureHeight, 420 - 53);
}

TEST_F(PatternViewTest, WideBoxAndTallBoxFits) {
  // 1000 x 500 in 671 x 445: the width limits, the box becomes 336 high.
  Fit(1000, 500, 671, 445);
  EXPECT_DOUBLE_EQ(Magnification, 0.671);
  EXPECT_DOUBLE_EQ(DefaultMagnification, 0.671);
  EXPECT_EQ(PictureWidthPx, 671);
  EXPECT_EQ(PictureHeightPx, 336);
  EXPECT_EQ(MaxRefCircleRadius, 671);
  EXPECT_DOUBLE_EQ(RefCircleRadius, 336 / 4.0);
  EXPECT_DOUBLE_EQ(VisibleWidth, 1000);
  // The view on the picture's middle, between columns 500 and 501 and rows 250 and 251.
  EXPECT_DOUBLE_EQ(CentreX, 500.5);
  EXPECT_DOUBLE_EQ(CentreY, 250.5);

  // A square picture in a wide box: the height limits, the box becomes narrower.
  const PictureFit f = FitPictureToBox(671, 445, 512, 512, 15);
  EXPECT_TRUE(f.HeightLimits);
  EXPECT_DOUBLE_EQ(f.Magnification, 445.0 / 512);
  EXPECT_EQ(f.NewWidthPx, 445);
  EXPECT_EQ(f.NewHeightPx, 445);
  EXPECT_DOUBLE_EQ(f.ShrinkTwips, (671 - 445) * 15.0);
}

TEST_F(PatternViewTest, StoredCentreOnlyWhenBothCoordinatesAreGiven) {
  CurrentPictureInfo.CentreX = 0;
  CurrentPictureInfo.CentreY = 512;
  Fit(1024, 1024, 500, 500);
  EXPECT_DOUBLE_EQ(CentreX, 512.5);
  EXPECT_DOUBLE_EQ(CentreY, 512.5);
  CurrentPictureInfo.CentreX = 300;
  CurrentPictureInfo.CentreY = 200;
  Fit(1024, 1024, 500, 500);
  EXPECT_DOUBLE_EQ(CentreX, 300);
  EXPECT_DOUBLE_EQ(CentreY, 200);
}

TEST_F(PatternViewTest, PictureAndBoxCoordinatesAreInverse) {
  Fit(1000, 1000, 500, 500);
  Magnification = 2;
  VisibleWidth = VisibleHeight = 250;
  CentreX = 400;
  CentreY = 300;
  double u = 0, v = 0, x = 0, y = 0;
  PictureToBox(400, 300, u, v);
  EXPECT_DOUBLE_EQ(u, 250);
  EXPECT_DOUBLE_EQ(v, 250);
  PictureToBox(410, 290, u, v);
  EXPECT_DOUBLE_EQ(u, 270);
  EXPECT_DOUBLE_EQ(v, 230);
  BoxToPicture(u, v, x, y);
  EXPECT_DOUBLE_EQ(x, 410);
  EXPECT_DOUBLE_EQ(y, 290);
  const PictureRect r = VisiblePart();
  EXPECT_DOUBLE_EQ(r.Left, 275);
  EXPECT_DOUBLE_EQ(r.Top, 175);
}

TEST_F(PatternViewTest, ControlRangesAfterALoad) {
  Fit(3000, 1000, 600, 200);
  struct Case {
    double m;
    int max, value;
  } cases[] = {{7.5, 7501, 7500}, {2.5, 7000, 2500}, {0.2, 7000, 200}};
  for (const auto& c : cases) {
    Magnification = c.m;
    const SAEDControlValues v = InitialControlValues();
    EXPECT_EQ(v.MagMax, c.max) << c.m;
    EXPECT_EQ(v.MagValue, c.value) << c.m;
  }
  Magnification = 0.2;
  const SAEDControlValues v = InitialControlValues();
  EXPECT_EQ(v.PosXMax, 30000);
  EXPECT_EQ(v.PosXLarge, 300);
  EXPECT_EQ(v.PosXValue, 15005);  // the middle, 1500.5
  EXPECT_EQ(v.PosYMax, 10000);
  EXPECT_DOUBLE_EQ(DisplayCentreX, 300);
  EXPECT_EQ(v.CXAMin, -1500);
  EXPECT_EQ(v.CYAMax, 500);
  // The radius bar in tenths of a screen pixel, the text in picture pixels.
  EXPECT_EQ(v.RadValue, 500);
  EXPECT_DOUBLE_EQ(v.RadText, 250);
}

TEST_F(PatternViewTest, TypedMagnificationIsClamped) {
  Fit(1024, 1024, 512, 512);
  EXPECT_EQ(TypedMagnification(0.05, 100, 7000), 100);
  EXPECT_DOUBLE_EQ(Magnification, 0.1);
  EXPECT_DOUBLE_EQ(VisibleWidth, 5120);
  EXPECT_EQ(TypedMagnification(9, 100, 7000), 7000);
  EXPECT_DOUBLE_EQ(Magnification, 7);
  EXPECT_EQ(TypedMagnification(2.5, 100, 7000), 2500);
  EXPECT_DOUBLE_EQ(VisibleHeight, 512 / 2.5);
}

TEST_F(PatternViewTest, CentreTypedAndScrolled) {
  Fit(1024, 1024, 512, 512);
  EXPECT_EQ(TypedCentre(true, 2000, 1, 10240), 10240);
  EXPECT_DOUBLE_EQ(CentreX, 1024);
  EXPECT_EQ(TypedCentre(false, 0, 1, 10240), 1);
  EXPECT_DOUBLE_EQ(CentreY, 0.1);
  ScrolledCentre(true, 5125);
  EXPECT_DOUBLE_EQ(CentreX, 512.5);
  EXPECT_DOUBLE_EQ(StepText(CentreX, 10), 512.5);
}

TEST_F(PatternViewTest, FixedCircleFollowsTheZoomUnfixedKeepsItsScreenSize) {
  Fit(1000, 1000, 500, 500);
  Magnification = 1;
  RefCircleRadius = 100;
  CentreX = CentreY = 500;
  CurrentPictureInfo.IntegrationCentreX = 520;
  CurrentPictureInfo.IntegrationCentreY = 490;
  FixRefCircleFlag = true;
  ScrolledMagnification(2000, 1, 5000);
  EXPECT_DOUBLE_EQ(RefCircleRadius, 200);
  EXPECT_DOUBLE_EQ(DisplayCentreX - DisplayWidthPx / 2, 40);  // twice 20
  EXPECT_DOUBLE_EQ(DisplayCentreY - DisplayHeightPx / 2, -20);
  EXPECT_NEAR(CurrentPictureInfo.EllipseAux1, 200, 1e-12);

  FixRefCircleFlag = false;
  DisplayCentreX = 10;
  ScrolledMagnification(4000, 1, 5000);
  EXPECT_DOUBLE_EQ(RefCircleRadius, 200);
  EXPECT_DOUBLE_EQ(DisplayCentreX, 10);
  // A fixed circle is clamped to the radius bar's range.
  FixRefCircleFlag = true;
  ScrolledMagnification(7000, 1, 3000);
  EXPECT_DOUBLE_EQ(RefCircleRadius, 300);
}

TEST_F(PatternViewTest, HintsFrameDropStaysInTheWindow) {
  struct Case {
    double left, top, wantLeft, wantTop;
  } cases[] = {{-50, 20, 0, 20}, {900, 20, 700, 20}, {100, -5, 100, 0}, {100, 600, 100, 400}, {-48, 100, 0, 100}};
  for (const auto& c : cases) {
    double l = c.left, t = c.top;
    ClampFramePosition(l, t, 1000, 600, 300, 200);
    EXPECT_EQ(l, c.wantLeft);
    EXPECT_EQ(t, c.wantTop);
  }
}

TEST(PositiveNumberTest, AcceptsDigitsAndOneSeparator) {
  struct Case {
    const char* text;
    double value;
    bool valid;
    const char* message;
  } cases[] = {
      {"", 0, true, ""},
      {"1,5", 1.5, true, ""},
      {"1.5", 1.5, true, ""},
      {".5", 0.5, true, ""},
      {"5.", 5, true, ""},
      {"007.25", 7.25, true, ""},
      {"2,", 2, true, ""},
      {"1.2.3", 0, false, "Incorrect character in a number (several decimal separators). Please correct"},
      {"-1", 0, false, "Incorrect character. A positive number is anticipated"},
      {"+1", 0, false, "Incorrect character. A positive number is anticipated"},
      {"1e3", 0, false, "Incorrect character. A positive number is anticipated"},
      {"1 ", 0, false, "Incorrect character. A positive number is anticipated"},
      {"2x", 0, false, "Incorrect character. A positive number is anticipated"},
  };
  for (const auto& c : cases) {
    const PositiveNumberResult r = ParsePositiveNumberText(c.text);
    EXPECT_DOUBLE_EQ(r.Value, c.value) << c.text;
    EXPECT_EQ(r.Valid, c.valid) << c.text;
    EXPECT_EQ(r.Message, c.message) << c.text;
  }
}

}  // namespace
}  // namespace qv

#include "pattern/PatternOpeningView.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"

namespace qv {
namespace {

// The curves of the picture that went are no longer shown; the gross distribution's values go
// with it (a project saved before the new picture is integrated would pass them for its own).
TEST(NoCurveBelongsToCurrentPictureTest, ClearsTheFlagsAndTheGrossValues) {
  GrossExistFlag = ShowGross = NetExistFlag = ShowNet = PeaksIdentified = ShowPeaks = true;
  QiQCurve.Present = QiQCurve.Shown = true;
  NMarkers = 2;
  NCompareMemories = 1;
  MergedExistFlag = true;
  Gross.ReDim(1, 3);
  Gross(2) = 5;
  GrossNPoints.ReDim(1, 3);
  GrossNPoints(2) = 7;
  GrossMax = 5;
  NoCurveBelongsToCurrentPicture();
  EXPECT_FALSE(GrossExistFlag || ShowGross || NetExistFlag || ShowNet || PeaksIdentified || ShowPeaks);
  EXPECT_FALSE(QiQCurve.Present || QiQCurve.Shown);
  EXPECT_EQ(NMarkers, 2);
  EXPECT_EQ(NCompareMemories, 1);
  EXPECT_TRUE(MergedExistFlag);
  EXPECT_EQ(Gross.UBound(), 3);
  EXPECT_EQ(Gross(2), 0);
  EXPECT_EQ(GrossNPoints(2), 0);
  EXPECT_EQ(GrossMax, 0);
  NMarkers = 0;
  NCompareMemories = 0;
  MergedExistFlag = false;
}

}  // namespace
}  // namespace qv
