// The knots of the manual adjustment: their spacing and number for a distribution length,
// and the spline through them against a closed form (a cubic with flat ends is its own
// clamped spline), with the refusals of unusable knots.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "background/ManualPoints.h"
#include "common/CommonState.h"
#include "common/Fits.h"
#include "state/SplineState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

class ManualPointsTest : public ScriptedTest {};

TEST_F(ManualPointsTest, KnotSpacingAndCount) {
  const struct {
    long rdim;
    bool directBeam;
    int spacing, knots;
  } cases[] = {
      {724, false, 18, 42},   // channels 1, 18, ..., 720 and 724
      {720, false, 18, 41},   // 720 is a multiple: no extra knot
      {100, false, 5, 21},    // 2.5 rounds to 2, raised to 5
      {5000, false, 100, 51}, // 125 lowered to 100
      {1000, true, 5, 201},   // 4 raised to 5
      {2000, true, 8, 251},
      {90, false, 5, 19},     // 2.25 -> 2 -> 5; 90 is a multiple
  };
  for (const auto& c : cases) {
    const int16_t s = SplineKnotSpacingFor(c.rdim, c.directBeam);
    EXPECT_EQ(s, c.spacing) << c.rdim;
    EXPECT_EQ(SplineKnotCountFor(c.rdim, s), c.knots) << c.rdim;
  }
}

// f(q) = 3 t^2 - 2 t^3 with t = (q - q0) / (q1 - q0) has zero slope at q0 and q1.
double Smooth(double q, double q0, double q1, double h) {
  const double t = (q - q0) / (q1 - q0);
  return h * (3 * t * t - 2 * t * t * t);
}

TEST_F(ManualPointsTest, KnotSplineWithFlatEndsReproducesACubicWithFlatEnds) {
  const double q0 = 2.0, q1 = 14.0, h = 250.0;
  // Uneven knots: the spline is exact whatever the spacing.
  const std::vector<double> kq = {2.0, 2.7, 4.1, 6.0, 6.5, 9.3, 12.0, 14.0};
  NSplineKnots = static_cast<int16_t>(kq.size());
  SplineKnotY.ReDim(1, NSplineKnots);
  SplineKnotX.ReDim(1, NSplineKnots);
  for (long k = 1; k <= NSplineKnots; ++k) {
    SplineKnotY(k) = kq[static_cast<size_t>(k - 1)];
    SplineKnotX(k) = Smooth(SplineKnotY(k), q0, q1, h);
  }
  std::vector<double> x, y;
  for (double q = 2.0; q <= 14.0; q += 0.37) x.push_back(q);
  ASSERT_TRUE(EvaluateKnotSpline(x, y));
  ASSERT_EQ(y.size(), x.size());
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y[i], Smooth(x[i], q0, q1, h), 1e-9) << x[i];
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(ManualPointsTest, UnusableKnotsAreRefused) {
  std::vector<double> y;
  NSplineKnots = 1;
  SplineKnotY.ReDim(1, 1);
  SplineKnotX.ReDim(1, 1);
  plat.AnswerMsgBox(MsgResult::OK, "A spline needs at least two knots.");
  EXPECT_FALSE(EvaluateKnotSpline({1.0}, y));

  NSplineKnots = 3;
  SplineKnotY.ReDim(1, 3);
  SplineKnotX.ReDim(1, 3);
  SplineKnotY(1) = 1;
  SplineKnotY(2) = 2;
  SplineKnotY(3) = 2;  // two knots at one Q
  plat.AnswerMsgBox(MsgResult::OK, "knots 2 and 3 do not.");
  EXPECT_FALSE(EvaluateKnotSpline({1.5}, y));
}

}  // namespace
}  // namespace qv::test
