#include <gtest/gtest.h>

#include <cmath>

#include "common/CommonState.h"
#include "common/SpecialFunctions.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;
using SpecialFunctions = ScriptedTest;

TEST(BessJ0, AgreesWithTheStandardLibraryAcrossTheRange) {
  for (double x = -60; x <= 60; x += 0.173) {
    EXPECT_NEAR(BessJ0(x), std::cyl_bessel_j(0.0, std::fabs(x)), 2e-8) << x;
  }
  for (double x : {0.0, 1e-3, 7.999999, 8.0, 100.0, 1234.5})
    EXPECT_NEAR(BessJ0(x), std::cyl_bessel_j(0.0, x), 2e-8) << x;
}

TEST(BessJ0, WorkedValues) {
  EXPECT_DOUBLE_EQ(BessJ0(0), 57568490574.0 / 57568490411.0);
  EXPECT_GT(BessJ0(0), 1.0);
  EXPECT_LT(std::fabs(BessJ0(2.404825557695773)), 1e-8);
  // The two branches meet at 8.
  EXPECT_NEAR(BessJ0(std::nextafter(8.0, 0.0)), BessJ0(8.0), 1e-9);
  EXPECT_NEAR(BessJ0(8.0), 0.1716508, 1e-6);
  EXPECT_EQ(BessJ0(-3.7), BessJ0(3.7));
}

TEST_F(SpecialFunctions, TrapezoidIntegralOfJ0) {
  double s = 123;
  qtrapBessj0(0, 0, s);
  EXPECT_EQ(s, 0);

  // Reference: the integral of J0 from 0 to b by a fine Simpson rule on std::cyl_bessel_j.
  auto simpson = [](double b) {
    const int n = 20000;
    const double h = b / n;
    double sum = std::cyl_bessel_j(0.0, 0.0) + std::cyl_bessel_j(0.0, b);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * std::cyl_bessel_j(0.0, i * h);
    return sum * h / 3;
  };
  qtrapBessj0(0, 10, s);
  EXPECT_NEAR(s, 1.067, 1e-3);
  EXPECT_NEAR(s, simpson(10), 1e-5);
  qtrapBessj0(0, 100, s);
  EXPECT_NEAR(s, 0.923, 1e-3);
  EXPECT_NEAR(s, simpson(100), 1e-5);
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_FALSE(ErrorOccurred);
}

TEST_F(SpecialFunctions, TrapezoidLevelTwoUsesTheMidpoint) {
  double s = 0;
  TrapzdBessJ0(1, 3, s, 1);
  EXPECT_DOUBLE_EQ(s, 0.5 * 2 * (BessJ0(1) + BessJ0(3)));
  const double level1 = s;
  TrapzdBessJ0(1, 3, s, 2);
  EXPECT_DOUBLE_EQ(s, 0.5 * (level1 + 2 * BessJ0(2)));
}

TEST_F(SpecialFunctions, ElectronInteractionConstant) {
  EXPECT_NEAR(SzigmaElectron(2.508e-2), 7.288e-4, 1e-6);
  EXPECT_NEAR(SzigmaElectron(0), 5.068e-4, 1e-6);
}

TEST_F(SpecialFunctions, GaussPeak) {
  const double height = 3 / (2 * std::sqrt(3.14159265358979 / 2));
  EXPECT_DOUBLE_EQ(Gauss(1, 3, 5, 2, 5), 1 + height);
  EXPECT_NEAR(Gauss(1, 3, 5, 2, 7) - 1, height * std::exp(-2.0), 1e-15);
  EXPECT_NEAR(Gauss(1, 3, 5, 2, 3) - 1, height * std::exp(-2.0), 1e-15);

  plat.AnswerMsgBox(MsgResult::OK, "Error in Gauss. #11 : Division by zero");
  EXPECT_EQ(Gauss(1, 3, 5, 0, 5), 0);
  EXPECT_TRUE(ErrorOccurred);
}

}  // namespace
}  // namespace qv
