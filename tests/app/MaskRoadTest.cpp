// A mask drawn on a pattern, saved, and loaded back after the project was reset and the same
// pattern opened again at the same centre: it comes back as it was, without a word, whatever
// selections came before it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>
#include <string>

#include "app/ProjectWindowsFixture.h"
#include "state/ProjectSaveQuestion.h"
#include "state/RadialState.h"
#include "pattern/QtPatternPicture.h"
#include "support/PatternDrag.h"

namespace qv::test {
namespace {

class MaskRoadTest : public ProjectWindowsTest {
 protected:
  // The pattern centre typed into the window, then an integration about it.
  void CentreAndIntegrate(const char* x) {
    fSAED->PicPosX->setText(x);
    Pattern("mnuProcessRadial");
  }
};

TEST_F(MaskRoadTest, ASavedMaskLoadsBackOntoTheSamePatternAndCentreAfterAReset) {
  const std::string picture = RingBmp("ring.bmp", 64, 48, 15);
  OpenAndIntegrate(picture);
  // A rectangle selection for another purpose, before any mask and about another centre.
  Pattern("mnuEditSelectRectangle");
  Pattern("mnuEditSelectRectangle");
  CentreAndIntegrate("30");
  plat.messages.clear();

  // The mask: one rectangle, drawn about the present centre.
  Pattern("mnuEditSelectRectangle");
  EXPECT_FALSE(plat.SawMessage("Center was moved"));
  DragOnPattern(5, 5, 15, 12);
  Pattern("mnuEditMaskAddRec");
  ASSERT_EQ(CurrentPictureInfo.MaskCountA, 1);
  const MaskRectangle drawn = CurrentPictureInfo.MaskPartsA(1);
  EXPECT_EQ(CurrentPictureInfo.MaskCentreX, CurrentPictureInfo.CentreX);
  const std::string mask = TempDir() + "ring.msk";
  plat.AnswerFile(mask, 1, "Save");
  Pattern("mnuFileSaveMask");
  ASSERT_TRUE(std::filesystem::exists(mask));

  // The project reset: no mask and no mask centre are left.
  plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  plat.AnswerFile(picture, 1, "Open");
  Pattern("mnuFileOpen");
  EXPECT_EQ(CurrentPictureInfo.MaskCountA, 0);
  EXPECT_EQ(CurrentPictureInfo.MaskCentreX, 0);
  EXPECT_EQ(CurrentPictureInfo.MaskCentreY, 0);
  CentreAndIntegrate("30");
  plat.messages.clear();

  plat.AnswerFile(mask, 1, "Open");
  Pattern("mnuFileLoadMask");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(CurrentPictureInfo.MaskCountA, 1);
  EXPECT_EQ(CurrentPictureInfo.MaskPartsA(1).X, drawn.X);
  EXPECT_EQ(CurrentPictureInfo.MaskPartsA(1).Y, drawn.Y);
  EXPECT_EQ(CurrentPictureInfo.MaskPartsA(1).Width, drawn.Width);
  EXPECT_EQ(CurrentPictureInfo.MaskPartsA(1).Height, drawn.Height);
}

// A mask saved on a pattern loads back onto that pattern opened anew, before it is
// integrated: it is compared with the centre the pattern's integration would take, not with
// the centre of an earlier pattern's integration (nor with none, in a program just started).
TEST_F(MaskRoadTest, ASavedMaskLoadsBackBeforeThePatternIsIntegrated) {
  const std::string picture = RingBmp("ring.bmp", 64, 48, 15);
  plat.AnswerFile(picture, 1, "Open");
  Pattern("mnuFileOpen");
  fSAED->CmdFixCenter->click();
  Pattern("mnuEditSelectRectangle");
  DragOnPattern(5, 5, 15, 12);
  Pattern("mnuEditMaskAddRec");
  ASSERT_EQ(CurrentPictureInfo.MaskCountA, 1);
  const MaskRectangle drawn = CurrentPictureInfo.MaskPartsA(1);
  const double centreX = CurrentPictureInfo.MaskCentreX, centreY = CurrentPictureInfo.MaskCentreY;
  ASSERT_GT(centreX, 0);
  const std::string mask = TempDir() + "ring.msk";
  plat.AnswerFile(mask, 1, "Save");
  Pattern("mnuFileSaveMask");

  // Another pattern, integrated about its own centre.
  plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  OpenAndIntegrate(RingBmp("other.bmp", 80, 60, 20));
  ASSERT_GT(std::fabs(CurrentPictureInfo.IntegrationCentreX - centreX), 64 / 20.0);

  plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  plat.AnswerFile(picture, 1, "Open");
  Pattern("mnuFileOpen");
  ASSERT_EQ(CurrentPictureInfo.MaskCountA, 0);
  plat.messages.clear();
  plat.AnswerFile(mask, 1, "Open");
  Pattern("mnuFileLoadMask");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(CurrentPictureInfo.MaskCountA, 1);
  EXPECT_EQ(CurrentPictureInfo.MaskPartsA(1).X, drawn.X);
  EXPECT_EQ(CurrentPictureInfo.MaskPartsA(1).Y, drawn.Y);
  EXPECT_NEAR(CurrentPictureInfo.MaskCentreX, centreX, 1e-3);
  EXPECT_NEAR(CurrentPictureInfo.MaskCentreY, centreY, 1e-3);
}

// A mask drawn about a centre fixed half a pixel off the pixel grid (31.5, 20), saved, and
// loaded onto the same picture opened anew lands where it was drawn, without a word, both
// before the picture is integrated and after it is integrated about that centre.
TEST_F(MaskRoadTest, AMaskSavedAboutAHalfPixelCentreLandsOnItsPlaceBeforeAndAfterAnIntegration) {
  const std::string picture = RingBmp("ring.bmp", 64, 48, 15);
  const auto typeCentre = [] {
    fSAED->PicPosX->setText("31.5");
    fSAED->PicPosY->setText("20");
    fSAED->HScrollCXA->setValue(0);
    fSAED->VScrollCYA->setValue(0);
  };
  plat.AnswerFile(picture, 1, "Open");
  Pattern("mnuFileOpen");
  typeCentre();
  fSAED->CmdFixCenter->click();
  ASSERT_DOUBLE_EQ(CurrentPictureInfo.CentreX, 31.5);
  ASSERT_DOUBLE_EQ(CurrentPictureInfo.CentreY, 20);
  Pattern("mnuEditSelectRectangle");
  DragOnPattern(5, 5, 15, 12);
  Pattern("mnuEditMaskAddRec");
  ASSERT_EQ(CurrentPictureInfo.MaskCountA, 1);
  const MaskRectangle drawn = CurrentPictureInfo.MaskPartsA(1);
  EXPECT_DOUBLE_EQ(CurrentPictureInfo.MaskCentreX, 31.5);
  EXPECT_DOUBLE_EQ(CurrentPictureInfo.MaskCentreY, 20);
  const std::string mask = TempDir() + "ring.msk";
  plat.AnswerFile(mask, 1, "Save");
  Pattern("mnuFileSaveMask");

  for (const bool integrated : {false, true}) {
    SCOPED_TRACE(integrated ? "integrated about the centre first" : "before any integration");
    plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(picture, 1, "Open");
    Pattern("mnuFileOpen");
    ASSERT_EQ(CurrentPictureInfo.MaskCountA, 0);
    if (integrated) {
      typeCentre();
      Pattern("mnuProcessDirstibutionWithoutCenter");
      ASSERT_TRUE(GrossExistFlag);
      ASSERT_DOUBLE_EQ(CurrentPictureInfo.IntegrationCentreX, 31.5);
      ASSERT_DOUBLE_EQ(CurrentPictureInfo.IntegrationCentreY, 20);
    }
    plat.messages.clear();
    plat.AnswerFile(mask, 1, "Open");
    Pattern("mnuFileLoadMask");
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    ASSERT_EQ(CurrentPictureInfo.MaskCountA, 1);
    EXPECT_EQ(CurrentPictureInfo.MaskPartsA(1).X, drawn.X);
    EXPECT_EQ(CurrentPictureInfo.MaskPartsA(1).Y, drawn.Y);
    EXPECT_EQ(CurrentPictureInfo.MaskPartsA(1).Width, drawn.Width);
    EXPECT_EQ(CurrentPictureInfo.MaskPartsA(1).Height, drawn.Height);
  }
}

}  // namespace
}  // namespace qv::test
