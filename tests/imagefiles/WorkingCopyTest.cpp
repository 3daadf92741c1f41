#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ImageTestSupport.h"
#include "common/RecordFile.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/Equalize.h"
#include "imagefiles/GreyLevelTable.h"
#include "state/OptionsState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

uint32_t Get32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }

class WorkingCopyTest : public ImageFilesTest {
 protected:
  void SetUp() override {
    ImageFilesTest::SetUp();
    Input("pat.tif", {0});
  }
  std::string Temp() { return TempDir() + "Temp_QV.bmp"; }
};

TEST(BmpLayout, RowStrideRoundsTheWidthUpToFourBytes) {
  for (auto [w, s] : {std::pair{1, 4}, {4, 4}, {5, 8}, {2047, 2048}}) EXPECT_EQ(BmpStrideFor(w), s) << w;
}

TEST(BmpLayout, HeaderFieldsAndSizes) {
  ComposeBmpHeader(2048, 2048);
  EXPECT_EQ(BmpFileSize, 4195382);
  EXPECT_EQ(BmpImageSize, 4194304);
  ComposeBmpHeader(1000, 1);
  EXPECT_EQ(BmpFileSize, 2078);
  ComposeBmpHeader(5, 3);
  const Bytes b(BmpFileBytes.Vector().begin(), BmpFileBytes.Vector().end());
  ASSERT_EQ(b.size(), 1078u + 24u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Get32(b, 2), 1102u);
  EXPECT_EQ(Get32(b, 10), 1078u);
  EXPECT_EQ(Get32(b, 14), 40u);
  EXPECT_EQ(Get32(b, 18), 5u);
  EXPECT_EQ(Get32(b, 22), 3u);
  EXPECT_EQ(b[26], 1);
  EXPECT_EQ(b[28], 8);
  EXPECT_EQ(Get32(b, 30), 0u);
  EXPECT_EQ(Get32(b, 34), 24u);
  EXPECT_EQ(Get32(b, 38), 300u);
  EXPECT_EQ(Get32(b, 42), 300u);
  for (int i : {0, 1, 127, 255}) {
    EXPECT_EQ(b[54 + 4 * i], i);
    EXPECT_EQ(b[56 + 4 * i], i);
    EXPECT_EQ(b[57 + 4 * i], 0);
  }
  EXPECT_THROW(ComposeBmpHeader(32765, 1), RuntimeError);  // stride 32768 is no 16-bit value
}

TEST_F(WorkingCopyTest, TemporaryCopyOfA2048PictureWithoutDialog) {
  Picture(2048, 2048, [](int r, int c) { return float((r + c) % 256); });
  BmpCompleteSave();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(plat.fileRequests.empty());
  EXPECT_EQ(fs::file_size(Temp()), 4195382u);
  EXPECT_EQ(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt, Temp());
  EXPECT_EQ(SaveFileName, Temp());
  EXPECT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  EXPECT_FALSE(fs::exists(Temp() + ".~tmp"));
}

TEST_F(WorkingCopyTest, LinearRenderingStoresRowsBottomUpWithPadding) {
  // 0..255 as its integer part; outside the range clamped.
  Picture(5, 2, [](int r, int c) { return r == 1 ? std::vector<float>{0, 100.7f, 255, -20, 300}[c - 1] : float(c); });
  BmpCompleteSave();
  const Bytes b = ReadAll(Temp());
  ASSERT_EQ(b.size(), 1078u + 16u);
  // Stored row 0 is picture row 2 (the bottom), row 1 the top.
  EXPECT_EQ(Bytes(b.begin() + 1078, b.begin() + 1086), (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
  EXPECT_EQ(Bytes(b.begin() + 1086, b.end()), (Bytes{0, 100, 255, 0, 255, 0, 0, 0}));
}

TEST_F(WorkingCopyTest, InvertedDataInvertsPixelsAndPadding) {
  CurrentPictureInfo.UseInvertedData = false;
  ShowAsInFileFlag = false;
  Picture(1, 1, [](int, int) { return 0.f; });
  BmpCompleteSave();
  const Bytes b = ReadAll(Temp());
  EXPECT_EQ(Bytes(b.begin() + 1078, b.end()), (Bytes{255, 255, 255, 255}));
}

TEST_F(WorkingCopyTest, UniformPictureRendersWithoutDividingByZero) {
  for (float level : {0.f, 7.5f}) {
    DisplayMinLevel = DisplayMaxLevel = level;
    Picture(3, 2, [&](int, int) { return level; });
    BmpCompleteSave();
    ASSERT_FALSE(ErrorOccurred);
    const Bytes b = ReadAll(Temp());
    EXPECT_EQ(b[1078], 0);
  }
  // An upside-down range (a float picture of zeros: minimum shown as 1, maximum 0).
  DisplayMinLevel = 1;
  DisplayMaxLevel = 0;
  Picture(3, 2, [](int, int) { return 0.f; });
  CurrentPictureInfo.RescaleBmpFlag = CurrentPictureInfo.LogDisplayFlag = true;
  BmpCompleteSave();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(ReadAll(Temp())[1078], 0);
}

// A new rendering of a picture of the same size reuses the bytes in memory: nothing of the
// rendering before (here an inverted one, padding 255) may show through, in any mapping.
TEST_F(WorkingCopyTest, RenderingAgainAtTheSameSizeLeavesNothingOfTheOneBefore) {
  EqualizeLUT.ReDim(0, 255);
  for (int i = 0; i < 256; ++i) EqualizeLUT(i) = static_cast<uint8_t>(i);
  struct Mapping {
    bool rescale, log;
  } mappings[] = {{false, false}, {true, true}, {true, false}};
  for (const Mapping& m : mappings) {
    SCOPED_TRACE(std::to_string(m.rescale) + std::to_string(m.log));
    CurrentPictureInfo.RescaleBmpFlag = m.rescale;
    CurrentPictureInfo.LogDisplayFlag = m.log;
    Picture(5, 2, [](int, int) { return 0.f; });
    CurrentPictureInfo.UseInvertedData = false;
    ShowAsInFileFlag = false;
    BmpCompleteSave();
    ASSERT_EQ(ReadAll(Temp())[1078 + 7], 255);  // inverted padding
    CurrentPictureInfo.UseInvertedData = true;
    BmpCompleteSave();
    ASSERT_FALSE(ErrorOccurred);
    const Bytes b = ReadAll(Temp());
    EXPECT_EQ(Bytes(b.begin() + 1078, b.end()), Bytes(16, 0));
  }
}

// The stored copy of a picture larger than one inverted piece (a megabyte, a piece per
// thread) is inverted whole, in the file and in memory alike; a failing write leaves no file
// and the bytes in memory inverted whole.
TEST_F(WorkingCopyTest, InvertedCopyOfSeveralPiecesInFileAndMemory) {
  Picture(1501, 1000, [](int r, int c) { return float((r * 7 + c * 3) % 256); });
  BmpCompleteSave();
  const Bytes plain = ReadAll(Temp());
  ASSERT_EQ(plain.size(), 1078u + 1504u * 1000u);
  CurrentPictureInfo.UseInvertedData = false;
  ShowAsInFileFlag = false;
  Bytes inverted = plain;
  for (size_t k = 1078; k < inverted.size(); ++k) inverted[k] = static_cast<uint8_t>(255 - inverted[k]);
  BmpCompleteSave();
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_TRUE(ReadAll(Temp()) == inverted);
  EXPECT_TRUE(Bytes(BmpFileBytes.Vector().begin(), BmpFileBytes.Vector().end()) == inverted);

  fs::remove(Temp());
  AtomicFileFault = [](std::string_view step) { return step == "write" ? EIO : 0; };
  plat.AnswerMsgBox(MsgResult::OK, "Error in saving BmpCompleteSave. File: ");
  BmpCompleteSave();
  AtomicFileFault = nullptr;
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(fs::exists(Temp()));
  EXPECT_TRUE(Bytes(BmpFileBytes.Vector().begin(), BmpFileBytes.Vector().end()) == inverted);
}

// The temporary copy, deleted once shown, does not wait for the disk; a copy the user keeps
// does, and a disk that fails then is reported and leaves no file.
TEST_F(WorkingCopyTest, OnlyAKeptCopyWaitsForTheDisk) {
  AtomicFileFault = [](std::string_view step) { return step == "sync" ? EIO : 0; };
  Picture(3, 3, [](int, int) { return 1.f; });
  BmpCompleteSave();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(fs::exists(Temp()));

  KeepBmpFlag = true;
  plat.AnswerFile(TempDir() + "kept.bmp");
  plat.AnswerMsgBox(MsgResult::OK, "Error in saving BmpCompleteSave. File: " + TempDir() + "kept.bmp");
  BmpCompleteSave();
  AtomicFileFault = nullptr;
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(fs::exists(TempDir() + "kept.bmp"));
}

TEST_F(WorkingCopyTest, EqualisedRenderingRoundsHalvesToEven) {
  CurrentPictureInfo.RescaleBmpFlag = true;
  EqualizeLUT.ReDim(0, 255);
  for (int i = 0; i < 256; ++i) EqualizeLUT(i) = static_cast<uint8_t>(10 * (i % 20));
  Picture(2, 1, [](int, int c) { return c == 1 ? 2.5f : 3.5f; });
  BmpCompleteSave();
  const Bytes b = ReadAll(Temp());
  EXPECT_EQ(b[1078], 20);
  EXPECT_EQ(b[1079], 40);
}

// Sizes around the band height and the row stride: every stored byte is the table's value
// of its pixel (rows bottom up), padding 0, infinities 0.
TEST_F(WorkingCopyTest, EqualisedRenderingPlacesEveryPixel) {
  CurrentPictureInfo.RescaleBmpFlag = true;
  EqualizeLUT.ReDim(0, 1023);
  for (int i = 0; i <= 1023; ++i) EqualizeLUT(i) = static_cast<uint8_t>((i * 7 + 3) % 251);
  auto level = [](int r, int c) { return (r * 31 + c * 17) % 1024; };
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{7, 63}, std::pair{5, 64}, std::pair{13, 65},
                                      std::pair{130, 129}, std::pair{9, 255}, std::pair{66, 256}, std::pair{3, 257},
                                      std::pair{71, 530}, std::pair{1001, 1100}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Picture(width, height, [&](int r, int c) {
      return r == height && c == width ? std::numeric_limits<float>::infinity() : static_cast<float>(level(r, c));
    });
    BmpCompleteSave();
    ASSERT_FALSE(ErrorOccurred);
    const Bytes b = ReadAll(Temp());
    const int stride = (width + 3) / 4 * 4;
    ASSERT_EQ(b.size(), 1078u + static_cast<size_t>(stride) * height);
    for (int i = 0; i < height; ++i)
      for (int j = 0; j < stride; ++j) {
        const int r = height - i, c = j + 1;
        const int expected = j >= width || (r == height && c == width) ? 0 : EqualizeLUT(level(r, c));
        ASSERT_EQ(b[1078 + static_cast<size_t>(i) * stride + j], expected) << "stored row " << i << " byte " << j;
      }
  }
}

// The table entry of each value: halves to even, a binned table read at the value's bin,
// no entry for values that are not finite, and a finite value beyond the table at its nearest
// end; runs long enough for the vector unit and short tails alike.
TEST_F(WorkingCopyTest, EqualisedLevelsOfValues) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> values = {0.f, -0.f, 0.5f, 1.5f, 2.5f, 3.49f, 1023.5f, 1024.f, 17.f, inf, nan, 6.5f,
                                     -inf, 511.5f, 1e-40f, 100.25f, 4.f, 12.f, 2047.f, -3.f, 1e30f, -1e30f};
  for (const double scale : {1.0, 0.5, 0.25}) {
    for (size_t n = 1; n <= values.size(); ++n) {
      std::vector<int32_t> got(n);
      EqualisedLevels(values.data(), static_cast<int32_t>(n), scale, 0, 1024, got.data());
      for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(values[i])) {
          ASSERT_EQ(got[i], -1) << i;
          continue;
        }
        const double k = std::clamp(std::nearbyint(static_cast<double>(values[i]) * scale), 0.0, 1024.0);
        ASSERT_EQ(got[i], static_cast<int32_t>(k)) << scale << " " << values[i] << " n " << n;
      }
    }
  }
  // A table that starts above 0: its first entry is index 0, and a value below it takes it.
  const float some[9] = {5, 6, 7, 8, 9, 10, 11, 12, 13};
  int32_t got[9];
  EqualisedLevels(some, 9, 1.0, 5, 20, got);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], i);
  EqualisedLevels(some, 9, 1.0, 6, 20, got);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 0);
  EXPECT_EQ(got[8], 7);
}

// A picture large enough to be rendered a group of bands at a time: a value beyond the table
// in any band, the first or one of the last, takes the grey of the table's nearest end (a
// difference of patterns goes below 0, a sum above the picture's largest level).
TEST_F(WorkingCopyTest, EqualisedValueBeyondTheTableInAnyBandTakesItsNearestEnd) {
  CurrentPictureInfo.RescaleBmpFlag = true;
  EqualizeLUT.ReDim(0, 255);
  for (int i = 0; i < 256; ++i) EqualizeLUT(i) = static_cast<uint8_t>(i | 1);
  const int width = 1000, height = 1100, stride = (width + 3) / 4 * 4;
  for (const int row : {1100, 700, 1}) {
    SCOPED_TRACE(row);
    auto value = [&](int r, int c) {
      return r == row && c == 500 ? 300.f : r == row && c == 501 ? -40.f : float((r + c) % 256);
    };
    Picture(width, height, value);
    BmpCompleteSave();
    ASSERT_FALSE(ErrorOccurred);
    EXPECT_TRUE(plat.messages.empty());
    const Bytes b = ReadAll(Temp());
    ASSERT_EQ(b.size(), 1078u + static_cast<size_t>(stride) * height);
    auto at = [&](int r, int c) { return b[1078 + static_cast<size_t>(height - r) * stride + (c - 1)]; };
    EXPECT_EQ(at(row, 500), 255);  // the last entry
    EXPECT_EQ(at(row, 501), 1);    // the first
    EXPECT_EQ(at(row, 502), EqualizeLUT(static_cast<long>(value(row, 502))));
  }
}

TEST_F(WorkingCopyTest, CancelDuringEqualisedRenderingWritesNothing) {
  CurrentPictureInfo.RescaleBmpFlag = true;
  Picture(4, 50, [](int, int) { return 1.f; });
  plat.onDoEvents = [] { UserAbort = true; };
  BmpCompleteSave();
  EXPECT_FALSE(fs::exists(Temp()));
  EXPECT_EQ(plat.statusText, "Operation aborted by User");
}

TEST_F(WorkingCopyTest, KeptCopyProposesItsNameAndChecksTheTypedOne) {
  KeepBmpFlag = true;
  Picture(2, 2, [](int, int) { return 1.f; });
  const std::string dir = TempDir();
  plat.AnswerFile(dir + "pat.bmp.bmp");
  BmpCompleteSave();
  ASSERT_EQ(plat.fileRequests.size(), 1u);
  const auto& req = plat.fileRequests[0];
  EXPECT_EQ(req.title, "Save as ... ");
  EXPECT_EQ(req.fileName, dir + "pat_tif.bmp");
  EXPECT_EQ(req.filterIndex, 3);
  EXPECT_TRUE(req.overwritePrompt);
  EXPECT_TRUE(fs::exists(dir + "pat.bmp"));
  EXPECT_TRUE(CurrentPictureInfo.FileForDisplayFlag);
  EXPECT_EQ(CurrentPictureInfo.FileForDisplay.Name, "pat");

  // Every doubled ".bmp" goes, without a message or a second dialog.
  plat.AnswerFile(dir + "tri.bmp.bmp.bmp");
  BmpCompleteSave();
  EXPECT_EQ(plat.fileRequests.size(), 2u);
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(fs::exists(dir + "tri.bmp"));
  EXPECT_EQ(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt, dir + "tri.bmp");

  // Two dots: the message and the dialog again; another extension: renamed to "_.bmp".
  plat.AnswerFile(dir + "my.pat.bmp");
  plat.AnswerMsgBox(MsgResult::OK, "A single dot can only be used to separate Extension in the Filename. Please correct!");
  plat.AnswerFile(dir + "pic.jpg");
  plat.AnswerMsgBox(MsgResult::OK, "BMP can only be accepted here as extension => extension modified to BMP");
  plat.AnswerFile(dir + "pic_.bmp");
  BmpCompleteSave();
  EXPECT_EQ(plat.fileRequests.back().fileName, dir + "pic_.bmp");
  EXPECT_TRUE(fs::exists(dir + "pic_.bmp"));
  EXPECT_FALSE(ErrorOccurred);
}

TEST_F(WorkingCopyTest, ChoosingTheInputFileAsksBeforeOverwritingIt) {
  KeepBmpFlag = true;
  Picture(1, 1, [](int, int) { return 1.f; });
  const std::string input = Input("orig.bmp", {'B', 'M', 0});
  plat.AnswerFile(input);
  plat.AnswerMsgBox(MsgResult::No, "You are going to overwrite your original input file. Are you sure? ");
  plat.AnswerFile(input);
  plat.AnswerMsgBox(MsgResult::Yes);
  BmpCompleteSave();
  EXPECT_EQ(fs::file_size(input), 1082u);
}

TEST_F(WorkingCopyTest, CancelledSaveFallsBackOnAnOlderCopyWithoutMessage) {
  KeepBmpFlag = true;
  Picture(1, 1, [](int, int) { return 1.f; });
  plat.CancelFile();
  BmpCompleteSave();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(BmpFileSize, 0);
  EXPECT_FALSE(fs::exists(TempDir() + "pat_tif.bmp"));

  Write("pat_tif.bmp", {'B', 'M', 1, 2});
  CurrentPictureInfo.FileForDisplay.Name.clear();
  plat.CancelFile();
  BmpCompleteSave();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt, TempDir() + "pat_tif.bmp");
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(WorkingCopyTest, ReopenedProjectReusesItsKeptCopy) {
  OpenWorkingMode = true;
  KeepBmpFlag = true;
  Picture(1, 1, [](int, int) { return 1.f; });
  const std::string kept = Write("kept.bmp", {'B', 'M', 7});
  CurrentPictureInfo.FileForDisplay.FullPathNameAndExt = kept;
  BmpCompleteSave();
  EXPECT_EQ(fs::file_size(kept), 3u);
  EXPECT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);

  // The kept copy has vanished: rewritten under the input file's bare name.
  fs::remove(kept);
  plat.AnswerFile(TempDir() + "pat.bmp");
  BmpCompleteSave();
  EXPECT_EQ(plat.fileRequests.back().fileName, TempDir() + "pat.bmp");
  EXPECT_TRUE(fs::exists(TempDir() + "pat.bmp"));
}

TEST_F(WorkingCopyTest, AFolderThatCannotBeWrittenLeavesNoFile) {
  // Neither the recorded folder nor the output folder that would stand in for it exists.
  CurrentPictureInfo.FileForDisplay.Path = TempDir() + "missing/";
  Drive_output.clear();
  Path_output = TempDir() + "missing-too/";
  Picture(2, 2, [](int, int) { return 1.f; });
  plat.AnswerMsgBox(MsgResult::OK, "Error in saving BmpCompleteSave. File: ");
  BmpCompleteSave();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(fs::exists(TempDir() + "missing"));
}

TEST(GreyLevelTableShape, OneEntryPerLevelUpTo16BitsAndBoundedBinsAbove) {
  struct Case {
    double picMax, binWidth;
    int32_t top;
  } cases[] = {{255, 1, 255},        {65535, 1, 65535},         {65536, 2, 32768},
               {16777215, 512, 32768}, {5e8, 8192, 61035},     {0.4, 1, 0},
               {3.4e38, 5.192296858534828e33, 65482}};
  for (const auto& c : cases) {
    const GreyLevelTable t = GreyLevelTableFor(c.picMax);
    EXPECT_EQ(t.BinWidth, c.binWidth) << c.picMax;
    EXPECT_EQ(t.Top, c.top) << c.picMax;
    EXPECT_LT(t.Top, kGreyLevelTableSize);
  }
  // No table for a largest value that is not a number, beyond the pixels' range or negative.
  for (double bad : {std::nan(""), 1e39, HUGE_VAL, -1.0}) EXPECT_THROW(GreyLevelTableFor(bad), RuntimeError) << bad;
}

class EqualizeTest : public ImageFilesTest {};

TEST_F(EqualizeTest, EqualCountsGiveOneLevelPerGreyValue) {
  // 128 x 128 pixels: n = 128; values 0..127 with 128 pixels each.
  CurrentPictureInfo.Size = {128, 128};
  CurrentPictureInfo.PicMax = 255;
  GreyLevelHistogram.ReDim(0, 255);
  for (int i = 0; i < 128; ++i) GreyLevelHistogram(i) = 128;
  ImageMaxLevel = 127;
  Equalize();
  EXPECT_EQ(EqualizeLUT.UBound(), 255);
  for (int i = 0; i < 127; ++i) ASSERT_EQ(EqualizeLUT(i), 2 * i) << i;
  EXPECT_EQ(EqualizeLUT(127), 254);
  EXPECT_EQ(EqualizeLUT(200), 254);  // above the largest value
  EXPECT_EQ(plat.statusText, "Status");
}

TEST_F(EqualizeTest, BrightestLevelThenOneBoundaryPerLowerValue) {
  // 1024 x 1024: n = 8192. 8192 pixels at 1000, the rest at 10.
  CurrentPictureInfo.Size = {1024, 1024};
  CurrentPictureInfo.PicMax = 65535;
  GreyLevelHistogram.ReDim(0, 65535);
  GreyLevelHistogram(1000) = 8192;
  GreyLevelHistogram(10) = 1024 * 1024 - 8192;
  ImageMaxLevel = 1000;
  Equalize();
  // Boundaries: 1000 (slot 127), then 10, 9, ... 0 while the running count stays above.
  EXPECT_EQ(EqualizeLUT(1000), 254);
  EXPECT_EQ(EqualizeLUT(65535), 254);
  EXPECT_EQ(EqualizeLUT(999), 252);
  EXPECT_EQ(EqualizeLUT(10), 252);
  EXPECT_EQ(EqualizeLUT(9), 250);
  EXPECT_EQ(EqualizeLUT(0), 232);
  for (int i = 1; i <= 65535; ++i) ASSERT_GE(EqualizeLUT(i), EqualizeLUT(i - 1)) << i;
}

TEST_F(EqualizeTest, CancelKeepsTheLinearRendering) {
  CurrentPictureInfo.Size = {16, 16};
  CurrentPictureInfo.RescaleBmpFlag = true;
  GreyLevelHistogram.ReDim(0, 255);
  GreyLevelHistogram(3) = 256;
  ImageMaxLevel = 200;
  plat.onDoEvents = [] { UserAbort = true; };
  Equalize();
  EXPECT_FALSE(CurrentPictureInfo.RescaleBmpFlag);
  EXPECT_EQ(plat.statusText, "User aborted equalization => Original is displayed...");
  EXPECT_FALSE(UserAbort);
  for (int i = 0; i <= 255; ++i) ASSERT_EQ(EqualizeLUT(i), 0);
}

}  // namespace
}  // namespace qv::test
