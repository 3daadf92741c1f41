// The schematic half-rings: which pixels turn dark, the half the pattern keeps, and a
// cancel that leaves the corrected pattern as it was.
#include <gtest/gtest.h>

#include "pattern/IndexCircles.h"
#include "pattern/PatternToolsFixture.h"
#include "state/DistributionState.h"

namespace qv::test {
namespace {

class SchematicTest : public PatternToolsTest {
 protected:
  void SetUp() override {
    PatternToolsTest::SetUp();
    Picture(121, 121, [](int, int) { return 7.0f; });
    auto& info = CurrentPictureInfo;
    info.CentreX = info.CentreY = info.IntegrationCentreX = info.IntegrationCentreY = 61;
    info.NumEcc = 0;
    UpperChannel = 59;
    ImageMaxLevel = 100;
  }
};

TEST_F(SchematicTest, RingsOfTheLineWidthRightOfTheCentre) {
  VbArray2<float> px = PatternPixels;
  ASSERT_TRUE(DrawHalfCircles(px, 61, {50.3}, 2, 59, 255));
  for (int d : {48, 49, 50, 51, 52, 53}) {
    const bool dark = d >= 49 && d <= 52;  // 48.3 < r < 52.3
    EXPECT_EQ(px(61, 61 + d), dark ? 0.0f : 255.0f) << d;
    EXPECT_EQ(px(61, 61 - d), 7.0f) << d;  // the left half keeps the pattern
  }
  EXPECT_EQ(px(61 - 50, 61), 0.0f);  // the centre's column belongs to the schematic
  px = PatternPixels;
  DrawHalfCircles(px, 61, {50.0}, 2, 59, 255);
  EXPECT_EQ(px(61, 61 + 48), 255.0f);
  EXPECT_EQ(px(61, 61 + 52), 255.0f);
  EXPECT_EQ(px(61, 61 + 51), 0.0f);
}

TEST_F(SchematicTest, NoPeaksAndCancel) {
  IdentifiedPeakCount = 0;
  plat.AnswerMsgBox(MsgResult::OK, "No peaks were identified.");
  HalfCircles();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(CurrentPictureInfo.CorrectedPatternFlag);

  IdentifiedPeakCount = 1;
  PeakTable(2) = 30;
  plat.onDoEvents = [] { UserAbort = true; };
  HalfCircles();
  EXPECT_TRUE(ErrorOccurred);  // the schematic stops here
  EXPECT_FALSE(CurrentPictureInfo.CorrectedPatternFlag);
  plat.onDoEvents = nullptr;
  UserAbort = false;
  HalfCircles();
  ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  EXPECT_EQ(CorrectedPixels(61, 91), 0.0f);
  EXPECT_EQ(ImageMaxLevel, 255);
  EXPECT_EQ(IdentifiedPeakRadii(1), 30);
  IdentifiedPeakCount = 0;
}

}  // namespace
}  // namespace qv::test
