// The grey-level histogram: counts through the conversion library, its chart table, the
// navigation arithmetic and the display commands with the files they leave behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numeric>

#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/Equalize.h"
#include "imagefiles/ImageTestSupport.h"
#include "imagefiles/RealRawImages.h"
#include "pattern/GreyHistogram.h"
#include "pattern/PatternRendering.h"
#include "pattern/PatternView.h"

namespace qv::test {
namespace {

class HistogramTest : public ImageFilesTest {
 protected:
  void SetUp() override {
    ImageFilesTest::SetUp();
    ErrorOccurred = false;
    HistXAuto = HistYAuto = false;
    HistogramHooks = {};
    Drive_output.clear();
    Path_output = TempDir();
  }
  void TearDown() override {
    HistogramHooks = {};
    ImageFilesTest::TearDown();
  }
};

TEST_F(HistogramTest, EightBitCountsAndRanges) {
  // 16 x 16 = 256 pixels, one of each level 0..255, and three more of level 7.
  CurrentPictureInfo.PicMax = 255;
  Picture(16, 16, [](int r, int c) { return static_cast<float>((r - 1) * 16 + c - 1); });
  PatternPixels(1, 2) = 7;
  PatternPixels(1, 3) = 7;
  PatternPixels(1, 4) = 7;
  CalcHist();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(HistCounts.LBound(), 0);
  EXPECT_EQ(HistCounts.UBound(), 255);
  EXPECT_EQ(HistCounts(7), 4);
  EXPECT_EQ(HistCounts(1), 0);
  EXPECT_EQ(HistCounts(255), 1);
  EXPECT_EQ(ImageMinLevel, 0);
  EXPECT_EQ(ImageMaxLevel, 255);
  EXPECT_EQ(MaxPixInHistogram, 4);
  EXPECT_EQ(MinPixInHistogram, 0);  // bins 0..254 only
  EXPECT_EQ(HistAutoXRange, (std::array<int32_t, 2>{0, 255}));
  EXPECT_EQ(HistManualXRange, HistAutoXRange);
  EXPECT_EQ(HistAutoYRange, (std::array<double, 2>{0, 4}));
  EXPECT_EQ(plat.statusText, "Status");
}

TEST_F(HistogramTest, FractionalLevelsRoundHalfToEven) {
  CurrentPictureInfo.PicMax = 255;
  Picture(2, 2, [](int r, int c) { return r == 1 && c == 1 ? 2.5F : (r == 2 && c == 2 ? 3.5F : 3.0F); });
  CalcHist();
  EXPECT_EQ(HistCounts(2), 1);
  EXPECT_EQ(HistCounts(3), 3);
  EXPECT_EQ(HistAutoXRange, (std::array<int32_t, 2>{2, 4}));
}

TEST_F(HistogramTest, UniformPictureIsInvalidData) {
  CurrentPictureInfo.PicMax = 255;
  Picture(4, 4, [](int, int) { return 9.0F; });
  plat.AnswerMsgBox(MsgResult::OK, "Invalid data");
  CalcHist();
  EXPECT_TRUE(ErrorOccurred);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "Invalid data in CalcHist: PicMin=9  PicMax=9  MinPixInHistogram=2147483647  MaxPixInHistogram=16");
}

TEST_F(HistogramTest, FailureMessageSeparatesTheDescriptionFromTheDeveloperNote) {
  const std::string note = InformDeveloperText;
  InformDeveloperText = " Inform Program Developer!";
  CurrentPictureInfo.PicMax = HUGE_VAL;  // no table for a data type without a largest value
  Picture(2, 2, [](int r, int c) { return static_cast<float>(r + c); });
  plat.AnswerMsgBox(MsgResult::OK, "Error in CalcHist");
  CalcHist();
  InformDeveloperText = note;
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "Error in CalcHist: # 6 : Overflow  Inform Program Developer!");
}

TEST_F(HistogramTest, ACallTheLibraryRefusesIsReported) {
  // 32768 rows do not fit the library's 16-bit sizes: it refuses the call and counts nothing.
  const std::string note = InformDeveloperText;
  InformDeveloperText = " Inform Program Developer!";
  CurrentPictureInfo.PicMax = 255;
  Picture(1, 32768, [](int r, int) { return static_cast<float>(r % 200); });
  plat.AnswerMsgBox(MsgResult::OK, "Error in CalcHist");
  CalcHist();
  InformDeveloperText = note;
  EXPECT_TRUE(ErrorOccurred);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0],
            "Error in CalcHist: # 5 : SCCalcHist cannot count a picture of 32768 rows and 1 columns  Inform Program "
            "Developer!");
  for (long k = 0; k <= 255; ++k) ASSERT_EQ(HistCounts(k), 0) << k;
}

TEST_F(HistogramTest, BrightFloatPictureIsBinnedIntoABoundedTable) {
  // A 2 x 2 floating-point raw file whose brightest value, 5e8, becomes PicMax.
  const float values[4] = {5e8F, 1.0F, 2.5F, 70000.0F};
  Bytes file(sizeof values);
  std::memcpy(file.data(), values, sizeof values);
  Input("bright.dat", file);
  CurrentPictureInfo.Size = {2, 2};
  CurrentPictureInfo.RescaleBmpFlag = CurrentPictureInfo.LogDisplayFlag = true;
  Real4DatReader();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_EQ(CurrentPictureInfo.PicMax, 5e8);

  CalcHist();
  EXPECT_FALSE(ErrorOccurred);
  ASSERT_LE(HistCounts.Size(), 65536u);
  const double w = HistBinWidth;
  EXPECT_EQ(w, 8192);  // the smallest power of two that fits 5e8 into 65536 entries
  EXPECT_EQ(std::accumulate(HistCounts.Vector().begin(), HistCounts.Vector().end(), 0L), 4);
  EXPECT_EQ(HistCounts(0), 2);  // 1 and 2.5
  EXPECT_EQ(HistCounts(static_cast<long>(70000 / w)), 1);
  EXPECT_EQ(HistCounts(static_cast<long>(5e8 / w)), 1);
  EXPECT_EQ(ImageMinLevel, 1);
  EXPECT_EQ(ImageMaxLevel, 5e8F);
  EXPECT_EQ(HistAutoXRange, (std::array<int32_t, 2>{1, 500000000}));
  EXPECT_EQ(MaxPixInHistogram, 2);
  EXPECT_EQ(MinPixInHistogram, 0);

  // The chart: rows of levels, the brightest pixel counted in the row that holds it.
  FillHistTomb();
  long brightRow = 0;
  for (long r = HistTomb.LBound(1); r <= HistTomb.UBound(1); ++r)
    if (!std::isnan(HistTomb(r, 1)) && HistTomb(r, 1) <= 5e8) brightRow = r;
  EXPECT_EQ(HistTomb(brightRow, 2), 1);
  EXPECT_EQ(HistTomb(HistTomb.LBound(1), 2), 2);

  // Equalised: a table of the histogram's bins; the rendering reads every pixel's bin.
  Equalize();
  EXPECT_EQ(EqualizeLUT.Size(), HistCounts.Size());
  EXPECT_EQ(EqualizeLUTBinWidth, w);
  EXPECT_EQ(EqualizeLUT(std::lround(5e8 / w)), 254);
  CurrentPictureInfo.LogDisplayFlag = false;
  BmpCompleteSave();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(plat.messages.empty());
  const Bytes bmp = ReadAll(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt);
  ASSERT_EQ(bmp.size(), 1078u + 2 * 4);
  EXPECT_EQ(bmp[1078 + 4], 254);  // the top row is stored last; its first pixel is 5e8
  EXPECT_LT(bmp[1078], 254);
}

TEST_F(HistogramTest, ValuesWithoutABinAreLeftOut) {
  CurrentPictureInfo.PicMax = 255;
  Picture(2, 2, [](int r, int c) { return r == 1 ? (c == 1 ? -3.0F : 900.0F) : 10.0F * c; });
  CalcHist();
  EXPECT_EQ(HistCounts(10), 1);
  EXPECT_EQ(HistCounts(20), 1);
  EXPECT_EQ(ImageMinLevel, -3);
  EXPECT_EQ(ImageMaxLevel, 900);
}

TEST_F(HistogramTest, ChartTableOneRowPerLevelUpTo255) {
  HistCounts.ReDim(0, 255);
  for (int i = 0; i <= 255; ++i) HistCounts(i) = i % 7;
  ImageMinLevel = 3;
  ImageMaxLevel = 255;
  FillHistTomb();
  EXPECT_EQ(HistTomb.LBound(1), 3);
  EXPECT_EQ(HistTomb.UBound(1), 255);
  EXPECT_EQ(HistTomb(3, 1), 3);
  EXPECT_EQ(HistTomb(255, 1), 255);
  EXPECT_EQ(HistTomb(255, 2), 255 % 7);
}

TEST_F(HistogramTest, ChartTableBinsReachTheTopLevel) {
  // Levels above 255: bins of b levels, each its largest count, the top level included.
  struct Case {
    float max;
    long b, lastStart;
  } cases[] = {{256, 2, 256}, {65535, 258, 65532}};
  for (const auto& c : cases) {
    HistCounts.ReDim(0, static_cast<long>(c.max));
    HistCounts.Fill(1);
    HistCounts(static_cast<long>(c.max)) = 99;  // only the top level has this count
    HistCounts(c.b + 1) = 5;
    ImageMinLevel = 0;
    ImageMaxLevel = c.max;
    FillHistTomb();
    EXPECT_EQ(HistTomb.LBound(1), 0);
    EXPECT_EQ(HistTomb(0, 1), 0);
    EXPECT_EQ(HistTomb(0, 2), 1);
    EXPECT_EQ(HistTomb(1, 1), c.b);
    EXPECT_EQ(HistTomb(1, 2), 5);
    const long lastRow = c.lastStart / c.b;
    ASSERT_LE(lastRow, HistTomb.UBound(1));
    EXPECT_EQ(HistTomb(lastRow, 1), c.lastStart) << c.max;
    EXPECT_EQ(HistTomb(lastRow, 2), 99) << c.max;
    for (long r = lastRow + 1; r <= HistTomb.UBound(1); ++r) EXPECT_TRUE(std::isnan(HistTomb(r, 1)));
  }
}

TEST_F(HistogramTest, NavigationMovesAndScalesOneAxis) {
  const HistAxisLimits x{0, 1000, 5};
  auto left = NavigateHistAxis(HistNavigation::Left, x);
  EXPECT_EQ(left.Minimum, 200);
  EXPECT_EQ(left.Maximum, 1200);
  const auto back = NavigateHistAxis(HistNavigation::Right, left);
  EXPECT_EQ(back.Minimum, 0);
  EXPECT_EQ(back.Maximum, 1000);
  const auto wide = NavigateHistAxis(HistNavigation::HCompress, {100, 300, 5});
  EXPECT_EQ(wide.Minimum, 0);
  EXPECT_EQ(wide.Maximum, 400);
  const auto narrow = NavigateHistAxis(HistNavigation::HStretch, wide);
  EXPECT_EQ(narrow.Minimum, 100);
  EXPECT_EQ(narrow.Maximum, 300);
  EXPECT_EQ(NavigateHistAxis(HistNavigation::VCompress, x).Maximum, 2000);
  EXPECT_EQ(NavigateHistAxis(HistNavigation::VStretch, x).Maximum, 500);
  EXPECT_EQ(NavigateHistAxis(HistNavigation::VStretch, x).Minimum, 0);
  EXPECT_EQ(NavigateHistAxis(HistNavigation::Down, x).Minimum, 200);
  EXPECT_EQ(NavigateHistAxis(HistNavigation::Up, x).Minimum, -200);
  // No divisions: the step is the whole range instead of a failure.
  const auto none = NavigateHistAxis(HistNavigation::Left, {0, 10, 0});
  EXPECT_EQ(none.Minimum, 10);
  EXPECT_TRUE(NavigatesX(HistNavigation::HStretch));
  EXPECT_FALSE(NavigatesX(HistNavigation::Up));

  HistXAuto = false;
  StoreManualHistRange(true, 39.6, 200.4);
  EXPECT_EQ(HistManualXRange, (std::array<int32_t, 2>{40, 200}));
  HistYAuto = true;
  HistManualYRange = {1, 2};
  StoreManualHistRange(false, 5, 6);
  EXPECT_EQ(HistManualYRange, (std::array<double, 2>{1, 2}));
}

// A measured pattern with its working copy shown, ready for the display commands.
class DisplayCommandTest : public HistogramTest {
 protected:
  void SetUp() override {
    HistogramTest::SetUp();
    CurrentPictureInfo.PicMax = 255;
    CurrentPictureInfo.InputFile = {TempDir() + "pat.tif", "", TempDir(), "pat", ".tif"};
    Picture(8, 4, [](int r, int c) { return static_cast<float>(r * 40 + c); });
    BmpCompleteSave();
    ASSERT_FALSE(ErrorOccurred);
    ImageFilesHooks.LoadPicTmp = [this](const std::string& file, int, int) {
      loaded.push_back(file);
      ASSERT_TRUE(std::filesystem::exists(file)) << file;
    };
    HistogramHooks.SaveBmpForCorrected = [] { SaveBmpForCorrected(); };
    HistogramHooks.ReDrawSAED = [this] { ++redraws; };
    HistogramHooks.DisableHist = [this] { enabled = false; };
    HistogramHooks.EnableHist = [this] { enabled = true; };
  }
  // A corrected pattern whose earlier rendering the user saved as `name` and is shown.
  std::string ShowCorrected(const std::string& name) {
    CorrectedPixels = PatternPixels;
    CurrentPictureInfo.CorrectedPatternFlag = true;
    const std::string file = TempDir() + name;
    std::filesystem::copy_file(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt, file);
    CurrentPictureInfo.CorrectedFileForDiplay = {file, "", TempDir(), name.substr(0, name.size() - 4), ".bmp"};
    FNameBmpOut = file;
    return file;
  }
  std::vector<std::string> loaded;
  int redraws = 0;
  bool enabled = true;
};

TEST_F(DisplayCommandTest, LinearTakesTheChartRangeAndDropsTheTemporaryCopy) {
  const std::string temp = CurrentPictureInfo.FileForDisplay.FullPathNameAndExt;
  EXPECT_EQ(std::filesystem::path(temp).filename(), "Temp_QV.bmp");
  HistogramDisplayCommand(HistDisplay::Linear, 40, 200);
  EXPECT_EQ(DisplayMinLevel, 40);
  EXPECT_EQ(DisplayMaxLevel, 200);
  EXPECT_FALSE(CurrentPictureInfo.RescaleBmpFlag);
  EXPECT_TRUE(PictureModified);
  ASSERT_EQ(loaded, std::vector<std::string>{temp});
  EXPECT_FALSE(std::filesystem::exists(temp));  // the program's temporary copy only
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(enabled);
}

TEST_F(DisplayCommandTest, AFileTheUserNamedIsNeverDeleted) {
  const std::string previous = ShowCorrected("earlier_Filtered.bmp");
  const std::string chosen = TempDir() + "log_view.bmp";
  plat.AnswerFile(chosen, 2, "Save as");
  HistogramDisplayCommand(HistDisplay::Logarithmic, 1, 255);
  EXPECT_TRUE(CurrentPictureInfo.RescaleBmpFlag);
  EXPECT_TRUE(CurrentPictureInfo.LogDisplayFlag);
  ASSERT_EQ(loaded, std::vector<std::string>{chosen});
  EXPECT_TRUE(std::filesystem::exists(chosen));
  EXPECT_TRUE(std::filesystem::exists(previous));

  // A cancelled save: the earlier corrected rendering is shown again, and stays.
  loaded.clear();
  plat.CancelFile("Save as");
  HistogramDisplayCommand(HistDisplay::Logarithmic, 1, 255);
  ASSERT_EQ(loaded, std::vector<std::string>{chosen});
  EXPECT_TRUE(std::filesystem::exists(chosen));
}

TEST_F(DisplayCommandTest, NeitherRenderingNamedGivesTheFiveLineMessage) {
  FNameBmpOut = "/elsewhere/x.bmp";
  plat.AnswerMsgBox(MsgResult::OK, "is NOT identical");
  HistogramDisplayCommand(HistDisplay::Linear, 0, 255);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0].rfind("FNameBmpOut (/elsewhere/x.bmp)\r\nis NOT identical to either\r\n", 0), 0u);
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(enabled);
}

}  // namespace
}  // namespace qv::test
