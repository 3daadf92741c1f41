#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "chart/PeakSearch.h"
#include "common/CommonState.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

class PeakSearchTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InformDeveloperText = " Inform Program Developer!";
    Rdim = 600;
    UpperChannel = 600;
    PeakSearchedDistr = "Gross";
    PeakWidthInt = 7;
    FilterSigmaMultiplier = 3;
    Gross.ReDim(1, Rdim);
    GrossNPoints.ReDim(1, Rdim);
    Filtered.Erase();
    SigmaOfFiltered.Erase();
    FirstDifference.Erase();
    GrossExistFlag = true;  // the distribution searched has been calculated
    GrossFromCorrectedExistFlag = false;
    for (long i = 1; i <= Rdim; ++i) {
      GrossNPoints(i) = static_cast<int32_t>(6 * i + 10);  // pixels on ring i
      Gross(i) = 200 - 0.2 * i;                              // sloping background
    }
  }
  void AddGaussian(double centre, double height, double sigma) {
    for (long i = 1; i <= Rdim; ++i) Gross(i) += height * std::exp(-0.5 * std::pow((i - centre) / sigma, 2));
  }
  std::vector<double> Peaks() const {
    std::vector<double> v;
    for (long p = 1; p <= IdentifiedPeakCount; ++p) v.push_back(PeakTable(3 * p - 1));
    return v;
  }
};

TEST_F(PeakSearchTest, GaussianPeaksOverASlopeAreFoundAtTheirChannels) {
  const std::vector<double> centres{80.3, 155.0, 240.7, 402.45};
  // Added out of order: the table comes back sorted.
  for (int k : {2, 0, 3, 1}) AddGaussian(centres[k], 120.0 / (k + 1), 2.5);
  plat.statusText = "Status";
  FindPeak();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_EQ(plat.statusText, "Status");  // the wait text does not outlive the search
  const std::vector<double> found = Peaks();
  ASSERT_EQ(found.size(), centres.size());
  for (size_t k = 0; k < centres.size(); ++k) {
    EXPECT_NEAR(found[k], centres[k], 0.1) << k;
    const long p = static_cast<long>(k) + 1;
    EXPECT_DOUBLE_EQ(PeakTable(3 * p - 2), found[k] - 0.01);
    EXPECT_DOUBLE_EQ(PeakTable(3 * p), found[k] + 0.01);
    EXPECT_DOUBLE_EQ(PeakHeights(3 * p - 1), Gross(std::lround(found[k])));
    EXPECT_EQ(PeakHeights(3 * p - 2), 0);
  }
  EXPECT_DOUBLE_EQ(PeakMaxIntensity, PeakHeights(2));  // the first peak is the strongest
  EXPECT_GT(FilteredMax, 0);
  EXPECT_GT(SigmaOfFilteredMax, 0);
  // Between neighbouring peaks lies a valley.
  const std::vector<float> valleys = ValleyPositions();
  for (size_t k = 0; k + 1 < centres.size(); ++k)
    EXPECT_TRUE(std::any_of(valleys.begin(), valleys.end(),
                            [&](float m) { return m > centres[k] + 3 && m < centres[k + 1] - 3; }))
        << k;
}

TEST_F(PeakSearchTest, NoiseAloneFindsNoPeak) {
  std::mt19937 random(7);
  for (long i = 1; i <= Rdim; ++i) {
    // Poisson counts summed over the ring's pixels, as the mean per pixel.
    std::poisson_distribution<long> counts(Gross(i) * GrossNPoints(i));
    Gross(i) = static_cast<double>(counts(random)) / GrossNPoints(i);
  }
  FindPeak();
  EXPECT_EQ(IdentifiedPeakCount, 0);
  EXPECT_EQ(PeakMaxIntensity, 0);
}

TEST_F(PeakSearchTest, TheFilterIsAZeroSumBoxFilter) {
  PeakWidthInt = 3;  // h = 4: channels 5 .. U - 4
  std::vector<double> k = PeakSearchKernel(3);
  EXPECT_EQ(k, (std::vector<double>{-0.5, -0.5, -0.5, 1, 1, 1, -0.5, -0.5, -0.5}));
  for (long i = 1; i <= Rdim; ++i) Gross(i) = (i * i) % 7;
  FindPeak();
  // Channel 20: the middle three minus half of the three on each side.
  auto g = [](long i) { return static_cast<double>((i * i) % 7); };
  const double expected = g(19) + g(20) + g(21) - 0.5 * (g(16) + g(17) + g(18) + g(22) + g(23) + g(24));
  EXPECT_DOUBLE_EQ(Filtered(20), expected);
  EXPECT_DOUBLE_EQ(FirstDifference(20), Filtered(20) - Filtered(19));
  // A straight line filters to nothing.
  for (long i = 1; i <= Rdim; ++i) Gross(i) = 3 + 0.5 * i;
  FindPeak();
  for (long i : {5L, 100L, 596L}) EXPECT_NEAR(Filtered(i), 0, 1e-9) << i;
  EXPECT_EQ(IdentifiedPeakCount, 0);
}

TEST_F(PeakSearchTest, WidthsAreOddAndWithinTheDialogRange) {
  struct Case {
    long requested;
    int expected;
  };
  for (const Case& c : {Case{5, 5}, Case{8, 9}, Case{1, 3}, Case{0, 3}, Case{-4, 3}, Case{4, 5}, Case{49, 49},
                        Case{50, 49}, Case{60, 49}})
    EXPECT_EQ(NormalisedPeakWidth(c.requested), c.expected) << c.requested;
  // An even width from a project is searched as the next odd one.
  AddGaussian(300, 100, 2.5);
  PeakWidthInt = 6;
  FindPeak();
  const std::vector<double> at6 = Peaks();
  PeakWidthInt = 7;
  FindPeak();
  EXPECT_EQ(at6, Peaks());
}

TEST_F(PeakSearchTest, AFullTableStopsWithAMessageAndKeepsItsPeaks) {
  // A pattern repeating every 4 channels with one significant maximum per period: more
  // peaks than the table holds.
  Rdim = 32000;
  UpperChannel = 32000;
  PeakWidthInt = 1;
  FilterSigmaMultiplier = 1;
  Gross.ReDim(1, Rdim);
  GrossNPoints.ReDim(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) {
    GrossNPoints(i) = 1000000;
    Gross(i) = std::array<double, 4>{100, 60, 1, 30}[static_cast<size_t>(i % 4)];
  }
  plat.AnswerMsgBox(MsgResult::OK, "More than 6860 peaks found; the first 6860 are kept.");
  FindPeak();
  EXPECT_EQ(IdentifiedPeakCount, 6860);
  EXPECT_GT(PeakTable(20579), PeakTable(20576));
  EXPECT_GT(PeakMaxIntensity, 0);
}

TEST_F(PeakSearchTest, APixelCountOfZeroEndsTheSearchWithAMessage) {
  GrossNPoints(50) = 0;
  ErrorOccurred = false;
  plat.AnswerMsgBox(MsgResult::OK, "Error in FindPeak: 11 : Division by zero Inform Program Developer!");
  FindPeak();
  EXPECT_FALSE(ErrorOccurred);
}

// A distribution chosen that has not been calculated is not searched: the distribution in
// hand is, when there is one (the search after an integration); otherwise the user is told
// which distribution is missing, and no peak or valley is left in the tables.
TEST_F(PeakSearchTest, ADistributionNotCalculatedIsNotSearched) {
  AddGaussian(300, 80, 4);
  GrossFromCorrectedNPoints.ReDim(1, Rdim);  // all 0: dividing by them failed
  GrossFromCorrected.ReDim(1, Rdim);
  PeakSearchedDistr = "Gross from Corrected";
  FindPeak();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_EQ(PeakSearchedDistr, "Gross");
  ASSERT_EQ(IdentifiedPeakCount, 1);
  EXPECT_NEAR(PeakTable(2), 300, 1);

  GrossExistFlag = false;
  PeakSearchedDistr = "Gross from Corrected";
  plat.AnswerMsgBox(MsgResult::OK, PeakSearchRefusal("Gross from Corrected"));
  FindPeak();
  EXPECT_EQ(IdentifiedPeakCount, 0);
  EXPECT_EQ(NPeaksInTable, 0);
  EXPECT_EQ(PeakSearchRefusal("Gross").rfind("There are no peaks to search in \"Gross\": this distribution has not "
                                            "been calculated. It is calculated by an integration of the pattern", 0),
            0u);
  GrossExistFlag = true;
  EXPECT_EQ(PeakSearchRefusal("Gross"), "");
}

TEST_F(PeakSearchTest, ARangeTooShortGivesNothing) {
  UpperChannel = 20;  // h = 10 for W = 7: no channel to search
  FindPeak();
  EXPECT_EQ(IdentifiedPeakCount, 0);
  EXPECT_EQ(NPeaksInTable, 0);
  EXPECT_EQ(FilteredMax, 0);
}

}  // namespace
}  // namespace qv::test
