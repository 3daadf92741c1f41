// The banded, threaded passes of the integration against the plain row-by-row evaluation
// with CalcD: odd sizes, a last band narrower than the others, a bright last column, centres
// outside the pattern; the same sums for every thread count; a stop from the step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RadialFixture.h"
#include "common/Convert.h"
#include "radial/DistributionRoad.h"
#include "radial/RadialIntegration.h"
#include "state/EllipseMetric.h"

namespace qv::test {
namespace {

using ChannelPassesTest = RadialFixture;

struct Passes {
  std::vector<double> sum, dev;
  std::vector<int32_t> count;
};

// Both passes on the shared pattern, the means between them as the integration forms them.
Passes RunPasses(int channels, double limit, bool keep, IntegrationSplit split) {
  const long rows = static_cast<long>(PatternPixels.Rows()), cols = static_cast<long>(PatternPixels.Cols());
  Passes p;
  p.sum.assign(channels + 1, 0.0);
  p.dev.assign(channels + 1, 1.0);
  p.count.assign(channels + 1, 0);
  ChannelPasses passes(PatternPixels.Data(), rows, cols, IntegrationMetric(), limit, channels, keep, split);
  EXPECT_TRUE(passes.Sums(p.sum.data(), p.count.data()));
  std::vector<double> mean(channels + 1, 0.0);
  for (int k = 1; k <= channels; ++k) mean[k] = p.count[k] > 0 ? p.sum[k] / p.count[k] : 0.0;
  EXPECT_TRUE(passes.SquaredDeviations(mean.data(), p.dev.data()));
  return p;
}

void ExpectNearRelative(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

TEST_F(ChannelPassesTest, MatchThePlainEvaluation) {
  struct Case {
    int width, height;
    double cx, cy, ecc, alpha;
  };
  const Case cases[] = {
      {37, 29, 18.3, 14.9, 0.4, 0.8},     // odd sizes
      {23, 40, 23.0, 20.5, 0.0, 0.0},     // centre on the last column
      {31, 17, -12.5, 40.25, 0.7, -1.1},  // centre outside, left and below
      {19, 34, 50.0, -8.0, 0.2, 2.3},     // centre outside, right and above
      {1, 25, 1.0, 12.0, 0.0, 0.0},       // a single column
      {26, 1, 9.5, 1.0, 0.5, 0.3},        // a single row
  };
  const IntegrationSplit splits[] = {{1, 0}, {1, 5}, {3, 5}, {8, 2}, {4, 1}};
  for (const Case& c : cases) {
    // A ring on a noisy background (every channel's deviation well above the floor), a
    // bright last column and a dark first row, so that an edge that is missed or counted
    // twice shows.
    const auto ring = GaussianRing(c.cx, c.cy, 9, 1.5, 400, 30, c.ecc, c.alpha);
    MakePattern(c.width, c.height, [&](int row, int col) {
      const float noise = static_cast<float>((row * 7919 + col * 104729) % 97);
      return ring(row, col) + noise + (col == c.width ? 5000.0f : 0.0f) - (row == 1 ? 25.0f : 0.0f);
    });
    SetGeometry(c.cx, c.cy, c.ecc, c.alpha);
    const int channels = CInt(LargestCornerDistance(c.cx, c.cy, c.width, c.height)) + 1;
    const double limit = channels;
    const Reference ref = DirectIntegration(channels, limit);
    for (const bool keep : {true, false})
      for (const IntegrationSplit& split : splits) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " keep " + std::to_string(keep) +
                     " threads " + std::to_string(split.threads) + " band " + std::to_string(split.bandColumns));
        const Passes p = RunPasses(channels, limit, keep, split);
        for (int k = 1; k <= channels; ++k) {
          SCOPED_TRACE("channel " + std::to_string(k));
          ASSERT_EQ(p.count[k], ref.count[k]);
          if (ref.count[k] == 0) continue;
          ExpectNearRelative(p.sum[k] / p.count[k], ref.mean[k], "mean");
          if (ref.count[k] >= 2)
            ExpectNearRelative(std::sqrt(std::max(1.0, p.dev[k] / (p.count[k] - 1))), ref.sigma[k], "sigma");
        }
      }
  }
}

// The bands' sums are added in band order whatever thread finished first: the same bits for
// any thread count.
TEST_F(ChannelPassesTest, ThreadCountDoesNotChangeTheSums) {
  MakePattern(211, 98, GaussianRing(100.7, 40.2, 35, 3, 1000, 12.345, 0.35, 0.4));
  SetGeometry(100.7, 40.2, 0.35, 0.4);
  const int channels = 140;
  const Passes one = RunPasses(channels, channels, true, {1, 7});
  for (const int threads : {2, 5, 8}) {
    const Passes many = RunPasses(channels, channels, true, {threads, 7});
    EXPECT_EQ(many.sum, one.sum) << threads;
    EXPECT_EQ(many.count, one.count) << threads;
    EXPECT_EQ(many.dev, one.dev) << threads;
  }
}

// The step hears rising column counts ending at the last column; a stop ends the pass early.
TEST_F(ChannelPassesTest, StepReportsProgressAndStops) {
  MakePattern(120, 50, [](int, int) { return 2.0f; });
  SetGeometry(60, 25);
  const int channels = 70;
  std::vector<double> sum(channels + 1);
  std::vector<int32_t> count(channels + 1);
  {
    ChannelPasses passes(PatternPixels.Data(), 50, 120, IntegrationMetric(), channels, channels, false, {1, 10});
    std::vector<long> seen;
    EXPECT_TRUE(passes.Sums(sum.data(), count.data(), [&](long c) {
      seen.push_back(c);
      return false;
    }));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 120);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
    EXPECT_EQ(seen.front(), 10);
  }
  for (const int threads : {1, 4}) {
    std::fill(count.begin(), count.end(), 0);
    ChannelPasses passes(PatternPixels.Data(), 50, 120, IntegrationMetric(), channels, channels, true,
                         {threads, 10});
    int calls = 0;
    EXPECT_FALSE(passes.Sums(sum.data(), count.data(), [&](long) { return ++calls == 1; }));
    EXPECT_EQ(calls, 1);
    if (threads == 1) {
      long counted = 0;
      for (int32_t n : count) counted += n;
      EXPECT_EQ(counted, 50 * 10);  // the first band alone
    }
  }
}

// The vector kernels (AVX-512 as the widest where the processor has it, and AVX2) take each
// radius from a single-precision estimate and evaluate exactly only near a channel edge or
// the limit: every channel must still be the exact one. Long columns with radii in the thousands, radii of exactly k + 0.5 and exactly the
// limit, a limit between channels, strong eccentricity, a centre far away and no centre.
TEST(ChannelKernels, ScreenedKernelsGiveTheExactChannelOfEveryPixel) {
  struct Case {
    double cx, cy, ecc, alpha, limit;
    long rows;
    int firstColumn, columns;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {2051.3, 2043.7, 0.3, 0.6, 2900, 4096, 1, 40},       // a large pattern's first columns
      {2051.3, 2043.7, 0.3, 0.6, 2900, 4096, 2030, 40},    // through its centre
      {40.5, 40.5, 0.0, 0.0, 60, 81, 1, 81},               // radii of exactly k + 0.5
      {40.0, 40.0, 0.0, 0.0, 30, 81, 1, 81},               // radii of exactly the limit
      {333.7, 250.1, 0.45, -1.2, 170.5, 600, 150, 40},     // a limit between channels
      {100.2, 90.9, 0.99, 0.3, 4000, 300, 1, 200},         // strong eccentricity
      {-1.0e5, 3.0e4, 0.2, 2.0, 1.5e5, 700, 1, 5},         // a centre far away
      {nan, 12.0, 0.1, 0.0, 100, 50, 1, 5},                // no centre
      {57.5, 3.5, 0.0, 0.0, 80, 7, 1, 120},                // short runs, as the polar re-map asks
      {57.3, 3.9, 0.4, 1.0, 80.5, 23, 1, 120},             //   for: shorter than one vector
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("centre " + std::to_string(c.cx) + ", " + std::to_string(c.cy) + " limit " +
                 std::to_string(c.limit));
    EllipseMetric m;
    m.CentreX = c.cx;
    m.CentreY = c.cy;
    m.CosAlpha = std::cos(c.alpha);
    m.SinAlpha = std::sin(c.alpha);
    m.Q = std::sqrt(1 - c.ecc * c.ecc);
    std::vector<double> sinDy(c.rows), cosDy(c.rows);
    for (long i = 0; i < c.rows; ++i) {
      const double dy = static_cast<double>(i + 1) - c.cy;
      sinDy[i] = m.SinAlpha * dy;
      cosDy[i] = m.CosAlpha * dy;
    }
    std::vector<int32_t> screened(c.rows), exact(c.rows);
    long differing = 0, inside = 0;
    for (int x = c.firstColumn; x < c.firstColumn + c.columns; ++x) {
      RadialKernelChoice = RadialKernel::Scalar;
      ColumnSegmentChannels(m, sinDy.data(), cosDy.data(), x, c.rows, c.limit, exact.data());
      for (const RadialKernel kernel : {RadialKernel::Widest, RadialKernel::Avx2}) {
        RadialKernelChoice = kernel;
        ColumnSegmentChannels(m, sinDy.data(), cosDy.data(), x, c.rows, c.limit, screened.data());
        for (long i = 0; i < c.rows; ++i)
          if (screened[i] != exact[i] && differing++ < 5)
            ADD_FAILURE() << "kernel " << static_cast<int>(kernel) << " column " << x << " row " << i + 1 << ": "
                          << screened[i] << " for " << exact[i];
      }
      for (long i = 0; i < c.rows; ++i) inside += exact[i] > 0;
    }
    RadialKernelChoice = RadialKernel::Widest;
    EXPECT_EQ(differing, 0);
    if (!std::isnan(c.cx)) {
      EXPECT_GT(inside, 0);
    }
  }
}

}  // namespace
}  // namespace qv::test
