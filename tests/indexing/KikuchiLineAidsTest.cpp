#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "common/ParallelPieces.h"
#include "indexing/KikuchiLineAids.h"
#include "pattern/PatternMouse.h"
#include "state/PictureState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

VbArray2<float> Ramp(int W, int H) {
  VbArray2<float> p(1, H, 1, W);
  for (int y = 1; y <= H; ++y)
    for (int x = 1; x <= W; ++x) p(y, x) = static_cast<float>((x * 7 + y * y * 3) % 101);
  return p;
}

using KikuchiLineAidsTest = ScriptedTest;

// Values whose sums round: a large value that cancels between the two sides, small fractions
// of both signs far below its last bit, and a few zeros, so that a sum taken in another order
// or carried from pixel to pixel comes out different.
VbArray2<float> Rough(int W, int H, unsigned seed) {
  VbArray2<float> p(1, H, 1, W);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> fraction(-1, 1);
  for (float& v : p.Vector()) {
    const unsigned kind = rng() % 10;
    v = kind < 4 ? 1048576.0f : kind == 4 ? 0.0f : static_cast<float>(std::ldexp(fraction(rng), -6 - int(rng() % 8)));
  }
  return p;
}

// The difference image beside the direct sum of its 14 pixels (seven-pixel step) or its two
// (one-pixel step), pixel for pixel with the borders, on one thread and on several.
TEST_F(KikuchiLineAidsTest, DifferenceImageTakesTheStepByTheHeightAndKeepsTheBorder) {
  struct Case {
    int W, H, threads;
  } cases[] = {{20, 512, 3}, {20, 513, 3}, {150, 520, 1}, {200, 530, 8}, {13, 600, 3}, {14, 600, 3}};
  for (const Case& c : cases) {
    const int W = c.W, H = c.H;
    SCOPED_TRACE(testing::Message() << W << "x" << H << " on " << c.threads);
    for (const VbArray2<float>& P : {Ramp(W, H), Rough(W, H, static_cast<unsigned>(W + H))}) {
      VbArray2<float> D = P;
      OverrideThreadCount(c.threads);
      long last = 0, total = 0;
      DifferenceImage(D, W, H, [&](long done, long all) {
        EXPECT_GE(done, last);
        last = done;
        total = all;
        return false;
      });
      OverrideThreadCount(0);
      EXPECT_EQ(last, total);
      const bool seven = H > 512;
      long wrong = 0;
      std::string first;
      for (int y = 1; y <= H; ++y)
        for (int x = 1; x <= W; ++x) {
          const bool inside =
              seven ? (y >= 7 && y <= H - 7 && x >= 7 && x <= W - 7) : (y <= H - 1 && x <= W - 1);
          float want = P(y, x);
          if (inside) {
            if (seven) {
              double s = 0;
              for (int k = 0; k <= 6; ++k) s += P(y - k, x + 1 + k);
              for (int k = 1; k <= 7; ++k) s -= P(y + k, x + 1 - k);
              want = static_cast<float>(s) + 1.0f;
            } else {
              want = (P(y, x + 1) - P(y + 1, x)) + 1.0f;
            }
          }
          if (D(y, x) != want && wrong++ == 0) first = std::to_string(y) + "," + std::to_string(x);
        }
      EXPECT_EQ(wrong, 0) << "first at " << first;
    }
  }
}

// The accumulator, the range of r and the extremes met after any addition, beside the plain
// loop over rows, columns and angles; negative pixels make the running extremes differ from
// those of the final sums.
TEST_F(KikuchiLineAidsTest, HoughSumsAreThoseOfThePlainLoop) {
  struct Case {
    int W, H, threads;
  } cases[] = {{9, 7, 1}, {37, 23, 3}, {24, 40, 8}};
  for (const Case& c : cases) {
    const int W = c.W, H = c.H;
    SCOPED_TRACE(testing::Message() << W << "x" << H << " on " << c.threads);
    for (const VbArray2<float>& P : {Ramp(W, H), Rough(W, H, static_cast<unsigned>(W * H))}) {
      HoughSpace h;
      OverrideThreadCount(c.threads);
      const bool done = HoughTransform(P, W, H, h);
      OverrideThreadCount(0);
      ASSERT_TRUE(done);
      std::vector<double> acc(static_cast<size_t>(2 * (W + H) + 1) * 181, 0.0);
      int rmin = 30000, rmax = -30000;
      double amin = 1e30, amax = -1e30;
      for (int y = 1; y <= H; ++y)
        for (int x = 1; x <= W; ++x)
          for (int t = 1; t <= 180; ++t) {
            const int r = static_cast<int>(std::nearbyint(x * std::cos(t * 3.14159265358979 / 180) +
                                                          y * std::sin(t * 3.14159265358979 / 180)));
            rmin = std::min(rmin, r);
            rmax = std::max(rmax, r);
            double& cell = acc[static_cast<size_t>(r + W + H) * 181 + static_cast<size_t>(t)];
            cell += P(y, x);
            if (cell > amax) amax = cell;
            if (cell < amin) amin = cell;
          }
      EXPECT_EQ(h.Rmin, rmin);
      EXPECT_EQ(h.Rmax, rmax);
      EXPECT_EQ(h.AccMin, amin);
      EXPECT_EQ(h.AccMax, amax);
      EXPECT_EQ(h.Acc, acc);
      EXPECT_EQ(HoughGrey(h, rmax, 90) >= 0, true);
    }
  }
}

TEST_F(KikuchiLineAidsTest, LineRefinementRefusesAxisLinesAndWritesIntoTheFolder) {
  CurrentPictureInfo = {};
  CurrentPictureInfo.Size = {60, 80};
  PatternPixels = Ramp(60, 80);
  const std::string dir = TempDir();
  struct Case {
    int16_t x1, y1, x2, y2;
    const char* message;
  } cases[] = {{5, 10, 50, 10, "Not ready for exact horizontal line"}, {20, 5, 20, 70, "Not ready for exact vertical line"}};
  for (const Case& c : cases) {
    DarkLineX1 = c.x1, DarkLineY1 = c.y1, DarkLineX2 = c.x2, DarkLineY2 = c.y2;
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    EXPECT_FALSE(AutoRefineLine(dir));
  }
  EXPECT_FALSE(std::ifstream(dir + "cselMin.dat").good());
  // A steep line: rows y(9) + 1 .. y(W - 9) - 1, columns near the right edge read as 0.
  DarkLineX1 = 5, DarkLineY1 = 2, DarkLineX2 = 55, DarkLineY2 = 78;
  ASSERT_TRUE(AutoRefineLine(dir));
  std::ifstream in(dir + "cselMax.dat");
  std::string line, last;
  int n = 0;
  while (std::getline(in, line)) ++n, last = line;
  EXPECT_EQ(n, 63 + 1);  // rows 9..71, then the line coefficients
  EXPECT_EQ(last.substr(0, last.find('\r')), "76,-50,-280");
  PatternPixels = VbArray2<float>(1, 1, 1, 1);
  CurrentPictureInfo = {};
}

}  // namespace
}  // namespace qv::test
