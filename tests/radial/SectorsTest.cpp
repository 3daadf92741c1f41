// Sectors of the polar grid: their angle ranges, the definition asked in input boxes, the
// two means, the copy into a compare memory, and the ellipse of a distorted ring pattern
// seen in the sectors.
#include <gtest/gtest.h>

#include <cmath>

#include "RadialFixture.h"
#include "chart/CurveCatalogue.h"
#include "common/LongOperation.h"
#include "radial/PolarMap.h"
#include "radial/Sectors.h"
#include "state/ImageFilesState.h"
#include "state/PolarState.h"

namespace qv::test {
namespace {

class SectorsTest : public RadialFixture {
 protected:
  void SetUp() override {
    RadialFixture::SetUp();
    NCompareMemories = 0;
    ShowCompareMemories = false;
  }
  void TearDown() override {
    CorrectedPixels.ReDim(1, 1, 1, 1);
    plat.onDoEvents = nullptr;
    NCompareMemories = 0;
    RadialFixture::TearDown();
  }
  // A polar grid of n channels with one hand-made cell per sector quarter.
  static void Grid(int16_t n) {
    SetGeometry(10, 10);
    InitPolar(n);
  }
};

TEST_F(SectorsTest, SectorsCoverTheAngleColumns) {
  Grid(100);
  NumberOfSectors = 4;
  SectorWidth = 90;
  SectorStartAngle = 0;
  long j0 = 0, j1 = 0;
  SectorAngleRange(1, j0, j1);
  EXPECT_EQ(j0, 0);
  EXPECT_EQ(j1, 89);
  SectorAngleRange(4, j0, j1);
  EXPECT_EQ(j0, 270);
  EXPECT_EQ(j1, 359);
  Grid(1000);
  SectorAngleRange(2, j0, j1);
  EXPECT_EQ(j0, 900);
  EXPECT_EQ(j1, 1799);
}

TEST_F(SectorsTest, TheDefinitionIsAskedAndACancelKeepsTheSectors) {
  Grid(50);
  plat.AnswerInput(std::string("7"), "Select number of sectors (as a divisor of 360)");
  plat.AnswerMsgBox(MsgResult::OK, "Invalid selection. It is NOT a divisor of 360");
  plat.AnswerInput(std::string("400"));
  plat.AnswerMsgBox(MsgResult::OK, "Invalid selection. It is NOT a divisor of 360");
  plat.AnswerInput(std::string("8"));
  plat.AnswerInput(std::string("10"), "Select starting angle");
  ASSERT_TRUE(DefineSectors(true));
  EXPECT_EQ(NumberOfSectors, 8);
  EXPECT_EQ(SectorWidth, 45);
  EXPECT_EQ(SectorEndAngle, 55);

  plat.AnswerInput(std::string("3"));
  plat.AnswerInput(std::nullopt, "Select starting angle");  // Cancel
  EXPECT_FALSE(DefineSectors(true));
  EXPECT_EQ(NumberOfSectors, 8);
  EXPECT_EQ(SectorStartAngle, 10);
  EXPECT_EQ(SectorDistr.UBound(1), 8);
}

TEST_F(SectorsTest, TheTwoMeans) {
  Grid(20);
  // Ring 5 of sector 1 (0..179 degrees): one cell of two pixels with mean 10, one of one
  // pixel with 40, the rest empty.
  PolarMap(5, 10) = 10, PolarNPoints(5, 10) = 2;
  PolarMap(5, 100) = 40, PolarNPoints(5, 100) = 1;
  PolarExistFlag = true;
  NumberOfSectors = 2;
  SectorWidth = 180;
  SectorStartAngle = 0;
  SectorEndAngle = 180;
  SectorDistr.ReDim(1, 2, 1, 20);
  SectorNPoints.ReDim(1, 2, 1, 20);
  SectorTotalPoints.ReDim(1, 2);
  ASSERT_TRUE(ComputeSectorDistributions(true));
  EXPECT_DOUBLE_EQ(SectorDistr(1, 5), (2 * 10.0 + 40) / 3);  // the mean of the three pixels
  EXPECT_EQ(SectorNPoints(1, 5), 3);
  EXPECT_EQ(SectorTotalPoints(1), 3);
  EXPECT_EQ(SectorDistr(2, 5), 0);
  ASSERT_TRUE(ComputeSectorDistributions(false));
  EXPECT_DOUBLE_EQ(SectorDistr(1, 5), 50.0 / 180);  // the mean of the 180 cells
  EXPECT_EQ(SectorTotalPoints(1), 20 * 180);

  // A cancel keeps the distributions of the run before.
  {
    LongOperation op("test", 1);
    plat.onDoEvents = [] { UserAbort = true; };
    EXPECT_FALSE(ComputeSectorDistributions(true, &op));
  }
  EXPECT_DOUBLE_EQ(SectorDistr(1, 5), 50.0 / 180);
}

TEST_F(SectorsTest, TheCopyIntoACompareMemory) {
  Grid(20);
  NumberOfSectors = 4;
  SectorWidth = 90;
  SectorStartAngle = 0;
  SectorEndAngle = 90;
  SectorDistr.ReDim(1, 4, 1, 20);
  SectorTotalPoints.ReDim(1, 4);
  SectorDistr(2, 7) = 3.5;
  SectorTotalPoints(2) = 77;
  SectorToShow = 2;
  QAxisValidFlag = false;
  plat.AnswerMsgBox(MsgResult::OK, "First you must fill in Scanner Resolution [pixels/inch] and Camera Constant [mmA] data");
  CopySectorToCompareMemory();
  EXPECT_EQ(NCompareMemories, 0);

  // Calibrated, with only the compare memories to draw.
  for (const CurveKind& k : CurveCatalogue()) *k.Flag = false;
  Rdim = 20;
  QAxis.ReDim(0, 20);
  QAxisValidFlag = true;
  CurrentPictureInfo.ResolutionGiven = true;
  auto& x = CurrentPictureInfo.ExperimentalInfo;
  x.CameraLengthValidFlag = x.E0ValidFlag = true;
  x.Llambda = 20;
  x.LambdaA = 0.0251;
  CurrentPictureInfo.ScannerResolution = 1000;
  CopySectorToCompareMemory();
  EXPECT_EQ(NCompareMemories, 1);
  EXPECT_EQ(NPointsInMemory(1), 20);
  EXPECT_EQ(CompareI(7, 1), 3.5);
  EXPECT_DOUBLE_EQ(CompareX(7, 1), Q1pernmfromRpixel(20, 1000, 7, 0.0251));
  EXPECT_EQ(MemoryTitle(1), PatternTitle);
  EXPECT_EQ(MemoryName(1), " Sector_2 [90.0-180.0] NP=77");
  EXPECT_EQ(CompareSigma.UBound(1), CompareX.UBound(1));
  EXPECT_EQ(CompareI.UBound(2), CompareX.UBound(2));
  EXPECT_TRUE(CompareMemoryFree);
  EXPECT_TRUE(ShowCompareMemories);
  EXPECT_EQ(MemoryProperties(1).SeriesNumber, 1);  // drawn
  QAxisValidFlag = false;
  ShowCompareMemories = false;
}

TEST_F(SectorsTest, TheColouredSectorReachesThePicturesEdge) {
  MakePattern(21, 21, [](int, int) { return 1.0f; });
  SetGeometry(11, 11);
  InitPolar(5);  // the radius plays no part
  NumberOfSectors = 4;
  SectorWidth = 90;
  SectorStartAngle = 0;
  SectorEndAngle = 90;
  SectorToShow = 1;
  std::vector<std::pair<int, int>> pixels;
  ASSERT_TRUE(SectorPixels(pixels));
  // Up and to the right on screen: columns 11..21, rows 1..11, without the centre and
  // without the ray straight up (90 degrees belongs to sector 2).
  EXPECT_EQ(pixels.size(), 10u * 11u);
  for (const auto& [x, y] : pixels) {
    EXPECT_GE(x, 12);
    EXPECT_LE(y, 11);
  }
  SectorToShow = 3;
  ASSERT_TRUE(SectorPixels(pixels));
  EXPECT_EQ(pixels.size(), 10u * 11u);
}

// A pattern whose value is set by the quadrant alone (10, 20, 30, 40 counter-clockwise from the
// ray to the right): four sectors of 90 degrees from 0 see one value each at every radius;
// started at 45 degrees each sees the mean of two quadrants.
TEST_F(SectorsTest, SectorsOfAQuadrantPatternSeeTheirQuadrant) {
  MakePattern(201, 201, [](int row, int col) {
    const double a = std::atan2(101.0 - row, col - 101.0) * 180 / 3.14159265358979;
    return static_cast<float>(10 * (1 + static_cast<int>(std::floor((a < 0 ? a + 360 : a) / 90)) % 4));
  });
  CorrectedPixels = PatternPixels;
  SetGeometry(101, 101);
  Rdim = 90;
  InitPolar(Rdim);
  ASSERT_TRUE(ReMapToPolar());
  plat.AnswerInput(std::string("4"));
  plat.AnswerInput(std::string("0"));
  ASSERT_TRUE(DefineSectors(true));
  ASSERT_TRUE(ComputeSectorDistributions(true));
  for (int i = 1; i <= 4; ++i)
    for (long r : {20L, 50L, 80L}) EXPECT_NEAR(SectorDistr(i, r), 10.0 * i, 0.5) << "sector " << i << " r " << r;
  plat.AnswerInput(std::string("4"));
  plat.AnswerInput(std::string("45"));
  ASSERT_TRUE(DefineSectors(true));
  ASSERT_TRUE(ComputeSectorDistributions(true));
  const double mixed[] = {15, 25, 35, 25};
  for (int i = 1; i <= 4; ++i)
    for (long r : {20L, 50L, 80L}) EXPECT_NEAR(SectorDistr(i, r), mixed[i - 1], 0.5) << "sector " << i << " r " << r;
}

TEST_F(SectorsTest, SectorsOfAnEllipticalRingShowTheEllipsesAngle) {
  // A ring distorted into an ellipse whose long axis points 35 degrees towards increasing
  // rows; integrated without distortion, its sectors see the ring farthest out along the
  // long axis: at 360 - 35 and 180 - 35 degrees in the grid's angles.
  constexpr double kAlpha = 35 * 3.14159265358979 / 180;
  MakePattern(201, 201, GaussianRing(101, 101, 60, 1.5, 100, 0, 0.6, kAlpha));
  CorrectedPixels = PatternPixels;
  SetGeometry(101, 101);
  Rdim = 141;
  InitPolar(Rdim);
  ASSERT_TRUE(ReMapToPolar());
  plat.AnswerInput(std::string("36"));
  plat.AnswerInput(std::string("0"));
  ASSERT_TRUE(DefineSectors(true));
  ASSERT_TRUE(ComputeSectorDistributions(true));
  int farthest = 0;
  long farthestRadius = 0;
  for (int i = 1; i <= 36; ++i) {
    long best = 1;
    for (long r = 1; r <= Rdim; ++r)
      if (SectorDistr(i, r) > SectorDistr(i, best)) best = r;
    if (best > farthestRadius) farthestRadius = best, farthest = i;
  }
  const double middle = (farthest - 1) * 10 + 5;  // degrees
  const double offAxis = std::fmod(middle - (180 - 35) + 360, 180.0);
  EXPECT_LT(std::min(offAxis, 180 - offAxis), 10) << "sector " << farthest;
  EXPECT_GT(farthestRadius, 60);
}

}  // namespace
}  // namespace qv::test
