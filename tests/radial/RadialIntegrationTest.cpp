// The gross distribution: channels, means, pixel counts and standard deviations against a
// direct evaluation; the channel count of the driver; cancel; large detectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "RadialFixture.h"
#include "common/Convert.h"
#include "common/LongOperation.h"
#include "platform/Platform.h"
#include "radial/DistributionRoad.h"

namespace qv::test {
namespace {

using RadialIntegration = RadialFixture;

void ExpectEqualsReference(const RadialFixture::Reference& ref, bool withSigma) {
  ASSERT_GE(Gross.UBound(), Rdim);
  for (int k = 1; k <= Rdim; ++k) {
    SCOPED_TRACE("channel " + std::to_string(k));
    // Counts must agree exactly: every pixel in the same channel as CalcD puts it.
    EXPECT_EQ(GrossNPoints(k), ref.count[k] > 0 ? ref.count[k] : 1);
    EXPECT_NEAR(Gross(k), ref.mean[k], 1e-9 * std::max(1.0, std::fabs(ref.mean[k])));
    if (withSigma) EXPECT_NEAR(GrossSigma(k), ref.sigma[k], 1e-7 * ref.sigma[k]);
    else EXPECT_EQ(GrossSigma(k), 1.0);
  }
}

long PeakChannel() {
  long best = 1;
  for (long k = 1; k <= Rdim; ++k)
    if (Gross(k) > Gross(best)) best = k;
  return best;
}

// Rdim and UpperChannel for a pattern integrated around its integration centre.
void ChannelsForPattern() {
  const auto& p = CurrentPictureInfo;
  Rdim = CInt(LargestCornerDistance(p.IntegrationCentreX, p.IntegrationCentreY, p.Size[0], p.Size[1]));
  UpperChannel = static_cast<int16_t>(Rdim - 1);
}

TEST_F(RadialIntegration, GaussianRingMatchesDirectEvaluation) {
  MakePattern(120, 100, GaussianRing(60.3, 49.6, 30, 2.0, 500, 20));
  SetGeometry(60.3, 49.6);
  ChannelsForPattern();
  ASSERT_TRUE(IntegrateGross(true));
  EXPECT_EQ(PeakChannel(), 30);
  ExpectEqualsReference(DirectIntegration(Rdim, UpperChannel + 1.0), true);
  EXPECT_TRUE(GrossExistFlag);
  EXPECT_DOUBLE_EQ(GrossMax, Gross(30));
  EXPECT_DOUBLE_EQ(GrossMaxAlt, GrossMax);
}

// The channel of every pixel must be the one the ellipse formula gives, whatever the
// centre, eccentricity and direction; the vector path may not round differently.
TEST_F(RadialIntegration, EllipticalPatternsMatchDirectEvaluation) {
  struct Case {
    double cx, cy, ecc, alpha;
    int width, height;
  };
  const Case cases[] = {
      {40.0, 40.0, 0.6, 0.0, 81, 81},          {33.25, 47.75, 0.6, 0.5236, 77, 95},
      {0.5, 0.5, 0.3, 1.2, 64, 61},            {70.123, 12.877, 0.85, 2.9, 90, 70},
      {45.5, 45.5, 0.0, 0.0, 91, 91},          {-5.0, 30.0, 0.45, -0.7, 50, 63},
      {20.5, 20.0, 0.0, 0.0, 41, 41},  // radii of exactly k + 0.5 on the centre's row
  };
  for (const auto kernel : {RadialKernel::Widest, RadialKernel::Avx2, RadialKernel::Sse2, RadialKernel::Scalar})
  for (const Case& c : cases) {
    RadialKernelChoice = kernel;
    SCOPED_TRACE("kernel " + std::to_string(static_cast<int>(kernel)) + " centre " + std::to_string(c.cx) + ", " +
                 std::to_string(c.cy) + " e " + std::to_string(c.ecc));
    MakePattern(c.width, c.height, GaussianRing(c.cx, c.cy, 20, 1.5, 300, 5, c.ecc, c.alpha));
    SetGeometry(c.cx, c.cy, c.ecc, c.alpha);
    ChannelsForPattern();
    ASSERT_TRUE(IntegrateGross(true));
    if (c.cx > 0) {
      EXPECT_EQ(PeakChannel(), 20);
    }
    ExpectEqualsReference(DirectIntegration(Rdim, UpperChannel + 1.0), true);
  }
  RadialKernelChoice = RadialKernel::Widest;
}

TEST_F(RadialIntegration, ChannelBoundaries) {
  EXPECT_EQ(ChannelOfRadius(0.5, 71), 0);
  EXPECT_EQ(ChannelOfRadius(0.5000001, 71), 1);
  EXPECT_EQ(ChannelOfRadius(std::nextafter(1.5, 0.0), 71), 1);
  EXPECT_EQ(ChannelOfRadius(1.5, 71), 2);
  EXPECT_EQ(ChannelOfRadius(70.9999, 71), 71);
  EXPECT_EQ(ChannelOfRadius(71, 71), 0);
  EXPECT_EQ(ChannelOfRadius(std::numeric_limits<double>::quiet_NaN(), 71), 0);
}

// e = 0.6, alpha = 0 (s = 0.8): 10 columns away is R = 8.944 (channel 9), 10 rows away
// R = 11.18 (channel 11).
TEST_F(RadialIntegration, EccentricityStretchesAcrossTheLongAxis) {
  for (const auto& [row, col, channel] : {std::tuple{21, 31, 9}, std::tuple{31, 21, 11}}) {
    MakePattern(41, 41, [r = row, c = col](int y, int x) { return y == r && x == c ? 100.0f : 0.0f; });
    SetGeometry(21, 21, 0.6, 0);
    ChannelsForPattern();
    ASSERT_TRUE(IntegrateGross(false));
    EXPECT_EQ(PeakChannel(), channel);
    EXPECT_DOUBLE_EQ(Gross(channel), 100.0 / GrossNPoints(channel));
  }
}

// One row of three pixels around the middle one: channel 1 holds the two outer pixels.
TEST_F(RadialIntegration, MeansAndSigmaOfSmallChannels) {
  struct Case {
    float left, right;
    double mean, sigma;
  };
  for (const Case& c : {Case{10, 12, 11, std::sqrt(3.0)}, Case{7, 7, 7, 1}, Case{0, 40, 20, std::sqrt(801.0)}}) {
    MakePattern(3, 1, [&](int, int col) { return col == 1 ? c.left : col == 3 ? c.right : 1000.0f; });
    SetGeometry(2, 1);
    ChannelsForPattern();
    ASSERT_EQ(Rdim, 2);
    ASSERT_TRUE(IntegrateGross(true));
    EXPECT_EQ(GrossNPoints(1), 2);
    EXPECT_DOUBLE_EQ(Gross(1), c.mean);
    EXPECT_NEAR(GrossSigma(1), c.sigma, 1e-12);
    // Channel 2 (1.5 <= R < 2) has no pixel: mean 0, count 1, sigma 1.
    EXPECT_EQ(Gross(2), 0);
    EXPECT_EQ(GrossNPoints(2), 1);
    EXPECT_EQ(GrossSigma(2), 1);
  }
}

TEST_F(RadialIntegration, SigmaFloorAndSinglePixels) {
  // Ten equal pixels in one ring: sqrt(max(1, 1/9)) = 1. A single pixel: 1.
  MakePattern(61, 61, [](int, int) { return 5.0f; });
  SetGeometry(31, 31);
  ChannelsForPattern();
  ASSERT_TRUE(IntegrateGross(true));
  for (int k = 1; k <= Rdim; ++k) EXPECT_EQ(GrossSigma(k), 1.0) << k;
  EXPECT_EQ(GrossNPoints(1), 8);
}

TEST_F(RadialIntegration, LargestCornerDistanceAndRounding) {
  EXPECT_NEAR(LargestCornerDistance(50, 50, 100, 100), 70.7107, 1e-4);
  EXPECT_FLOAT_EQ(LargestCornerDistance(0.5, 0, 71, 0), 70.5f);
  EXPECT_EQ(CInt(LargestCornerDistance(0.5, 0, 71, 0)), 70);  // halves to even
  EXPECT_EQ(CInt(LargestCornerDistance(0.5, 0, 72, 0)), 72);
  EXPECT_FLOAT_EQ(LargestCornerDistance(10, 90, 100, 100), std::sqrt(90.f * 90 + 90 * 90));
}

// The 100 x 100 picture around (50, 50): Rdim 71, UpperChannel 70, channels 1..71 filled;
// without refinement the integration is the final one, with its deviations.
TEST_F(RadialIntegration, DriverSizesTheDistributionFromTheFarthestCorner) {
  MakePattern(100, 100, GaussianRing(50, 50, 30, 2, 100, 10));
  CentreViewOn(50, 50);
  int disabled = 0, enabled = 0;
  RadialHooks.DisableSAED = RadialHooks.DisableChart = RadialHooks.DisableInfo = [&] { ++disabled; };
  RadialHooks.EnableSAED = RadialHooks.EnableChart = RadialHooks.EnableInfo = [&] { ++enabled; };
  CalculateDistributionWithoutRefinement();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_EQ(Rdim, 71);
  EXPECT_EQ(RmaxOfPattern, 71);
  EXPECT_EQ(UpperChannel, 70);
  EXPECT_EQ(CompareRdim, 71);
  EXPECT_EQ(Gross.UBound(), 71);
  EXPECT_DOUBLE_EQ(CurrentPictureInfo.IntegrationCentreX, 50);
  EXPECT_EQ(GrossNPoints(71), 1);  // the corner pixel (100, 100) alone: R = 70.71
  EXPECT_GT(Gross(71), 0);
  EXPECT_EQ(PeakChannel(), 30);
  int scattered = 0;
  for (int k = 1; k <= Rdim; ++k) {
    ASSERT_GE(GrossSigma(k), 1.0) << k;
    if (GrossSigma(k) > 1.0) ++scattered;
  }
  EXPECT_GT(scattered, 0) << "the deviations were computed, not filled with 1";
  EXPECT_TRUE(GrossExistFlag);
  EXPECT_EQ(disabled, 3);
  EXPECT_GE(enabled, 3);
  EXPECT_TRUE(ChartInUseFlag);
}

TEST_F(RadialIntegration, CancelDuringTheFirstPassRestoresThePatternWindow) {
  MakePattern(300, 300, GaussianRing(150, 150, 60, 2, 100, 10));
  CentreViewOn(150, 150);
  int enabled = 0, restoredFront = 0;
  RadialHooks.EnableSAED = RadialHooks.EnableChart = RadialHooks.EnableInfo = [&] { ++enabled; };
  RadialHooks.BringSAEDToFront = [&] { ++restoredFront; };
  plat.onDoEvents = [] { UserAbort = true; };
  CalculateDistributionCommand();
  EXPECT_EQ(plat.statusText, "Operation aborted by User");
  EXPECT_FALSE(UserAbort);
  EXPECT_FALSE(IntegrationInProgress);
  EXPECT_FALSE(GrossExistFlag);
  EXPECT_EQ(enabled, 3);
  EXPECT_GE(restoredFront, 1);
  EXPECT_FALSE(ChartActive);
  EXPECT_FALSE(plat.progressVisible);
  EXPECT_FALSE(plat.cancelPanelVisible);
  EXPECT_TRUE(plat.messages.empty());
}

// The distribution is built aside: a cancel leaves the one in hand (its means, counts,
// deviations and extremes) as it was, also when the new one has another channel count.
TEST_F(RadialIntegration, ACancelledIntegrationLeavesTheDistributionInHand) {
  MakePattern(300, 300, GaussianRing(150, 150, 60, 2, 100, 10));
  SetGeometry(150, 150);
  ChannelsForPattern();
  ASSERT_TRUE(IntegrateGross(true));
  const VbArray<double> gross = Gross, sigma = GrossSigma;
  const VbArray<int32_t> counts = GrossNPoints;
  const double extremes[] = {GrossMax, GrossMaxAlt, GrossMin};
  SetGeometry(120, 140);
  ChannelsForPattern();
  ASSERT_NE(Rdim, gross.UBound());
  plat.onDoEvents = [] { UserAbort = true; };
  bool complete;
  {
    LongOperation op("Calculating new graph", 300);
    complete = IntegrateGross(true, &op);
  }
  plat.onDoEvents = nullptr;
  UserAbort = false;
  ASSERT_FALSE(complete);
  auto same = [](const auto& a, const auto& b) {
    return a.LBound() == b.LBound() && a.Size() == b.Size() && std::equal(a.Data(), a.Data() + a.Size(), b.Data());
  };
  EXPECT_TRUE(same(Gross, gross));
  EXPECT_TRUE(same(GrossSigma, sigma));
  EXPECT_TRUE(same(GrossNPoints, counts));
  EXPECT_EQ(GrossMax, extremes[0]);
  EXPECT_EQ(GrossMaxAlt, extremes[1]);
  EXPECT_EQ(GrossMin, extremes[2]);
}

TEST_F(RadialIntegration, WithoutAPictureNothingIsIntegrated) {
  CurrentPictureInfo.BmpVersionReadyFlag = false;
  plat.AnswerMsgBox(MsgResult::OK, "There is no active Picture in the Project. First load one!");
  CalculateDistributionCommand();
  EXPECT_FALSE(GrossExistFlag);
  plat.AnswerMsgBox(MsgResult::OK, "No picture exists");
  CalculateDistributionWithoutRefinement();
}

TEST_F(RadialIntegration, AFailedIntegrationIsReportedAndNotRefined) {
  MakePattern(100, 100, GaussianRing(50, 50, 30, 2, 100, 10));
  CentreViewOn(50, 50);
  CurrentPictureInfo.NumEcc = 1;
  bool picking = false;
  RadialHooks.GetManualPositions = [&] { picking = true; };
  plat.AnswerMsgBox(MsgResult::OK, "Error in RadialIntegr. #11 : Division by zero");
  CalculateDistributionCommand();
  EXPECT_FALSE(picking);
  EXPECT_FALSE(IntegrationInProgress);
  EXPECT_EQ(plat.messages.size(), 1u);
}

// A full integration runs the peak search and the left minima, then the first display,
// which ends the integration.
TEST_F(RadialIntegration, FullIntegrationEndsInTheFirstDisplay) {
  MakePattern(100, 100, GaussianRing(50, 50, 30, 2, 100, 10));
  CentreViewOn(50, 50);
  Rdim = 71;
  UpperChannel = 70;
  CompareRdim = 71;
  InitProcessRelatedVariables(Rdim);
  std::string order;
  RadialHooks.FindPeak = [&] { order += "F"; };
  RadialHooks.GetLeftMin = [&] { order += "L"; };
  RadialHooks.RefreshChartMenus = [&] { order += "M"; };
  NetExistFlag = true;
  PreprocessingOnly = false;
  RadialIntegr();
  EXPECT_EQ(order, "FLM");
  EXPECT_FALSE(IntegrationInProgress);
  EXPECT_FALSE(NetExistFlag);
  EXPECT_TRUE(ShowGross);
  EXPECT_GT(GrossSigma(28), 5.0);  // the flank of the ring
  EXPECT_GE(Tomb.UBound(1), 71);
}

// Without a distinct maximum the means are drawn and the peak-and-valley picking opens; the
// windows stay as the picking leaves them.
TEST_F(RadialIntegration, WithoutADistinctMaximumThePickingOpens) {
  MakePattern(100, 100, [](int, int) { return 50.0f; });
  CentreViewOn(50, 50);
  int enabled = 0, picking = 0;
  RadialHooks.EnableSAED = RadialHooks.EnableChart = RadialHooks.EnableInfo = [&] { ++enabled; };
  RadialHooks.GetManualPositions = [&] {
    ++picking;
    PBSelectionActive = true;
  };
  CalculateDistributionCommand();
  EXPECT_EQ(picking, 1);
  EXPECT_FALSE(RedrawBeforePeakSearch[0]);
  EXPECT_EQ(enabled, 0);
  EXPECT_FALSE(IntegrationInProgress);  // the first display ended it
  EXPECT_TRUE(PreprocessingOnly);
  EXPECT_DOUBLE_EQ(Gross(20), 50.0);
  EXPECT_TRUE(plat.messages.empty());
}

// A ring beyond 5215 pixels holds more than 32767 pixels: the count must not overflow.
TEST_F(RadialIntegration, LargeDetectorChannelsCountBeyondSixteenBits) {
  const int side = 10500;
  PatternPixels.ReDim(1, side, 1, side);
  PatternPixels.Fill(3.0f);
  CurrentPictureInfo.Size = {side, side};
  SetGeometry(5250.5, 5250.5);
  ChannelsForPattern();
  ASSERT_TRUE(IntegrateGross(false));
  const int k = 5240;
  EXPECT_GT(GrossNPoints(k), 32767);
  EXPECT_NEAR(GrossNPoints(k), 2 * 3.14159265358979 * k, 60);
  EXPECT_DOUBLE_EQ(Gross(k), 3.0);
  EXPECT_TRUE(plat.messages.empty());
}

}  // namespace
}  // namespace qv::test
