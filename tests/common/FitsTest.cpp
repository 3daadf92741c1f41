#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/CommonState.h"
#include "common/Fits.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;
using Fits = ScriptedTest;

VbArray<double> From1(std::vector<double> v) {
  VbArray<double> a(1, static_cast<long>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a(static_cast<long>(i) + 1) = v[i];
  return a;
}

TEST_F(Fits, PolynomialThroughPoints) {
  auto x = From1({1, 2, 3}), y = From1({1, 3, 5});
  VbArray<double> coef(0, 2);
  PolynomialFit(x, y, 1, 3, coef);
  EXPECT_NEAR(coef(0), -1, 1e-12);
  EXPECT_NEAR(coef(1), 2, 1e-12);

  // Order 2 through three points interpolates them.
  auto y2 = From1({2, -1, 4});
  PolynomialFit(x, y2, 2, 3, coef);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(coef(0) + coef(1) * x(i) + coef(2) * x(i) * x(i), y2(i), 1e-10);

  // Least squares on noisy points of a known cubic.
  VbArray<double> xs(1, 20), ys(1, 20);
  for (int i = 1; i <= 20; ++i) {
    xs(i) = 0.1 * i;
    ys(i) = 1 - 2 * xs(i) + 0.5 * xs(i) * xs(i) * xs(i) + (i % 2 ? 1e-6 : -1e-6);
  }
  VbArray<double> c3(0, 3);
  PolynomialFit(xs, ys, 3, 20, c3);
  EXPECT_NEAR(c3(0), 1, 1e-4);
  EXPECT_NEAR(c3(1), -2, 1e-4);
  EXPECT_NEAR(c3(2), 0, 1e-4);
  EXPECT_NEAR(c3(3), 0.5, 1e-4);
  EXPECT_FALSE(ErrorOccurred);
}

TEST_F(Fits, PolynomialOnSingularSystemReportsAndKeepsCoefficients) {
  auto x = From1({2, 2, 2}), y = From1({1, 2, 3});
  VbArray<double> coef(0, 1);
  coef(0) = 11;
  coef(1) = 12;
  plat.AnswerMsgBox(MsgResult::OK, "Singular matrix in the Gauss-Jordan inversion routine");
  PolynomialFit(x, y, 1, 3, coef);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(coef(0), 11);
  EXPECT_EQ(coef(1), 12);
}

TEST_F(Fits, SplineEndConditions) {
  auto x = From1({1, 2, 3}), y = From1({1, 2, 3});
  VbArray<double> y2(1, 3), u(1, 3);
  Spline(x, y, 3, 0, 0, y2, u);
  EXPECT_NEAR(y2(1), 3, 1e-12);
  EXPECT_NEAR(y2(2), 0, 1e-12);
  EXPECT_NEAR(y2(3), -3, 1e-12);

  Spline(x, y, 3, 1e30, 1e30, y2, u);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(y2(i), 0);
  for (double xv : {1.0, 1.25, 2.0, 2.9, 3.0}) {
    double yv = -1;
    Splint(x, y, y2, 3, xv, yv);
    EXPECT_NEAR(yv, xv, 1e-12);
  }
  EXPECT_FALSE(ErrorOccurred);
}

TEST_F(Fits, SplineReproducesACubicWithMatchingEndSlopes) {
  // f = x^3 - x on 0..2: a clamped spline with the true end slopes equals it.
  VbArray<double> x(1, 9), y(1, 9), y2(1, 9), u(1, 9);
  for (int i = 1; i <= 9; ++i) {
    x(i) = 0.25 * (i - 1);
    y(i) = x(i) * x(i) * x(i) - x(i);
  }
  Spline(x, y, 9, -1, 11, y2, u);
  for (double xv : {0.1, 0.6, 1.0, 1.33, 1.99}) {
    double yv = 0;
    Splint(x, y, y2, 9, xv, yv);
    EXPECT_NEAR(yv, xv * xv * xv - xv, 1e-12) << xv;
  }
  // At a knot the knot's value.
  double yk = 0;
  Splint(x, y, y2, 9, 1.25, yk);
  EXPECT_NEAR(yk, y(6), 1e-14);
}

TEST_F(Fits, SplineNeedsTwoKnots) {
  auto x = From1({1, 2}), y = From1({1, 2});
  VbArray<double> y2(1, 2), u(1, 2);
  plat.AnswerMsgBox(MsgResult::OK, "Error in Spline. #9 : Subscript out of range");
  Spline(x, y, 1, 0, 0, y2, u);
  EXPECT_TRUE(ErrorOccurred);
}

TEST_F(Fits, SplintWithoutAnIntervalReportsTheFailure) {
  // Two last knots share their x: beyond the table the bracket has no width.
  auto x = From1({1, 2, 2}), y = From1({1, 2, 5});
  VbArray<double> y2(1, 3);
  double yv = 0;
  Splint(x, y, y2, 3, 2.5, yv);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(yv, 5);
  EXPECT_EQ(plat.beeps, 2);

  ErrorOccurred = false;
  Splint(x, y, y2, 1, 7, yv);  // a table of one knot
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(yv, 1);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(Fits, OrderbyXInsertsOrDropsTheLastPoint) {
  auto x = From1({1, 3, 5, 2}), y = From1({10, 30, 50, 20});
  int16_t n = 4;
  OrderbyX(x, y, n);
  EXPECT_EQ(n, 4);
  const double ex[] = {1, 2, 3, 5};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(x(i), ex[i - 1]);
    EXPECT_EQ(y(i), 10 * ex[i - 1]);
  }

  auto xd = From1({1, 3, 5, 3}), yd = From1({10, 30, 50, 99});
  n = 4;
  OrderbyX(xd, yd, n);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(xd(2), 3);
  EXPECT_EQ(yd(2), 30);
  EXPECT_EQ(xd(3), 5);

  auto x1 = From1({4}), y1 = From1({8});
  n = 1;
  OrderbyX(x1, y1, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(x1(1), 4);
}

}  // namespace
}  // namespace qv
