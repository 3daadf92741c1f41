// The arithmetic operations: each one's values against numpy or a worked value, and the
// refusals: nothing stored when an operand cannot be decoded, a factor or constant is 0, the
// switch channel of "Replace" is outside the points, or the second operand is not one of its
// candidates; the empty key copies the operand.
#include <gtest/gtest.h>

#include <cmath>

#include "MemoryFixture.h"
#include "distribution/MathOperations.h"
#include "state/SplineState.h"

namespace qv::test {
namespace {

class MathOperationsTest : public MemoryTest {
 protected:
  void SetUp() override {
    MemoryTest::SetUp();
    Copy("Gross");
    MathOperation.clear();
    ScaleFactor = 0;
  }
  void TearDown() override {
    MathOperation.clear();
    QiQPrimeCurve = {};
    MemoryTest::TearDown();
  }
  MathRequest To(int h, const std::string& second = {}) {
    MathRequest rq;
    rq.Entry1 = "Gross: Sample7";
    rq.Entry2 = second;
    rq.ResultIndex = h;
    rq.ResultEntry = h == 2 ? "Memory 2" : "Memory 1: Sample7Gross";
    return rq;
  }
};

TEST_F(MathOperationsTest, EmptyKeyCopiesTheOperand) {
  ASSERT_TRUE(ApplyMath(To(2)));
  EXPECT_EQ(NCompareMemories, 2);
  EXPECT_EQ(MemoryTitle(2), "Sample7");
  EXPECT_EQ(MemoryName(2), "Gross");
  EXPECT_EQ(CompareI(7, 2), Gross(7));
}

TEST_F(MathOperationsTest, RefusalsStoreNothing) {
  const Snapshot one = Take(1);
  struct Case {
    const char* key;
    MathRequest rq;
    std::optional<std::string> input;
    const char* message;
  };
  QiQPrimeCurve.Present = true;
  QiQPrimeCurve.Values.ReDim(0, Rdim);
  MathRequest undecodable = To(1);
  undecodable.Entry1 = "Net: Sample7";  // no net intensity
  MathRequest unknown = To(1);
  unknown.Entry1 = "Something";
  const Case cases[] = {
      {"Scale", To(1), std::nullopt, "First specify a non-zero scaling factor!"},
      {"ReduceByConst", To(1), std::nullopt, "First specify a non-zero constant"},
      {"Add", To(1), std::nullopt, "Select both first!"},
      {"Divide", To(1), std::nullopt, "Select both firts!"},
      // The switch channel typed: read as every typed number is, refused naming its box; a
      // Cancel ends without a word.
      {"Replace", To(1, "Gross: Sample7"), std::string("0"),
       "'0' is not taken for \"Channel number where to switch\": the switch channel is a channel from 1 to 100 "
       "(rounded to the nearest). Nothing was calculated."},
      {"Replace", To(1, "Gross: Sample7"), std::string("100.6"),
       "'100.6' is not taken for \"Channel number where to switch\": the switch channel is a channel from 1 to 100 "
       "(rounded to the nearest). Nothing was calculated."},
      {"Replace", To(1, "Gross: Sample7"), std::string("abc"),
       "'abc' is not taken for \"Channel number where to switch\": incorrect character; a single decimal number "
       "(either sign) is anticipated. Nothing was calculated."},
      {"Replace", To(1, "Gross: Sample7"), std::string(" 5"),
       "' 5' is not taken for \"Channel number where to switch\": incorrect character; a single decimal number "
       "(either sign) is anticipated. Nothing was calculated."},
      {"Replace", To(1, "Gross: Sample7"), std::string("1E400"),
       "'1E400' is not taken for \"Channel number where to switch\": its power of ten lies beyond what a number can "
       "hold (10 to the power -45 to 38). Nothing was calculated."},
      {"Replace", To(1, "Gross: Sample7"), std::string(""),
       "'' is not taken for \"Channel number where to switch\": the switch channel is a channel from 1 to 100 "
       "(rounded to the nearest). Nothing was calculated."},
      {"Replace", To(1, "Gross: Sample7"), std::nullopt, ""},
      {"Add", To(1, "Qi(Q)Prime"), std::nullopt, "Unexpected LstDist2.ListIndex in CmdApplyMath"},
      {"Divide", To(1, "Qi(Q)Prime"), std::nullopt, "Unexpected LstDistToDividewith.ListCount in CmdApplyMath"},
      {"Add", undecodable, std::nullopt, "holds no data on the channels of the present pattern"},
      {"Scale", unknown, std::nullopt, "Unexpected LstDist1.ListIndex in CmdApplyMath"},
  };
  for (const Case& c : cases) {
    MathOperation = c.key;
    if (std::string(c.key) == "Replace") plat.AnswerInput(c.input, "Channel number where to switch : ");
    const size_t shown = plat.messages.size();
    if (*c.message) plat.AnswerMsgBox(MsgResult::OK, c.message);
    EXPECT_FALSE(ApplyMath(c.rq)) << c.message;
    EXPECT_EQ(plat.PendingAnswers(), 0u) << c.message;
    if (!*c.message) EXPECT_EQ(plat.messages.size(), shown + 1) << "only the prompt";
    EXPECT_EQ(NCompareMemories, 1) << c.message;
    EXPECT_TRUE(Take(1) == one) << c.message;
  }
  MathRequest none = To(1);
  none.ResultIndex = 0;
  plat.AnswerMsgBox(MsgResult::OK, "First select a destination Memory");
  EXPECT_FALSE(ApplyMath(none));
  EXPECT_TRUE(UserAbort);
  UserAbort = false;
}

TEST_F(MathOperationsTest, ReplaceAndReduce) {
  VbArray<double> ramp(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) ramp(i) = static_cast<double>(i);
  ASSERT_TRUE(LoadArrayToMemory(2, Rdim, ramp, "Ramp", "R"));
  MathOperation = "Replace";
  plat.AnswerInput(std::string("10"));
  MathRequest rq = To(1, "Memory 2: RampR");
  ASSERT_TRUE(ApplyMath(rq));
  EXPECT_EQ(CompareI(10, 1), 10);
  EXPECT_EQ(CompareI(11, 1), Gross(11));
  EXPECT_EQ(MemoryTitle(1), "Sample7_Gross_Replace_Ramp_R");

  MathOperation = "ReduceByConst";
  ScaleFactor = 0.5;
  ASSERT_TRUE(ApplyMath(To(2)));
  EXPECT_EQ(CompareI(3, 2), Gross(3) - 0.5);
  EXPECT_EQ(MemoryName(2), "Gross Subtracted 0.5");
  EXPECT_EQ(MemoryTitle(2), "Sample7");
}

// Each operation's values at channels 1, 3, 50 and 100, from tools/math_operations_expected.py
// (numpy): A is the gross intensity 1000 / (i + 1) + 0.57, B the ramp B(i) = i.
TEST_F(MathOperationsTest, ValuesAgainstNumpy) {
  VbArray<double> ramp(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) ramp(i) = static_cast<double>(i);
  ASSERT_TRUE(LoadArrayToMemory(2, Rdim, ramp, "Ramp", "R"));
  struct Case {
    const char* key;
    double at[4];
  };
  const Case cases[] = {
      {"Add", {501.56999999999999, 253.56999999999999, 70.177843137254911, 110.4709900990099}},
      {"Subtract", {499.56999999999999, 247.56999999999999, -29.822156862745096, -89.529009900990104}},
      {"Multiply", {500.56999999999999, 751.71000000000004, 1008.8921568627452, 1047.09900990099}},
      {"Divide", {500.56999999999999, 83.523333333333326, 0.40355686274509806, 0.10470990099009901}},
      {"Convolute", {22.195759589495136, 20.823383442002612, 34.384852883712135, 76.804240410504917}},
      {"Integrate", {500.56999999999999, 1085.0433333333333, 3547.3131814666804, 4254.2785077386316}},
      {"Scale", {1251.425, 626.42499999999995, 50.444607843137263, 26.177475247524754}},
  };
  const long channels[] = {1, 3, 50, 100};
  ScaleFactor = 2.5;
  for (const Case& c : cases) {
    MathOperation = c.key;
    ASSERT_TRUE(ApplyMath(To(1, "Memory 2: RampR"))) << c.key;
    ASSERT_EQ(NPointsInMemory(1), Rdim) << c.key;
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(CompareI(channels[k], 1), c.at[k], 1e-12 * std::abs(c.at[k])) << c.key << " at " << channels[k];
    EXPECT_EQ(CompareX(50, 1), QAxis(50)) << c.key;
  }
}

// Worked values of the curve operations: a fit of a polynomial's own order returns the
// polynomial everywhere (the points left of the boundary, set far off, play no part); a spline
// through two knots with flat ends is the cubic 1 + 2 (3t^2 - 2t^3); the window halves the value
// at its channel and divides by 1 + e one decay length right of it; the forward transform of a
// single point q at channel n is (2 / pi) (q / n) sin(q r).
TEST_F(MathOperationsTest, CurveOperationsWorkedValues) {
  auto poly = [](double x) { return 2 - 3 * x + 0.5 * x * x; };
  VbArray<double> p(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) p(i) = i < 40 ? 1e3 : poly(QAxis(i));
  ASSERT_TRUE(LoadArrayToMemory(2, Rdim, p, "Poly", "P"));
  MathRequest rq = To(1);
  rq.Entry1 = "Memory 2: PolyP";
  MathOperation = "FitPoly";
  PolyOrder = 2;
  PolyLeftBoundary = 40;
  ASSERT_TRUE(ApplyMath(rq));
  for (long i : {1L, 20L, 40L, 77L, 100L}) EXPECT_NEAR(CompareI(i, 1), poly(QAxis(i)), 1e-9) << i;
  PolyOrder = 4;
  PolyLeftBoundary = 0;

  MathOperation = "Spline";
  SplineKnotY.ReDim(1, 2);
  SplineKnotX.ReDim(1, 2);
  SplineKnotY(1) = QAxis(10);
  SplineKnotY(2) = QAxis(90);
  SplineKnotX(1) = 1;
  SplineKnotX(2) = 3;
  NSplineKnots = 2;
  ASSERT_TRUE(ApplyMath(To(1)));
  for (long i : {10L, 33L, 50L, 90L}) {
    const double t = (QAxis(i) - QAxis(10)) / (QAxis(90) - QAxis(10));
    EXPECT_NEAR(CompareI(i, 1), 1 + 2 * (3 * t * t - 2 * t * t * t), 1e-12) << i;
  }
  NSplineKnots = 0;

  MathOperation = "ApplyWindow";
  WindowRightChannel = 50;
  DecayLengthRight = 10;
  ASSERT_TRUE(ApplyMath(To(1)));
  EXPECT_NEAR(CompareI(50, 1), Gross(50) / 2, 1e-12);
  EXPECT_NEAR(CompareI(60, 1), Gross(60) / (1 + std::exp(1.0)), 1e-12);
  EXPECT_NEAR(CompareI(1, 1), Gross(1) / (1 + std::exp(-4.9)), 1e-10);
  WindowRightChannel = 0;

  VbArray<double> spike(1, Rdim);
  spike(Rdim) = 1;
  ASSERT_TRUE(LoadArrayToMemory(2, Rdim, spike, "Spike", "S"));
  MathOperation = "FTforward";
  rq = To(2);
  rq.Entry1 = "Memory 2: SpikeS";
  ASSERT_TRUE(ApplyMath(rq));
  EXPECT_TRUE(DSMemoryUsed(2));
  // The spike on the last point weighs half its interval (the trapezoid rule on the points).
  const double q = QAxis(Rdim), half = (QAxis(Rdim) - QAxis(Rdim - 1)) / 2;
  for (long k : {1L, 250L, 1000L, kDSPoints}) {
    const double r = 0.001 * static_cast<double>(k);
    EXPECT_DOUBLE_EQ(DSMemoryR(k, 2), r);
    EXPECT_NEAR(DSMemoryValues(k, 2), 2 / 3.14159265358979 * half * std::sin(q * r), 1e-12) << k;
  }
  DSMemoryUsed(2) = false;
}

// "Apply Window" places the window on the chart's channels: a memory whose point j lies at
// the Q of channel j + 10 is halved at its point 40 (channel 50), not at its point 50; an
// operand on the channels is windowed by its index as before. A Q*i(Q) that already carries
// the window is not windowed again.
TEST_F(MathOperationsTest, WindowSitsAtTheChartsChannelWhateverTheOperandsGrid) {
  VbArray<double> ones(1, 90);
  ones.Fill(8);
  ASSERT_TRUE(LoadArrayToMemory(2, 90, ones, "Shifted", "S"));
  for (long j = 1; j <= 90; ++j) CompareX(j, 2) = QAxis(j + 10);
  MathOperation = "ApplyWindow";
  WindowRightChannel = 50;
  DecayLengthRight = 10;
  MathRequest rq = To(2);
  rq.Entry1 = "Memory 2: ShiftedS";
  rq.ResultEntry = "Memory 2: ShiftedS";
  ASSERT_TRUE(ApplyMath(rq));
  EXPECT_NEAR(CompareI(40, 2), 4, 1e-12);
  EXPECT_NEAR(CompareI(50, 2), 8 / (1 + std::exp(1.0)), 1e-12);
  EXPECT_NEAR(CompareI(1, 2), 8 / (1 + std::exp(-3.9)), 1e-12);
  // Between two channels the window takes the channel with its fraction.
  const double between = 0.5 * (QAxis(55) + QAxis(56)), channel = 55 + (between - QAxis(55)) / (QAxis(56) - QAxis(55));
  CompareX(1, 2) = between;
  CompareI(1, 2) = 8;
  ASSERT_TRUE(ApplyMath(rq));
  EXPECT_NEAR(CompareI(1, 2), 8 / (1 + std::exp((channel - 50) / 10)), 1e-12);

  QiQCurve.Values.ReDim(0, Rdim);
  QiQCurve.Values.Fill(2);
  QiQCurve.Present = true;
  QiQWindowFlag = true;
  rq.Entry1 = "Qi(Q)";
  rq.ResultEntry = "Qi(Q)";
  plat.AnswerMsgBox(MsgResult::OK, "Q*i(Q) already carries the transmission window: a second one would damp it twice.");
  EXPECT_FALSE(ApplyMath(rq));
  EXPECT_EQ(QiQCurve.Values(50), 2);
  QiQWindowFlag = false;
  ASSERT_TRUE(ApplyMath(rq));
  EXPECT_EQ(QiQCurve.Values(50), 1);
  EXPECT_TRUE(QiQWindowFlag);
  QiQCurve = {};
  QiQWindowFlag = false;
  WindowRightChannel = 0;
}

// "Fit Polynomial" fits from the boundary channel on: on a memory over Q values of its own
// (point j at the Q of channel j / 3) its region begins at the first point that lies in the
// boundary channel, point 59 for channel 20, not at its point 20 (channel 6.7), whose
// neighbours, set far off, would spoil the fit. Without channels that place its points the
// fit is refused.
TEST_F(MathOperationsTest, PolynomialRegionBeginsAtTheBoundaryChannel) {
  auto poly = [](double x) { return 2 - 3 * x + 0.5 * x * x; };
  VbArray<double> p(1, Rdim);
  for (long j = 1; j <= Rdim; ++j) p(j) = j < 59 ? 1e3 : poly(QAxis(j) / 3);
  ASSERT_TRUE(LoadArrayToMemory(2, Rdim, p, "Dense", "D"));
  for (long j = 1; j <= Rdim; ++j) CompareX(j, 2) = QAxis(j) / 3;
  MathRequest rq = To(1);
  rq.Entry1 = "Memory 2: DenseD";
  MathOperation = "FitPoly";
  PolyOrder = 2;
  PolyLeftBoundary = 20;
  MathOperand op;
  ASSERT_TRUE(DecodeList1(rq.Entry1, op));
  std::string refusal;
  EXPECT_EQ(PolynomialRegionStart(op, rq.Entry1, 20, 2, refusal), 58);  // 0-based: point 59
  ASSERT_TRUE(ApplyMath(rq));
  for (long j : {1L, 20L, 59L, 100L}) EXPECT_NEAR(CompareI(j, 1), poly(CompareX(j, 1)), 1e-9) << j;

  // No point lies in channel 99 or beyond it.
  PolyLeftBoundary = 99;
  plat.AnswerMsgBox(MsgResult::OK, "The polynomial of order 2 needs more points right of the boundary (channel 99) "
                                   "than it has coefficients.");
  EXPECT_FALSE(ApplyMath(rq));
  PolyLeftBoundary = 20;
  for (long i = 1; i <= Rdim; ++i) QAxis(i) = 0;
  plat.AnswerMsgBox(MsgResult::OK, "The boundary of the polynomial is a channel of the distribution, and \"Memory 2: "
                                   "DenseD\" lies on Q values of its own. The channels of the distribution have no "
                                   "rising Q values: calibrate the pattern first.");
  EXPECT_FALSE(ApplyMath(rq));
  PolyOrder = 4;
  PolyLeftBoundary = 0;
}

TEST_F(MathOperationsTest, BackTransformOfADirectSpaceMemory) {
  for (long k = 1; k <= kDSPoints; ++k) {
    DSMemoryR(k, 2) = 0.001 * static_cast<double>(k);
    DSMemoryValues(k, 2) = std::exp(-std::pow(DSMemoryR(k, 2) - 0.25, 2) / 0.001);
  }
  DSMemoryUsed(2) = true;
  DSMemoryNames(2) = "S";
  DSMemoryDescriptions(2) = " G ";
  MathOperation = "FTbackward";
  MathRequest rq = To(2);
  rq.Entry1 = "DS-Memory 2: S G ";
  ASSERT_TRUE(ApplyMath(rq));
  EXPECT_EQ(MemoryName(2), " G  <= FT ");
  EXPECT_EQ(NPointsInMemory(2), Rdim);
  for (long i : {1L, 50L, 100L}) {
    double plain = 0;
    for (long k = 1; k <= kDSPoints; ++k) plain += std::sin(DSMemoryR(k, 2) * QAxis(i)) * DSMemoryValues(k, 2) * 0.001;
    EXPECT_NEAR(CompareI(i, 2), plain, 1e-12 + 1e-9 * std::abs(plain)) << i;
  }

  // Compare memories on different grids are not read by the back transform: it is computed
  // as before, not refused.
  VbArray<double> a(1, 10);
  ASSERT_TRUE(LoadArrayToMemory(3, 10, a, "Short", "K"));
  const Snapshot two = Take(2);
  rq.ResultIndex = 2;
  EXPECT_TRUE(ApplyMath(rq));
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(Take(2) == two);
  DSMemoryUsed(2) = false;
}

}  // namespace
}  // namespace qv::test
