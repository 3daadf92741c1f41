// The sine transforms against a closed-form pair, the fast sine sums against plain ones,
// the convolution, the right-edge window and the interpolation, with the inputs they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/CommonState.h"
#include "distribution/Transforms.h"
#include "state/DirectSpaceState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

constexpr double kPi = 3.14159265358979;

class TransformsTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    UserAbort = false;
    for (long k = 1; k <= kDSPoints; ++k) {
      DSMemoryR(k, 1) = 0.001 * static_cast<double>(k);
      DSMemoryValues(k, 1) = 0;
    }
  }
  // Q(j) = 0.01 (j - 1), j = 1..4000, and Q*i(Q) = Q exp(-a Q^2).
  static constexpr double a = 0.01;
  static void Gaussian(VbArray<double>& q, VbArray<double>& v) {
    q.ReDim(1, 4000);
    v.ReDim(1, 4000);
    for (long j = 1; j <= 4000; ++j) {
      q(j) = 0.01 * static_cast<double>(j - 1);
      v(j) = q(j) * std::exp(-a * q(j) * q(j));
    }
  }
  // (2/pi) * integral of Q exp(-a Q^2) sin(Q r) dQ.
  static double G(double r) { return 2 / kPi * std::sqrt(kPi) * r / (4 * std::pow(a, 1.5)) * std::exp(-r * r / (4 * a)); }
};

// Both grids start at 0, where both integrands vanish: the trapezoid rule on the points
// misses nothing of either integral.
TEST_F(TransformsTest, GaussianPairForwardAndBack) {
  for (long k = 1; k <= kDSPoints; ++k) DSMemoryR(k, 1) = 0.001 * static_cast<double>(k - 1);
  VbArray<double> q, v;
  Gaussian(q, v);
  ASSERT_TRUE(SinTransf(v, q, 4000, 1));
  double peak = 0;
  for (long k = 1; k <= kDSPoints; ++k) peak = std::max(peak, std::abs(G(DSMemoryR(k, 1))));
  for (long k = 1; k <= kDSPoints; k += 37)
    EXPECT_NEAR(DSMemoryValues(k, 1), G(DSMemoryR(k, 1)), 1e-6 * peak) << DSMemoryR(k, 1);
  EXPECT_EQ(plat.statusText, "Status");

  VbArray<double> back(1, 4000);
  ASSERT_TRUE(SinInvTransf(back, q, 4000, 1));
  // The integral of G(r) sin(Q r) dr over 0..4 nm gives back the Q*i(Q) it came from, away
  // from the last 2 1/nm, where the cut of the forward transform at 40 1/nm rings.
  for (long j = 1; j <= 3800; j += 41) EXPECT_NEAR(back(j), v(j), 2e-7) << q(j);
}

TEST_F(TransformsTest, FastSineSumsMatchPlainSums) {
  // x equally spaced, y equally spaced (x not), neither.
  std::vector<double> xs(500), xw(500), ys(777), w(500);
  for (size_t j = 0; j < xs.size(); ++j) {
    xs[j] = 0.3 + 0.017 * static_cast<double>(j);
    xw[j] = 0.3 + 0.017 * static_cast<double>(j) + 1e-3 * std::sin(static_cast<double>(j));
    w[j] = std::cos(0.01 * static_cast<double>(j)) + 0.5;
  }
  for (size_t k = 0; k < ys.size(); ++k) ys[k] = 0.001 * static_cast<double>(k + 1);
  std::vector<double> yw = ys;
  for (size_t k = 0; k < yw.size(); ++k) yw[k] += 1e-5 * std::cos(static_cast<double>(k));
  struct Case {
    const std::vector<double>* x;
    const std::vector<double>* y;
  };
  for (const Case& c : {Case{&xs, &ys}, Case{&xw, &ys}, Case{&xw, &yw}, Case{&xs, &yw}}) {
    std::vector<double> out(c.y->size());
    ASSERT_TRUE(SineSum(c.x->data(), w.data(), static_cast<long>(w.size()), c.y->data(),
                        static_cast<long>(c.y->size()), out.data()));
    double scale = 0;
    for (double v : w) scale += std::abs(v);
    for (size_t k = 0; k < out.size(); ++k) {
      double plain = 0;
      for (size_t j = 0; j < w.size(); ++j) plain += std::sin((*c.x)[j] * (*c.y)[k]) * w[j];
      ASSERT_NEAR(out[k], plain, 1e-12 * scale) << k;
    }
  }
}

TEST_F(TransformsTest, CancelLeavesTheMemory) {
  VbArray<double> q, v;
  Gaussian(q, v);
  DSMemoryValues(5, 1) = 7;
  int steps = 0;
  plat.onDoEvents = [&steps] {
    if (++steps == 3) UserAbort = true;
  };
  EXPECT_FALSE(SinTransf(v, q, 4000, 1));
  EXPECT_EQ(DSMemoryValues(5, 1), 7);
  EXPECT_EQ(plat.statusText, "Operation terminated by User");
  EXPECT_FALSE(plat.cancelPanelVisible);
  plat.onDoEvents = nullptr;
  UserAbort = false;
}

// Each point weighs its own interval: over any rising grid, the transform of a constant c
// is (2/pi) c (cos(a r) - cos(b r)) / r over the grid's own range a..b, whatever its start
// or spacing. (A step taken as Q(n)/n made 10..200 5 % and 100..200 twice too strong, and
// an X-ray 2-theta scan, dense at high Q, was distorted.)
TEST_F(TransformsTest, AnyRisingGridGivesTheIntegralOverItsOwnRange) {
  auto steps = [](double first, double step, long n) {
    std::vector<double> q(static_cast<size_t>(n));
    for (long j = 0; j < n; ++j) q[static_cast<size_t>(j)] = first + step * static_cast<double>(j);
    return q;
  };
  std::vector<double> scan(2901);  // 2-theta 5..150 degrees with Cu K-alpha 1: Q steps 0.036 .. 0.01
  for (size_t j = 0; j < scan.size(); ++j)
    scan[j] = 4 * kPi * std::sin((5 + 0.05 * static_cast<double>(j)) * kPi / 360) / 0.15406;
  const struct {
    const char* name;
    std::vector<double> q;
  } cases[] = {{"10..200 in steps of 0.1", steps(10, 0.1, 1901)},
               {"100..200 in steps of 0.1", steps(100, 0.1, 1001)},
               {"a 2-theta scan", scan},
               {"one step from 0", steps(0.1, 0.1, 2000)}};
  const double c = 3;
  for (const auto& e : cases) {
    SCOPED_TRACE(e.name);
    const auto n = static_cast<long>(e.q.size());
    VbArray<double> q(1, n), v(1, n);
    for (long j = 1; j <= n; ++j) {
      q(j) = e.q[static_cast<size_t>(j - 1)];
      v(j) = c;
    }
    ASSERT_TRUE(SinTransf(v, q, static_cast<int16_t>(n), 1));
    const double a = q(1), b = q(n);
    for (long k : {20L, 100L, 235L, 384L}) {
      const double r = 0.001 * static_cast<double>(k);
      const double exact = 2 / kPi * c * (std::cos(a * r) - std::cos(b * r)) / r;
      // The trapezoid rule errs by about (step r)^2 / 12 of the integral.
      EXPECT_NEAR(DSMemoryValues(k, 1), exact, 2e-4 * 2 / kPi * c * (b - a)) << r;
    }
  }
}

TEST_F(TransformsTest, RefusedInputsChangeNothing) {
  VbArray<double> q(1, 10), v(1, 10), kernel(0, 9);
  for (long i = 1; i <= 10; ++i) {
    q(i) = i;
    v(i) = i;
  }
  DSMemoryValues(5, 1) = 7;
  plat.AnswerMsgBox(MsgResult::OK, "The sine transform needs a distribution of at least two points");
  EXPECT_FALSE(SinTransf(v, q, 0, 1));
  plat.AnswerMsgBox(MsgResult::OK, "The sine transform needs a distribution of at least two points");
  EXPECT_FALSE(SinTransf(v, q, 1, 1));
  // A grid that does not rise has no intervals to weigh its points by.
  q(6) = 5;
  plat.AnswerMsgBox(MsgResult::OK, "The sine transform needs Q values that rise from point to point: point 6 holds "
                                   "Q = 5 1/nm after 5 1/nm. DS_Mem 1 is left as it was.");
  EXPECT_FALSE(SinTransf(v, q, 10, 1));
  q(6) = 6;
  EXPECT_EQ(DSMemoryValues(5, 1), 7);
  // Nor does a direct-space memory whose r values fall back (the inverse transform).
  DSMemoryR(300, 1) = DSMemoryR(299, 1);
  VbArray<double> out(1, 10);
  plat.AnswerMsgBox(MsgResult::OK, "The inverse sine transform needs r values that rise from point to point: DS_Mem 1 "
                                   "holds r = 0.299 nm at its point 300 after 0.299 nm.");
  EXPECT_FALSE(SinInvTransf(out, q, 10, 1));
  for (long i = 1; i <= 10; ++i) EXPECT_EQ(out(i), 0);
  plat.AnswerMsgBox(MsgResult::OK, "The convolution kernel sums to 0.");
  EXPECT_FALSE(Convolute(10, v, kernel));
  VbArray<double> zero(1, 10);
  kernel(0) = 1;
  plat.AnswerMsgBox(MsgResult::OK, "which is 0");
  EXPECT_FALSE(Convolute(10, zero, kernel));
  plat.AnswerMsgBox(MsgResult::OK, "decay length other than 0");
  EXPECT_FALSE(RightWindow(v, 10, 5, 0));
  for (long i = 1; i <= 10; ++i) EXPECT_EQ(v(i), i);
}

TEST_F(TransformsTest, ConvolutionAndWindow) {
  VbArray<double> v(1, 4), kernel(0, 3);
  for (long i = 1; i <= 4; ++i) v(i) = i;
  kernel(0) = 1;
  ASSERT_TRUE(Convolute(4, v, kernel));
  for (long i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(v(i), i / 10.0);
  kernel(1) = 0.5;
  for (long i = 1; i <= 4; ++i) v(i) = 1;
  ASSERT_TRUE(Convolute(4, v, kernel));
  EXPECT_DOUBLE_EQ(v(1), 1.5 / 4);
  EXPECT_DOUBLE_EQ(v(2), 2.0 / 4);

  VbArray<double> w(1, 100);
  w.Fill(8);
  ASSERT_TRUE(RightWindow(w, 100, 50, 0.001));
  EXPECT_EQ(w(50), 4);
  EXPECT_EQ(w(100), 0);  // far beyond the range of exp: 0, not NaN
  EXPECT_NEAR(w(49), 8, 1e-12);

  EXPECT_TRUE(plat.messages.empty());
}

}  // namespace
}  // namespace qv::test
