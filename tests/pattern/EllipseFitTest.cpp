// The determination of the elliptical distortion from a ring of a synthetic pattern.
#include <gtest/gtest.h>

#include <cmath>

#include "pattern/EllipseFit.h"
#include "pattern/PatternView.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kW = 160, kH = 140;

class EllipseFitTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ResetCurrentPictureInfoToDefaults();
    p.Size = {kW, kH};
    p.BmpVersionReadyFlag = true;
    CursorActiveFlags = {};
  }
  void TearDown() override {
    ResetCurrentPictureInfoToDefaults();
    PatternPixels = VbArray2<float>(1, 1, 1, 1);
    ScriptedTest::TearDown();
  }
  // A ring of equal-area radius R about (x0, y0), eccentricity e, long axis at alpha: a
  // Gaussian profile of width 1.5 pixels on a background of 10, column c's value at x = c.
  void Ring(double x0, double y0, double R, double e, double alpha) {
    PatternPixels = VbArray2<float>(1, kH, 1, kW);
    const double q = std::sqrt(1 - e * e), c = std::cos(alpha), s = std::sin(alpha);
    for (long r = 1; r <= kH; ++r)
      for (long col = 1; col <= kW; ++col) {
        const double dx = col - x0, dy = r - y0;
        const double u = c * dx + s * dy, v = -s * dx + c * dy;
        const double rho = std::sqrt(u * u * q + v * v / q);
        PatternPixels(r, col) = static_cast<float>(10 + 200 * std::exp(-(rho - R) * (rho - R) / (2 * 1.5 * 1.5)));
      }
  }
  // The view at magnification 2 with the reference circle of radius R about (x, y).
  void ReferenceCircle(double x, double y, double R) {
    Magnification = 2;
    CentreX = kW / 2.0;
    CentreY = kH / 2.0;
    PictureWidthPx = DisplayWidthPx = 2 * kW;
    PictureHeightPx = DisplayHeightPx = 2 * kH;
    VisibleWidth = kW;
    VisibleHeight = kH;
    PictureToBox(x, y, DisplayCentreX, DisplayCentreY);
    RefCircleRadius = 2 * R;
  }
  PictureInfo& p = CurrentPictureInfo;
};

TEST_F(EllipseFitTest, FindsCentreEccentricityAndOrientationOfARing) {
  struct Case {
    double e, alphaDeg;
  };
  for (const Case k : {Case{0.3, 30}, Case{0.5, 125}, Case{0.0, 0}}) {
    Ring(81.3, 69.6, 45, k.e, k.alphaDeg * kPi / 180);
    // Traced from a centre 1.5 pixels off.
    const EllipseFitResult f = FitRingEllipse(80, 71, 45, 7);
    ASSERT_TRUE(f.Valid) << k.e;
    EXPECT_EQ(f.Points, 72);
    EXPECT_NEAR(f.CentreX, 81.3, 0.1) << k.e;
    EXPECT_NEAR(f.CentreY, 69.6, 0.1) << k.e;
    // The axis ratio sqrt(1 - e^2); the eccentricity itself is coarse near a circle.
    EXPECT_NEAR(f.ShortAxis / f.LongAxis, std::sqrt(1 - k.e * k.e), 0.003) << k.e;
    EXPECT_NEAR(std::sqrt(f.LongAxis * f.ShortAxis), 45, 0.2) << k.e;
    if (k.e > 0) {
      EXPECT_NEAR(f.Eccentricity, k.e, 0.02) << k.e;
      EXPECT_NEAR(f.Alpha * 180 / kPi, k.alphaDeg, 1.0) << k.e;
    }
  }
}

TEST_F(EllipseFitTest, GetEllipseParametersSetsTheDistortionAndTheCentre) {
  Ring(81.3, 69.6, 45, 0.4, 60 * kPi / 180);
  ReferenceCircle(80, 70, 44);
  ASSERT_TRUE(GetEllipseParameters());
  EXPECT_NEAR(p.NumEcc, 0.4, 0.03);
  EXPECT_NEAR(p.EllipseAlpha, 60 * kPi / 180, 0.03);
  EXPECT_TRUE(p.EllipseFlag);
  EXPECT_NEAR(p.EllipseRatio, std::sqrt(1 - p.NumEcc * p.NumEcc), 1e-9);
  // The centre the ring was drawn about, as the integration takes it.
  EXPECT_NEAR(p.IntegrationCentreX, 81.3, 0.1);
  EXPECT_NEAR(p.IntegrationCentreY, 69.6, 0.1);
  // The reference circle now stands on the fitted centre with the equal-area radius.
  double u = 0, v = 0;
  PictureToBox(p.IntegrationCentreX, p.IntegrationCentreY, u, v);
  EXPECT_DOUBLE_EQ(DisplayCentreX, u);
  EXPECT_NEAR(RefCircleRadius / Magnification, 45, 0.3);
  EXPECT_NEAR(p.EllipseAux1 * p.EllipseAux2, RefCircleRadius * RefCircleRadius, 1e-6);
  EXPECT_TRUE(plat.messages.empty());
}

// A round ring with noise: the scatter of the traced points makes no distortion; the centre
// and the radius are still taken.
TEST_F(EllipseFitTest, ARoundRingStaysRound) {
  Ring(81.3, 69.6, 45, 0, 0);
  unsigned seed = 30;
  for (long r = 1; r <= kH; ++r)
    for (long col = 1; col <= kW; ++col) {
      seed = seed * 1103515245u + 12345u;
      PatternPixels(r, col) += static_cast<float>((seed >> 16) % 25) - 12;
    }
  ReferenceCircle(80, 70, 44);
  p.NumEcc = 0.2;
  p.EllipseFlag = true;
  // The small distortion the scatter makes up is not taken, and the user is told of it.
  plat.AnswerMsgBox(MsgResult::OK, "The elliptical distortion found (eccentricity 0.0");
  ASSERT_TRUE(GetEllipseParameters());
  EXPECT_NE(plat.messages.back().find("is not significant against the scatter"), std::string::npos);
  EXPECT_EQ(p.NumEcc, 0);
  EXPECT_EQ(p.EllipseAlpha, 0);
  EXPECT_FALSE(p.EllipseFlag);
  EXPECT_DOUBLE_EQ(p.EllipseRatio, 1);
  EXPECT_NEAR(p.IntegrationCentreX, 81.3, 0.15);
  EXPECT_NEAR(p.IntegrationCentreY, 69.6, 0.15);
  EXPECT_NEAR(RefCircleRadius / Magnification, 45, 0.3);
  // The reference circle is a circle of that radius.
  EXPECT_NEAR(p.EllipseAux1, RefCircleRadius, 1e-9);
  EXPECT_NEAR(p.EllipseAux2, RefCircleRadius, 1e-9);
}

TEST_F(EllipseFitTest, NoRingNoDistortion) {
  PatternPixels = VbArray2<float>(1, kH, 1, kW);  // flat
  ReferenceCircle(80, 70, 40);
  p.NumEcc = 0.1;
  plat.AnswerMsgBox(MsgResult::OK, "No elliptical ring was found under the reference circle.");
  EXPECT_FALSE(GetEllipseParameters());
  EXPECT_DOUBLE_EQ(p.NumEcc, 0.1);
  // A reference circle reaching outside the picture traces too few points.
  Ring(81.3, 69.6, 45, 0.3, 0.5);
  EXPECT_FALSE(FitRingEllipse(10, 10, 60, 5).Valid);
  p.BmpVersionReadyFlag = false;
  plat.AnswerMsgBox(MsgResult::OK, "First load one!");
  EXPECT_FALSE(GetEllipseParameters());
}

}  // namespace
}  // namespace qv::test
