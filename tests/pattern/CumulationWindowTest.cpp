// Summing patterns through the pattern window: the frame's buttons and the final crop.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>

#include "pattern/Cumulation.h"
#include "pattern/GreyHistogram.h"
#include "pattern/PatternRendering.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/QtPatternPicture.h"

namespace qv::test {
namespace {

class CumulationWindowTest : public PatternWindowTest {
 protected:
  void SetUp() override {
    PatternWindowTest::SetUp();
    CumulatedCount = 0;
    CumulationActive = false;
  }
  // The window's hooks would create a new window for the next test.
  void ResetHooks() override {
    PatternToolsHooks = {};
    HistogramHooks = {};
    PatternRenderingHooks = {};
    SelectionFlags = {};
    CursorActiveFlags = {};
    CumulatedCount = 0;
  }
  void Click(const char* button) {
    auto* b = w->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }
};

TEST_F(CumulationWindowTest, CancelledFinalCropLeavesTheViewAsItWas) {
  OpenFromFileMenu(WriteRingBmp());
  w->VScrollMag->setValue(3000);
  w->VScrollPosX->setValue(1000);
  const double m = Magnification, cx = CentreX, cy = CentreY, boxW = PictureWidthPx, boxH = PictureHeightPx,
               visW = VisibleWidth, visH = VisibleHeight;
  const QImage shown = w->Picture1->grab().toImage();

  plat.AnswerMsgBox(MsgResult::OK, "Center the loaded patterns one-by-one");
  MenuItem(w, "mnuProcessCumulateStart")->trigger();
  Click("CmdCumulate");
  ASSERT_EQ(CumulatedCount, 1);
  plat.CancelFile("Save Cumulated Pattern as ... ");
  Click("CmdNoMoreToCumulate");

  // The sum stays uncut under its new title; the window shows what it showed.
  EXPECT_FALSE(CumulationActive);
  EXPECT_EQ(PatternTitle, "Cumulated");
  EXPECT_EQ(CurrentPictureInfo.Size[0], kSide);
  EXPECT_DOUBLE_EQ(Magnification, m);
  EXPECT_DOUBLE_EQ(CentreX, cx);
  EXPECT_DOUBLE_EQ(CentreY, cy);
  EXPECT_DOUBLE_EQ(PictureWidthPx, boxW);
  EXPECT_DOUBLE_EQ(PictureHeightPx, boxH);
  EXPECT_DOUBLE_EQ(VisibleWidth, visW);
  EXPECT_DOUBLE_EQ(VisibleHeight, visH);
  EXPECT_TRUE(w->Picture1->grab().toImage() == shown);
  EXPECT_TRUE(w->isEnabled());
}

}  // namespace
}  // namespace qv::test
