#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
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

TEST_F(KikuchiLineAidsTest, DifferenceImageTakesTheStepByTheHeightAndKeepsTheBorder) {
  for (int H : {512, 513}) {
    SCOPED_TRACE(H);
    const int W = 20;
    const VbArray2<float> P = Ramp(W, H);
    VbArray2<float> D = P;
    OverrideThreadCount(3);
    DifferenceImage(D, W, H);
    OverrideThreadCount(0);
    const bool seven = H > 512;
    for (int y = 1; y <= H; ++y)
      for (int x = 1; x <= W; ++x) {
        const bool inside = seven ? (y >= 7 && y <= H - 7 && x >= 7 && x <= W - 7) : (y <= H - 1 && x <= W - 1);
        double want = P(y, x);
        if (inside) {
          double s = 0;
          if (seven) {
            for (int k = 0; k <= 6; ++k) s += P(y - k, x + 1 + k);
            for (int k = 1; k <= 7; ++k) s -= P(y + k, x + 1 - k);
          } else {
            s = double(P(y, x + 1)) - P(y + 1, x);
          }
          want = static_cast<float>(s) + 1.0f;
        }
        ASSERT_EQ(D(y, x), static_cast<float>(want)) << y << "," << x;
      }
  }
}

TEST_F(KikuchiLineAidsTest, HoughSumsAreThoseOfThePlainLoop) {
  const int W = 9, H = 7;
  const VbArray2<float> P = Ramp(W, H);
  HoughSpace h;
  ASSERT_TRUE(HoughTransform(P, W, H, h));
  std::vector<double> acc(h.Acc.size(), 0.0);
  int rmin = 30000, rmax = -30000;
  for (int y = 1; y <= H; ++y)
    for (int x = 1; x <= W; ++x)
      for (int t = 1; t <= 180; ++t) {
        const int r = static_cast<int>(std::nearbyint(x * std::cos(t * 3.14159265358979 / 180) +
                                                      y * std::sin(t * 3.14159265358979 / 180)));
        rmin = std::min(rmin, r);
        rmax = std::max(rmax, r);
        acc[static_cast<size_t>(r + W + H) * 181 + static_cast<size_t>(t)] += P(y, x);
      }
  EXPECT_EQ(h.Rmin, rmin);
  EXPECT_EQ(h.Rmax, rmax);
  EXPECT_EQ(h.Acc, acc);
  EXPECT_EQ(HoughGrey(h, rmax, 90) >= 0, true);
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
