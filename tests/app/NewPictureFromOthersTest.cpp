// A new picture made from others (the sum of patterns, a crop, the Kikuchi difference image)
// through the real windows, over a picture with its mask applied and its corrected pattern
// shown: the new picture has no corrected pattern (no pixels, no flag, no rendering, no
// temporary file, no menu that shows, uses or erases one) until one is made of it, and the
// mask applied to it then makes the corrected pattern of the new picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>
#include <string>

#include "app/ProjectWindowsFixture.h"
#include "pattern/QtPatternPicture.h"
#include "indexing/IndexingWindows.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "pattern/Cumulation.h"
#include "state/DistributionState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/RadialState.h"
#include "support/PatternDrag.h"

namespace qv::test {
namespace {

constexpr int kWidth = 64, kHeight = 48;

class NewPictureFromOthersTest : public ProjectWindowsTest {
 protected:
  void TearDown() override {
    CumulationActive = false;
    CumulatedCount = 0;
    CumulatedPixels.Erase();
    ProjectWindowsTest::TearDown();
  }
  bool Enabled(QWidget* window, const char* name) {
    QAction* a = MenuItem(window, name);
    EXPECT_NE(a, nullptr) << name;
    return a && a->isEnabled();
  }
  void Click(const char* button) {
    auto* b = fSAED->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // A rectangle of the mask drawn over columns 5..15, rows 5..12, the mask applied (the save
  // of its rendering declined) and the corrected pattern shown from its temporary rendering.
  void MaskAppliedAndShown() {
    if (!MenuItem(fSAED, "mnuEditSelectRectangle")->isChecked()) Pattern("mnuEditSelectRectangle");
    DragOnPattern(5, 5, 15, 12);
    Pattern("mnuEditMaskAddRec");
    ASSERT_EQ(CurrentPictureInfo.MaskCountA, 1);
    plat.answerUnscripted = true;
    Pattern("mnuProcessMaskApply");
    plat.answerUnscripted = false;
    ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
    ASSERT_TRUE(Enabled(fSAED, "mnuShowCorrected"));
    Pattern("mnuShowCorrected");
    temporary = CurrentPictureInfo.CorrectedFileForDiplay.FullPathNameAndExt;
    ASSERT_TRUE(std::filesystem::exists(temporary)) << temporary;
  }
  std::string temporary;  // the temporary rendering of the corrected pattern
};

TEST_F(NewPictureFromOthersTest, ANewPictureHasNoCorrectedPatternUntilOneIsMadeOfIt) {
  struct Road {
    const char* name;
    std::function<void()> make;  // from the project started, to the new picture shown
  };
  VbArray2<float> expected;  // the new picture's pixels
  const Road roads[] = {
      {"the sum of two patterns, the second masked",
       [&] {
         OpenAndIntegrate(RingBmp("first.bmp", kWidth, kHeight, 15));
         const VbArray2<float> first = PatternPixels;
         plat.AnswerMsgBox(MsgResult::OK, "Center the loaded patterns one-by-one");
         Pattern("mnuProcessCumulateStart");
         Click("CmdCumulate");
         plat.answerUnscripted = true;  // the calibration carried over to the next picture
         plat.AnswerFile(RingBmp("second.bmp", kWidth, kHeight, 10), 1, "Open");
         Pattern("mnuFileLoadInto");
         plat.answerUnscripted = false;
         ASSERT_TRUE(CumulationActive);
         MaskAppliedAndShown();
         if (::testing::Test::HasFatalFailure()) return;
         Click("CmdCumulate");
         ASSERT_EQ(CumulatedCount, 2);
         expected = first;
         for (size_t i = 0; i < expected.Rows() * expected.Cols(); ++i) expected.Data()[i] += PatternPixels.Data()[i];
         plat.AnswerFile(TempDir() + "sum.bmp", 2, "Save Cumulated Pattern as ... ");
         plat.AnswerFile(TempDir() + "sum.dat", 2, "Save the common part of cumulated data as ... ");
         Click("CmdNoMoreToCumulate");
         ASSERT_FALSE(CumulationActive);
       }},
      {"a crop of a masked pattern",
       [&] {
         OpenAndIntegrate(RingBmp("masked.bmp", kWidth, kHeight, 15));
         MaskAppliedAndShown();
         if (::testing::Test::HasFatalFailure()) return;
         // Columns 3..40, rows 2..30.
         if (!MenuItem(fSAED, "mnuEditSelectRectangle")->isChecked()) Pattern("mnuEditSelectRectangle");
         DragOnPattern(3, 2, 40, 30);
         ASSERT_TRUE(Enabled(fSAED, "mnuFileCrop"));
         const SelectionLimitsRecord s = SelectionLimits;
         expected.ReDim(1, s.YMax - s.YMin + 1, 1, s.XMax - s.XMin + 1);
         for (long r = s.YMin; r <= s.YMax; ++r)
           for (long c = s.XMin; c <= s.XMax; ++c) expected(r - s.YMin + 1, c - s.XMin + 1) = PatternPixels(r, c);
         plat.AnswerFile(TempDir() + "Temp_QV.bmp", 2, "Save rendering file for Cropped area as ... ");
         Pattern("mnuFileCrop");
         ASSERT_EQ(CurrentPictureInfo.Size[0], s.XMax - s.XMin + 1);
       }},
      {"the Kikuchi difference image of a masked pattern",
       [&] {
         OpenAndIntegrate(RingBmp("lines.bmp", kWidth, kHeight, 15));
         MaskAppliedAndShown();
         if (::testing::Test::HasFatalFailure()) return;
         Pattern("mnuKikuchi");
         ASSERT_NE(fMarkKikuchiLines, nullptr);
         plat.answerUnscripted = true;  // the difference's rendering is not saved
         MenuItem(fMarkKikuchiLines, "mnuDiff")->trigger();
         plat.answerUnscripted = false;
         expected = PatternPixels;  // the difference (its values have tests of their own)
         ASSERT_LT(expected(1, 1), 10.0f);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // The work of the road before is not saved.
    if (&road != roads) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.messages.clear();
    road.make();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(PatternPixels.Vector() == expected.Vector()) << "the new picture is not made of its pictures";
    const PictureInfo& info = CurrentPictureInfo;
    EXPECT_FALSE(info.CorrectedPatternFlag);
    EXPECT_FALSE(info.MaskApplied);
    EXPECT_FALSE(info.BKGCorrectedFlag);
    EXPECT_FALSE(info.CorrectedFileFlag);
    EXPECT_EQ(info.CorrectedFileForDiplay.FullPathNameAndExt, "");
    EXPECT_LE(CorrectedPixels.Rows() * CorrectedPixels.Cols(), 1u);
    EXPECT_FALSE(std::filesystem::exists(temporary)) << temporary;
    // No command offers a corrected pattern that is not there.
    EXPECT_FALSE(Enabled(fSAED, "mnuShow"));
    EXPECT_FALSE(Enabled(fSAED, "mnuProcessEraseCorrected"));
    for (const char* name : {"mnuProcessRecalculateGrossFromCorrected", "mnuDistributionGrossFromCorrected",
                             "mnuProcessEraseCorrected"})
      EXPECT_FALSE(fChart->MenuEntry(name)->isEnabled()) << name;
    // The mask's parts stay with the new picture; applied, they make its corrected pattern.
    ASSERT_EQ(info.MaskCountA, 1);
    plat.answerUnscripted = true;
    Pattern("mnuProcessMaskApply");
    plat.answerUnscripted = false;
    ASSERT_TRUE(info.CorrectedPatternFlag);
    const MaskRectangle m = info.MaskPartsA(1);
    long masked = 0;
    for (long r = 1; r <= long(PatternPixels.Rows()); ++r)
      for (long c = 1; c <= long(PatternPixels.Cols()); ++c) {
        const bool inside = c >= m.X && c < m.X + m.Width && r >= m.Y && r < m.Y + m.Height;
        masked += inside;
        ASSERT_EQ(CorrectedPixels(r, c), inside ? 0.0f : PatternPixels(r, c)) << r << ", " << c;
      }
    EXPECT_GT(masked, 0);
    EXPECT_TRUE(Enabled(fSAED, "mnuProcessEraseCorrected"));
    for (const std::string& message : plat.messages) EXPECT_EQ(message.find("Error"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace qv::test
