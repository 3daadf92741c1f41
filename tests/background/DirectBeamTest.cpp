// The direct-beam correction apart from the hand adjustment: the transmission window's
// right side, the start curve with the window defaults, and the apply step on a
// structure factor given per channel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "background/DirectBeam.h"
#include "common/Convert.h"
#include "common/PatternGeometry.h"
#include "distribution/MemoryFixture.h"
#include "state/CrystalState.h"
#include "state/ProcessVariables.h"

namespace qv::test {
namespace {

class DirectBeamTest : public MemoryTest {
 protected:
  void SetUp() override {
    MemoryTest::SetUp();
    // Channels enough for Q = 15 1/nm to lie in the first half.
    Rdim = 600;
    RautoMax = 600;
    CalcScatteringAxes();
    Gross.ReDim(0, Rdim);
    GrossSigma.ReDim(0, Rdim);
    for (long i = 0; i <= Rdim; ++i) Gross(i) = 1000.0 / (i + 1) + 0.57;
    MultiCompClear();
    InitDRFVariables(Rdim);
    for (long i = 1; i <= Rdim; ++i) {
      StructureFactorCurve.Values(i) = 1 + 0.5 * std::sin(i / 7.0);
      BaseLineCurve.Values(i) = 1.5;
      DirectBeamCorrectionCurve.Values(i) = -9;
      InterferenceFunction(i) = -9;
    }
    fMeanSq.ReDim(1, Rdim);
    fSqMean.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) {
      fMeanSq(i) = 2 + 0.01 * i;
      fSqMean(i) = 3;
    }
    WindowLeftChannel = WindowRightChannel = 0;
    DecayLengthRight = 10;
    DirectBeamCorrectionModeFlag = false;
    XAxisAuto = true;
  }
  void TearDown() override {
    fMeanSq.Erase();
    fSqMean.Erase();
    WindowLeftChannel = WindowRightChannel = 0;
    DirectBeamCorrectionModeFlag = false;
    XAxisAuto = true;
    MergedExistFlag = false;
    MemoryTest::TearDown();
  }
};

TEST_F(DirectBeamTest, RightSideOfTheWindow) {
  WindowRightChannel = 80;
  DecayLengthRight = 10;
  const struct {
    long channel;
    double w;
  } cases[] = {{80, 0.5}, {70, 1 / (1 + std::exp(-1.0))}, {90, 1 / (1 + std::exp(1.0))}, {1, 1 / (1 + std::exp(-7.9))},
               {80 + 10 * 800, 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TransmissionWindowWeight(c.channel), c.w) << c.channel;
}

TEST_F(DirectBeamTest, StartWithoutAWindowTakesTheDefaultsAndDrawsTheLineToTheLeftBoundary) {
  const auto& x = CurrentPictureInfo.ExperimentalInfo;
  const int16_t left = CInt(RpixelfromQ1pernm(15, x.Llambda, CurrentPictureInfo.ScannerResolution, x.LambdaA));
  ASSERT_GT(left, 1);
  ASSERT_LE(2 * left, Rdim) << "the fixture's calibration puts Q = 15 1/nm in the first half";
  const std::vector<double> curve = StartDirectBeamCorrection();
  ASSERT_EQ(curve.size(), static_cast<size_t>(Rdim) + 1);
  EXPECT_EQ(WindowLeftChannel, left);
  EXPECT_EQ(WindowRightChannel, Rdim);
  EXPECT_TRUE(DirectBeamCorrectionModeFlag);
  EXPECT_FALSE(DirectBeamCorrectionCurve.Present);
  EXPECT_EQ(DirectBeamCorrectionCurve.Values(5), 0);
  EXPECT_EQ(BaseLineCurve.Values(5), 1);
  EXPECT_DOUBLE_EQ(curve[static_cast<size_t>(left)], StructureFactorCurve.Values(left));
  EXPECT_DOUBLE_EQ(curve[static_cast<size_t>(left + 1)], StructureFactorCurve.Values(left + 1));
  EXPECT_FALSE(XAxisAuto);
  EXPECT_EQ(XMaxR, 2.0 * left);
}

TEST_F(DirectBeamTest, StartWithALeftBoundaryAt40) {
  WindowLeftChannel = 40;
  WindowRightChannel = 90;
  const std::vector<double> curve = StartDirectBeamCorrection();
  ASSERT_FALSE(curve.empty());
  EXPECT_DOUBLE_EQ(curve[10], StructureFactorCurve.Values(40) / 4);
  EXPECT_EQ(XMaxR, 80);
  EXPECT_EQ(XMaxQ, std::nearbyint(QAxis(80)));
  EXPECT_EQ(WindowRightChannel, 90);  // a window that is set is kept
  EXPECT_EQ(BaseLineCurve.Values(5), 1.5);

  // Twice the boundary beyond the channels: refused before anything changes.
  DirectBeamCorrectionModeFlag = false;
  WindowLeftChannel = 301;
  plat.AnswerMsgBox(MsgResult::OK, "must lie within the first half");
  EXPECT_TRUE(StartDirectBeamCorrection().empty());
  EXPECT_FALSE(DirectBeamCorrectionModeFlag);
}

// The window damps Q*i(Q), the Fourier input, alone: S(Q) and i(Q) keep the adjusted
// values, and the direct-beam correction is what the undamped model leaves unexplained (a
// damped i(Q) there would push the damped oscillations into the correction).
TEST_F(DirectBeamTest, ApplyDampsQiQAloneAndLeavesTheUnexplainedIntensity) {
  VbArray<double> s(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) s(i) = 1 + 0.3 * std::cos(i / 5.0);
  for (int windowed = 0; windowed < 2; ++windowed) {
    WindowRightChannel = windowed ? 60 : 0;
    QiQSource = "Gross";
    ASSERT_TRUE(ApplyDirectBeamStructureFactor(s));
    EXPECT_EQ(QiQWindowFlag, windowed == 1);
    double maxQiQ = -1e30;
    for (long i = 1; i <= Rdim; ++i) {
      const double w = windowed ? 1 / (1 + std::exp((i - 60.0) / 10.0)) : 1.0;
      const double iq = s(i) - 1;
      ASSERT_NEAR(InterferenceFunction(i), iq, 1e-14) << i;
      ASSERT_NEAR(StructureFactorCurve.Values(i), s(i), 1e-14) << i;
      ASSERT_NEAR(QiQCurve.Values(i), QAxis(i) * iq * w, 1e-12) << i;
      ASSERT_NEAR(DirectBeamCorrectionCurve.Values(i), Gross(i) - fMeanSq(i) * 1.5 * iq - 3 * 1.5, 1e-9) << i;
      maxQiQ = std::max(maxQiQ, QAxis(i) * iq * w);
    }
    if (windowed) {
      EXPECT_NEAR(QiQCurve.Values(60), QAxis(60) * (s(60) - 1) / 2, 1e-12);
    }
    EXPECT_NEAR(QiQCurve.Extreme1, maxQiQ, 1e-12);
    EXPECT_TRUE(DirectBeamCorrectionCurve.Present);
    EXPECT_FALSE(DirectBeamCorrectionCurve.Shown);
  }
  // Applied again from the structure factor it left (as the next start takes it): the same
  // curves, the window once.
  const VbArray<double> qiq = QiQCurve.Values, d = DirectBeamCorrectionCurve.Values;
  const VbArray<double> again = StructureFactorCurve.Values;
  ASSERT_TRUE(ApplyDirectBeamStructureFactor(again));
  for (long i : {1L, 60L, 75L, 600L}) {
    EXPECT_NEAR(QiQCurve.Values(i), qiq(i), 1e-12 * (1 + std::abs(qiq(i)))) << i;
    EXPECT_NEAR(DirectBeamCorrectionCurve.Values(i), d(i), 1e-9) << i;
  }
}

TEST_F(DirectBeamTest, SourcesAreCheckedBeforeAnyChannelIsWritten) {
  VbArray<double> s(1, Rdim);
  s.Fill(1.2);
  // A missing merged distribution and an unknown name: refused, nothing written.
  QiQSource = "Merged";
  plat.AnswerMsgBox(MsgResult::OK, "Error: Merged was specified as QiQSource, while it does not exist");
  EXPECT_FALSE(ApplyDirectBeamStructureFactor(s));
  EXPECT_TRUE(ErrorOccurred);
  ErrorOccurred = false;
  QiQSource = "Whatever";
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected QiQSource : Whatever");
  EXPECT_FALSE(ApplyDirectBeamStructureFactor(s));
  for (long i : {1L, 50L, 600L}) {
    EXPECT_EQ(InterferenceFunction(i), -9) << i;
    EXPECT_EQ(DirectBeamCorrectionCurve.Values(i), -9) << i;
  }

  // A compare memory is a source like the others, whichever way the list names it; its
  // channels beyond its own points get no correction.
  Copy("Gross");
  NPointsInMemory(1) = 50;
  for (const char* name : {"Memory-1", "Memory 1"}) {
    QiQSource = name;
    ASSERT_TRUE(ApplyDirectBeamStructureFactor(s)) << name;
    EXPECT_NEAR(DirectBeamCorrectionCurve.Values(20), CompareI(20, 1) - fMeanSq(20) * 1.5 * 0.2 - 4.5, 1e-9);
    EXPECT_EQ(DirectBeamCorrectionCurve.Values(51), 0);
  }
}

}  // namespace
}  // namespace qv::test
