// The image filters: the 9 x 9 peak filter and the noise filter on small pictures with
// worked values, the fast forms against the plain loops on random pictures, and the
// commands around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "pattern/ImageFilters.h"
#include "pattern/PatternToolsFixture.h"

namespace qv::test {
namespace {

VbArray2<float> Image(int h, int w, const std::function<float(int, int)>& v) {
  VbArray2<float> a(1, h, 1, w);
  for (int r = 1; r <= h; ++r)
    for (int c = 1; c <= w; ++c) a(r, c) = v(r, c);
  return a;
}

Filter9Kernel Kernel() {
  Filter9Kernel f{};
  InitFilter9(f);
  return f;
}

TEST(Filter9, KernelRingsAndSum) {
  const Filter9Kernel f = Kernel();
  double sum = 0;
  for (const auto& row : f)
    for (double v : row) sum += v;
  EXPECT_EQ(sum, 2);
  EXPECT_EQ(f[4][4], 6);
  EXPECT_EQ(f[3][4], 4);
  EXPECT_EQ(f[2][4], 2);
  EXPECT_EQ(f[2][2], -1);  // corner of the distance-2 ring
  EXPECT_EQ(f[0][4], -1);
}

TEST(Filter9, UniformPictureGivesTwiceItsValueInsideTheBorder) {
  const auto src = Image(12, 14, [](int, int) { return 3.5f; });
  VbArray2<float> dst(1, 12, 1, 14);
  ASSERT_TRUE(FilterImage9Pixels(src, dst, Kernel()));
  for (int r = 1; r <= 12; ++r)
    for (int c = 1; c <= 14; ++c) {
      const bool inside = r >= 5 && r <= 8 && c >= 5 && c <= 10;
      EXPECT_EQ(dst(r, c), inside ? 7.0f : 0.0f) << r << "," << c;
    }
}

TEST(Filter9, SingleBrightPixel) {
  const float p = 10;
  const auto src = Image(21, 21, [&](int r, int c) { return r == 11 && c == 11 ? p : 0.0f; });
  VbArray2<float> dst(1, 21, 1, 21);
  FilterImage9Pixels(src, dst, Kernel());
  EXPECT_EQ(dst(11, 11), 6 * p);
  EXPECT_EQ(dst(10, 12), 4 * p);
  EXPECT_EQ(dst(9, 11), 2 * p);
  EXPECT_EQ(dst(9, 12), 2 * p);
  EXPECT_EQ(dst(9, 9), 0);    // -p clipped at the corner of the distance-2 ring
  EXPECT_EQ(dst(14, 11), 0);  // distance 3
  EXPECT_EQ(dst(11, 15), 0);  // distance 4
}

TEST(Filter9, PictureNarrowerThanTheKernelIsAllZero) {
  const auto src = Image(8, 30, [](int, int) { return 1.0f; });
  VbArray2<float> dst(1, 8, 1, 30);
  dst.Fill(5);
  FilterImage9Pixels(src, dst, Kernel());
  for (float v : dst.Vector()) EXPECT_EQ(v, 0);
}

TEST(Filter9, FastFormIsIdenticalToThePlainLoops) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> level(0, 65535), real(0, 1);
  for (int pass = 0; pass < 2; ++pass) {
    // Whole levels as the integer readers give them, then real values as the
    // floating-point raw images hold them.
    const auto src = Image(137, 71, [&](int, int) {
      return pass == 0 ? std::floor(level(gen)) : real(gen) * std::pow(10.0f, real(gen) * 6 - 3);
    });
    VbArray2<float> plain(1, 137, 1, 71);
    FilterImage9Direct(src, plain, Kernel());
    // Any number of threads, each taking runs of columns as it comes free.
    for (int threads : {1, 3, 8}) {
      VbArray2<float> fast(1, 137, 1, 71);
      ASSERT_TRUE(FilterImage9Pixels(src, fast, Kernel(), {}, threads));
      EXPECT_EQ(fast.Vector(), plain.Vector()) << "pass " << pass << ", " << threads << " threads";
    }
  }
}

TEST(NoiseFilter, WorkedValues) {
  // A pixel of 1000 amid eight 10s: mean 10, threshold 10 + 19 sqrt(80) = 179.9.
  auto px = Image(3, 3, [](int r, int c) { return r == 2 && c == 2 ? 1000.0f : 10.0f; });
  NoiseFilterCounts n = NoiseFilterPixels(px);
  EXPECT_EQ(px(2, 2), 10);
  EXPECT_EQ(n.Replaced, 1);
  EXPECT_EQ(n.Skipped, 0);
  // Three neighbours of zero or below: skipped and unchanged.
  px = Image(3, 3, [](int r, int c) { return r == 2 && c == 2 ? 1000.0f : (c == 1 ? -1.0f : 10.0f); });
  n = NoiseFilterPixels(px);
  EXPECT_EQ(px(2, 2), 1000);
  EXPECT_EQ(n.Skipped, 1);
  // Two rows: no pixel is visited.
  px = Image(2, 9, [](int, int) { return 5.0f; });
  n = NoiseFilterPixels(px);
  EXPECT_EQ(n.Replaced + n.Skipped, 0);
}

// The fast form's first pass, over every pixel, reports its progress and stops when told:
// a stop at its first report leaves the picture untouched (a hot pixel in the first row
// that the walk would replace among it), and the progress runs up through both passes.
TEST(NoiseFilter, TheFirstPassReportsAndStops) {
  const auto hot = [](int r, int c) { return r == 2 && c == 30 ? 1000.0f : 10.0f; };
  auto px = Image(40, 60, hot);
  const auto before = px.Vector();
  std::vector<long> reported;
  NoiseFilterCounts n = NoiseFilterPixels(px, [&](long value) {
    reported.push_back(value);
    return true;
  });
  EXPECT_FALSE(n.Completed);
  EXPECT_EQ(px.Vector(), before);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_LE(reported[0], 20);
  reported.clear();
  n = NoiseFilterPixels(px, [&](long value) {
    reported.push_back(value);
    return false;
  });
  EXPECT_TRUE(n.Completed);
  EXPECT_EQ(px(2, 30), 10);
  EXPECT_EQ(reported.size(), size_t(58 + 38));  // a column at a time, then a row at a time
  EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
  EXPECT_LE(reported.back(), 40);
}

TEST(NoiseFilter, FastFormIsIdenticalToThePlainPassInPlace) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(0, 1);
  // Spots and clusters of spots on a noisy ground with dark holes: replaced pixels
  // change what their later neighbours see.
  auto make = [&] {
    return Image(90, 77, [&](int, int) {
      const float x = u(gen);
      if (x < 0.08f) return 0.0f;
      if (x > 0.97f) return 5000.0f + 50000.0f * u(gen);
      return 20.0f + 10.0f * u(gen);
    });
  };
  for (int pass = 0; pass < 3; ++pass) {
    auto fast = make();
    auto plain = fast;
    const NoiseFilterCounts a = NoiseFilterPixels(fast), b = NoiseFilterDirect(plain);
    EXPECT_EQ(fast.Vector(), plain.Vector());
    EXPECT_EQ(a.Replaced, b.Replaced);
    EXPECT_EQ(a.Skipped, b.Skipped);
    EXPECT_GT(a.Replaced, 0);
  }
}

class FilterCommandTest : public PatternToolsTest {};

TEST_F(FilterCommandTest, PeakFilterRendersTheCorrectedPatternDespiteAnOldCancel) {
  Picture(12, 12, [](int, int) { return 2.0f; });
  CurrentPictureInfo.FileForDisplay = {TempDir() + "measured.bmp", "", TempDir(), "measured", ".bmp"};
  UserAbort = true;
  plat.AnswerFile(TempDir() + "f.bmp", 2, "Save");
  mnuProcessFilter_Click();
  ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  EXPECT_EQ(CorrectedPixels(6, 6), 4);
  EXPECT_EQ(CorrectedFileSuffix, "_Filtered");
  EXPECT_TRUE(PictureModified);
  EXPECT_EQ(CurrentPictureInfo.CorrectedFileForDiplay.FullPathNameAndExt, TempDir() + "f.bmp");
  EXPECT_EQ(plat.statusText, "Status");
}

TEST_F(FilterCommandTest, NoiseFilterAsksForTheMeasuredPatternAndReports) {
  Picture(3, 3, [](int r, int c) { return r == 2 && c == 2 ? 1000.0f : 10.0f; });
  plat.AnswerMsgBox(MsgResult::No, "Corrected pattern does not exist. Do you want to use the measured pattern?");
  mnuProcessFilterNoise_Click();
  EXPECT_FALSE(CurrentPictureInfo.CorrectedPatternFlag);

  CurrentPictureInfo.FileForDisplay = {TempDir() + "measured.bmp", "", TempDir(), "measured", ".bmp"};
  plat.AnswerMsgBox(MsgResult::Yes, "Corrected pattern does not exist. Do you want to use the measured pattern?");
  plat.AnswerMsgBox(MsgResult::OK, "Filter successful");
  plat.AnswerFile(TempDir() + "n.bmp", 2, "Save");
  // The result is told when the pass is over: no bar and no "Cancel" beside the box.
  bool cancelOffered = false;
  plat.onMessage = [&](const std::string& m) {
    if (m.rfind("Filter successful", 0) == 0) cancelOffered = plat.cancelPanelVisible || plat.progressVisible;
  };
  mnuProcessFilterNoise_Click();
  plat.onMessage = nullptr;
  EXPECT_FALSE(cancelOffered);
  EXPECT_TRUE(plat.SawMessage(std::string("Filter successful\r\n0 low intensity points were replaced by average of "
                                          "their neighbours\r\n1 high intensity points") +
                              " were replaced by average of their neighbours\r\n0 points were skipped"));
  EXPECT_EQ(CorrectedPixels(2, 2), 10);
  EXPECT_EQ(PatternPixels(2, 2), 1000);
}

// A cancel drops the rows done: the corrected pattern (here none) stays as it was, nothing is
// rendered, and the progress bar goes.
TEST_F(FilterCommandTest, CancelLeavesTheCorrectedPatternAsItWas) {
  Picture(40, 300, [](int, int) { return 1.0f; });
  const bool hadCorrected = CurrentPictureInfo.CorrectedPatternFlag;
  const std::vector<float> before(CorrectedPixels.Data(), CorrectedPixels.Data() + CorrectedPixels.Rows() * CorrectedPixels.Cols());
  UserAbort = false;
  plat.onDoEvents = [] { UserAbort = true; };
  mnuProcessFilter_Click();
  plat.onDoEvents = nullptr;
  EXPECT_EQ(plat.statusText, "Operation terminated by User - the corrected pattern is as it was");
  EXPECT_EQ(CurrentPictureInfo.CorrectedPatternFlag, hadCorrected);
  EXPECT_EQ(std::vector<float>(CorrectedPixels.Data(), CorrectedPixels.Data() + CorrectedPixels.Rows() * CorrectedPixels.Cols()),
            before);
  EXPECT_TRUE(CurrentPictureInfo.CorrectedFileForDiplay.FullPathNameAndExt.empty());
  EXPECT_FALSE(plat.progressVisible);
  EXPECT_FALSE(plat.cancelPanelVisible);
  EXPECT_FALSE(UserAbort);
}

// "Cancel" in the save dialog at the end of either filter is no error: the filtered pattern
// stays in memory as the corrected pattern, and the status says its picture was not saved.
TEST_F(FilterCommandTest, ACancelledSaveDialogIsNoError) {
  for (bool noise : {false, true}) {
    SCOPED_TRACE(noise ? "noise filter" : "peak filter");
    Picture(40, 300, [](int, int) { return 1.0f; });
    plat.messages.clear();
    if (noise) {
      CorrectedPixels = PatternPixels;
      CurrentPictureInfo.CorrectedPatternFlag = true;
      plat.AnswerMsgBox(MsgResult::OK, "Filter successful");
    }
    plat.CancelFile("Save");
    if (noise) mnuProcessFilterNoise_Click();
    else mnuProcessFilter_Click();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    for (const std::string& m : plat.messages) EXPECT_EQ(m.find("Error"), std::string::npos) << m;
    EXPECT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
    EXPECT_EQ(plat.statusText,
              "The filtered pattern is kept in memory as the corrected pattern; its picture was not saved");
    EXPECT_FALSE(plat.progressVisible);
  }
}

}  // namespace
}  // namespace qv::test
