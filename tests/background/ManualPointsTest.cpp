// The knots of the manual adjustment: their spacing and number for a distribution length,
// and the spline through them against a closed form (a cubic with flat ends is its own
// clamped spline), with the refusals of unusable knots.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "background/ManualPoints.h"
#include "common/CommonState.h"
#include "common/Fits.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"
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

// The chart as the keys see it: cells written, the Y scale, redraws.
class FakeView final : public ManualPointView {
 public:
  void SetChartCell(long row, long column, double value) override {
    lastRow = row;
    lastColumn = column;
    lastValue = value;
  }
  double YScaleRange() override { return 400; }
  void Redraw() override { ++redraws; }
  void RefreshMenus() override {}
  long lastRow = 0, lastColumn = 0;
  double lastValue = 0;
  int redraws = 0;
};

class KnotKeysTest : public ManualPointsTest {
 protected:
  void SetUp() override {
    ManualPointsTest::SetUp();
    // Five knots on channels 1, 10, 20, 30, 40; the knot series is the chart's series 3.
    NSplineKnots = 5;
    SplineKnotX.ReDim(1, 5);
    SplineKnotY.ReDim(1, 5);
    SplineKnotChannel.ReDim(1, 5);
    for (long k = 1; k <= 5; ++k) {
      SplineKnotChannel(k) = k == 1 ? 1 : 10 * (k - 1);
      SplineKnotY(k) = 0.5 * static_cast<double>(SplineKnotChannel(k));
      SplineKnotX(k) = 100;
    }
    SplineKnotMoves.clear();
    NTombRows = 3;
    SelectedSeries = 3;
    SelectedPoint = 2;
    SplineShownFlag = true;
    SplineStepReset = true;
    ChartYMax = 800;
  }
  void TearDown() override {
    SplineShownFlag = false;
    NTombRows = 0;
    SelectedSeries = SelectedPoint = 0;
    SplineKnotMoves.clear();
    ManualPointsTest::TearDown();
  }
  FakeView view;
};

TEST_F(KnotKeysTest, StepsWalkAndReach) {
  ManualPointKeyDown(33, view);  // PgUp: the step is ChartYMax / 40
  EXPECT_EQ(ManualStepSize, 20);
  EXPECT_EQ(SplineKnotX(2), 120);
  EXPECT_EQ(view.lastRow, 2);
  EXPECT_EQ(view.lastColumn, 4);
  EXPECT_EQ(view.lastValue, 120);
  EXPECT_EQ(SplineKnotMoves.at(10), 120);
  EXPECT_EQ(SplineReachedChannel, 10);
  ManualPointKeyDown(16, view);  // Shift doubles below ChartYMax / 2
  EXPECT_EQ(ManualStepSize, 40);
  ManualStepSize = 400;
  ManualPointKeyDown(16, view);  // at ChartYMax / 2 it stays, the text still comes
  EXPECT_EQ(ManualStepSize, 400);
  EXPECT_NE(plat.statusText.find("Increase step-size"), std::string::npos);
  ManualStepSize = 0.0001;
  ManualPointKeyDown(17, view);  // Ctrl halves only above 0.0001
  EXPECT_EQ(ManualStepSize, 0.0001);
  for (int i = 0; i < 3; ++i) ManualPointKeyDown(35, view);  // End to knot 5
  EXPECT_EQ(SelectedPoint, 5);
  ManualPointKeyDown(35, view);
  EXPECT_EQ(SelectedPoint, 5) << "End on the last knot";
  EXPECT_EQ(SplineReachedChannel, 40);
  // Enter restarts the reach from the knot selected at that key.
  SelectedPoint = 3;
  ManualPointKeyDown(13, view);
  EXPECT_EQ(ManualStepSize, 20);
  EXPECT_EQ(SplineReachedChannel, 20);
  // Without a positive chart maximum the step is a tenth of the Y scale.
  ChartYMax = -5;
  ManualPointKeyDown(13, view);
  EXPECT_EQ(ManualStepSize, 40);
}

TEST_F(KnotKeysTest, TheCorrectionsGetTheSplineOverTheirChannels) {
  // A working curve of 40 channels at Q = channel / 2, flat at 100: the knots moved to a
  // line with flat ends give the cubic through them.
  Rdim = 40;
  auto flatEnds = [](double q) { return 100 + 50 * (3 * std::pow((q - 0.5) / 19.5, 2) - 2 * std::pow((q - 0.5) / 19.5, 3)); };
  // The knots as the redraw placed them, moved to the line.
  const VbArray<double> knotQ = SplineKnotY;
  const VbArray<long> knotChannels = SplineKnotChannel;
  const struct {
    bool directBeam;
    int16_t reached;
  } cases[] = {{false, 1}, {true, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directBeam);
    SplineCurveX.ReDim(1, 40);
    SplineCurveY.ReDim(1, 40);
    for (long i = 1; i <= 40; ++i) {
      SplineCurveY(i) = 0.5 * static_cast<double>(i);
      SplineCurveX(i) = 100;
    }
    NSplineKnots = 5;
    SplineKnotY = knotQ;
    SplineKnotChannel = knotChannels;
    SplineKnotX.ReDim(1, 5);
    SplineKnotY2.ReDim(1, 5);
    for (long k = 1; k <= 5; ++k) SplineKnotX(k) = flatEnds(SplineKnotY(k));
    SplineInstructionText = "Draw";
    view.redraws = 0;
    int baseLine = 0, structureFactor = 0;
    VbArray<double> handed;  // the working curve the correction was handed
    ManualPointHooks.ApplyAdjustedBaseLine = [&] {
      handed = SplineCurveX;
      return ++baseLine > 0;
    };
    ManualPointHooks.ApplyAdjustedStructureFactor = [&] {
      handed = SplineCurveX;
      return ++structureFactor > 0;
    };
    SplineForCorrectionFlag = true;
    DirectBeamCorrectionModeFlag = c.directBeam;
    SplineReachedChannel = c.reached;
    SplineShownFlag = SplineEditFlag = true;
    EXPECT_FALSE(FinishSplineAdjustment(view));
    EXPECT_EQ(baseLine, c.directBeam ? 0 : 1);
    EXPECT_EQ(structureFactor, c.directBeam ? 1 : 0);
    ASSERT_EQ(handed.UBound(), 40);
    for (long i : {5L, 20L}) EXPECT_NEAR(handed(i), flatEnds(0.5 * static_cast<double>(i)), 1e-9) << i;
    if (c.directBeam) EXPECT_EQ(handed(21), 100) << "beyond the farthest knot selected";
    else EXPECT_NEAR(handed(40), flatEnds(20), 1e-9);
    // The correction holds it: the working curve, its knots and its hint are gone.
    EXPECT_FALSE(SplineCurveX.IsAllocated());
    EXPECT_FALSE(SplineKnotX.IsAllocated());
    EXPECT_EQ(SplineInstructionText, "");
    EXPECT_FALSE(SplineForCorrectionFlag);
    EXPECT_FALSE(SplineEditFlag);
    EXPECT_FALSE(DirectBeamCorrectionModeFlag);
    EXPECT_TRUE(QiQCurve.Present && QiQCurve.Shown);
    EXPECT_EQ(view.redraws, 1);
  }
  ManualPointHooks = {};
  SplineForCorrectionFlag = false;
  QiQCurve = {};
  StructureFactorCurve = {};
  Rdim = 0;
}

}  // namespace
}  // namespace qv::test
