#include <gtest/gtest.h>

#include <cmath>

#include "common/CommonState.h"
#include "common/Hexagonal.h"
#include "common/IndexVectors.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;
using IndexVectors = ScriptedTest;

struct Triple {
  float h, k, l;
};

TEST_F(IndexVectors, ReducesToProportionalIntegers) {
  const float r3 = 1.0f / std::sqrt(3.0f);
  struct Case {
    Triple in, out;
  } cases[] = {
      {{0.5f, 1.0f, 1.5f}, {1, 2, 3}},
      {{-0.5f, 1.0f, 1.5f}, {-1, 2, 3}},
      {{0.2f, 0.7f, -0.35f}, {4, 14, -7}},
      {{0.123f, 0.456f, 0.789f}, {41, 152, 263}},
      {{1, 2, 3 + 1e-4f}, {1, 2, 3}},
      {{r3, r3, r3}, {1, 1, 1}},
      {{0, 0.3f, 0}, {0, 1, 0}},
      {{0, -2, 2}, {0, -1, 1}},
      {{0, 1, 1.0f / 3}, {0, 3, 1}},
      {{0, 1, 1.23e-4f}, {0, 8130, 1}},
      {{0, 1.23e-4f, 1}, {0, 1, 8130}},
      {{-6, 0, 0}, {-1, 0, 0}},
      {{4, 2, -6}, {2, 1, -3}},
  };
  for (const auto& c : cases) {
    Triple t = c.in;
    Convert3SinglesToIntegers(t.h, t.k, t.l, 0.0001f, 10000);
    EXPECT_EQ(t.h, c.out.h) << c.in.h << " " << c.in.k << " " << c.in.l;
    EXPECT_EQ(t.k, c.out.k) << c.in.h << " " << c.in.k << " " << c.in.l;
    EXPECT_EQ(t.l, c.out.l) << c.in.h << " " << c.in.k << " " << c.in.l;
  }
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(IndexVectors, SearchStopsAtTheIndexLimit) {
  Triple t{0, 1, 0.3f};
  Convert3SinglesToIntegers(t.h, t.k, t.l, 0.0001f, 2);
  EXPECT_EQ(t.h, 0);
  EXPECT_EQ(t.k, static_cast<float>(1.0 / 0.3f));
  EXPECT_EQ(t.l, 1);
}

TEST_F(IndexVectors, RefusesAllZeros) {
  plat.AnswerMsgBox(MsgResult::OK);
  Triple t{0, 0, 0};
  Convert3SinglesToIntegers(t.h, t.k, t.l, 0.0001f, 10000);
  EXPECT_EQ(plat.messages.at(0), "Illegal values: all 3 numbers are zero in Convert3SinglesToIntegers");
  EXPECT_EQ(t.h, 0);
  EXPECT_EQ(t.l, 0);
}

TEST_F(IndexVectors, CounterOverflowIsReported) {
  // An irrational ratio with a zero tolerance never passes: the 16-bit counter overflows.
  plat.AnswerMsgBox(MsgResult::OK, "Error in Convert3SinglesToIntegers: #6 : Overflow");
  Triple t{-0.5f, 0.70710677f, 1};
  Convert3SinglesToIntegers(t.h, t.k, t.l, 0.0f, 10000);
  EXPECT_FALSE(ErrorOccurred);
}

TEST_F(IndexVectors, IntegerRatios) {
  int16_t mult = -1, num = -1;
  FindIntegerRatio(mult, num, 0.75);
  EXPECT_EQ(mult, 4);
  EXPECT_EQ(num, 3);
  FindIntegerRatio(mult, num, -2.5);
  EXPECT_EQ(mult, 2);
  EXPECT_EQ(num, 5);
  FindIntegerRatio(mult, num, 0);
  EXPECT_EQ(mult, 1);
  EXPECT_EQ(num, 0);

  // Every real ratio has a multiple up to 1000 within 1/1001 of an integer, so only a
  // ratio that is not a number misses them all.
  plat.AnswerMsgBox(MsgResult::OK, "No integer ratios were found for CSL [y/x=NaN]");
  mult = 7;
  num = 8;
  FindIntegerRatio(mult, num, std::nan(""));
  EXPECT_EQ(mult, 7);
  EXPECT_EQ(num, 8);
}

TEST(ReduceToOdd, DividesOutTwos) {
  struct Case {
    int32_t in, out;
  } cases[] = {{40, 5}, {7, 7}, {-12, -3}, {1, 1}, {1024, 1}, {0, 0}};
  for (auto c : cases) {
    int32_t v = c.in;
    ReduceToOdd(v);
    EXPECT_EQ(v, c.out) << c.in;
  }
}

TEST(CoincidenceSite, SmallestSigmaNearAnAngle) {
  struct Case {
    int16_t h, k, l;
    float angle;
    int32_t sigma, reduced;
    double angleOut;
  } cases[] = {
      {1, 0, 0, 36.87f, 10, 5, 2 * std::atan(1.0 / 3) * 180 / 3.14159265358979},
      {1, 1, 1, 60, 12, 3, 60},
      {1, 1, 0, 38.94f, 18, 9, 2 * std::atan(std::sqrt(2.0) / 4) * 180 / 3.14159265358979},
      {1, 0, 0, 90, 2, 1, 90},
  };
  for (const auto& c : cases) {
    float angleOut = -1;
    int32_t sigma = -1;
    FindCSLForAngle(c.h, c.k, c.l, c.angle, angleOut, sigma);
    EXPECT_EQ(sigma, c.sigma) << c.angle;
    EXPECT_NEAR(angleOut, c.angleOut, 1e-4) << c.angle;
    ReduceToOdd(sigma);
    EXPECT_EQ(sigma, c.reduced) << c.angle;
  }
  float angleOut = -1;
  int32_t sigma = -1;
  FindCSLForAngle(1, 0, 0, 200, angleOut, sigma);  // no rotation comes near
  EXPECT_EQ(sigma, 100000000);
  EXPECT_EQ(angleOut, 0);
}

TEST_F(IndexVectors, MaximaAndNormalisation) {
  EXPECT_EQ(GetAbsMaxOfAbsOf4Singles(-3, 2, 1, -0.5f), 3);
  EXPECT_EQ(GetAbsMaxOfAbsOf3Singles(1, -0.5f, -4), 4);
  EXPECT_EQ(GetMaxOf3Singles(-3, 2, 1), 2);
  EXPECT_EQ(GetMaxOf3Singles(-3, 2, 5), 5);

  float a = 0.5f, b = -1, c = 0.25f;
  Norm3singlesToAbs10000(a, b, c, 1);
  EXPECT_EQ(a, 5000);
  EXPECT_EQ(b, -10000);
  EXPECT_EQ(c, 2500);

  float d = 3;
  a = 0.5f, b = -1, c = 0.25f;
  Norm4singlesToAbs10000(a, b, c, d, 3);
  EXPECT_EQ(a, 1667);
  EXPECT_EQ(d, 10000);

  plat.AnswerMsgBox(MsgResult::OK);
  a = 0.5f;
  Norm3singlesToAbs10000(a, b, c, 0);
  EXPECT_EQ(plat.messages.at(0), "Unexpected value: absMax=0");
  EXPECT_EQ(a, 0.5f);
}

TEST_F(IndexVectors, HexagonalThreeToFour) {
  struct Case {
    int16_t u, v, w, U, V, T, W;
  } cases[] = {
      {1, 0, 0, 2, -1, -1, 0}, {1, 1, 0, 1, 1, -2, 0}, {2, 1, 0, 1, 0, -1, 0},
      {0, 0, 1, 0, 0, 0, 1},   {1, 0, 1, 2, -1, -1, 3}, {-1, -2, 0, 0, -1, 1, 0},
  };
  for (const auto& c : cases) {
    int16_t U = 99, V = 99, T = 99, W = 99;
    FourFromThree(c.u, c.v, c.w, U, V, T, W);
    EXPECT_EQ(U, c.U);
    EXPECT_EQ(V, c.V);
    EXPECT_EQ(T, c.T);
    EXPECT_EQ(W, c.W);
    // Back to three indices: proportional to the original direction.
    int16_t u = 0, v = 0, w = 0;
    ThreeFromFour(U, V, T, W, u, v, w);
    EXPECT_EQ(long(u) * c.v, long(v) * c.u);
    EXPECT_EQ(long(u) * c.w, long(w) * c.u);
    EXPECT_EQ(long(v) * c.w, long(w) * c.v);
  }

  int16_t u = 5, v = 6, w = 7;
  ThreeFromFour(2, -1, -1, 0, u, v, w);
  EXPECT_EQ(u, 3);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(w, 0);
  ThreeFromFour(1, 1, 1, 0, u, v, w);  // inconsistent: left alone
  EXPECT_EQ(u, 3);

  float U, V, T, W;
  FourSinglesFromThree(0.5f, 0.5f, 1, U, V, T, W);
  EXPECT_EQ(U, 0.5f);
  EXPECT_EQ(V, 0.5f);
  EXPECT_EQ(T, -1);
  EXPECT_EQ(W, 3);
  FourSinglesFromThree(2, 1, 0, U, V, T, W);
  EXPECT_EQ(U, 1);
  EXPECT_EQ(T, -1);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(IndexVectors, HexagonalOverflowGivesZeros) {
  // Each case overflows at a different step; the outputs are 0 whatever they held.
  struct Case {
    int16_t u, v, w;
  } cases[] = {
      {1, 0, 11000},       // 3 w, after U, V and T
      {16401, 1000, 0},    // 2 u, before anything
      {32767, 32767, 1},   // u + v
      {-20000, 1, 0},      // 2 u negative
  };
  for (const auto& c : cases) {
    plat.AnswerMsgBox(MsgResult::OK, "Error in FourFromThree: 6 : Overflow");
    int16_t U = 7, V = 7, T = 7, W = 7;
    FourFromThree(c.u, c.v, c.w, U, V, T, W);
    EXPECT_EQ(U, 0) << c.u;
    EXPECT_EQ(V, 0) << c.u;
    EXPECT_EQ(T, 0) << c.u;
    EXPECT_EQ(W, 0) << c.u;
  }

  // U + V beyond 16 bits in the consistency test is an overflow too, reported.
  plat.AnswerMsgBox(MsgResult::OK, "Error in ThreeFromFour: 6 : Overflow");
  int16_t u = 5, v = 6, w = 7;
  ThreeFromFour(20000, 20000, 1, 0, u, v, w);
  EXPECT_EQ(u, 5);
  EXPECT_EQ(plat.messages.size(), 5u);
}

}  // namespace
}  // namespace qv
