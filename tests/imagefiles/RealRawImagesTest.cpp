#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "ImageTestSupport.h"
#include "common/ParallelPieces.h"
#include "common/RecordFile.h"
#include "imagefiles/RealRawImages.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

template <class T>
Bytes Values(const std::vector<T>& v) {
  Bytes b(v.size() * sizeof(T));
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}

class RealRawTest : public ImageFilesTest {
 protected:
  template <class T>
  void Read(int width, int height, const std::vector<T>& values) {
    Input("pattern.dat", Values(values));
    CurrentPictureInfo.Size = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
    CurrentPictureInfo.RescaleBmpFlag = CurrentPictureInfo.LogDisplayFlag = true;
    if constexpr (sizeof(T) == 4)
      Real4DatReader();
    else
      Real8DatReader();
  }
};

TEST_F(RealRawTest, GuessesSizeAndPrecisionFromTheLength) {
  for (auto [length, bytes, side] : {std::tuple{16777216, 4, 2048}, {33554432, 8, 2048}, {1000, 0, 0}}) {
    const std::string path = Input("guess.dat", {});
    fs::resize_file(path, length);
    CurrentPictureInfo.Size = {5, 6};
    std::string caption;
    ImageFilesHooks.FillRealRawReader = [&](const std::string& c) {
      caption = c;
      EXPECT_FALSE(ControlEventsEnabled);
    };
    SetUpRealRawReader();
    EXPECT_EQ(RealRawBytesPerValue, bytes);
    EXPECT_EQ(RealRawWidth, side);
    EXPECT_EQ(RealRawHeight, side);
    EXPECT_EQ(RealRawHeaderSize, 0);
    EXPECT_EQ(caption, "guess");
    EXPECT_TRUE(ControlEventsEnabled);
    EXPECT_EQ(CurrentPictureInfo.Size[0], side ? side : 5);
  }
}

TEST_F(RealRawTest, RowsFromTheTopValuesExact) {
  Read<float>(3, 2, {1.5f, 2.25f, 3, 40, 50, 600});
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(PatternPixels(1, 1), 1.5f);
  EXPECT_EQ(PatternPixels(1, 3), 3.f);
  EXPECT_EQ(PatternPixels(2, 1), 40.f);  // bytes 4 x width onwards: the second row
  EXPECT_EQ(PatternPixels(2, 3), 600.f);
  EXPECT_EQ(DataDepthByte, 4);
  EXPECT_EQ(CurrentPictureInfo.BitsPerPixel, 32);
  EXPECT_EQ(ImageMaxLevel, 600.f);
  EXPECT_EQ(ImageMinLevel, 1.5f);
  EXPECT_EQ(DisplayMaxLevel, 600.f);
  EXPECT_EQ(DisplayMinLevel, 1.5f);
  EXPECT_EQ(CurrentPictureInfo.PicMax, 600.0);
  EXPECT_EQ(GreyLevelCount, 4294967296.0f);
  EXPECT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  EXPECT_FALSE(fs::exists(TempDir() + "Temp_QV.bmp"));  // shown, then deleted

  Read<double>(2, 1, {10.0, 500.0});
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(DisplayMinLevel, 10.f);
  EXPECT_EQ(DisplayMaxLevel, 500.f);
  EXPECT_EQ(CurrentPictureInfo.BitsPerPixel, 64);
}

TEST_F(RealRawTest, NegativeNotANumberAndInfiniteValuesBecomeZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  plat.AnswerMsgBox(MsgResult::OK,
                    "2 Negative valued, 2 Infinite valued, 1 Not-a-number valued pixels were changed to contain Zeros");
  Read<float>(7, 1, {-1.5f, nan, -0.0001f, -0.0f, 8, inf, -inf});
  ASSERT_FALSE(ErrorOccurred);
  for (int c : {1, 2, 3, 6, 7}) EXPECT_EQ(PatternPixels(1, c), 0.f) << c;
  EXPECT_EQ(PatternPixels(1, 5), 8.f);
  EXPECT_EQ(DisplayMinLevel, 1.f);  // smallest value not above 0
  EXPECT_EQ(DisplayMaxLevel, 8.f);
}

TEST_F(RealRawTest, TheMessageNamesEachKindOfValueChanged) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    std::vector<float> values;
    const char* text;
  } cases[] = {
      {{1, inf, inf, 2}, "2 Infinite valued pixels were changed to contain Zeros"},
      {{nan, 1, 2, 3}, "1 Not-a-number valued pixels were changed to contain Zeros"},
      {{-1, 1, -inf, 3}, "1 Negative valued, 1 Infinite valued pixels were changed to contain Zeros"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    plat.AnswerMsgBox(MsgResult::OK, c.text);
    Read<float>(4, 1, c.values);
    ASSERT_FALSE(ErrorOccurred);
  }
}

TEST_F(RealRawTest, UniformPicturesRenderWithoutDividingByZero) {
  KeepBmpFlag = true;
  for (float level : {0.f, 5.f}) {
    plat.AnswerFile(TempDir() + "flat.bmp");
    Read<float>(4, 4, std::vector<float>(16, level));
    ASSERT_FALSE(ErrorOccurred);
    const Bytes b = ReadAll(TempDir() + "flat.bmp");
    ASSERT_EQ(b.size(), 1078u + 16u);
    EXPECT_EQ(std::count(b.begin() + 1078, b.end(), 0), 16);
  }
}

TEST_F(RealRawTest, DoubleBeyondSinglePrecisionIsRefusedByName) {
  plat.AnswerMsgBox(MsgResult::OK, "holds a value beyond the single-precision range (row 1, column 2)");
  Read<double>(2, 1, {1.0, 1e300});
  EXPECT_TRUE(ErrorOccurred);
}

// Bands of rows on several threads: the values, the extremes and the count of replaced
// values are those of the whole picture, and of two rows beyond the single-precision range
// the first one is named, whichever thread met it first.
TEST_F(RealRawTest, BandsOnSeveralThreadsGiveTheSamePictureAndTheFirstBadRow) {
  constexpr int w = 9, h = 300;
  std::vector<double> v(w * h);
  for (int i = 0; i < w * h; ++i) v[i] = (i * 37) % 1001 + 0.25;
  v[200 * w + 8] = -2;    // replaced by 0, the smallest value, in a late band
  v[250 * w + 0] = 5000;  // the largest value, in a late band
  for (const int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    OverrideThreadCount(threads);
    plat.AnswerMsgBox(MsgResult::OK, "1 Negative valued pixels were changed to contain Zeros");
    Read<double>(w, h, v);
    ASSERT_FALSE(ErrorOccurred);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        ASSERT_EQ(PatternPixels(r + 1, c + 1), v[r * w + c] < 0 ? 0.f : static_cast<float>(v[r * w + c])) << r << "," << c;
    EXPECT_EQ(DisplayMaxLevel, 5000.f);
    EXPECT_EQ(ImageMinLevel, 0.f);

    std::vector<double> bad = v;
    bad[280 * w + 1] = 1e300;
    bad[70 * w + 6] = 1e300;
    plat.AnswerMsgBox(MsgResult::OK, "holds a value beyond the single-precision range (row 71, column 7)");
    Read<double>(w, h, bad);
    EXPECT_TRUE(ErrorOccurred);
    OverrideThreadCount(0);
  }
}

TEST_F(RealRawTest, ShortEmptyOrMissingFiles) {
  plat.AnswerMsgBox(MsgResult::OK, "damaged or truncated (its 4 x 4 values need 64 bytes, the file has 12)");
  Read<float>(4, 4, {1, 2, 3});
  EXPECT_TRUE(ErrorOccurred);

  // An empty file is refused like a short one and stays where it is.
  const std::string path = Input("empty.dat", {});
  plat.AnswerMsgBox(MsgResult::OK, "damaged or truncated (its 4 x 4 values need 64 bytes, the file has 0)");
  Real4DatReader();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_TRUE(fs::exists(path));

  const std::string missing = TempDir() + "none.dat";
  CurrentPictureInfo.InputFile.FullPathNameAndExt = missing;
  plat.AnswerMsgBox(MsgResult::OK, "File not found : " + missing);
  Real4DatReader();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(RealRawTest, ChannelsAndScrollSteps) {
  for (auto [w, rdim] : {std::pair{1025, 514}, {1023, 512}, {2048, 1025}}) {
    Read<float>(w, 1, std::vector<float>(w, 1.f));
    EXPECT_EQ(Rdim, rdim) << w;
  }
  Read<float>(3277, 1, std::vector<float>(3277, 1.f));
  EXPECT_EQ(ScrollStepsPerPixel, 5);
  Read<float>(1, 3276, std::vector<float>(3276, 1.f));
  EXPECT_EQ(ScrollStepsPerPixel, 10);
}

TEST_F(RealRawTest, CancelAfterTheFirstRows) {
  plat.onDoEvents = [] { UserAbort = true; };
  Read<float>(2, 3, std::vector<float>(6, 1.f));
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(plat.statusText, "Operation aborted by User");
}

class WriteReal4DatTest : public ImageFilesTest {};

TEST_F(WriteReal4DatTest, WritesTheSelectionTopRowFirst) {
  Picture(700, 400, [](int r, int c) { return float(r * 1000 + c); });
  SelectionLimits = {101, 51, 612, 306};
  std::string name = TempDir() + "sel_4B_H0_W512_H256.dat";
  WriteReal4Dat(name);
  ASSERT_FALSE(ErrorOccurred);
  const Bytes b = ReadAll(name);
  ASSERT_EQ(b.size(), 524288u);
  float first, second, lastValue;
  std::memcpy(&first, b.data(), 4);
  std::memcpy(&second, b.data() + 4 * 512, 4);
  std::memcpy(&lastValue, b.data() + b.size() - 4, 4);
  EXPECT_EQ(first, 51101.f);
  EXPECT_EQ(second, 52101.f);
  EXPECT_EQ(lastValue, 306612.f);
  EXPECT_EQ(DataDepthByte, 4);
  EXPECT_EQ(plat.statusText, "Status");
}

TEST_F(WriteReal4DatTest, CancelOrFailureLeavesNoFileUnderTheName) {
  Picture(4, 4, [](int, int) { return 1.f; });
  SelectionLimits = {1, 1, 4, 4};
  std::string name = TempDir() + "cut.dat";
  plat.onDoEvents = [] { UserAbort = true; };
  WriteReal4Dat(name);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(fs::exists(name));
  EXPECT_EQ(plat.statusText, "Operation aborted by User");

  plat.onDoEvents = nullptr;
  UserAbort = ErrorOccurred = false;
  std::string nowhere = TempDir() + "missing/cut.dat";
  plat.AnswerMsgBox(MsgResult::OK, "File : " + nowhere);
  WriteReal4Dat(nowhere);
  EXPECT_TRUE(ErrorOccurred);

  ErrorOccurred = false;
  SelectionLimits = {1, 1, 5, 4};  // beyond the picture
  plat.AnswerMsgBox(MsgResult::OK, "Error in WriteReal4Dat: # 9 : Subscript out of range");
  WriteReal4Dat(name);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(fs::exists(name));
}

TEST_F(WriteReal4DatTest, FullDiskOrRefusedFolderIsNamedAndTheOldFileKept) {
  Picture(4, 4, [](int, int) { return 1.f; });
  SelectionLimits = {1, 1, 4, 4};
  std::string name = TempDir() + "cut.dat";
  { std::ofstream(name, std::ios::binary) << "old"; }
  const std::string head = "File : " + name + "\r\ncannot be written: ";
  struct Case {
    const char* step;
    int err;
    std::string message;
  } cases[] = {
      {"write", ENOSPC, head + "61 : Disk full. Please free some space on the disk and save again!"},
      {"sync", ENOSPC, head + "61 : Disk full. Please free some space on the disk and save again!"},
      {"open", EACCES,
       head + "70 : Permission denied. Please choose a folder where you may write, or allow writing, and save again!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    AtomicFileFault = [&](std::string_view step) { return step == c.step ? c.err : 0; };
    ErrorOccurred = false;
    plat.AnswerMsgBox(MsgResult::OK);
    WriteReal4Dat(name);
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_EQ(plat.messages.back(), c.message);
    EXPECT_EQ(plat.statusText, "Status");
    EXPECT_EQ(ReadAll(name), Bytes({'o', 'l', 'd'}));
    EXPECT_FALSE(fs::exists(name + ".~tmp"));
  }
  AtomicFileFault = nullptr;
  EXPECT_FALSE(plat.SawMessage("used by another application"));
}

}  // namespace
}  // namespace qv::test
