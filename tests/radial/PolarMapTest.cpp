// The polar grid of the corrected pattern: its size from the channel count, the angle of
// each pixel, the cells' means and counts, the pixels that never count, and a cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "RadialFixture.h"
#include "common/LongOperation.h"
#include "common/PatternGeometry.h"
#include "radial/PolarMap.h"
#include "state/PolarState.h"

namespace qv::test {
namespace {

class PolarMapTest : public RadialFixture {
 protected:
  void SetUp() override {
    RadialFixture::SetUp();
    MakePattern(31, 31, [](int r, int c) { return static_cast<float>(1 + (r * 5 + c * 3) % 7); });
    CorrectedPixels = PatternPixels;
    CurrentPictureInfo.CorrectedPatternFlag = true;
    SetGeometry(16, 15, 0, 0);
    Rdim = 12;
    GrossFromCorrectedExistFlag = true;
  }
  void TearDown() override {
    plat.onDoEvents = nullptr;
    CorrectedPixels.ReDim(1, 1, 1, 1);
    RadialFixture::TearDown();
  }
  // The angle index as the program's angle helper and the rounding rule give it.
  static int Reference(int dx, int dy, double steps) {
    const double a = std::nearbyint(AngleInRad(dx, dy) * 180 / 3.14159265358979 * steps);
    return a >= 360 * steps ? 0 : static_cast<int>(a);
  }
};

TEST_F(PolarMapTest, TheGridFollowsTheChannelCount) {
  InitPolar(999);
  EXPECT_EQ(PolarLastAngle, 359);
  EXPECT_EQ(PolarAngleStep, 1.0f);
  EXPECT_EQ(PolarMap.UBound(2), 359);
  InitPolar(1000);
  EXPECT_EQ(PolarLastAngle, 3599);
  EXPECT_EQ(PolarAngleStep, 0.1f);
  EXPECT_EQ(PolarMap.UBound(1), 1000);
  EXPECT_EQ(PolarNPoints.UBound(2), 3599);
  EXPECT_FALSE(PolarExistFlag);
  // The rounded centre, halves to even.
  SetGeometry(16.5, 15.5);
  InitPolar(10);
  EXPECT_EQ(PolarCentreX, 16);
  EXPECT_EQ(PolarCentreY, 16);
}

TEST_F(PolarMapTest, AngleIndicesMatchTheExactAngle) {
  for (double steps : {1.0, 10.0}) {
    EXPECT_EQ(PolarAngleIndex(5, 0, steps), 0);
    EXPECT_EQ(PolarAngleIndex(0, 5, steps), static_cast<int>(90 * steps));  // above the centre on screen
    EXPECT_EQ(PolarAngleIndex(-3, 0, steps), static_cast<int>(180 * steps));
    EXPECT_EQ(PolarAngleIndex(2000, -1, steps), 0);  // just below 360 degrees
    for (int dx = -300; dx <= 300; dx += 7)
      for (int dy = -300; dy <= 300; ++dy)
        if (dx != 0 || dy != 0) {
          ASSERT_EQ(PolarAngleIndex(dx, dy, steps), Reference(dx, dy, steps)) << dx << "," << dy;
        }
  }
}

// The walk down a column gives the index of the angle itself, on both grids, for columns
// either side of the centre, the centre column and offsets as large as a pattern has.
TEST_F(PolarMapTest, TheColumnWalkGivesTheIndexOfEveryAngle) {
  std::vector<int32_t> got(8200);
  for (double steps : {1.0, 1.0 / static_cast<double>(0.1f)}) {
    const PolarAngleWalk walk(steps);
    for (int ax : {0, 1, -1, 2, -3, 7, -50, 311, -1024, 2047, -4095, 9000}) {
      for (int ayFirst : {4100, 3, 0, -1}) {
        const long count = ayFirst + 4100;
        walk.Column(ax, ayFirst, count, got.data());
        for (long i = 0; i < count; ++i) {
          const int ay = ayFirst - static_cast<int>(i);
          const int expected = ax == 0 && ay == 0 ? -1 : PolarAngleIndex(ax, ay, steps);
          ASSERT_EQ(got[static_cast<size_t>(i)], expected) << steps << ": " << ax << "," << ay;
        }
      }
    }
    for (int ax = -2000; ax <= 2000; ax += 13) {
      walk.Column(ax, 2000, 4001, got.data());
      for (int i = 0; i <= 4000; ++i)
        ASSERT_EQ(got[static_cast<size_t>(i)], PolarAngleIndex(ax, 2000 - i, steps)) << ax << "," << 2000 - i;
    }
  }
}

// The grid against a pixel-by-pixel evaluation (the radius of CalcD, the angle of the
// program's angle helper) on odd-sized patterns, the last column and row included, with an
// elliptical metric, a centre off the pattern and the fine grid of 1000 channels.
TEST_F(PolarMapTest, TheGridMatchesAPixelByPixelEvaluation) {
  struct Case {
    int width, height;
    double cx, cy, ecc, alpha;
    int rdim;
  };
  const Case cases[] = {
      {31, 31, 16, 15, 0, 0, 12},         {53, 37, 20.3, 17.8, 0.4, 0.7, 30},
      {41, 29, -6.5, 40.2, 0.2, 2.1, 60}, {67, 45, 33.6, 22.4, 0.3, 1.2, 1000},
      {45, 67, 70.9, -3.1, 0, 0, 1000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.width << "x" << k.height << " centre " << k.cx << "," << k.cy);
    MakePattern(k.width, k.height, [](int r, int c) {
      const int v = (r * 7 + c * 13) % 11;
      return v == 3 ? 0.0f : v == 5 ? -2.0f : static_cast<float>(v) + 0.25f * static_cast<float>(r % 3);
    });
    CorrectedPixels = PatternPixels;
    SetGeometry(k.cx, k.cy, k.ecc, k.alpha);
    Rdim = static_cast<int16_t>(k.rdim);
    InitPolar(Rdim);
    ASSERT_TRUE(ReMapToPolar(nullptr, 1));
    const double steps = 1.0 / static_cast<double>(PolarAngleStep);
    std::map<std::pair<int, int>, std::pair<double, int>> cells;
    for (int row = 1; row <= k.height; ++row)
      for (int col = 1; col <= k.width; ++col) {
        const float v = CorrectedPixels(row, col);
        const double d = CalcD(row, col);
        const int r = d >= 0.5 ? static_cast<int>(d + 0.5) : 0;  // a radius of 0.5 is ring 1
        const int dx = col - PolarCentreX, dy = PolarCentreY - row;
        if (!(v > 0) || r < 1 || r > Rdim || (dx == 0 && dy == 0)) continue;
        auto& cell = cells[{r, Reference(dx, dy, steps)}];
        cell.first += v;
        ++cell.second;
      }
    long counted = 0;
    for (int r = 1; r <= Rdim; ++r)
      for (int a = 0; a <= PolarLastAngle; ++a) {
        const auto it = cells.find({r, a});
        const int n = it == cells.end() ? 0 : it->second.second;
        ASSERT_EQ(PolarNPoints(r, a), n) << r << "," << a;
        const double mean = n ? it->second.first / n : 0.0;
        ASSERT_NEAR(PolarMap(r, a), mean, 1e-9 * std::fabs(mean)) << r << "," << a;
        counted += n;
      }
    EXPECT_GT(counted, k.width * k.height / 4);
    // Any thread count fills the same grid, to the last bit.
    const std::vector<double> means(PolarMap.Data(), PolarMap.Data() + PolarMap.Rows() * PolarMap.Cols());
    for (int threads : {3, 0}) {
      InitPolar(Rdim);
      ASSERT_TRUE(ReMapToPolar(nullptr, threads));
      ASSERT_TRUE(std::equal(means.begin(), means.end(), PolarMap.Data())) << threads << " threads";
    }
  }
}

TEST_F(PolarMapTest, CellsHoldTheMeanOfTheirPositivePixels) {
  CorrectedPixels(15, 16) = 1000;  // the centre pixel itself never counts
  CorrectedPixels(15, 20) = 0;     // masked
  CorrectedPixels(15, 21) = -4;
  // Half a pixel off (rounded to the even column 16): pixel (15, 17) lies at radius 0.5
  // exactly, which still makes ring 1.
  for (double cx : {16.0, 16.5}) {
  SCOPED_TRACE(cx);
  SetGeometry(cx, 15);
  InitPolar(Rdim);
  ASSERT_TRUE(ReMapToPolar());
  EXPECT_TRUE(PolarExistFlag);
  std::map<std::pair<int, int>, std::pair<double, int>> cells;
  for (int row = 1; row <= 31; ++row)
    for (int col = 1; col <= 31; ++col) {
      const float v = CorrectedPixels(row, col);
      const int r = static_cast<int>(CalcD(row, col) + 0.5);
      const int dx = col - 16, dy = 15 - row;
      if (v <= 0 || r < 1 || r > Rdim || (dx == 0 && dy == 0)) continue;
      auto& cell = cells[{r, Reference(dx, dy, 1)}];
      cell.first += v;
      ++cell.second;
    }
  long counted = 0;
  for (int r = 1; r <= Rdim; ++r)
    for (int a = 0; a <= 359; ++a) {
      const auto it = cells.find({r, a});
      const int n = it == cells.end() ? 0 : it->second.second;
      ASSERT_EQ(PolarNPoints(r, a), n) << r << "," << a;
      ASSERT_DOUBLE_EQ(PolarMap(r, a), n ? it->second.first / n : 0.0) << r << "," << a;
      counted += n;
    }
  EXPECT_GT(counted, 300);
  EXPECT_EQ(PolarNPoints(1, 0), 1);
  }
}

TEST_F(PolarMapTest, TheCommandNeedsTheCorrectedGrossAndACancelKeepsTheGridInHand) {
  InitPolar(Rdim);
  ASSERT_TRUE(ReMapToPolar());
  GrossFromCorrectedExistFlag = false;
  plat.AnswerMsgBox(MsgResult::OK,
                    "Re-Mapping is done from the Gross Distribution from Corrected Pattern. It does NOT exist\r\n"
                    "Calculate it first: menu 'Process' 'Calculate Gross Distribution from Corrected Pattern'!");
  mnuProcessReMapToPolar_Click();
  EXPECT_TRUE(PolarExistFlag);  // the earlier grid stays

  GrossFromCorrectedExistFlag = true;
  const std::vector<double> grid(PolarMap.Data(), PolarMap.Data() + PolarMap.Rows() * PolarMap.Cols());
  const std::vector<int16_t> counts(PolarNPoints.Data(), PolarNPoints.Data() + PolarNPoints.Rows() * PolarNPoints.Cols());
  plat.onDoEvents = [] { UserAbort = true; };
  mnuProcessReMapToPolar_Click();
  plat.onDoEvents = nullptr;
  EXPECT_TRUE(PolarExistFlag);
  EXPECT_EQ(std::vector<double>(PolarMap.Data(), PolarMap.Data() + PolarMap.Rows() * PolarMap.Cols()), grid);
  EXPECT_EQ(std::vector<int16_t>(PolarNPoints.Data(), PolarNPoints.Data() + PolarNPoints.Rows() * PolarNPoints.Cols()),
            counts);
  EXPECT_EQ(plat.statusText, "Operation aborted by User - the polar grid is as it was");
  EXPECT_FALSE(plat.progressVisible);
}

}  // namespace
}  // namespace qv::test
