// G(r) of a model against its closed form, the difference from Q*i'(Q) and its
// subtraction, and the discrete cosine bench against the orthogonality of the cosines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "background/PairCorrelationTransforms.h"
#include "common/NumberText.h"
#include "distribution/MemoryFixture.h"
#include "distribution/PairCorrelationWork.h"
#include "state/CrystalState.h"
#include "state/PairCorrelationState.h"
#include "state/ProcessVariables.h"

namespace qv::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

class PairTransformsTest : public MemoryTest {
 protected:
  void TearDown() override {
    ForgetPairCorrelationWork();
    QiQCurve.Present = QiQPrimeCurve.Present = false;
    MemoryTest::TearDown();
  }
  // A Q grid of n channels, Q = step * i, with Q*i(Q) from the values given.
  static void QGrid(long n, double step) {
    Rdim = static_cast<int16_t>(n);
    QAxis.ReDim(0, n);
    for (long i = 0; i <= n; ++i) QAxis(i) = step * static_cast<double>(i);
    InitDRFVariables(Rdim);
  }
};

// Two distances r1, r2 with Gaussian spreads sigma (the Debye formula of a sample of two
// pair distances): Q i(Q) = sum N_k / r_k sin(Q r_k) exp(-sigma^2 Q^2 / 2). Its G(r) is
// sum N_k / (r_k sigma sqrt(2 pi)) [exp(-(r - r_k)^2 / 2 sigma^2) - exp(-(r + r_k)^2 / 2 sigma^2)].
TEST_F(PairTransformsTest, GOfTwoDistancesPeaksAtThemAndMatchesItsClosedForm) {
  const double r[2] = {0.25, 0.41}, N[2] = {4, 6}, sigma = 0.015;
  // Q = 0 to 400 1/nm, where the spread has damped everything: the trapezoid rule on these
  // points then misses no part of the integral.
  QGrid(4001, 0.1);
  for (long i = 0; i <= Rdim; ++i) QAxis(i) = 0.1 * static_cast<double>(i - 1);
  for (long i = 1; i <= Rdim; ++i) {
    const double q = QAxis(i);
    double v = 0;
    for (int k = 0; k < 2; ++k) v += N[k] / r[k] * std::sin(q * r[k]) * std::exp(-sigma * sigma * q * q / 2);
    QiQCurve.Values(i) = v;
  }
  QiQCurve.Present = true;
  PatternTitle = "TwoShells";
  ASSERT_TRUE(CalculateGr());

  auto closed = [&](double x) {
    double g = 0;
    for (int k = 0; k < 2; ++k)
      g += N[k] / (r[k] * sigma * std::sqrt(2 * kPi)) *
           (std::exp(-(x - r[k]) * (x - r[k]) / (2 * sigma * sigma)) -
            std::exp(-(x + r[k]) * (x + r[k]) / (2 * sigma * sigma)));
    return g;
  };
  const double peak = closed(r[0]);
  for (long k = 1; k <= kDSPoints; ++k) {
    ASSERT_DOUBLE_EQ(DSMemoryR(k, 1), k * 0.001);
    ASSERT_NEAR(DSMemoryValues(k, 1), closed(DSMemoryR(k, 1)), 1e-6 * peak) << k;
  }
  // The largest values sit on the two distances.
  for (int s = 0; s < 2; ++s) {
    long best = 1;
    for (long k = 1; k <= kDSPoints; ++k)
      if (std::abs(DSMemoryR(k, 1) - r[s]) < 0.08 && DSMemoryValues(k, 1) > DSMemoryValues(best, 1)) best = k;
    EXPECT_NEAR(DSMemoryR(best, 1), r[s], 0.001) << s;
  }
  EXPECT_TRUE(DSMemoryUsed(1));
  EXPECT_EQ(DSSourceMemory, 1);
  EXPECT_EQ(DSMemoryNames(1), "TwoShells");
  EXPECT_EQ(DSMemoryDescriptions(1), " Pair-correlation ");
  EXPECT_TRUE(DSMemoriesExist);
  EXPECT_EQ(plat.statusText, "Status");

  // Q*i(Q) = 0 gives G = 0 everywhere; the project's name labels the memory.
  for (long i = 1; i <= Rdim; ++i) QiQCurve.Values(i) = 0;
  CurrentPictureInfo.EnvironmentFile.Name = "Project1.prj";
  ASSERT_TRUE(CalculateGr());
  for (long k = 1; k <= kDSPoints; ++k) ASSERT_EQ(DSMemoryValues(k, 1), 0) << k;
  EXPECT_EQ(DSMemoryNames(1), "Project1.prj");
  CurrentPictureInfo.EnvironmentFile.Name.clear();
}

TEST_F(PairTransformsTest, DifferenceFromQiQPrimeAndItsSubtraction) {
  QGrid(100, 0.5);
  fMeanSq.ReDim(1, Rdim);
  fSqMean.ReDim(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) {
    fMeanSq(i) = 2 + 0.01 * i;
    fSqMean(i) = 3 + 0.02 * i;
    QiQPrimeCurve.Values(i) = std::sin(0.3 * i);
  }
  fExistFlag = true;
  QiQSource = "Gross";

  // Without the back-transformed curve: refused, the difference all 0.
  plat.AnswerMsgBox(MsgResult::OK, "QiQPrime does not exist. No action");
  EXPECT_FALSE(GetDiffFromQiQPrime());
  ASSERT_EQ(DiffFromQiQPrime.UBound(), Rdim);
  for (long i = 1; i <= Rdim; ++i) ASSERT_EQ(DiffFromQiQPrime(i), 0);

  QiQPrimeCurve.Present = true;
  // A source this step does not work on.
  QiQSource = "Memory-1";
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected QiQSource:Memory-1");
  EXPECT_FALSE(GetDiffFromQiQPrime());
  EXPECT_EQ(NCompareMemories, 0);

  QiQSource = "Gross";
  Copy("Gross");  // the user's memory 1 stays as it is
  const double kept = CompareI(10, 1);
  ASSERT_TRUE(GetDiffFromQiQPrime());
  std::vector<double> diff(static_cast<size_t>(Rdim + 1));
  for (long i = 1; i <= Rdim; ++i) {
    const double m = fMeanSq(i) * QiQPrimeCurve.Values(i) / QAxis(i) + fSqMean(i);
    diff[static_cast<size_t>(i)] = m - Gross(i);
    ASSERT_NEAR(DiffFromQiQPrime(i), diff[static_cast<size_t>(i)], 1e-12 * (1 + std::abs(Gross(i)))) << i;
  }
  EXPECT_EQ(CompareI(10, 1), kept);
  ASSERT_EQ(NCompareMemories, 2);
  EXPECT_EQ(MemoryTitle(2), "Diff-from-QiQPrime");
  EXPECT_EQ(NPointsInMemory(2), Rdim);
  EXPECT_DOUBLE_EQ(CompareI(10, 2), diff[10]);

  // Yes and Cancel change nothing; No twice subtracts twice.
  const double g10 = Gross(10);
  plat.AnswerMsgBox(MsgResult::Yes, "Result will modify >>Gross<<\nDo you want to save it before you modify it?");
  plat.AnswerMsgBox(MsgResult::OK, "OK. Copy it to the next empty compare memory");
  EXPECT_FALSE(CorrectSourceWithDiff());
  plat.AnswerMsgBox(MsgResult::Cancel, "Result will modify");
  EXPECT_FALSE(CorrectSourceWithDiff());
  EXPECT_EQ(Gross(10), g10);
  for (int twice = 0; twice < 2; ++twice) {
    plat.AnswerMsgBox(MsgResult::No, "Result will modify");
    EXPECT_TRUE(CorrectSourceWithDiff());
  }
  EXPECT_NEAR(Gross(10), g10 - 2 * diff[10], 1e-9 * std::abs(g10));

  // Another source: asked, but nothing changes.
  QiQSource = "Gross Above Average";
  plat.AnswerMsgBox(MsgResult::No, "Result will modify >>Gross Above Average<<");
  EXPECT_FALSE(CorrectSourceWithDiff());
}

TEST_F(PairTransformsTest, CosineSumOfOneCosineIsTwoSpikes) {
  // sum_j 2 cos(2 pi p j / n) cos(2 pi i j / n) = n for i = p and i = n - p, else 0.
  const long n = 64, p = 5;
  std::vector<double> a(n), out(n);
  for (long j = 0; j < n; ++j) a[static_cast<size_t>(j)] = std::cos(2 * kPi * p * j / n);
  CosineSum(a.data(), n, out.data());
  for (long i = 0; i < n; ++i) EXPECT_NEAR(out[static_cast<size_t>(i)], i == p || i == n - p ? n : 0, 1e-9) << i;
}

TEST_F(PairTransformsTest, BenchOnAConstantMemory) {
  const double c = 2.5;
  Copy("Gross");
  Copy("Gross");
  const long N = NPointsInMemory(1);
  ASSERT_GT(N, 10);
  for (long k = 1; k <= N; ++k) CompareI(k, 1) = c;
  NPointsInMemory(2) = static_cast<int16_t>(N + 1);  // longer than memory 1

  // Each step needs the one before.
  plat.AnswerMsgBox(MsgResult::OK, "First create the even extension");
  EXPECT_FALSE(CosineTransformOfEven1());
  plat.AnswerMsgBox(MsgResult::OK, "First make the cosine transform");
  EXPECT_FALSE(CosineBackTransform());
  plat.AnswerMsgBox(MsgResult::OK, "First make the cosine back transform");
  EXPECT_FALSE(CopyEven2ToMemory2());

  plat.AnswerMsgBox(MsgResult::OK, "min=2.5\nmax=2.5\nEven1(0)=2.5");
  ASSERT_TRUE(CreateEvenExtension());
  EXPECT_EQ(NEvenPoints, N);
  for (long k = -N; k <= N; ++k) ASSERT_EQ(Even1(k), c) << k;

  plat.AnswerMsgBox(MsgResult::OK, "max(0)=" + NumText(2 * N * c));
  ASSERT_TRUE(CosineTransformOfEven1());
  EXPECT_NEAR(Cos1(0), 2 * N * c, 1e-9);
  for (long i = 1; i < N; ++i) ASSERT_NEAR(Cos1(i), 0, 1e-9) << i;
  EXPECT_EQ(Cos1(N), 0);
  EXPECT_EQ(Cos1(-1), 0);

  plat.AnswerMsgBox(MsgResult::OK, "max(");
  ASSERT_TRUE(CosineBackTransform());
  for (long i = 0; i < N; ++i) ASSERT_NEAR(Even2(i), 4 * N * c, 1e-8) << i;

  ASSERT_TRUE(CopyEven2ToMemory2());
  for (long k = 1; k < N; ++k) ASSERT_NEAR(CompareI(k, 2), 4 * N * c, 1e-8) << k;
  EXPECT_EQ(CompareI(N, 2), 0);
  EXPECT_EQ(NPointsInMemory(2), N);
  EXPECT_EQ(MemoryTitle(2), "Mem1");
  EXPECT_EQ(MemoryName(2), "Back Transformed");
}

// The back transform's point k is memory 1's point k as the extension found it: memory 2,
// on a grid of its own, takes those Q with the values, also after memory 1 moved on.
TEST_F(PairTransformsTest, BackTransformGoesToTheQOfMemory1sPoints) {
  Copy("Gross");
  Copy("Gross");
  const long N = NPointsInMemory(1);
  std::vector<double> q;
  for (long k = 1; k <= N; ++k) {
    q.push_back(CompareX(k, 1));
    CompareX(k, 2) *= 1.2;
  }
  plat.AnswerMsgBox(MsgResult::OK, "min=");
  ASSERT_TRUE(CreateEvenExtension());
  plat.AnswerMsgBox(MsgResult::OK, "max(");
  ASSERT_TRUE(CosineTransformOfEven1());
  plat.AnswerMsgBox(MsgResult::OK, "max(");
  ASSERT_TRUE(CosineBackTransform());
  for (long k = 1; k <= N; ++k) CompareX(k, 1) *= 2;
  ASSERT_TRUE(CopyEven2ToMemory2());
  ASSERT_EQ(NPointsInMemory(2), N);
  for (long k = 1; k <= N; ++k) {
    ASSERT_EQ(CompareX(k, 2), q[size_t(k - 1)]) << k;
    ASSERT_EQ(CompareI(k, 2), Even2(k)) << k;
  }
}

TEST_F(PairTransformsTest, BenchRefusesMissingMemories) {
  plat.AnswerMsgBox(MsgResult::OK, "compare memory 1 with at least two points");
  EXPECT_FALSE(CreateEvenExtension());
  Copy("Gross");
  plat.AnswerMsgBox(MsgResult::OK, "min=");
  ASSERT_TRUE(CreateEvenExtension());
  plat.AnswerMsgBox(MsgResult::OK, "max(");
  ASSERT_TRUE(CosineTransformOfEven1());
  plat.AnswerMsgBox(MsgResult::OK, "max(");
  ASSERT_TRUE(CosineBackTransform());
  plat.AnswerMsgBox(MsgResult::OK, "compare memory 2, which is not in use");
  EXPECT_FALSE(CopyEven2ToMemory2());
}

}  // namespace
}  // namespace qv::test
