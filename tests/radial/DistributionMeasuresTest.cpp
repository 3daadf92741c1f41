#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "radial/DistributionMeasures.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;

// A gross distribution of n channels given by a function of the channel.
class DistributionMeasures : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    saved_ = CurrentPictureInfo;
    QAxisValidFlag = false;
    R_to_QConst = 0;
  }
  void TearDown() override {
    CurrentPictureInfo = saved_;
    QAxisValidFlag = false;
    ScriptedTest::TearDown();
  }
  void Fill(int n, const std::function<double(int)>& f) {
    Rdim = static_cast<int16_t>(n);
    Gross.ReDim(1, n);
    for (int i = 1; i <= n; ++i) Gross(i) = f(i);
    UpperChannel = 0;
  }
  // A Gaussian ring of fitted width W (W = 2·sqrt(ln 2)·sigma) at channel c on a flat base.
  static std::function<double(int)> Ring(double c, double W, double base = 100, double height = 1e9) {
    const double sigma = W / (2 * std::sqrt(std::log(2.0)));
    return [=](int i) { return base + height * std::exp(-(i - c) * (i - c) / (2 * sigma * sigma)); };
  }
  // The calibration of 25 mm·Å, 300 ppi and 0.025 Å: 1 1/nm is 4.70 pixels.
  void Calibrate() {
    CurrentPictureInfo.ExperimentalInfo.Llambda = 25;
    CurrentPictureInfo.ScannerResolution = 300;
    CurrentPictureInfo.ExperimentalInfo.LambdaA = 0.025;
    QAxisValidFlag = true;
  }
  PictureInfo saved_;
};

TEST_F(DistributionMeasures, FallingDistributionHasNoFirstPeak) {
  Fill(500, [](int i) { return 1e5 / i; });
  RedrawBeforePeakSearch[0] = true;
  GetMinMax();
  EXPECT_EQ(UpperChannel, 499);
  EXPECT_DOUBLE_EQ(PeakR, 0.1 * 499);  // read at channel 50
  EXPECT_FALSE(RedrawBeforePeakSearch[0]);
  EXPECT_DOUBLE_EQ(ValleyR, 0.2 * 499 + 349);  // the last position of the second window
  EXPECT_TRUE(MinMaxFoundFlag);
  EXPECT_DOUBLE_EQ(MaxInRange, (1e5 / 50) / (1e5 / 449));
}

TEST_F(DistributionMeasures, PeakStandsOutOfTheNoise) {
  struct Case {
    double base, height;
    bool redraw, contrast;
  } cases[] = {{100, 300, true, true}, {100, 5, false, true}, {5, 300, true, false}};
  for (auto c : cases) {
    Fill(500, Ring(200, 4, c.base, c.height));
    GetMinMax();
    EXPECT_NEAR(PeakR, 200, 0.5);
    EXPECT_EQ(RedrawBeforePeakSearch[0], c.redraw) << c.height;
    EXPECT_EQ(MinMaxFoundFlag, c.contrast);
    if (!c.contrast) {
      EXPECT_DOUBLE_EQ(MaxInRange, c.base + c.height);
    }
  }
}

TEST_F(DistributionMeasures, WindowStaysWithinTheChannels) {
  // An upper channel far beyond the distribution, and a distribution of five channels.
  Fill(100, Ring(90, 4));
  UpperChannel = 400;
  GetMinMax();
  EXPECT_NEAR(PeakR, 90, 0.5);
  Fill(5, [](int i) { return 10.0 * i; });
  GetMinMax();
  EXPECT_GE(PeakR, 1);
  EXPECT_LE(PeakR, 5);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(DistributionMeasures, WidthOfAGaussianRing) {
  // A ring between two minima 10 channels from its centre, higher channels beyond them.
  // Its height makes the clipped value ln(0.01) at the minima lie on the parabola, so the
  // fitted width is exactly W = 1.1774·sqrt(2)·sigma.
  auto walledRing = [](double W) {
    const double sigma = W / (1.1774 * std::sqrt(2.0));
    const double height = 0.01 * std::exp(100 / (2 * sigma * sigma));
    return [=](int i) {
      const int u = i - 200;
      if (std::abs(u) > 10) return 1e6;
      if (std::abs(u) == 10) return 100.0;
      return 100 + height * std::exp(-u * u / (2 * sigma * sigma));
    };
  };
  struct Case {
    double W;
    int16_t width;
  } cases[] = {{6.4, 7}, {7.6, 9}, {9.2, 9}, {12, 13}};
  for (auto c : cases) {
    Fill(500, walledRing(c.W));
    PeakR = 200;
    FindWidth();
    EXPECT_TRUE(PeakWidthFoundFlag) << c.W;
    EXPECT_EQ(PeakWidthInt, c.width) << c.W;
    EXPECT_EQ(Foundwidth, c.width);
    EXPECT_EQ(PeakWidth, c.width);
  }
  // A plain Gaussian ring on a flat base gives an odd width near its own.
  Fill(500, Ring(200, 6.5));
  PeakR = 200;
  FindWidth();
  EXPECT_TRUE(PeakWidthFoundFlag);
  EXPECT_EQ(PeakWidthInt, 7);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(DistributionMeasures, CalibratedWidthIsAtLeastOneOverNanometre) {
  Calibrate();
  Fill(500, Ring(200, 2));
  PeakR = 200;
  FindWidth();
  EXPECT_TRUE(PeakWidthFoundFlag);
  EXPECT_EQ(PeakWidthInt, 5);  // 2·Int(4.70 / 2) + 1
}

TEST_F(DistributionMeasures, NoPeakShapeGivesTheDefaultWidth) {
  // Inside the two minima the logarithm is convex: no peak to fit.
  Fill(500, [](int i) {
    const int u = i - 200;
    if (std::abs(u) > 10) return 500.0;
    if (std::abs(u) == 10) return 100.0;
    return 100 + std::exp(0.2 * u * u);
  });
  PeakR = 200;
  FindWidth();
  EXPECT_FALSE(PeakWidthFoundFlag);
  EXPECT_EQ(PeakWidthInt, 5);
  EXPECT_EQ(PeakWidth, 5);

  Calibrate();
  R_to_QConst = 0.1;  // 10 channels per 1/nm, raised to odd
  FindWidth();
  EXPECT_FALSE(PeakWidthFoundFlag);
  EXPECT_EQ(PeakWidthInt, 11);
}

TEST_F(DistributionMeasures, PeakNearTheEndsStaysWithinTheChannels) {
  for (double c : {3.0, 497.0}) {
    Fill(500, Ring(c, 3));
    PeakR = c;
    FindWidth();
    EXPECT_EQ(PeakWidthInt % 2, 1) << c;
  }
  Fill(3, [](int i) { return i == 2 ? 50.0 : 10.0; });
  PeakR = 2;
  FindWidth();
  PeakR = 1;
  FindWidth();
  EXPECT_FALSE(PeakWidthFoundFlag);
  EXPECT_EQ(PeakWidthInt, 5);
  EXPECT_TRUE(plat.messages.empty());
}

TEST(LocateInSortedColumn, FindsThePlaceOfAValue) {
  CompareX.ReDim(1, 4, 1, 5);
  for (int i = 1; i <= 4; ++i) CompareX(i, 2) = i * 1.5;
  NPointsInMemory(2) = 4;
  NPointsInMemory(3) = 0;
  EXPECT_EQ(LocateInSortedColumn(0.1, 2), 1);
  EXPECT_EQ(LocateInSortedColumn(4.5, 2), 3);
  EXPECT_EQ(LocateInSortedColumn(4.6, 2), 4);
  EXPECT_EQ(LocateInSortedColumn(99, 2), 4);
  EXPECT_EQ(LocateInSortedColumn(1, 3), 0);
  CompareX.Erase();
  NPointsInMemory.Fill(0);
}

}  // namespace
}  // namespace qv
