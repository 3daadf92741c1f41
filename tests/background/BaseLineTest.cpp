// The baseline correction apart from the hand adjustment: a measured intensity built from
// the model N (<f^2> + <f>^2 i) + D gives i back when its own base line is applied, the
// raw base line of the next iteration is the present one where Q*i(Q) and Q*i'(Q) agree,
// and refusals change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "background/BaseLine.h"
#include "distribution/MemoryFixture.h"
#include "state/CrystalState.h"
#include "state/ProcessVariables.h"

namespace qv::test {
namespace {

class BaseLineTest : public MemoryTest {
 protected:
  void SetUp() override {
    MemoryTest::SetUp();
    InitDRFVariables(Rdim);
    fMeanSq.ReDim(1, Rdim);
    fSqMean.ReDim(1, Rdim);
    N.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) {
      fMeanSq(i) = 2 + 0.01 * i;
      fSqMean(i) = 3 + 0.02 * i;
      N(i) = 40 - 0.1 * i;
      const double iq = 0.2 * std::sin(QAxis(i) * 0.25);
      DirectBeamCorrectionCurve.Values(i) = 50.0 / i;
      Gross(i) = N(i) * (fSqMean(i) + fMeanSq(i) * iq) + DirectBeamCorrectionCurve.Values(i);
      model.push_back(iq);
      BaseLineCurve.Values(i) = 1;
      InterferenceFunction(i) = -9;
    }
    fExistFlag = true;
    QiQSource = "Gross";
    WindowRightChannel = 0;
    DecayLengthRight = 10;
  }
  void TearDown() override {
    fMeanSq.Erase();
    fSqMean.Erase();
    fExistFlag = false;
    QiQPrimeCurve.Present = false;
    BaseLineModeFlag = false;
    WindowRightChannel = 0;
    MemoryTest::TearDown();
  }
  VbArray<double> N;
  std::vector<double> model;  // i(Q) of channel i at i - 1
};

TEST_F(BaseLineTest, TheModelsOwnBaseLineGivesItsInterferenceFunctionBack) {
  ASSERT_TRUE(ApplyAdjustedBaseLine(N));
  for (long i = 1; i <= Rdim; ++i) {
    const double iq = model[static_cast<size_t>(i - 1)];
    ASSERT_NEAR(InterferenceFunction(i), iq, 1e-12) << i;
    ASSERT_NEAR(StructureFactorCurve.Values(i), iq + 1, 1e-12) << i;
    ASSERT_NEAR(QiQCurve.Values(i), QAxis(i) * iq, 1e-11) << i;
    ASSERT_EQ(BaseLineCurve.Values(i), N(i));
  }
  EXPECT_TRUE(BaseLineCurve.Present);
  EXPECT_DOUBLE_EQ(BaseLineCurve.Extreme1, N(Rdim));  // minimum
  EXPECT_DOUBLE_EQ(BaseLineCurve.Extreme2, N(1));     // maximum

  EXPECT_FALSE(QiQWindowFlag);

  // With the transmission window set, Q*i(Q), the Fourier input, is damped by its right
  // side; i(Q) and S(Q) are not, so the direct-beam correction that starts from S(Q) does
  // not window a second time.
  WindowRightChannel = 50;
  ASSERT_TRUE(ApplyAdjustedBaseLine(N));
  EXPECT_NEAR(QiQCurve.Values(50), QAxis(50) * model[49] / 2, 1e-12);
  EXPECT_NEAR(InterferenceFunction(50), model[49], 1e-12);
  EXPECT_NEAR(StructureFactorCurve.Values(50), 1 + model[49], 1e-12);
  EXPECT_TRUE(QiQWindowFlag);
}

TEST_F(BaseLineTest, RawBaseLineIsThePresentOneWhereQiQAgreesWithItsPrime) {
  for (long i = 1; i <= Rdim; ++i) {
    BaseLineCurve.Values(i) = N(i);
    QiQCurve.Values(i) = QiQPrimeCurve.Values(i) = QAxis(i) * model[static_cast<size_t>(i - 1)];
  }
  QiQPrimeCurve.Values(30) -= 0.05;  // one channel where they differ
  const std::vector<double> raw = NextIterationBaseLine();
  ASSERT_EQ(raw.size(), static_cast<size_t>(Rdim) + 1);
  for (long i = 1; i <= Rdim; ++i) {
    if (i == 30) continue;
    ASSERT_NEAR(raw[static_cast<size_t>(i)], N(i), 1e-12 * N(i)) << i;
  }
  const double net = Gross(30) - DirectBeamCorrectionCurve.Values(30);
  EXPECT_NEAR(raw[30], N(30) * QAxis(30) * net / (net * QAxis(30) - 0.05 * N(30) * fSqMean(30)), 1e-12);
}

TEST_F(BaseLineTest, StartNeedsTheAmplitudesAndQiQPrime) {
  fExistFlag = false;
  plat.AnswerMsgBox(MsgResult::OK, "This operation needs the electron scattering being calculated");
  EXPECT_FALSE(StartBaseLineCorrection());
  fExistFlag = true;
  plat.AnswerMsgBox(MsgResult::OK, "This operation needs QiQPrime");
  EXPECT_FALSE(StartBaseLineCorrection());
  EXPECT_FALSE(BaseLineModeFlag);
  QiQPrimeCurve.Present = true;
  DirectBeamCorrectionModeFlag = true;
  EXPECT_TRUE(StartBaseLineCorrection());
  EXPECT_TRUE(BaseLineModeFlag);
  EXPECT_FALSE(DirectBeamCorrectionModeFlag);
}

TEST_F(BaseLineTest, RefusalsWriteNoChannel) {
  VbArray<double> zeroAt40 = N;
  zeroAt40(40) = 0;
  struct Case {
    const char* source;
    const VbArray<double>* line;
    const char* message;
  } cases[] = {
      {"Gross", &zeroAt40, "at channel 40"},
      {"Whatever", &N, "Illegal value for QiQSource: Whatever"},
      {"Merged", &N, "\"Merged\" does not exist: merging was reset, or has not begun"},
      {"Memory-2", &N, "does not cover"},  // not in use
  };
  for (const Case& c : cases) {
    QiQSource = c.source;
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    EXPECT_FALSE(ApplyAdjustedBaseLine(*c.line)) << c.source;
    EXPECT_EQ(BaseLineCurve.Values(1), 1) << c.source;
    EXPECT_EQ(InterferenceFunction(1), -9) << c.source;
  }
  // A compare memory in use is a source like the others.
  Copy("Gross");
  QiQSource = "Memory 1";
  EXPECT_TRUE(ApplyAdjustedBaseLine(N));
  EXPECT_NEAR(InterferenceFunction(10), model[9], 1e-12);
}

}  // namespace
}  // namespace qv::test
