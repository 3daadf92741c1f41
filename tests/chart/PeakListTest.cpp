#include <gtest/gtest.h>

#include "chart/PeakList.h"
#include "chart/PeakSearch.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"

namespace qv {
namespace {

class PeakListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentPictureInfo.ScannerResolution = 254;  // 0.1 mm per channel
    CurrentPictureInfo.ExperimentalInfo.Llambda = 25.0794;
    PeakSearchedDistr = "Gross";
    PeakTable.Fill(0);
    PeakHeights.Fill(0);
    IdentifiedPeakCount = 0;
    PeakMaxIntensity = 0;
  }
  static void Set(const std::vector<std::pair<double, double>>& peaks) {
    IdentifiedPeakCount = static_cast<int16_t>(peaks.size());
    PeakMaxIntensity = 0;
    for (size_t k = 0; k < peaks.size(); ++k) {
      const long p = static_cast<long>(k) + 1;
      PeakTable(3 * p - 2) = peaks[k].first - 0.01;
      PeakTable(3 * p - 1) = peaks[k].first;
      PeakTable(3 * p) = peaks[k].first + 0.01;
      PeakHeights(3 * p - 1) = peaks[k].second;
      PeakMaxIntensity = std::max(PeakMaxIntensity, peaks[k].second);
    }
  }
};

TEST(PeakListText, RelativeIntensitiesKeepTheirColumn) {
  struct Case {
    double percent;
    const char* text;
  };
  for (const Case& c : {Case{100, "100"}, Case{50, "  50"}, Case{9.99995, "  10"}, Case{5.3, "    5"},
                        Case{1, "    1"}, Case{0.42, "     0.4"}, Case{0, "     0.0"}})
    EXPECT_EQ(RelativeIntensityText(c.percent), c.text) << c.percent;
}

TEST_F(PeakListTest, SortKeepsEachPeakWithItsHeight) {
  Set({{5.0, 1}, {5.0, 2}, {3.0, 3}});
  OrderIdentifiedPeaks();
  // c first; the exchange moves b before a.
  EXPECT_EQ(PeakTable(2), 3.0);
  EXPECT_EQ(PeakHeights(2), 3);
  EXPECT_EQ(PeakHeights(5), 2);
  EXPECT_EQ(PeakHeights(8), 1);
  EXPECT_DOUBLE_EQ(PeakTable(1), 2.99);
  EXPECT_DOUBLE_EQ(PeakTable(3), 3.01);
}

TEST_F(PeakListTest, PositionAndIntensityLines) {
  Set({{100.4, 50}, {200.7, 100}});
  // R = 10.04 mm: d = 25.0794 / 10.04 = 2.49794..., cut to 2.497 in the position list.
  const auto positions = PeakPositionLines();
  ASSERT_EQ(positions.size(), 5u);
  EXPECT_EQ(positions[0], "With 254 [dpi] and ");
  EXPECT_EQ(positions[1], "         L= 25.07 [mmA]\r\n from Gross");
  EXPECT_EQ(positions[2], "R [pix] d [A]");
  EXPECT_EQ(positions[3], " 100      2.497");
  const auto intensities = PeakIntensityLines();
  ASSERT_EQ(intensities.size(), 5u);
  EXPECT_EQ(intensities[1], "         Ll= 25.07 [mmA]");
  EXPECT_EQ(intensities[2], " R     d [A]        I [%]");
  EXPECT_EQ(intensities[3], " 100   2.498         50");
  EXPECT_EQ(intensities[4], " 200   1.250       100");
  // No height above 0: every I prints as 0 instead of failing.
  PeakMaxIntensity = 0;
  EXPECT_EQ(PeakIntensityLines()[3], " 100   2.498            0.0");
}

TEST_F(PeakListTest, BeforeTheCalibrationPeaksAreListedByRadius) {
  Set({{100.4, 50}, {200.7, 100}});
  for (const auto& [resolution, llambda] : std::vector<std::pair<float, double>>{{0, 25.0794}, {254, 0}}) {
    CurrentPictureInfo.ScannerResolution = resolution;
    CurrentPictureInfo.ExperimentalInfo.Llambda = llambda;
    const auto positions = PeakPositionLines();
    ASSERT_EQ(positions.size(), 5u);
    EXPECT_EQ(positions[3], " 100");
    EXPECT_EQ(positions[4], " 200");
    EXPECT_EQ(PeakIntensityLines()[4], " 200" + std::string(15, ' ') + "100");
  }
}

TEST_F(PeakListTest, PeakHundredHasNoLeadingBlank) {
  std::vector<std::pair<double, double>> peaks;
  for (int k = 1; k <= 100; ++k) peaks.push_back({10.0 * k, 1});
  Set(peaks);
  const auto lines = PeakPositionLines();
  EXPECT_EQ(lines[2 + 99].rfind(" 990 ", 0), 0u);
  EXPECT_EQ(lines[2 + 100].rfind("1000 ", 0), 0u);
}

TEST_F(PeakListTest, DeletingSelectedLinesRebuildsTheTable) {
  Set({{10, 5}, {20, 9}, {30, 7}});
  // Only heading lines selected: nothing changes.
  EXPECT_FALSE(DeleteSelectedPeaks({0, 2}));
  EXPECT_EQ(IdentifiedPeakCount, 3);
  ASSERT_TRUE(DeleteSelectedPeaks({1, 4}));  // the peak at 20
  EXPECT_EQ(IdentifiedPeakCount, 2);
  EXPECT_EQ(PeakTable(5), 30);
  EXPECT_EQ(PeakMaxIntensity, 7);
  EXPECT_EQ(PeakTable(8), 0);
  ASSERT_TRUE(DeleteSelectedPeaks({3, 4}));
  EXPECT_EQ(IdentifiedPeakCount, 0);
  EXPECT_EQ(PeakMaxIntensity, 0);
  EXPECT_EQ(PeakPositionLines().size(), 3u);
}

}  // namespace
}  // namespace qv
