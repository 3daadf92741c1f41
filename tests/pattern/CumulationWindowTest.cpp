// Summing patterns through the pattern window: the frame's buttons and the final crop.
#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

// The summing frame stands over the picture: it paints its own background, so that its
// count and captions are read on a dark pattern as on a light one.
TEST_F(CumulationWindowTest, TheSummingFrameIsReadOverADarkPattern) {
  OpenFromFileMenu(WriteRingBmp(std::vector<Bytes>(kSide, Bytes(kSide, 0))));
  plat.AnswerMsgBox(MsgResult::OK, "Center the loaded patterns one-by-one");
  MenuItem(w, "mnuProcessCumulateStart")->trigger();
  auto* frame = w->findChild<QWidget*>("FrmCumulate");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->isVisible());
  ASSERT_TRUE(frame->geometry().intersects(w->Picture1->geometry()));
  // A point of the frame's margin beside its count, where no caption or button lies.
  const QImage shown = w->grab().toImage();
  const QPoint margin = frame->mapTo(w, QPoint(2, frame->findChild<QWidget*>("LblNCumulated")->geometry().center().y()));
  // The captions' colour stands out from what lies under them (the pattern here is black).
  const int under = shown.pixelColor(margin).lightness();
  const int text = frame->palette().color(QPalette::WindowText).lightness();
  EXPECT_GT(std::abs(under - text), 128) << "the frame shows the picture behind it: " << under;
}

// The first pattern summed is in common whole, its first and last columns and rows too,
// whatever part of it the view shows: the sum of two copies, saved, is twice the pattern.
TEST_F(CumulationWindowTest, TheWholeFirstPatternIsSummedWhateverTheView) {
  for (const bool zoomed : {false, true}) {
    SCOPED_TRACE(zoomed ? "zoomed and moved" : "the whole picture shown");
    std::vector<Bytes> rows(kSide, Bytes(kSide, 0));
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) rows[size_t(r)][size_t(c)] = static_cast<uint8_t>(1 + (r * 7 + c * 3) % 100);
    OpenFromFileMenu(WriteRingBmp(rows));
    const VbArray2<float> pattern = PatternPixels;
    if (zoomed) {
      w->VScrollMag->setValue(3000);
      w->VScrollPosX->setValue(1000);
    }
    plat.AnswerMsgBox(MsgResult::OK, "Center the loaded patterns one-by-one");
    MenuItem(w, "mnuProcessCumulateStart")->trigger();
    Click("CmdCumulate");
    Click("CmdCumulate");
    ASSERT_EQ(CumulatedCount, 2);
    EXPECT_EQ(CommonXStart, 1);
    EXPECT_EQ(CommonYStart, 1);
    EXPECT_EQ(CommonXEnd, kSide);
    EXPECT_EQ(CommonYEnd, kSide);
    plat.AnswerFile(TempDir() + "whole.bmp", 2, "Save Cumulated Pattern as ... ");
    plat.AnswerFile(TempDir() + "whole.dat", 2, "Save the common part of cumulated data as ... ");
    Click("CmdNoMoreToCumulate");
    ASSERT_FALSE(CumulationActive);
    ASSERT_EQ(CurrentPictureInfo.Size[0], kSide);
    ASSERT_EQ(CurrentPictureInfo.Size[1], kSide);
    for (long r : {1L, 2L, 128L, long(kSide)})
      for (long c : {1L, 2L, 128L, long(kSide)}) EXPECT_EQ(PatternPixels(r, c), 2 * pattern(r, c)) << r << ", " << c;
  }
}

// "Cancel" in the save dialog at the end of summing leaves what was there: the pattern in
// hand and its view, and the sum with the summing going on; "No more patterns to cumulate"
// then saves the sum.
TEST_F(CumulationWindowTest, CancelledFinalSaveKeepsThePatternAndTheSum) {
  OpenFromFileMenu(WriteRingBmp());
  w->VScrollMag->setValue(3000);
  w->VScrollPosX->setValue(1000);
  const double m = Magnification, cx = CentreX, cy = CentreY, boxW = PictureWidthPx, boxH = PictureHeightPx,
               visW = VisibleWidth, visH = VisibleHeight;
  const QImage shown = w->Picture1->grab().toImage();
  const std::string title = PatternTitle;
  const std::vector<float> pattern(PatternPixels.Data(), PatternPixels.Data() + PatternPixels.Rows() * PatternPixels.Cols());

  plat.AnswerMsgBox(MsgResult::OK, "Center the loaded patterns one-by-one");
  MenuItem(w, "mnuProcessCumulateStart")->trigger();
  Click("CmdCumulate");
  Click("CmdCumulate");
  ASSERT_EQ(CumulatedCount, 2);
  const std::vector<double> sum(CumulatedPixels.Data(), CumulatedPixels.Data() + CumulatedPixels.Rows() * CumulatedPixels.Cols());
  plat.CancelFile("Save Cumulated Pattern as ... ");
  Click("CmdNoMoreToCumulate");

  EXPECT_TRUE(CumulationActive);
  EXPECT_EQ(CumulatedCount, 2);
  EXPECT_EQ(std::vector<double>(CumulatedPixels.Data(), CumulatedPixels.Data() + CumulatedPixels.Rows() * CumulatedPixels.Cols()),
            sum);
  EXPECT_EQ(std::vector<float>(PatternPixels.Data(), PatternPixels.Data() + PatternPixels.Rows() * PatternPixels.Cols()),
            pattern);
  EXPECT_EQ(PatternTitle, title);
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
  EXPECT_FALSE(plat.progressVisible);

  // The summing goes on to its end.
  plat.AnswerFile(TempDir() + "sum.bmp", 2, "Save Cumulated Pattern as ... ");
  plat.AnswerFile(TempDir() + "sum.dat", 2, "Save the common part of cumulated data as ... ");
  Click("CmdNoMoreToCumulate");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_FALSE(CumulationActive);
  EXPECT_FALSE(CumulatedPixels.IsAllocated());
  EXPECT_EQ(PatternTitle, "Cumulated");
  EXPECT_EQ(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt, TempDir() + "sum.bmp");
}

// "Cancel" clicked while the sum's picture is written leaves the sum with the summing going
// on; that cancel is not carried into the next "No more patterns to cumulate", which saves it.
TEST_F(CumulationWindowTest, ASaveCancelledWhileWrittenIsNotCarriedIntoTheNextSave) {
  OpenFromFileMenu(WriteRingBmp());
  plat.AnswerMsgBox(MsgResult::OK, "Center the loaded patterns one-by-one");
  MenuItem(w, "mnuProcessCumulateStart")->trigger();
  Click("CmdCumulate");
  Click("CmdCumulate");
  ASSERT_EQ(CumulatedCount, 2);
  const std::string bmp = TempDir() + "sum.bmp", dat = TempDir() + "sum.dat";
  plat.AnswerFile(bmp, 2, "Save Cumulated Pattern as ... ");
  plat.onDoEvents = [] { UserAbort = true; };  // the "Cancel" panel, clicked during the writing
  Click("CmdNoMoreToCumulate");
  plat.onDoEvents = nullptr;
  EXPECT_TRUE(CumulationActive);
  EXPECT_EQ(CumulatedCount, 2);
  EXPECT_FALSE(std::filesystem::exists(bmp));
  EXPECT_FALSE(plat.progressVisible);

  plat.AnswerFile(bmp, 2, "Save Cumulated Pattern as ... ");
  plat.AnswerFile(dat, 2, "Save the common part of cumulated data as ... ");
  Click("CmdNoMoreToCumulate");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_FALSE(CumulationActive);
  EXPECT_TRUE(std::filesystem::exists(bmp));
  EXPECT_TRUE(std::filesystem::exists(dat));
  EXPECT_EQ(PatternTitle, "Cumulated");
  EXPECT_EQ(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt, bmp);
}

// A pattern of another size, loaded into the project while summing, is refused by name of
// both sizes; the sum and its count stay as they were and the next "Finish" gives the sum of
// the patterns that fit.
TEST_F(CumulationWindowTest, PatternOfAnotherSizeIsRefused) {
  OpenFromFileMenu(WriteRingBmp());
  plat.AnswerMsgBox(MsgResult::OK, "Center the loaded patterns one-by-one");
  MenuItem(w, "mnuProcessCumulateStart")->trigger();
  Click("CmdCumulate");
  ASSERT_EQ(CumulatedCount, 1);
  const VbArray2<double> sum = CumulatedPixels;

  OpenIntoProject(Write("small.bmp", MakeBmp(200, 180, std::vector<Bytes>(180, Bytes(200, 50)), IdentityPalette())));
  plat.AnswerMsgBox(MsgResult::OK, "Problem: Patterns of different size. This pattern (200 x 180 pixels) differs "
                                   "from the patterns cumulated so far (256 x 256 pixels). It was not added.");
  Click("CmdCumulate");
  EXPECT_EQ(CumulatedCount, 1);
  ASSERT_EQ(CumulatedPixels.Rows(), sum.Rows());
  ASSERT_EQ(CumulatedPixels.Cols(), sum.Cols());
  EXPECT_TRUE(std::equal(sum.Data(), sum.Data() + sum.Rows() * sum.Cols(), CumulatedPixels.Data()));
  EXPECT_EQ(CommonXEnd, kSide);
  EXPECT_EQ(CommonYEnd, kSide);
  EXPECT_TRUE(CumulationActive);
}

}  // namespace
}  // namespace qv::test
