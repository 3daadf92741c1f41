#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/CartesianFrame.h"
#include "common/CommonState.h"
#include "common/LinearAlgebra.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;
using Solver = ScriptedTest;

// A random well-conditioned n x n system, 0-based.
void RandomSystem(std::mt19937& rng, int n, VbArray2<double>& a, VbArray<double>& b) {
  std::uniform_real_distribution<double> d(-1, 1);
  a.ReDim(0, n - 1, 0, n - 1);
  b.ReDim(0, n - 1);
  for (int i = 0; i < n; ++i) {
    b(i) = d(rng);
    for (int j = 0; j < n; ++j) a(i, j) = d(rng) + (i == j ? n : 0);
  }
}

TEST_F(Solver, InverseTimesMatrixIsIdentityAndSolvesTheSystem) {
  std::mt19937 rng(7);
  for (int n : {1, 2, 3, 5, 8}) {
    VbArray2<double> a, inv;
    VbArray<double> b, x;
    RandomSystem(rng, n, a, b);
    inv = a;
    x = b;
    ASSERT_TRUE(MatInv_GJ(inv, static_cast<int16_t>(n), x));
    for (int i = 0; i < n; ++i) {
      double ax = 0;
      for (int k = 0; k < n; ++k) ax += a(i, k) * x(k);
      EXPECT_NEAR(ax, b(i), 1e-12) << "n=" << n;
      for (int j = 0; j < n; ++j) {
        double s = 0;
        for (int k = 0; k < n; ++k) s += inv(i, k) * a(k, j);
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << "n=" << n << " (" << i << "," << j << ")";
      }
    }
  }
  EXPECT_FALSE(ErrorOccurred);
}

TEST_F(Solver, OneBasedInversionAgreesWithZeroBased) {
  std::mt19937 rng(11);
  VbArray2<double> a;
  VbArray<double> b;
  RandomSystem(rng, 4, a, b);
  VbArray2<double> a1(1, 4, 1, 4);
  VbArray<double> b1(1, 4);
  for (int i = 0; i < 4; ++i) {
    b1(i + 1) = b(i);
    for (int j = 0; j < 4; ++j) a1(i + 1, j + 1) = a(i, j);
  }
  ASSERT_TRUE(MatInv_GJ(a, 4, b));
  ASSERT_TRUE(MatInv_GJ13(a1, 4, b1));
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(b1(i + 1), b(i));
    for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(a1(i + 1, j + 1), a(i, j));
  }
}

TEST_F(Solver, IdentityAndOneByOne) {
  double a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double b[3] = {4, 5, 6};
  ASSERT_TRUE(MatInv_GJ(a, 3, b));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b[i], 4 + i);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(a[i][j], i == j ? 1 : 0);
  }
  double c[3][3] = {{4}};
  double d[3] = {2};
  ASSERT_TRUE(MatInv_GJ(c, 1, d));
  EXPECT_EQ(c[0][0], 0.25);
  EXPECT_EQ(d[0], 0.5);
}

TEST_F(Solver, SingularMatrixIsReported) {
  const std::string expected =
      "Singular matrix in the Gauss-Jordan inversion routine\r\nMost probably caused by on of the following reasons:"
      "\r\n1/ Two Markers are IDENTICAL within the fitting interval\r\n2/ One Marker does NOT have lines within the "
      "fitting interval";
  plat.AnswerMsgBox(MsgResult::OK);
  double a[3][3] = {{1, 2}, {1, 2}};
  double b[3] = {1, 1};
  EXPECT_FALSE(MatInv_GJ(a, 2, b));
  EXPECT_TRUE(ErrorOccurred);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], expected);

  ErrorOccurred = false;
  plat.AnswerMsgBox(MsgResult::OK, "Singular matrix");
  double z[3][3] = {{0}};
  double zb[3] = {1};
  EXPECT_FALSE(MatInv_GJ(z, 1, zb));
  EXPECT_TRUE(ErrorOccurred);
}

TEST_F(Solver, TinyPivotIsUsedAndTiesGoToTheLastCandidate) {
  // Remaining pivot 1e-17: inverted without a message.
  double a[3][3] = {{1, 0}, {0, 1e-17}};
  double b[3] = {1, 1};
  EXPECT_TRUE(MatInv_GJ(a, 2, b));
  EXPECT_DOUBLE_EQ(a[1][1], 1e17);
  // Equal diagonal candidates: inverted without exchanges.
  double c[3][3] = {{2, 0}, {0, 2}};
  double d[3] = {2, 4};
  EXPECT_TRUE(MatInv_GJ(c, 2, d));
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 2);
  EXPECT_EQ(c[0][0], 0.5);
  EXPECT_EQ(c[0][1], 0);
  EXPECT_FALSE(ErrorOccurred);
}

TEST_F(Solver, OneBasedSingularAndSelfInverse) {
  Mat3 a;
  a(1, 1) = 1;
  a(1, 2) = 2;
  a(2, 1) = 2;
  a(2, 2) = 4;
  Vec3 b;
  plat.AnswerMsgBox(MsgResult::OK, "Singular matrix in the Gauss-Jordan inversion routine");
  EXPECT_FALSE(MatInv_GJ13(a, 2, b));
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(plat.messages[0], "Singular matrix in the Gauss-Jordan inversion routine");

  ErrorOccurred = false;
  Mat3 p;
  p(1, 2) = 1;
  p(2, 1) = 1;
  EXPECT_TRUE(MatInv_GJ13(p, 2, b));
  EXPECT_EQ(p(1, 1), 0);
  EXPECT_EQ(p(1, 2), 1);
  EXPECT_EQ(p(2, 1), 1);
  EXPECT_EQ(p(2, 2), 0);
}

TEST(Products, RotationsAndIdentity) {
  Mat3 rz;  // 90 degrees about z
  rz(1, 2) = -1;
  rz(2, 1) = 1;
  rz(3, 3) = 1;
  Mat3 r2;
  MultiplyMatrix(rz, rz, r2);
  const double expected[3][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(r2(i, j), expected[i - 1][j - 1]);

  Vec3 v, r;
  v(1) = 1.5;
  v(2) = -2;
  v(3) = 7;
  MultiplyFromRightD(v, rz, r);
  EXPECT_EQ(r(1), 2);
  EXPECT_EQ(r(2), 1.5);
  EXPECT_EQ(r(3), 7);
}

TEST(Products, Determinant) {
  const float t = 0.3f;
  Mat3f rot;  // rotation about x, then the determinant of a proper rotation is 1
  rot(1, 1) = 1;
  rot(2, 2) = std::cos(t);
  rot(2, 3) = -std::sin(t);
  rot(3, 2) = std::sin(t);
  rot(3, 3) = std::cos(t);
  EXPECT_NEAR(Determinant3x3(rot), 1.0f, 1e-6f);
  Mat3f m;
  m(1, 1) = 2;
  m(1, 2) = 3;
  m(1, 3) = 1;
  m(2, 1) = 4;
  m(2, 2) = 1;
  m(2, 3) = 5;
  m(3, 1) = 1;
  m(3, 2) = 2;
  m(3, 3) = 3;
  EXPECT_EQ(Determinant3x3(m), -28.0f);  // 2(3-10) - 3(12-5) + 1(8-1)
  m(2, 1) = m(2, 2) = m(2, 3) = 0;
  EXPECT_EQ(Determinant3x3(m), 0.0f);
}

}  // namespace
}  // namespace qv
