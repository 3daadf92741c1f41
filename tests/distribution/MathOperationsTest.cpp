// The arithmetic operations' refusals: nothing stored when an operand cannot be decoded,
// a factor or constant is 0, the switch channel of "Replace" is outside the points, or the
// second operand is not one of its candidates; the empty key copies the operand.
#include <gtest/gtest.h>

#include <cmath>

#include "MemoryFixture.h"
#include "distribution/MathOperations.h"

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
      {"Replace", To(1, "Gross: Sample7"), std::string("0"), "The switch channel must be a number from 1 to 100."},
      {"Replace", To(1, "Gross: Sample7"), std::string("abc"), "The switch channel must be a number"},
      {"Replace", To(1, "Gross: Sample7"), std::nullopt, "The switch channel must be a number"},
      {"Add", To(1, "Qi(Q)Prime"), std::nullopt, "Unexpected LstDist2.ListIndex in CmdApplyMath"},
      {"Divide", To(1, "Qi(Q)Prime"), std::nullopt, "Unexpected LstDistToDividewith.ListCount in CmdApplyMath"},
      {"Add", undecodable, std::nullopt, "holds no data on the channels of the present pattern"},
      {"Scale", unknown, std::nullopt, "Unexpected LstDist1.ListIndex in CmdApplyMath"},
  };
  for (const Case& c : cases) {
    MathOperation = c.key;
    if (std::string(c.key) == "Replace") plat.AnswerInput(c.input, "Channel number where to switch : ");
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    EXPECT_FALSE(ApplyMath(c.rq)) << c.message;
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
  EXPECT_EQ(MemoryTitle(1), "Sample7Gross_Replace_RampR");

  MathOperation = "ReduceByConst";
  ScaleFactor = 0.5;
  ASSERT_TRUE(ApplyMath(To(2)));
  EXPECT_EQ(CompareI(3, 2), Gross(3) - 0.5);
  EXPECT_EQ(MemoryName(2), "Gross Subtracted 0.5");
  EXPECT_EQ(MemoryTitle(2), "Sample7");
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

  // Compare memories on different grids: refused before anything is computed.
  VbArray<double> a(1, 10);
  ASSERT_TRUE(LoadArrayToMemory(3, 10, a, "Short", "K"));
  const Snapshot two = Take(2);
  plat.AnswerMsgBox(MsgResult::OK, "Conflicting Q-values in different Q_comp arrays");
  rq.ResultIndex = 2;
  EXPECT_FALSE(ApplyMath(rq));
  EXPECT_TRUE(Take(2) == two);
  DSMemoryUsed(2) = false;
}

}  // namespace
}  // namespace qv::test
