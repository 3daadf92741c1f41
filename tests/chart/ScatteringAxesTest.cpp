#include <gtest/gtest.h>

#include <cmath>

#include "chart/ScatteringAxes.h"
#include "common/PatternGeometry.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {
namespace {

class ScatteringAxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rdim = 400;
    RautoMax = 0;
    CurrentPictureInfo.ScannerResolution = 300;
    auto& x = CurrentPictureInfo.ExperimentalInfo;
    x.LambdaA = 0.025079f;  // 200 kV
    x.CameraLength = 800;
    x.Llambda = x.CameraLength * x.LambdaA;
  }
};

TEST_F(ScatteringAxesTest, QAndTwoThetaFollowTheCalibration) {
  ASSERT_TRUE(CalcScatteringAxes());
  EXPECT_EQ(RautoMax, Rdim);
  EXPECT_TRUE(QAxisValidFlag);
  const auto& x = CurrentPictureInfo.ExperimentalInfo;
  EXPECT_DOUBLE_EQ(R_to_QConst, 1595.9290680236131 / (300.0 * x.Llambda));
  EXPECT_EQ(QAxis(0), 0);
  EXPECT_EQ(TwoThetaAxis(0), 0);
  for (int channel : {1, 57, 250, 400}) {
    // Back from Q to the radius.
    EXPECT_NEAR(RpixelfromQ1pernm(QAxis(channel), x.Llambda, 300, x.LambdaA), channel, 1e-9) << channel;
    // Bragg: d = lambda / (2 sin theta) with d = 2 pi / Q (Q in 1/nm, d in A).
    const double d = 10 * 2 * M_PI / QAxis(channel);
    const double theta = TwoThetaAxis(channel) / 2000.0;
    EXPECT_NEAR(x.LambdaA / (2 * std::sin(theta)), d, d * 1e-5) << channel;
  }
  // Small angles: Q grows like R_to_QConst per channel.
  EXPECT_NEAR(QAxis(1), R_to_QConst, R_to_QConst * 1e-6);
}

TEST_F(ScatteringAxesTest, AnIncompleteCalibrationIsNeverTakenAsValid) {
  struct Case {
    const char* what;
    float resolution;
    double llambda;
  };
  for (const Case& c : {Case{"no resolution", 0, 20}, Case{"no camera constant", 300, 0},
                        Case{"negative camera constant", 300, -1}}) {
    QAxisValidFlag = true;
    CurrentPictureInfo.ScannerResolution = c.resolution;
    CurrentPictureInfo.ExperimentalInfo.Llambda = c.llambda;
    EXPECT_FALSE(CalcScatteringAxes()) << c.what;
    EXPECT_FALSE(QAxisValidFlag) << c.what;
    EXPECT_EQ(QAxis(Rdim), 0) << c.what;
  }
}

}  // namespace
}  // namespace qv
