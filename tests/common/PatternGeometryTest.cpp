#include <gtest/gtest.h>

#include <cmath>

#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "state/EllipseMetric.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;

class PatternGeometry : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    saved_ = CurrentPictureInfo;
  }
  void TearDown() override {
    CurrentPictureInfo = saved_;
    ScriptedTest::TearDown();
  }
  PictureInfo saved_;
};

TEST_F(PatternGeometry, RadiusToScatteringVectorAndBack) {
  const double q = Q1pernmfromRpixel(25, 300, 100, 0.025);
  EXPECT_NEAR(q, 21.279, 1e-3);
  const double r = 2540.0 / 300;
  EXPECT_DOUBLE_EQ(q, 2 * r / std::sqrt(r * 0.025 * r * 0.025 + 4 * 25 * 25) * 62.8318530717958);
  EXPECT_NEAR(RpixelfromQ1pernm(q, 25, 300, 0.025), 100, 1e-10);
  for (double R : {0.5, 10.0, 333.3, 2000.0})
    EXPECT_NEAR(RpixelfromQ1pernm(Q1pernmfromRpixel(18.7, 1200, R, 0.0197), 18.7, 1200, 0.0197), R, 1e-9 * R);

  // Without a wavelength the conversion is linear; without a camera constant it saturates.
  EXPECT_NEAR(Q1pernmfromRpixel(25, 300, 100, 0), r / 25 * 62.8318530717958, 1e-12);
  EXPECT_NEAR(Q1pernmfromRpixel(0, 300, 100, 0.025), 2 / 0.025 * 62.8318530717958, 1e-9);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(PatternGeometry, ConversionFaultsGiveZero) {
  plat.AnswerMsgBox(MsgResult::OK, "Error in Q1pernmfromRpixel: 11 : Division by zero");
  EXPECT_EQ(Q1pernmfromRpixel(25, 0, 100, 0.025), 0);
  // Beyond the largest reachable scattering vector: s·lambda > 2.
  plat.AnswerMsgBox(MsgResult::OK, "Error in RpixelfromQ1pernm: 5 : Invalid procedure call or argument");
  EXPECT_EQ(RpixelfromQ1pernm(6000, 25, 300, 0.025), 0);
}

TEST_F(PatternGeometry, EllipseRadius) {
  auto& p = CurrentPictureInfo;
  p.IntegrationCentreX = 100.5;
  p.IntegrationCentreY = 80.25;
  p.NumEcc = 0;
  for (double alpha : {0.0, 0.7, 2.0}) {
    p.EllipseAlpha = alpha;
    EXPECT_NEAR(CalcD(90, 110), std::hypot(110 - 100.5, 90 - 80.25), 1e-12);
  }
  // Every pixel on the ellipse of semi-axes r/sqrt(q) (along alpha) and r·sqrt(q) has the radius r.
  p.NumEcc = 0.6;
  p.EllipseAlpha = 0.5;
  const double q = std::sqrt(1 - 0.36);
  const double r = 40;
  for (double t = 0; t < 6.28; t += 0.5) {
    const double u = r / std::sqrt(q) * std::cos(t), v = r * std::sqrt(q) * std::sin(t);
    const double col = p.IntegrationCentreX + u * std::cos(0.5) - v * std::sin(0.5);
    const double row = p.IntegrationCentreY + u * std::sin(0.5) + v * std::cos(0.5);
    // Pixel positions are whole numbers: move the centre so the point falls on one.
    p.IntegrationCentreX += std::round(col) - col;
    p.IntegrationCentreY += std::round(row) - row;
    EXPECT_NEAR(CalcD(static_cast<int>(std::round(row)), static_cast<int>(std::round(col))), r, 1e-9) << t;
    p.IntegrationCentreX = 100.5;
    p.IntegrationCentreY = 80.25;
  }
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(PatternGeometry, EllipseRadiusRefusesEccentricityOfOneOrMore) {
  auto& p = CurrentPictureInfo;
  p.NumEcc = 1;
  plat.AnswerMsgBox(MsgResult::OK, "Error in CalcD. Err# = 11 : Division by zero");
  EXPECT_EQ(CalcD(5, 5), 0);
  p.NumEcc = 1.2;
  plat.AnswerMsgBox(MsgResult::OK, "Error in CalcD. Err# = 5 : Invalid procedure call or argument");
  EXPECT_EQ(CalcD(5, 5), 0);
}

TEST_F(PatternGeometry, PolarAngle) {
  const double a = std::atan(1.0);
  struct Case {
    double dx, dy, angle;
  } cases[] = {
      {1, 1, a},
      {-1, 1, 3.14159265358979 - a},
      {-1, -1, 3.14159265358979 + a},
      {1, -1, 6.28318530717958 - a},
      {0, 2, 1.570796326794895},
      {0, -2, 6.28318530717958 - 1.570796326794895},
      {-2, 0, 3.14159265358979},
      {2, 0, 0},
  };
  for (auto c : cases) EXPECT_DOUBLE_EQ(AngleInRad(c.dx, c.dy), c.angle) << c.dx << " " << c.dy;
  plat.AnswerMsgBox(MsgResult::OK);
  EXPECT_EQ(AngleInRad(0, 0), 0);
  EXPECT_EQ(plat.messages.at(0), "Invalid input values in \r\nDeltaX=0     and     DeltaY=0");
}

}  // namespace
}  // namespace qv
