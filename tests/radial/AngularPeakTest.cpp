// The angular distribution of a peak's maximum: the fit in each sector, the sectors dropped,
// the file's layout and name, and the save dialog's corrections.
#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <fstream>
#include <sstream>

#include "RadialFixture.h"
#include "radial/AngularPeak.h"
#include "radial/PolarMap.h"
#include "radial/Sectors.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PolarState.h"

namespace qv::test {
namespace {

class AngularPeakTest : public RadialFixture {
 protected:
  void SetUp() override {
    RadialFixture::SetUp();
    PatternTitle = "S12";
    Drive_distribution.clear();
    Path_distribution = TempDir() + "/";
  }
  void TearDown() override {
    CorrectedPixels.ReDim(1, 1, 1, 1);
    RadialFixture::TearDown();
  }
  static std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Eight sectors of a noise-free Gaussian ring of radius r0 about (101, 101).
  static void RingSectors(double r0) {
    MakePattern(201, 201, GaussianRing(101, 101, r0, 2.0, 1000, 2));
    CorrectedPixels = PatternPixels;
    SetGeometry(101, 101);
    Rdim = 141;
    GrossFromCorrected.ReDim(1, Rdim);
    InitPolar(Rdim);
    ASSERT_TRUE(ReMapToPolar());
    NumberOfSectors = 8;
    SectorWidth = 45;
    SectorStartAngle = 0;
    SectorEndAngle = 45;
    SectorDistr.ReDim(1, 8, 1, Rdim);
    SectorNPoints.ReDim(1, 8, 1, Rdim);
    SectorTotalPoints.ReDim(1, 8);
    ASSERT_TRUE(ComputeSectorDistributions(true));
  }
};

TEST_F(AngularPeakTest, AGaussianRingGivesItsRadiusInEverySector) {
  RingSectors(61.3);
  std::vector<int> none, withoutCounts;
  const auto points = FitSectorMaxima(60, 5, none, withoutCounts);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(withoutCounts.empty());
  ASSERT_EQ(points.size(), 8u);
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_DOUBLE_EQ(points[i].Angle, 22.5 + 45.0 * static_cast<double>(i));
    EXPECT_NEAR(points[i].Position, 61.3, 0.15) << i;
  }
  // The start angle of the sectors moves their angles.
  SectorStartAngle = 10;
  EXPECT_DOUBLE_EQ(FitSectorMaxima(60, 5, none, withoutCounts)[0].Angle, 32.5);
}

TEST_F(AngularPeakTest, SectorsWithoutAMaximumAreLeftOutAndLowValuesAreReadFromTheGross) {
  Rdim = 30;
  PolarNR = 30;
  NumberOfSectors = 2;
  SectorWidth = 180;
  SectorDistr.ReDim(1, 2, 1, 30);
  GrossFromCorrected.ReDim(1, 30);
  for (long r = 1; r <= 30; ++r) {
    SectorDistr(1, r) = std::exp(-(r - 15.2) * (r - 15.2) / 8.0) * 100;  // a peak
    SectorDistr(2, r) = 2 + (r - 15) * (r - 15);                         // a valley
    GrossFromCorrected(r) = 50;
  }
  SectorDistr(1, 20) = 0.5;  // taken from the gross for the fit, and kept as it is
  std::vector<int> noMaximum, withoutCounts;
  const auto points = FitSectorMaxima(15, 3, noMaximum, withoutCounts);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(noMaximum, std::vector<int>{2});
  EXPECT_TRUE(withoutCounts.empty());
  EXPECT_NEAR(points[0].Position, 15.2, 0.5);
  EXPECT_EQ(SectorDistr(1, 20), 0.5);
}

// The logarithm is taken of the channels with counts only: a sector whose peak stands over
// channels of 0 and less gives the top of its counts, one with fewer than three channels of
// counts about the typed channel has nothing to fit (told apart from a fit without a maximum),
// and neither is an error of the program.
TEST_F(AngularPeakTest, ChannelsWithoutCountsAreLeftOutOfTheFit) {
  Rdim = 30;
  PolarNR = 30;
  NumberOfSectors = 3;
  SectorWidth = 120;
  SectorDistr.ReDim(1, 3, 1, 30);
  GrossFromCorrected.ReDim(1, 30);
  for (long r = 1; r <= 30; ++r) {
    const double peak = std::exp(-(r - 15.2) * (r - 15.2) / 8.0) * 100;
    SectorDistr(1, r) = peak > 2 ? peak : (r % 2 == 0 ? 0.0 : -3.0);  // tails corrected below 0
    SectorDistr(2, r) = r >= 14 && r <= 15 ? 50.0 : -1.0;              // two channels with counts
    SectorDistr(3, r) = peak + 5;
    GrossFromCorrected(r) = r % 3 == 0 ? std::nan("") : -2.0;
  }
  std::vector<int> noMaximum, withoutCounts;
  std::vector<AngularPeakPoint> points;
  ASSERT_NO_THROW(points = FitSectorMaxima(15, 6, noMaximum, withoutCounts));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_TRUE(noMaximum.empty());
  EXPECT_EQ(withoutCounts, std::vector<int>{2});
  EXPECT_NEAR(points[0].Position, 15.2, 0.05);
  EXPECT_NEAR(points[1].Position, 15.2, 0.5);
}

// A well-centred ring has its maximum on the typed channel in every sector: every sector is
// a result. Only a fit whose top lies outside the fitted channels fails.
TEST_F(AngularPeakTest, MaximaOnTheTypedChannelAreKeptAndTopsOutsideTheWindowFail) {
  RingSectors(60.0);
  std::vector<int> none, withoutCounts;
  const auto points = FitSectorMaxima(60, 5, none, withoutCounts);
  EXPECT_TRUE(none.empty());
  ASSERT_EQ(points.size(), 8u);
  for (const AngularPeakPoint& p : points) EXPECT_NEAR(p.Position, 60, 0.15);

  // A flank: the parabola opens downwards, but its top lies far beyond the window.
  Rdim = 40;
  PolarNR = 40;
  NumberOfSectors = 2;
  SectorWidth = 180;
  SectorDistr.ReDim(1, 2, 1, 40);
  GrossFromCorrected.ReDim(1, 40);
  for (long r = 1; r <= 40; ++r) {
    SectorDistr(1, r) = std::exp(-(r - 20.0) * (r - 20.0) / 8.0) * 100 + 1;  // on the channel
    SectorDistr(2, r) = std::exp(-(r - 35.0) * (r - 35.0) / 200.0) * 100;    // rising through it
  }
  std::vector<int> failed;
  const auto flank = FitSectorMaxima(20, 3, failed, withoutCounts);
  ASSERT_EQ(flank.size(), 1u);
  EXPECT_NEAR(flank[0].Position, 20, 0.05);
  EXPECT_EQ(failed, std::vector<int>{2});
  EXPECT_TRUE(withoutCounts.empty());
}

TEST_F(AngularPeakTest, TheFileAndItsName) {
  EXPECT_EQ(AngularFileDefaultName(240, 7), "S12_Angular_Peak_Max_240_7.dat");
  PatternTitle = "../a/b";
  EXPECT_EQ(AngularFileDefaultName(240, 0), "__a_b_Angular_Peak_Max_240_0.dat");
  PatternTitle = "S12";
  EXPECT_EQ(AngularFileDefaultName(240.5, 3), "S12_Angular_Peak_Max_240p5_3.dat");

  const std::string dir = TempDir() + "/";
  const std::vector<AngularPeakPoint> points = {{22.5, 241.25}, {67.5, 238}};
  // ".dat" typed twice: offered again, corrected.
  plat.AnswerFile(dir + "peaks.dat.dat");
  plat.AnswerFile(dir + "peaks.dat");
  ASSERT_TRUE(SaveArrayToAngularFile(points, 240));
  ASSERT_EQ(plat.fileRequests.size(), 2u);
  EXPECT_EQ(plat.fileRequests[0].fileName, "S12_Angular_Peak_Max_240_2.dat");
  EXPECT_EQ(plat.fileRequests[1].fileName, dir + "peaks.dat");
  EXPECT_EQ(Read(dir + "peaks.dat"), "2\r\n22.5,241.25\r\n67.5,238\r\n");
  EXPECT_EQ(Path_distribution, dir);

  // Another extension: the message, and the dialog again with ".dat".
  plat.AnswerFile(dir + "other.txt");
  plat.AnswerMsgBox(MsgResult::OK, "DAT can only be accepted here as extension => extension modified to DAT");
  plat.CancelFile();
  EXPECT_FALSE(SaveArrayToAngularFile({}, 240));
  EXPECT_EQ(plat.fileRequests.back().fileName, dir + "other.dat");

  // A second dot: refused, nothing written, the dialog again with the name it accepts.
  plat.AnswerFile(dir + "peaks.v2.dat");
  plat.AnswerMsgBox(MsgResult::OK, "A dot can only be used to separate Extension in the Filename. Please correct!\r\n" +
                                       dir + "peaks.v2.dat was not saved. The Save dialog opens again with " + dir +
                                       "peaks_v2.dat.");
  plat.CancelFile();
  EXPECT_FALSE(SaveArrayToAngularFile(points, 240));
  EXPECT_FALSE(std::filesystem::exists(dir + "peaks.v2.dat"));
  EXPECT_EQ(plat.fileRequests.back().fileName, dir + "peaks_v2.dat");

  // Every sector dropped: the single line 0.
  plat.AnswerFile(dir + "none.dat");
  ASSERT_TRUE(SaveArrayToAngularFile({}, 240));
  EXPECT_EQ(Read(dir + "none.dat"), "0\r\n");
}

}  // namespace
}  // namespace qv::test
