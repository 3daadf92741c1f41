// The background models against closed forms: curves through points that lie exactly on
// a model give the model back, least-squares residuals are orthogonal to the fitted
// terms, and a fit that cannot complete leaves the previous background in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "background/BackgroundFit.h"
#include "common/CommonState.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

class BackgroundFitTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Rdim = 600;
    RmaxOfPattern = 600;
    GrossMax = 1e6;
    FitRunningFlag = true;  // no chart here
    ErrorOccurred = false;
    UserAbort = false;
    Gross.ReDim(1, Rdim);
    GrossSigma.ReDim(1, Rdim);
    GrossNPoints.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) {
      Gross(i) = 1000;
      GrossSigma(i) = 2;
      GrossNPoints(i) = 16;
    }
    BKGFitted.Erase();
    BKGFittedSigma.Erase();
    BKGFitX.Erase();
    BKGFitY.Erase();
    BackgroundHooks = {};
    BKGSource = "Gross";
    BKGFittedMax = 0;
    NBKGFitPoints = 0;
  }
  void TearDown() override {
    FitRunningFlag = false;
    Rdim = 0;
    RmaxOfPattern = 0;
    GrossMax = 0;
    NBKGPoints = 0;
    NCompareMemories = 0;
    // A completed fit shows its curve: later redraws must not meet it over other channels.
    ShowBKG = BKGExistFlag = BKGFittedFlag = false;
    BKGFitted.Erase();
    BKGFittedSigma.Erase();
    ScriptedTest::TearDown();
  }

  static void Points(const std::vector<std::pair<double, double>>& p) {
    NBKGPoints = static_cast<int16_t>(p.size());
    BKGPointsX.ReDim(1, NBKGPoints);
    BKGPointsY.ReDim(1, NBKGPoints);
    for (size_t i = 0; i < p.size(); ++i) {
      BKGPointsX(static_cast<long>(i) + 1) = p[i].first;
      BKGPointsY(static_cast<long>(i) + 1) = p[i].second;
    }
  }
  static void Shape(const char* shape, int16_t order = 0) {
    BKGShape = shape;
    BKGLogNormalFlag = BKGShape == "log-Normal";
    BKGPolynomialOrder = order;
  }
  // A previous background to be kept: 7 in every channel.
  static void PreviousBackground() {
    BKGFitted.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) BKGFitted(i) = 7;
    BKGFittedMax = 7;
  }
  static void ExpectPreviousBackground() {
    EXPECT_TRUE(ErrorOccurred);
    for (long i : {1L, 100L, 600L}) EXPECT_EQ(BKGFitted(i), 7) << i;
    EXPECT_EQ(BKGFittedMax, 7);
    EXPECT_EQ(NBKGFitPoints, 0);  // the previous point list of a completed fit was not made
  }
};

TEST_F(BackgroundFitTest, PolynomialsThroughPointsOnALineAndACubic) {
  // A line through (20, 10) and (60, 50): c0 = -10, c1 = 1; limited only after all terms.
  Shape("Polinomial", 1);
  Points({{20, 10}, {60, 50}});
  ASSERT_TRUE(FitBackgroundOfShape());
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_NEAR(BKGPolynomialCoefficients(0), -10, 1e-9);
  EXPECT_NEAR(BKGPolynomialCoefficients(1), 1, 1e-12);
  EXPECT_EQ(BKGFitted(19), 0);  // below the first point
  EXPECT_NEAR(BKGFitted(50), 40, 1e-9);
  EXPECT_NEAR(BKGFitted(600), 590, 1e-9);
  EXPECT_NEAR(BKGFittedMax, 590, 1e-9);
  EXPECT_EQ(BKGModelText, "BKG model = Polinomial");
  // The completed fit keeps its points as the previous point list.
  ASSERT_EQ(NBKGFitPoints, 2);
  EXPECT_EQ(OldBKGX(2), 60);
  EXPECT_EQ(OldBkgY(2), 50);
  EXPECT_TRUE(BKGExistFlag);
  EXPECT_TRUE(BKGFittedFlag);

  // A cubic through four of its points, limited to 0..GrossMax.
  auto cubic = [](double x) { return 2000 - 3 * x + 0.02 * x * x - 2e-5 * x * x * x; };
  Shape("Polinomial", 3);
  Points({{100, cubic(100)}, {200, cubic(200)}, {300, cubic(300)}, {400, cubic(400)}});
  GrossMax = 1500;
  ASSERT_TRUE(FitBackgroundOfShape());
  ASSERT_FALSE(ErrorOccurred);
  for (long x : {100L, 250L, 399L, 600L}) EXPECT_NEAR(BKGFitted(x), std::clamp(cubic(x), 0.0, 1500.0), 1e-6) << x;
  EXPECT_EQ(BKGFitted(600), 1500);
}

TEST_F(BackgroundFitTest, NormalShapeGivesBackExactExponentOfSquare) {
  const double a2 = -1e-5, a0 = std::log(800.0);
  Shape("Normal");
  std::vector<std::pair<double, double>> p;
  for (double x : {50.0, 120.0, 260.0, 400.0, 520.0}) p.push_back({x, std::exp(a2 * x * x + a0)});
  Points(p);
  ASSERT_TRUE(FitBackgroundOfShape());
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_NEAR(BKGLogCoef2, a2, 1e-12);
  EXPECT_NEAR(BKGLogCoef0, a0, 1e-9);
  EXPECT_EQ(BKGLogCoef1, 0);
  for (long x : {1L, 300L, 600L}) EXPECT_NEAR(BKGFitted(x), std::exp(a2 * x * x + a0), 1e-6) << x;
}

TEST_F(BackgroundFitTest, LogNormalShapeIsTheLeastSquaresParabolaInLnChannel) {
  // Exactly on H exp(a2 (ln x - t)^2): the parameters come back.
  const double a2 = -0.3, t = std::log(150.0), H = 900;
  auto model = [&](double x) { return H * std::exp(a2 * (std::log(x) - t) * (std::log(x) - t)); };
  Shape("log-Normal");
  Points({{30, model(30)}, {80, model(80)}, {200, model(200)}, {350, model(350)}, {500, model(500)}});
  ASSERT_TRUE(FitBackgroundOfShape());
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_NEAR(BKGLogCoef2, a2, 1e-9);
  EXPECT_NEAR(BKGNormCentre, t, 1e-9);
  EXPECT_NEAR(BKGNormWidth, H, 1e-6);
  EXPECT_NEAR(BKGNormCentreExp, 150, 1e-6);
  EXPECT_NEAR(BKGNormVariance, -1 / (2 * a2), 1e-9);
  for (long x : {5L, 150L, 600L}) EXPECT_NEAR(BKGFitted(x), model(x), 1e-6 * model(x)) << x;

  // Scattered points: the residuals of the parabola are orthogonal to 1, u and u^2.
  Points({{30, 400}, {80, 850}, {120, 800}, {200, 700}, {350, 300}, {500, 260}});
  ASSERT_TRUE(FitBackgroundOfShape());
  ASSERT_FALSE(ErrorOccurred);
  double r0 = 0, r1 = 0, r2 = 0;
  for (long i = 1; i <= NBKGPoints; ++i) {
    const double u = std::log(BKGPointsX(i)), v = std::log(BKGPointsY(i));
    const double r = v - (BKGLogCoef2 * u * u + BKGLogCoef1 * u + BKGLogCoef0);
    r0 += r;
    r1 += r * u;
    r2 += r * u * u;
  }
  EXPECT_NEAR(r0, 0, 1e-9);
  EXPECT_NEAR(r1, 0, 1e-8);
  EXPECT_NEAR(r2, 0, 1e-7);
}

TEST_F(BackgroundFitTest, SplineWithFlatEndsReproducesACubicFlatAtItsEndKnots) {
  // f'(x) = k (x - 100)(x - 500): flat at the first and the last knot, so the spline with
  // zero end slopes is f itself; the source is read afresh at every point.
  auto f = [](double x) {
    const double k = -1e-5;
    return 1000 + k * (x * x * x / 3 - 300 * x * x + 50000 * x) - k * (1e6 / 3 - 3e6 + 5e6);
  };
  for (long i = 1; i <= Rdim; ++i) Gross(i) = f(static_cast<double>(i));
  Shape("Spline");
  Points({{100, 0}, {180, 0}, {310, 0}, {420, 0}, {500, 0}});
  ASSERT_TRUE(FitBackgroundOfShape());
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_NEAR(BKGPointsY(3), f(310), 1e-9);
  for (long x : {100L, 150L, 333L, 499L}) EXPECT_NEAR(BKGFitted(x), f(x), 1e-6) << x;
  EXPECT_EQ(BKGFitted(99), 0);
  // Beyond the last knot the spline keeps its height (the cubic of the last interval,
  // continued, would fall by some 30 counts by channel 600).
  for (long x : {501L, 600L}) EXPECT_NEAR(BKGFitted(x), f(500), 1e-6) << x;
  EXPECT_EQ(NBKGSplinePoints, 5);

  // A value above GrossMax is limited to it, as in the other shapes.
  GrossMax = 1000;
  ASSERT_TRUE(FitBackgroundOfShape());
  EXPECT_EQ(BKGFitted(100), 1000);
  EXPECT_EQ(BKGFittedMax, 1000);
}

// The Normal and log-Normal shapes are fitted to the logarithm of the points' heights: a
// point of 0 counts (or below) has none. Fitted by "OK" or through the heights as they stand
// (moved by hand), the background is fitted without it, the message naming it, where
// "Error in FillxyFromBKGYforNormLogNorm: 5 : Invalid procedure call or argument" was shown
// and nothing fitted; with fewer than three points above 0 left the fit is refused in words
// and the previous background kept.
TEST_F(BackgroundFitTest, NormalShapesLeaveOutPointsWithoutCountsAndSaySo) {
  const double a2 = -0.3, t = std::log(150.0), H = 900;
  auto model = [&](double x) { return H * std::exp(a2 * (std::log(x) - t) * (std::log(x) - t)); };
  for (const char* shape : {"Normal", "log-Normal"})
    for (bool presentHeights : {false, true}) {
      SCOPED_TRACE(std::string(shape) + (presentHeights ? ", heights as they stand" : ", OK"));
      Shape(shape);
      std::vector<std::pair<double, double>> p;
      for (double x : {30.0, 80.0, 200.0, 350.0, 500.0}) p.push_back({x, model(x)});
      // The parameters through the five points.
      Points(p);
      for (long i = 1; i <= Rdim; ++i) Gross(i) = model(static_cast<double>(i));
      ASSERT_TRUE(presentHeights ? RefitWithPresentIntensities() : FitBackgroundOfShape());
      const double c2 = BKGLogCoef2, c0 = BKGLogCoef0, at300 = BKGFitted(300);
      // One more point, of 0 counts, at channel 250.
      p.insert(p.begin() + 3, {250.0, 0.0});
      Points(p);
      Gross(250) = 0;
      plat.messages.clear();
      plat.AnswerMsgBox(MsgResult::OK, "Background point(s) 4 (channel 250, 0 counts) hold no counts above 0: the " +
                                           std::string(shape) + " background is fitted to the logarithm");
      ASSERT_TRUE(presentHeights ? RefitWithPresentIntensities() : FitBackgroundOfShape());
      EXPECT_FALSE(ErrorOccurred);
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_DOUBLE_EQ(BKGLogCoef2, c2);
      EXPECT_DOUBLE_EQ(BKGLogCoef0, c0);
      EXPECT_DOUBLE_EQ(BKGFitted(300), at300);
      EXPECT_EQ(NBKGPoints, 6);  // the list stays whole
      for (const std::string& m : plat.messages) EXPECT_EQ(m.find("Error in"), std::string::npos) << m;

      // Two points above 0 left: refused in words, the previous background kept.
      Points({{30, model(30)}, {80, 0}, {200, model(200)}, {350, -4}});
      PreviousBackground();
      NBKGFitPoints = 0;
      plat.AnswerMsgBox(MsgResult::OK, "Background point(s) 2 (channel 80, 0 counts), 4 (channel 350, -4 counts)");
      plat.AnswerMsgBox(MsgResult::OK, "needs at least 3 points whose height is above 0; 2 of the 4 points are. The "
                                       "background was not fitted.");
      presentHeights ? RefitWithPresentIntensities() : FitBackgroundOfShape();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      ExpectPreviousBackground();
      for (long i = 1; i <= Rdim; ++i) Gross(i) = 1000;
    }
}

TEST_F(BackgroundFitTest, AFitThatCannotCompleteKeepsThePreviousBackground) {
  struct Case {
    const char* name;
    const char* shape;
    int16_t order;
    std::vector<std::pair<double, double>> points;
    const char* message;
  };
  // exp(100 (ln x - ln 50)^2): the exponent passes the range of a double at channel 1.
  auto rising = [](double x) { return std::exp(100 * std::pow(std::log(x / 50), 2)); };
  const std::vector<Case> cases = {
      {"polynomial on too few channels", "Polinomial", 3, {{100, 5}, {100, 5}, {200, 6}, {200, 6}}, "different channels"},
      {"spline knots on one channel", "Spline", 0, {{100, 0}, {200, 0}, {200, 0}, {300, 0}}, "lie on channel 200"},
      {"log-normal rising beyond the exponent range", "log-Normal", 0,
       {{40, rising(40)}, {45, rising(45)}, {55, rising(55)}, {60, rising(60)}}, "Overflow in point 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviousBackground();
    NBKGFitPoints = 0;
    Shape(c.shape, c.order);
    Points(c.points);
    plat.messages.clear();
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    FitBackgroundOfShape();
    ExpectPreviousBackground();
  }
}

TEST_F(BackgroundFitTest, RefitTakesThePointsAsTheyStandAndRefusesAnUnknownShape) {
  Shape("Polinomial", 1);
  Points({{20, 10}, {60, 50}});
  EXPECT_TRUE(RefitWithPresentIntensities());
  EXPECT_NEAR(BKGFitted(50), 40, 1e-9);  // not Gross, which is 1000 everywhere

  PreviousBackground();
  NBKGFitPoints = 0;
  Shape("");
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected BKGShape : ");
  EXPECT_FALSE(RefitWithPresentIntensities());
  ExpectPreviousBackground();
}

TEST_F(BackgroundFitTest, CancelStopsTheFitAndKeepsThePreviousBackground) {
  PreviousBackground();
  Shape("Polinomial", 1);
  Points({{20, 10}, {60, 50}});
  plat.onDoEvents = [] { UserAbort = true; };
  FitBackgroundOfShape();
  ExpectPreviousBackground();
  EXPECT_EQ(plat.statusText, "Operation terminated by User");
  EXPECT_FALSE(plat.progressVisible);
}

TEST_F(BackgroundFitTest, ExtensionContinuesTheLastChannelsToTheFarthestCorner) {
  // The fit holds a log-normal shape; the extension from the last point at 500 refits it
  // from channels 496..500 and continues it to 700, beyond Rdim 600.
  const double a2 = -0.4, t = std::log(200.0), H = 500;
  auto model = [&](double x) { return H * std::exp(a2 * (std::log(x) - t) * (std::log(x) - t)); };
  BKGFitted.ReDim(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) BKGFitted(i) = i <= 500 ? model(i) : 3;
  Points({{100, 0}, {500, 0}});
  RmaxOfPattern = 700;
  ExtendBKGRange();
  ASSERT_EQ(BKGFitted.UBound(), 700);
  for (long x : {500L, 600L, 700L}) EXPECT_NEAR(BKGFitted(x), model(x), 1e-6 * model(x)) << x;
  EXPECT_NEAR(BKGFittedMax, model(500), 1e-6);
  EXPECT_NEAR(BKGFitted(499), model(499), 1e-12);  // below the last point untouched

  // A value <= 0 among the five: nothing to continue from; the curve stays.
  BKGFitted.ReDim(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) BKGFitted(i) = i == 498 ? 0 : 5;
  ExtendBKGRange();
  EXPECT_EQ(BKGFitted.UBound(), 600);
  EXPECT_EQ(BKGFitted(550), 5);

  // A flat or power-law tail (a straight line in log-log, no curvature) has no log-normal
  // centre; it continues as the straight line, without an error.
  struct Tail {
    double level, power;
  };
  for (const Tail& c : {Tail{5, 0}, Tail{2e4, -1}}) {
    SCOPED_TRACE(c.power);
    auto line = [&](double x) { return c.level * std::pow(x / 500.0, c.power); };
    BKGFitted.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) BKGFitted(i) = line(i);
    ErrorOccurred = false;
    ExtendBKGRange();
    EXPECT_FALSE(ErrorOccurred);
    ASSERT_EQ(BKGFitted.UBound(), 700);
    // Five channels carried 200 further: the fitted parabola's rounding grows to ~1e-6.
    for (long x : {500L, 650L, 700L}) EXPECT_NEAR(BKGFitted(x), line(x), 1e-5 * line(x)) << x;
    EXPECT_NEAR(BKGFittedMax, line(500), 1e-5 * line(500));
  }
}

TEST_F(BackgroundFitTest, SigmaIsThePoissonErrorOfTheChannelMean) {
  BKGFitted.ReDim(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) BKGFitted(i) = 400;
  BKGFitted(10) = 0.5;
  GrossNPoints(20) = 0;
  CalculateSigmaBKGFitted();
  EXPECT_EQ(BKGFittedSigma(10), 1);
  EXPECT_EQ(BKGFittedSigma(20), 1);
  EXPECT_DOUBLE_EQ(BKGFittedSigma(30), 5);
}

TEST_F(BackgroundFitTest, FarthestCornerFromTheIntegrationCentre) {
  CurrentPictureInfo.Size = {400, 300};
  CurrentPictureInfo.IntegrationCentreX = 100;
  CurrentPictureInfo.IntegrationCentreY = 60;
  EXPECT_EQ(FarthestCornerDistance(), 384);  // to (400, 300): sqrt(300^2 + 240^2) = 384.2
}

TEST_F(BackgroundFitTest, NetIsTheSourceLessTheBackgroundNeverNegative) {
  BKGFitted.ReDim(1, Rdim);
  BKGFittedSigma.ReDim(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) {
    BKGFitted(i) = 900;
    BKGFittedSigma(i) = 1.5;
  }
  Gross(300) = 2000;
  Gross(301) = 100;  // below the background
  Points({{40, 0}, {500, 0}});
  GetNet();
  EXPECT_TRUE(NetExistFlag);
  EXPECT_EQ(Net(39), 0);
  EXPECT_DOUBLE_EQ(NetSigma(39), 2.5);  // sqrt(1.5^2 + 2^2), also below the first point
  EXPECT_EQ(Net(40), 100);
  EXPECT_EQ(Net(300), 1100);
  EXPECT_EQ(Net(301), 0);
  EXPECT_EQ(NetMax, 1100);
  EXPECT_TRUE(NetSigmaAvailable);

  // A compare memory: its value at the channel's Q, interpolated between its points; no net
  // intensity on the channels outside its Q range, below its first point (as the user is
  // told once) or beyond its last; no known error.
  NCompareMemories = 3;
  CompareX.ReDim(1, 3, 1, 5);
  CompareI.ReDim(1, 3, 1, 5);
  NPointsInMemory(3) = 3;
  const double xs[] = {1.0, 2.0, 3.0}, is[] = {1000, 1500, 2500};
  for (long j = 1; j <= 3; ++j) {
    CompareX(j, 3) = xs[j - 1];
    CompareI(j, 3) = is[j - 1];
  }
  QAxis.ReDim(0, Rdim);
  for (long i = 0; i <= Rdim; ++i) QAxis(i) = static_cast<double>(i) / 100.0;
  BKGSource = "Memory 3";
  FitToMemoryNumber = 3;
  plat.AnswerMsgBox(MsgResult::OK, "Memory 3 begins at Q = 1.00 1/nm, above the first channel of the distribution "
                                   "(Q = 0.01 1/nm): channels 1 to 99 hold no data of it.");
  GetNet();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(Net(99), 0);             // Q 0.99: below the memory (not its first point)
  EXPECT_EQ(Net(100), 100);          // Q 1.0: point 1
  EXPECT_NEAR(Net(101), 105, 1e-9);  // Q 1.01: 1 % of the way to point 2 (not point 2 itself)
  EXPECT_EQ(Net(300), 1600);         // Q 3.0: its last point
  EXPECT_EQ(Net(301), 0);            // beyond the memory (not its last point)
  EXPECT_EQ(Net(600), 0);
  EXPECT_FALSE(NetSigmaAvailable);
  EXPECT_EQ(NetSigma(100), 1.5);

  // An empty memory is refused in words, and the net stays as it was.
  NPointsInMemory(3) = 0;
  const double kept = Net(100);
  plat.AnswerMsgBox(MsgResult::OK, "The background was fitted to Memory 3, which holds no points now.");
  EXPECT_FALSE(GetNet());
  EXPECT_EQ(Net(100), kept);
}

// A compare memory or the merged distribution is read at the Q of the background point:
// on the channels' own grid point k at channel k even when its Q values lie a hair below the
// channels' (a file's digits; the first point not below the channel's Q was the next one),
// on a grid of its own interpolated at the point's Q (a point picked on its curve reads its
// own value). One that meets no channel refuses the net, naming both grids.
TEST_F(BackgroundFitTest, AMemoryIsReadAtTheQOfThePoint) {
  QAxis.ReDim(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) QAxis(i) = 0.25 * static_cast<double>(i);
  NCompareMemories = 2;
  CompareX.ReDim(1, Rdim, 1, 5);
  CompareI.ReDim(1, Rdim, 1, 5);
  NPointsInMemory(1) = static_cast<int16_t>(Rdim);
  NPointsInMemory(2) = 100;
  for (long k = 1; k <= Rdim; ++k) {
    CompareX(k, 1) = QAxis(k) * (1 - 1e-15);
    CompareI(k, 1) = static_cast<double>(k * k);
  }
  for (long j = 1; j <= 100; ++j) {  // every 1.2 channels from channel 12 on
    CompareX(j, 2) = 0.3 * static_cast<double>(j + 9);
    CompareI(j, 2) = 5 * CompareX(j, 2) + 7;
  }
  MergedExistFlag = true;
  NPointsInMerged = 100;
  MergedX.ReDim(1, 100);
  MergedY.ReDim(1, 100);
  for (long j = 1; j <= 100; ++j) {
    MergedX(j) = CompareX(j, 2);
    MergedY(j) = 2 * CompareX(j, 2);
  }
  const struct {
    const char* source;
    double x;
    std::optional<double> value;
  } cases[] = {
      {"Memory 1", 37, 37 * 37},
      {"Memory 1", 36.6, 36 * 36 + 0.6 * 73},  // between two channels: on the line between their points
      {"Memory 2", 40, 5 * 10.0 + 7},      // channel 40 at Q 10, between points 24 and 25
      {"Memory 2", 40.3, 5 * 10.075 + 7},  // a point between channels: at its own Q
      {"Memory 2", 12, 5 * 3.0 + 7},       // its first point
      {"Memory 2", 130.8, 5 * 32.7 + 7},   // its last point
      {"Memory 2", 3, std::nullopt},       // below the memory: no data (not its first point)
      {"Memory 2", 500, std::nullopt},     // above it: no data (not its last point)
      {"Merged", 40.3, 2 * 10.075},
  };
  for (const auto& c : cases) {
    const std::optional<double> v = BackgroundSourceValue(c.source, c.x);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.source << " " << c.x;
    if (v) {
      EXPECT_NEAR(*v, *c.value, 1e-9) << c.source << " " << c.x;
    }
  }
  // Points of a spline's list where the memory holds no data (below it, above it) are not
  // read from it: the background is not fitted, and every height stays as it was.
  Points({{3, 11}, {40, 12}, {500, 13}});
  BKGSource = "Memory 2";
  plat.AnswerMsgBox(MsgResult::OK, "Memory 2 holds no data at background points 1 and 3 (Q = 0.75, 125.00 1/nm): it "
                                   "lies at Q = 3.00 to 32.70 1/nm. Background points cannot be read from it there");
  ErrorOccurred = false;
  FillBKGYfromDistribution();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_TRUE(ErrorOccurred);
  for (long h = 1; h <= 3; ++h) EXPECT_EQ(BKGPointsY(h), 10 + h) << h;

  // Beyond the channels: the net is refused and stays as it was.
  for (long j = 1; j <= 100; ++j) CompareX(j, 2) = 500 + static_cast<double>(j);
  BKGFitted.ReDim(1, Rdim);
  BKGFittedSigma.ReDim(1, Rdim);
  Net.ReDim(1, Rdim);
  Net(50) = 3;
  NetExistFlag = false;
  Points({{40, 0}, {500, 0}});
  BKGSource = "Memory 2";
  FitToMemoryNumber = 2;
  plat.AnswerMsgBox(MsgResult::OK, "Memory 2 lies at Q = 501.00 to 600.00 1/nm, the channels of the distribution at Q = "
                                   "0.25 to 150.00 1/nm: they have no Q in common. No action");
  EXPECT_FALSE(GetNet());
  EXPECT_FALSE(NetExistFlag);
  EXPECT_EQ(Net(50), 3);
  MergedExistFlag = false;
  NPointsInMerged = 0;
  MergedX.Erase();
  MergedY.Erase();
  NPointsInMemory(1) = NPointsInMemory(2) = 0;
  QAxis.Erase();
  Net.Erase();
}

TEST_F(BackgroundFitTest, NetAboveAverageTakesThePixelsAtOrAboveTheRingMean) {
  // A 5 x 5 pattern about its middle pixel: channel 1 holds the four pixels at distance 1
  // (value 10) and the four at distance 1.41 (value 20); the ring mean is 15.
  PictureInfo& p = CurrentPictureInfo;
  p.Size = {5, 5};
  p.IntegrationCentreX = 3;
  p.IntegrationCentreY = 3;
  p.NumEcc = 0;
  p.EllipseAlpha = 0;
  PatternPixels.ReDim(1, 5, 1, 5);
  for (long y = 1; y <= 5; ++y)
    for (long x = 1; x <= 5; ++x) {
      const long d2 = (y - 3) * (y - 3) + (x - 3) * (x - 3);
      PatternPixels(y, x) = d2 == 1 ? 10.0f : d2 == 2 ? 20.0f : 1000.0f;
    }
  Gross(1) = 15;
  BKGFitted.ReDim(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) BKGFitted(i) = 5;
  UpperChannel = 3;
  Points({{1, 0}, {2, 0}});
  ASSERT_TRUE(CalculateNetAboveAverage());
  EXPECT_TRUE(NetAboveAverageExistFlag);
  EXPECT_EQ(NetAboveAverageNPoints(1), 4);
  EXPECT_EQ(NetAboveAverage(1), 15);
  EXPECT_EQ(NetAboveAverageNPoints(4), 0);  // beyond UpperChannel

  // A cancel leaves the distribution marked as not made.
  NetAboveAverageExistFlag = false;
  plat.onDoEvents = [] { UserAbort = true; };
  EXPECT_FALSE(CalculateNetAboveAverage());
  EXPECT_FALSE(NetAboveAverageExistFlag);
  EXPECT_EQ(plat.statusText, "Operation terminated by User");
  PatternPixels.ReDim(1, 1, 1, 1);
  UpperChannel = 0;
}

}  // namespace
}  // namespace qv::test
