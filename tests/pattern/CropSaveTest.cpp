// The selection image writer, saving a selection and cropping the pattern to it: the BMP
// bytes, the floating-point copy and its name, the picture after the crop, and a crop
// that is cancelled or fails.
#include <gtest/gtest.h>

#include <cstring>

#include "pattern/CompositeMask.h"
#include "pattern/CropPattern.h"
#include "pattern/PatternToolsFixture.h"
#include "pattern/SelectionWriter.h"

namespace qv::test {
namespace {

uint32_t U32(const Bytes& b, size_t o) { return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | uint32_t(b[o + 3]) << 24; }

TEST(ClipBmp, LayoutOfAFiveByThreeSelection) {
  VbArray2<float> px(1, 10, 1, 10);
  px.Fill(0);
  px(4, 2) = 1000;  // the selection's largest value, in its top row
  px(6, 2) = 999;   // its bottom row
  Bytes f;
  float mn = 0, mx = 0;
  ASSERT_TRUE(ComposeClipBmp(px, {2, 4, 6, 6}, false, f, mn, mx));
  ASSERT_EQ(f.size(), 1102u);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(U32(f, 2), 1102u);
  EXPECT_EQ(U32(f, 10), 1078u);
  EXPECT_EQ(U32(f, 18), 5u);  // the width, not the stride
  EXPECT_EQ(U32(f, 22), 3u);
  EXPECT_EQ(U32(f, 34), 24u);
  EXPECT_EQ(Bytes(f.begin() + 38, f.begin() + 46), (Bytes{44, 1, 0, 0, 44, 1, 0, 0}));
  EXPECT_EQ(f[54 + 4 * 200], 200);
  EXPECT_EQ(f[1078], 254);          // stored first: the bottom row (999)
  EXPECT_EQ(f[1078 + 16], 255);     // the top row (1000)
  EXPECT_EQ(f[1078 + 1], 0);
  EXPECT_EQ(f[1078 + 5], 0);        // padding
  EXPECT_EQ(mx, 1000);
  EXPECT_EQ(mn, 0);
}

TEST(ClipBmp, OnePixelAndTheLogarithmicScale) {
  VbArray2<float> px(1, 3, 1, 3);
  px.Fill(10);
  Bytes f;
  float mn, mx;
  ComposeClipBmp(px, {2, 2, 2, 2}, false, f, mn, mx);
  EXPECT_EQ(f.size(), 1082u);
  EXPECT_EQ(Bytes(f.begin() + 1078, f.end()), (Bytes{255, 0, 0, 0}));
  px(1, 1) = 99;
  px(1, 2) = 9;
  ComposeClipBmp(px, {1, 1, 2, 1}, true, f, mn, mx);
  EXPECT_EQ(f[1078], 255);
  EXPECT_EQ(f[1079], 127);  // ln 10 * 255 / ln 100 = 127.5
}

// A selection without any contrast cannot be scaled; one that goes below 0 (a difference of
// patterns) is scaled from its smallest value, on both scales.
TEST(ClipBmp, AFlatSelectionRaisesAndNegativeValuesStartTheScale) {
  VbArray2<float> px(1, 2, 1, 2);
  px.Fill(0);
  Bytes f;
  float mn, mx;
  EXPECT_THROW(ComposeClipBmp(px, {1, 1, 2, 2}, false, f, mn, mx), RuntimeError);  // largest value 0
  px(1, 1) = -5;  // stored last: the top row
  px(2, 2) = 5;
  ASSERT_TRUE(ComposeClipBmp(px, {1, 1, 2, 2}, false, f, mn, mx));
  EXPECT_EQ(mn, -5);
  EXPECT_EQ(mx, 5);
  EXPECT_EQ(Bytes(f.begin() + 1078, f.begin() + 1080), (Bytes{127, 255}));  // 0 and 5
  EXPECT_EQ(Bytes(f.begin() + 1082, f.begin() + 1084), (Bytes{0, 127}));    // -5 and 0
  ASSERT_TRUE(ComposeClipBmp(px, {1, 1, 2, 2}, true, f, mn, mx));
  EXPECT_EQ(f[1079], 255);
  EXPECT_EQ(f[1082], 0);
  EXPECT_EQ(f[1078], 190);  // ln 6 * 255 / ln 11 = 190.5
}

TEST(FloatCopy, NameCarriesTheSize) {
  EXPECT_EQ(FloatCopyName("/d/Spot1.bmp", 512, 400), "/d/Spot1_4B_H0_W512_H400.dat");
  EXPECT_EQ(FloatCopyName("/d.x/Spot1", 5, 3), "/d.x/Spot1_4B_H0_W5_H3.dat");
}

class CropTest : public PatternToolsTest {
 protected:
  void SetUp() override {
    PatternToolsTest::SetUp();
    Picture(40, 30, [](int r, int c) { return static_cast<float>(100 * r + c); });
    PatternTitle = "pat";
    CurrentPictureInfo.CentreX = 20;
    CurrentPictureInfo.CentreY = 15;
    // Columns 11..26, rows 6..15 at magnification 1.
    ScreenSelection = {11, 6, 26, 15};
    SelectionLimits = {11, 6, 26, 15};
    SelectionFlags[kRectangleSelected] = true;
    LoadFinishedFlag = true;
  }
  void Corrected() {
    CorrectedPixels = PatternPixels;
    for (float& v : CorrectedPixels.Vector()) v = -v;
    CurrentPictureInfo.CorrectedPatternFlag = true;
    auto& info = CurrentPictureInfo;
    info.MaskCountA = 1;
    info.MaskPartsA.ReDim(0, 1);
    info.MaskPartsA(1) = {5, 10, 10, 3};  // columns 5..14, rows 10..12
    info.MaskCountB = 1;
    info.MaskPartsB.ReDim(0, 1);
    info.MaskPartsB(1) = {20, 10, 2};
    info.MaskCentreX = 20;
    info.MaskCentreY = 15;
  }
};

TEST_F(CropTest, SaveSelectionWritesTheRenderingAndTheFloatCopy) {
  const std::string sub = TempDir() + "run2/";
  std::filesystem::create_directories(sub);
  plat.AnswerFile(sub + "p1_crop.bmp", 2, "Save rendering file of the selected area as ... ");
  plat.AnswerFile(sub + "p1_crop_4B_H0_W16_H10.dat", 2, "Save true data of the selected area as ... ");
  mnuFileSaveSelection_Click();
  EXPECT_EQ(plat.fileRequests[0].fileName, "pat_crop.bmp");
  EXPECT_EQ(plat.fileRequests[1].fileName, sub + "p1_crop_4B_H0_W16_H10.dat");
  const Bytes bmp = ReadAll(sub + "p1_crop.bmp");
  EXPECT_EQ(bmp.size(), 1078u + 16 * 10);
  const Bytes dat = ReadAll(sub + "p1_crop_4B_H0_W16_H10.dat");
  ASSERT_EQ(dat.size(), 16u * 10 * 4);
  float first, last;
  std::memcpy(&first, dat.data(), 4);
  std::memcpy(&last, dat.data() + dat.size() - 4, 4);
  EXPECT_EQ(first, 611);   // row 6, column 11
  EXPECT_EQ(last, 1526);   // row 15, column 26
  EXPECT_EQ(Path_output, sub);
  EXPECT_EQ(CurrentPictureInfo.Size[0], 40);  // the pattern is not changed
  EXPECT_FALSE(SelectionFlags[kRectangleSelected]);
}

TEST_F(CropTest, SavedSelectionGivesTheHintsBackOnlyWhenBothFilesWereSaved) {
  const std::string bmp = TempDir() + "h_crop.bmp";
  for (const bool cancelFloatCopy : {true, false}) {
    SelectionFlags[kRectangleSelected] = true;
    SavedHintActiveFlag = true;
    HintActiveFlag = false;  // switched off while selecting
    UserAbort = false;
    plat.AnswerFile(bmp, 2, "Save rendering file of the selected area as ... ");
    if (cancelFloatCopy)
      plat.CancelFile("Save true data of the selected area as ... ");
    else
      plat.AnswerFile(TempDir() + "h_crop_4B_H0_W16_H10.dat", 2, "Save true data of the selected area as ... ");
    mnuFileSaveSelection_Click();
    EXPECT_EQ(HintActiveFlag, !cancelFloatCopy) << cancelFloatCopy;
    EXPECT_EQ(UserAbort, cancelFloatCopy);
  }
}

// The cut picture is a new picture: it carries the pattern and the mask, not the corrected
// pattern of the picture it was cut from.
TEST_F(CropTest, CropCarriesThePatternAndTheMaskButNoCorrectedPattern) {
  Corrected();
  KeepBmpFlag = true;
  plat.AnswerFile(TempDir() + "c.bmp", 2, "Save rendering file for Cropped area as ... ");
  plat.AnswerFile(TempDir() + "c_4B_H0_W16_H10.dat", 2, "Save true data of the selected area as ... ");
  mnuFileCrop_Click();
  const auto& info = CurrentPictureInfo;
  ASSERT_EQ(info.Size[0], 16);
  EXPECT_EQ(info.Size[1], 10);
  EXPECT_EQ(PatternPixels.Rows(), 10u);
  EXPECT_EQ(PatternPixels(1, 1), 611);
  EXPECT_EQ(PatternPixels(10, 16), 1526);
  EXPECT_FALSE(info.CorrectedPatternFlag);
  EXPECT_EQ(CorrectedPixels.Cols(), 1u);
  // The mask moves with the corner: the rectangle keeps columns 11..14, rows 10..12.
  ASSERT_EQ(info.MaskCountA, 1);
  EXPECT_EQ(info.MaskPartsA(1).X, 1);
  EXPECT_EQ(info.MaskPartsA(1).Width, 4);
  EXPECT_EQ(info.MaskPartsA(1).Y, 5);
  EXPECT_EQ(info.MaskPartsB(1).X, 10);
  EXPECT_EQ(info.MaskCentreX, 10);
  // The view on the middle of the cropped picture, between columns 8 and 9 and rows 5 and 6.
  EXPECT_EQ(info.CentreX, 8.5);
  EXPECT_EQ(info.CentreY, 5.5);
  EXPECT_EQ(Rdim, 6);  // 10 / 2 + 1 from the smaller side
  EXPECT_EQ(BmpRowStride, 16);
  EXPECT_TRUE(LoadFinishedFlag);
  EXPECT_TRUE(std::filesystem::exists(TempDir() + "c.bmp"));
  EXPECT_EQ(info.FileForDisplay.FullPathNameAndExt, TempDir() + "c.bmp");
  EXPECT_EQ(plat.statusText, "Ready");
}

TEST_F(CropTest, TemporaryRenderingIsDeletedAndNoFloatCopyAsked) {
  KeepBmpFlag = false;
  plat.AnswerFile(TempDir() + "Temp_QV.bmp", 2, "Save rendering file for Cropped area as ... ");
  mnuFileCrop_Click();
  EXPECT_EQ(plat.fileRequests[0].fileName, "Temp_QV.bmp");
  EXPECT_EQ(CurrentPictureInfo.Size[0], 16);
  EXPECT_FALSE(std::filesystem::exists(TempDir() + "Temp_QV.bmp"));
}

TEST_F(CropTest, CancelledCropLeavesEverythingAsItWas) {
  Corrected();
  const auto before = PatternPixels.Vector();
  plat.CancelFile("Save rendering file for Cropped area as ... ");
  mnuFileCrop_Click();
  EXPECT_EQ(CurrentPictureInfo.Size[0], 40);
  EXPECT_EQ(PatternPixels.Vector(), before);
  EXPECT_EQ(CorrectedPixels.Cols(), 40u);
  EXPECT_EQ(CurrentPictureInfo.MaskPartsA(1).X, 5);
  EXPECT_TRUE(SelectionFlags[kRectangleSelected]) << "the rectangle stays selected for another try";
  EXPECT_TRUE(LoadFinishedFlag);
  EXPECT_EQ(plat.statusText, "Ready");
}

TEST_F(CropTest, CancelWhileRestructuringLeavesEverythingAsItWas) {
  Corrected();
  const auto before = PatternPixels.Vector();
  plat.AnswerFile(TempDir() + "Temp_QV.bmp", 2);
  plat.onDoEvents = [this] {
    if (plat.statusText == "Restructuring cropped data... Please wait ...") UserAbort = true;
  };
  mnuFileCrop_Click();
  EXPECT_EQ(CurrentPictureInfo.Size[0], 40);
  EXPECT_EQ(CurrentPictureInfo.Size[1], 30);
  EXPECT_EQ(PatternPixels.Vector(), before);
  EXPECT_EQ(CorrectedPixels.Rows(), 30u);
  EXPECT_EQ(CurrentPictureInfo.MaskPartsA(1).X, 5);
  EXPECT_TRUE(ErrorOccurred);
}

TEST_F(CropTest, NothingSelected) {
  SelectionFlags[kRectangleSelected] = false;
  plat.AnswerMsgBox(MsgResult::OK, "No selection is active for saving.");
  mnuFileCrop_Click();
  plat.AnswerMsgBox(MsgResult::OK, "No selection is acitve for saving.");
  mnuFileSaveSelection_Click();
}

}  // namespace
}  // namespace qv::test
