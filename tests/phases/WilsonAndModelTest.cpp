// The Wilson estimate of a phase's scale and the modelled distribution.
#include <gtest/gtest.h>

#include "PhasesFixture.h"
#include "phases/MarkerList.h"
#include "phases/ModelledDistribution.h"
#include "phases/WilsonEstimate.h"

namespace qv {
namespace {

constexpr double kTwentyPi = 62.8318530717958;

class Wilson : public test::PhasesTest {
 protected:
  void SetUp() override {
    PhasesTest::SetUp();
    QuantificationRunningFlag = false;
    // Q = channel / 10 [1/nm] over 200 channels, a flat measurement of 2 per channel.
    Rdim = 200;
    QAxis.ReDim(0, Rdim);
    for (long i = 0; i <= Rdim; ++i) QAxis(i) = i / 10.0;
    FitMeasuredArray.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) FitMeasuredArray(i) = 2;
    FitTo = "Net";
    NPeaksFound = 0;
  }
  void TearDown() override {
    FitMeasuredArray.Erase();
    Gross.Erase();
    GrossSigma.Erase();
    GrossMax = 0;
    NPeaksFound = 0;
    FitTo = "Gross";
    FittingStartChan = FittingStopChan = 0;
    PhasesTest::TearDown();
  }
  // Marker 1 with lines at the channels given (position -> intensity).
  static void Marker(const std::vector<std::pair<double, double>>& lines) {
    NMarkers = 1;
    MarkerRecord& m = Markers(1);
    m = MarkerRecord{};
    m.Source = "OnTheFly";
    m.DIndexMax = static_cast<int16_t>(lines.size());
    ResizePhaseArrays(m, std::max<int16_t>(m.DIndexMax, 1));
    for (long j = 1; j <= m.DIndexMax; ++j) {
      const auto& [channel, intensity] = lines[static_cast<size_t>(j - 1)];
      m.d(j) = kTwentyPi / (channel / 10.0);
      m.Intensity(j) = intensity;
    }
  }
  static std::vector<std::pair<float, float>> Regions() {
    std::vector<std::pair<float, float>> out;
    for (long r = 1; r <= NPeaksFound; ++r) out.emplace_back(WilsonRegionStart(r), WilsonRegionEnd(r));
    return out;
  }
};

TEST_F(Wilson, RegionsBetweenTheValleys) {
  DefineRegionsFromValleys({10, 30, 60, 61, 100});
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(Regions(), (std::vector<std::pair<float, float>>{{10, 30}, {30, 60}, {61, 100}, {100, 100}}));
  // Net: the plain sum of the measured values; the centre of a flat region is its middle.
  EXPECT_FLOAT_EQ(WilsonRegionMeasured(1), 2 * 21);
  EXPECT_FLOAT_EQ(WilsonRegionCentroid(1), 20);
  // Gross: the slope between the bounds comes off channel by channel.
  for (long i = 1; i <= Rdim; ++i) FitMeasuredArray(i) = i;
  FitTo = "Gross";
  DefineRegionsFromValleys({10, 30, 60, 61, 100});
  double expected = 0;
  for (int j = 10; j <= 30; ++j) expected += j - (j - 10 + 1) * (30.0 - 10) / (30 - 10 + 1);
  EXPECT_NEAR(WilsonRegionMeasured(1), expected, 1e-3);

  plat.AnswerMsgBox(MsgResult::OK, "Can not detect minima between peaks automatically");
  NPeaksFound = 4;
  DefineRegionsFromValleys({10, 30});
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(NPeaksFound, 4);

  ErrorOccurred = false;
  plat.AnswerMsgBox(MsgResult::OK, "There are not enough minima (with requested width) within fitting inteval");
  DefineRegionsFromValleys({10, 11, 12, 13});
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(NPeaksFound, 0);  // no regions formed: none counted

  // Without a peak search there are no valleys (in a flat gross distribution of its own).
  Gross.ReDim(1, Rdim);
  GrossSigma.ReDim(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) Gross(i) = 2, GrossSigma(i) = 1;
  GrossMax = 2;
  ErrorOccurred = false;
  plat.AnswerMsgBox(MsgResult::OK, "Can not detect minima");
  DefineRegionsMin();
  EXPECT_TRUE(ErrorOccurred);
}

// Three regions whose ln(calculated / measured) lie on -4 + 0.5 s^2.
TEST_F(Wilson, InterceptGivesTheWeight) {
  DefineRegionsFromValleys({20, 60, 100, 140});
  ASSERT_EQ(NPeaksFound, 4);
  std::vector<std::pair<double, double>> lines;
  for (long r = 1; r <= 3; ++r) {
    const double q = QAxis(std::lround(WilsonRegionCentroid(r))) / kTwentyPi;
    const double s2 = q * q / 4;
    lines.emplace_back(WilsonRegionCentroid(r) + 0.3, WilsonRegionMeasured(r) * std::exp(-4 + 0.5 * s2));
  }
  Marker(lines);
  GetWilsonDataFromMarker(1);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_NEAR(Markers(1).WilsonWeight, std::exp(4.0), 1e-3);

  // One usable region: the weight of that region.
  Marker({{lines[1].first, 3.0}});
  GetWilsonDataFromMarker(1);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_NEAR(Markers(1).WilsonWeight, WilsonRegionMeasured(2) / 3.0, 1e-4);

  // A line exactly at a region bound belongs to neither region.
  Markers(1).WilsonWeight = 7;
  Marker({{60, 5.0}});
  Markers(1).WilsonWeight = 7;
  plat.AnswerMsgBox(MsgResult::OK, "The specified 4 regions does NOT contain any lines");
  GetWilsonDataFromMarker(1);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(Markers(1).WilsonWeight, 7);

  // Inside a quantification only lines of the fitting interval count.
  QuantificationRunningFlag = true;
  FittingStartChan = 90;
  FittingStopChan = 150;
  Marker({{40, 5.0}});
  plat.AnswerMsgBox(MsgResult::OK, "does NOT contain any lines");
  GetWilsonDataFromMarker(1);
  EXPECT_TRUE(ErrorOccurred);
}

// Too few valleys for regions, where none were formed before: the next estimate (of the next
// phase added on the fly) finds no regions, where it read the count the failure left of
// regions never formed and said "Error in GetWilsonDataFromMarker: #9 : Subscript out of range".
TEST_F(Wilson, TooFewValleysLeaveNoRegionsToRead) {
  plat.AnswerMsgBox(MsgResult::OK, "There are not enough minima (with requested width) within fitting inteval");
  DefineRegionsFromValleys({10, 11, 12, 13});
  EXPECT_TRUE(ErrorOccurred);
  ErrorOccurred = false;
  Marker({{40, 5.0}});
  plat.AnswerMsgBox(MsgResult::OK, "There are no regions");
  GetWilsonDataFromMarker(1);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(plat.SawMessage("Error in"));
}

TEST_F(Wilson, NoRegionsOrNoMarker) {
  Marker({{40, 5.0}});
  plat.AnswerMsgBox(MsgResult::OK, "There are no regions");
  GetWilsonDataFromMarker(1);
  EXPECT_TRUE(ErrorOccurred);
  NMarkers = 0;
  plat.AnswerMsgBox(MsgResult::OK,
                    "This operation needs the Marker of the examined phase. Please add Marker from menu!");
  GetWilsonDataFromMarker(1);
}

class Model : public Wilson {
 protected:
  // Marker `p` with profile lines at the positions (x0, intensity), widths 4, fraction eta.
  static void Profile(int16_t p, const std::vector<std::pair<double, double>>& lines, float weight, double eta = 0.5) {
    NMarkers = std::max<int16_t>(NMarkers, p);
    MarkerRecord& m = Markers(p);
    m = MarkerRecord{};
    m.Source = "OnTheFly";
    m.WilsonWeight = weight;
    m.DIndexMax = static_cast<int16_t>(lines.size());
    ResizePhaseArrays(m, std::max<int16_t>(m.DIndexMax, 1));
    for (long j = 1; j <= m.DIndexMax; ++j) {
      m.x0(j) = lines[size_t(j - 1)].first;
      m.Intensity(j) = lines[size_t(j - 1)].second;
      m.WGauss(j) = m.WLorentz(j) = 4;
      m.GaussFractionPV(j) = eta;
      m.IncludePeakFlag(j) = true;
    }
  }
  void SetUp() override {
    Wilson::SetUp();
    FittingStartChan = 20;
    FittingStopChan = 180;
    PeakShapeDescription = "Pseudo-Voigt";
  }
  void TearDown() override {
    PeakShapeDescription = "Pseudo-Voigt";
    ModelledDistributionExists = false;
    Wilson::TearDown();
  }
};

TEST_F(Model, TotalIsTheWeightedSumOfThePartials) {
  Profile(1, {{50, 30}, {120.4, 70}}, 2.5f);
  CalculateModelledDistribution(false);
  EXPECT_TRUE(ModelledDistributionExists);
  double area = 0;
  for (long c = 1; c <= Rdim; ++c) {
    EXPECT_NEAR(ModelledDistribution(c), 2.5 * PartialModelledDistributions(1, c),
                1e-5 * (1 + ModelledDistribution(c)));
    if (c < 20 || c > 180) {
      EXPECT_EQ(ModelledDistribution(c), 0);
      EXPECT_EQ(DifferenceForModelled(c), 0);
    } else {
      EXPECT_NEAR(DifferenceForModelled(c), 2 - ModelledDistribution(c), 1e-5);
    }
    area += PartialModelledDistributions(1, c);
  }
  // Nearly all of both lines' areas lie in the interval (the Lorentzian tails do not).
  EXPECT_NEAR(area, 100, 5);
  EXPECT_GT(ModelledDistribution(50), ModelledDistribution(48));
  EXPECT_GT(ModelledDistribution(50), ModelledDistribution(52));

  // A second phase adds to the total with its own weight.
  Profile(2, {{90, 10}}, 1.0f);
  CalculateModelledDistribution(false);
  EXPECT_NEAR(ModelledDistribution(90), 2.5 * PartialModelledDistributions(1, 90) + PartialModelledDistributions(2, 90),
              1e-5);
}

TEST_F(Model, ShapesAndContributingLines) {
  // A Gaussian fraction of 1: only the Gaussian term.
  Profile(1, {{100, 10}}, 1.0f, 1.0);
  CalculateModelledDistribution(false);
  EXPECT_NEAR(ModelledDistribution(100), 10 / (std::sqrt(M_PI / 2) * 4), 1e-5);
  EXPECT_NEAR(ModelledDistribution(130), 0, 1e-9);
  // Lorentzian shape uses the Lorentzian width.
  PeakShapeDescription = "Lorentzian";
  CalculateModelledDistribution(false);
  EXPECT_NEAR(ModelledDistribution(100), 2 * 10 / M_PI / 4, 1e-5);
  // A neglected or excluded line adds nothing; the difference is then the measurement.
  PeakShapeDescription = "Pseudo-Voigt";
  Markers(1).NeglectFlag(1) = true;
  CalculateModelledDistribution(false);
  EXPECT_EQ(ModelledDistribution(100), 0);
  EXPECT_EQ(DifferenceForModelled(100), 2);
  EXPECT_EQ(DifferenceForModelled(10), 0);
  // An unknown shape: no line, the flag set all the same.
  PeakShapeDescription = "Voigt";
  Markers(1).NeglectFlag(1) = false;
  ModelledDistributionExists = false;
  CalculateModelledDistribution(false);
  EXPECT_TRUE(ModelledDistributionExists);
  EXPECT_EQ(ModelledDistribution(100), 0);
}

TEST_F(Model, ZeroWeightBecomesOne) {
  Profile(1, {{100, 10}}, 0.0f);
  Profile(2, {{60, 10}}, 0.0f);
  Markers(2).Source = "EDM";
  plat.AnswerMsgBox(MsgResult::OK, "WilsonWeight(1) was zero. Set to 1");
  CalculateModelledDistribution(false);
  EXPECT_EQ(Markers(1).WilsonWeight, 1.0f);
  EXPECT_EQ(Markers(2).WilsonWeight, 1.0f);
  EXPECT_EQ(plat.messages.size(), 1u);
}

}  // namespace
}  // namespace qv
