// The rendering of the corrected pattern: bytes of the three mappings, the layout of the
// file, the save dialog and its cancel, and failures that must not pass for a written file.
#include <gtest/gtest.h>

#include <limits>

#include <filesystem>

#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ImageTestSupport.h"
#include "pattern/PatternRendering.h"
#include "pattern/PatternView.h"

namespace qv::test {
namespace {

class RenderingTest : public ImageFilesTest {
 protected:
  void SetUp() override {
    ImageFilesTest::SetUp();
    Drive_output.clear();
    Path_output = TempDir();
    CorrectedFileSuffix = "_Filtered";
    auto& info = CurrentPictureInfo;
    info.PicMax = 255;
    info.FileForDisplay = {TempDir() + "Temp_QV.bmp", "", TempDir(), "pat_tif", ".bmp"};
    info.CorrectedFileForDiplay = {};
    info.RescaleBmpFlag = false;
    info.LogDisplayFlag = false;
    DisplayMinLevel = 0;
    DisplayMaxLevel = 1000;
    hidden = 0;
    PatternRenderingHooks.HideHints = [this] { ++hidden; };
  }
  void TearDown() override {
    PatternRenderingHooks = {};
    ImageFilesTest::TearDown();
  }
  // CorrectedPixels of width x height from a function of (row, column), both from 1.
  static void Corrected(int width, int height, const std::function<float(int, int)>& value) {
    CurrentPictureInfo.Size = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
    CorrectedPixels.ReDim(1, height, 1, width);
    for (int r = 1; r <= height; ++r)
      for (int c = 1; c <= width; ++c) CorrectedPixels(r, c) = value(r, c);
  }
  // Renders and returns the bytes of the file written (empty when none).
  Bytes Render(const std::string& name = "out.bmp") {
    const std::string file = TempDir() + name;
    plat.AnswerFile(file, 2, "Save as");
    SaveBmpForCorrected();
    return std::filesystem::exists(file) ? ReadAll(file) : Bytes{};
  }
  // Byte of stored row s (0 = bottom), column c (0-based).
  static uint8_t At(const Bytes& b, int stride, int s, int c) { return b[1078 + static_cast<size_t>(s) * stride + c]; }
  int hidden = 0;
};

TEST_F(RenderingTest, LinearBytesAndFileLayout) {
  const float row1[5] = {1000, 2000, 0, -5, 500};
  Corrected(5, 2, [&](int r, int c) { return r == 1 ? row1[c - 1] : 255.0F; });
  const Bytes b = Render();
  ASSERT_EQ(b.size(), 1078u + 8 * 2);
  EXPECT_EQ(b[0], 'B');
  // Picture row 1 is the top stored row.
  const uint8_t want[8] = {254, 254, 0, 0, 127, 0, 0, 0};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(At(b, 8, 1, c), want[c]) << c;
  EXPECT_EQ(At(b, 8, 0, 0), 65);  // 255 * (255 / 1000) truncated
  EXPECT_EQ(At(b, 8, 0, 5), 0);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(plat.statusText, "Status");
  // The names follow the file written, and the output folder the user's choice.
  EXPECT_EQ(FNameBmpOut, TempDir() + "out.bmp");
  EXPECT_EQ(CurrentPictureInfo.CorrectedFileForDiplay.FullPathNameAndExt, FNameBmpOut);
  EXPECT_EQ(CurrentPictureInfo.CorrectedFileForDiplay.Name, "out");
  EXPECT_EQ(Drive_output + Path_output, TempDir());
  // The first proposal is built from the measured rendering and the suffix.
  ASSERT_EQ(plat.fileRequests.size(), 1u);
  EXPECT_EQ(plat.fileRequests[0].fileName, TempDir() + "pat_tif_Filtered.bmp");
  EXPECT_EQ(plat.fileRequests[0].filter, "All Files (*.*)|*.*|Bitmap Files(*.bmp)|*.bmp");
  EXPECT_EQ(plat.fileRequests[0].filterIndex, 2);
  EXPECT_TRUE(plat.fileRequests[0].overwritePrompt);
}

TEST_F(RenderingTest, WidthMultipleOfFourHasNoPadding) {
  Corrected(4, 3, [](int r, int c) { return static_cast<float>(r * c * 50); });
  const Bytes b = Render();
  ASSERT_EQ(b.size(), 1078u + 4 * 3);
  EXPECT_EQ(At(b, 4, 2, 3), 50);   // picture row 1, column 4: 200 * 0.255 (single), truncated
  EXPECT_EQ(At(b, 4, 0, 3), 152);  // picture row 3: 600
}

TEST_F(RenderingTest, LogarithmicBytes) {
  CurrentPictureInfo.RescaleBmpFlag = true;
  CurrentPictureInfo.LogDisplayFlag = true;
  DisplayMinLevel = 0;
  DisplayMaxLevel = 999;
  const float values[4] = {-1, -7, 999, 30.62278F};  // ln(31.62) is half of ln(1000)
  Corrected(4, 1, [&](int, int c) { return values[c - 1]; });
  const Bytes b = Render();
  ASSERT_EQ(b.size(), 1078u + 4);
  EXPECT_EQ(b[1078], 0);
  EXPECT_EQ(b[1079], 0);
  EXPECT_GE(b[1080], 254);
  EXPECT_NEAR(b[1081], 127, 1);
}

// Halves to even; a corrected pattern goes below 0 and can go above the measured pattern's
// levels: such values take the grey of the table's nearest end, and a value that is not
// finite is black.
TEST_F(RenderingTest, TableRoundsHalfToEvenAndTakesItsEndsBeyondIt) {
  CurrentPictureInfo.RescaleBmpFlag = true;
  EqualizeLUT.ReDim(0, 255);
  for (int i = 0; i <= 255; ++i) EqualizeLUT(i) = static_cast<uint8_t>(255 - i);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Corrected(3, 2, [&](int r, int c) {
    return r == 1 ? (c == 1 ? 2.5F : c == 2 ? 3.5F : 255.4F) : (c == 1 ? -12.0F : c == 2 ? 255.6F : nan);
  });
  const Bytes b = Render();
  ASSERT_EQ(b.size(), 1078u + 4 * 2);
  EXPECT_EQ(At(b, 4, 1, 0), 253);  // entry 2
  EXPECT_EQ(At(b, 4, 1, 1), 251);  // entry 4
  EXPECT_EQ(At(b, 4, 1, 2), 0);    // entry 255
  EXPECT_EQ(At(b, 4, 0, 0), 255);  // below the table: entry 0
  EXPECT_EQ(At(b, 4, 0, 1), 0);    // above it: entry 255
  EXPECT_EQ(At(b, 4, 0, 2), 0);    // not a number
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(RenderingTest, CancelInTheTableMappingWritesNothing) {
  CurrentPictureInfo.RescaleBmpFlag = true;
  EqualizeLUT.ReDim(0, 255);
  Corrected(4, 4, [](int, int) { return 1.0F; });
  plat.onDoEvents = [] { UserAbort = true; };
  EXPECT_TRUE(Render().empty());
  EXPECT_TRUE(UserAbort);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(plat.statusText, "Operation aborted by User");
  plat.onDoEvents = nullptr;
  UserAbort = false;
}

TEST_F(RenderingTest, CancelledDialogChangesNothing) {
  Corrected(4, 4, [](int, int) { return 1.0F; });
  plat.CancelFile("Save as");
  SaveBmpForCorrected();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_FALSE(UserAbort);
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_EQ(FNameBmpOut, CurrentPictureInfo.FileForDisplay.FullPathNameAndExt);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(TempDir()), {}), 0);
}

TEST_F(RenderingTest, AFailedWriteIsReportedAndNotTakenForAFile) {
  Corrected(4, 4, [](int, int) { return 1.0F; });
  const std::string target = TempDir() + "missing/folder/out.bmp";
  plat.AnswerFile(target, 2, "Save as");
  plat.AnswerMsgBox(MsgResult::OK, "Error in saving file");
  SaveBmpForCorrected();
  EXPECT_TRUE(ErrorOccurred);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0].rfind("Error in saving file: " + target + " Error: ", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(CurrentPictureInfo.CorrectedFileForDiplay.FullPathNameAndExt.empty());
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_EQ(hidden, 0);
}

TEST_F(RenderingTest, MissingOutputFolderIsToldAndTheDialogStillOpens) {
  Path_output = TempDir() + "gone/";
  plat.AnswerMsgBox(MsgResult::OK, "seems NOT to exist");
  Corrected(4, 1, [](int, int) { return 1.0F; });
  const Bytes b = Render();
  EXPECT_FALSE(b.empty());
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "Select output Drive and Path. Default (" + TempDir() + "gone/) seems NOT to exist");
}

TEST_F(RenderingTest, HeaderOfAnExistingRenderingIsKept) {
  // A rendering of the measured data with a palette of its own: the header goes over.
  Corrected(4, 2, [](int, int) { return 1.0F; });
  ComposeBmpHeader(4, 2);
  BmpFileBytes(55) = 77;  // first palette entry's blue
  const std::string measured = CurrentPictureInfo.FileForDisplay.FullPathNameAndExt;
  std::ofstream(measured, std::ios::binary)
      .write(reinterpret_cast<const char*>(BmpFileBytes.Data()), static_cast<std::streamsize>(BmpFileSize));
  const Bytes b = Render();
  ASSERT_EQ(b.size(), 1078u + 8);
  EXPECT_EQ(b[54], 77);
}

}  // namespace
}  // namespace qv::test
