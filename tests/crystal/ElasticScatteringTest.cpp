// The scattering of a composition scaled to the measured distribution, and the manual
// composition, without the window.
#include <gtest/gtest.h>

#include <cmath>

#include "common/CommonState.h"
#include "common/RuntimeError.h"
#include "crystal/ElasticScattering.h"
#include "crystal/ManualComposition.h"
#include "crystal/Structure.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

TEST(HaloFit, LeastSquaresLineOfTheWorkedExample) {
  const double F[] = {1, 2, 3}, Y[] = {3, 5, 7};
  const HaloFit fit = FitHalo(F, Y, 3);
  EXPECT_DOUBLE_EQ(fit.MeanHalo, 1);
  EXPECT_DOUBLE_EQ(fit.Slope, 2);
  EXPECT_DOUBLE_EQ(fit.Factor, 34.0 / 14);
  EXPECT_DOUBLE_EQ(fit.LocMinValue, 3);
  // One channel, or a constant F, fixes no line.
  const double flat[] = {2, 2, 2};
  EXPECT_THROW(FitHalo(F, Y, 1), RuntimeError);
  EXPECT_THROW(FitHalo(flat, Y, 3), RuntimeError);
}

class Normalisation : public test::ScriptedTest {
 protected:
  // Six channels: F = <f^2> = 1..6, <f>^2 = F / 2, the source Y = 2 F + 1.
  void SetUp() override {
    ScriptedTest::SetUp();
    Fill();
  }
  void Fill() {
    CurrentPictureInfo.ExperimentalInfo.Llambda = 25;
    CurrentPictureInfo.ExperimentalInfo.LambdaA = 0.0251;
    CurrentPictureInfo.ScannerResolution = 1000;
    Rdim = 6;
    Gross.ReDim(0, 6);
    QAxis.ReDim(0, 6);
    curves.MeanSq.ReDim(1, 6);
    curves.SqMean.ReDim(1, 6);
    BaseLineCurve.Values.ReDim(1, 6);
    for (long i = 1; i <= 6; ++i) {
      curves.SqMean(i) = double(i);
      curves.MeanSq(i) = i / 2.0;
      Gross(i) = 2.0 * i + 1;
      QAxis(i) = 10.0 * i;
    }
    curves.Max = 6;
    curves.Min = 0.5;
    QiQSource = "Gross";
    QiQModeFlag = false;
    MergedExistFlag = false;
    fMeanSq.ReDim(1, 1);
    fMeanSq(1) = 42;  // the curves of an earlier run
    fExistFlag = false;
    ErrorOccurred = false;
  }
  void TearDown() override {
    CurrentPictureInfo = PictureInfo{};
    Rdim = 0;
    Gross.Erase();
    QAxis.Erase();
    fMeanSq.Erase();
    fSqMean.Erase();
    QiQModeFlag = fExistFlag = ShowfFlag = false;
    for (DistributionCurve* c : {&QiQCurve, &StructureFactorCurve, &BaseLineCurve, &DirectBeamCorrectionCurve})
      *c = DistributionCurve{};
    InterferenceFunction.Erase();
    ScriptedTest::TearDown();
  }
  void Range(const char* low, const char* high) {
    plat.AnswerInput(low, "Specify lowest point for normalizing f (default is [R=3 ; Q=");
    plat.AnswerInput(high, "Specify highest point for normalizing f (default is [R=6 ; Q=");
  }
  bool Unchanged() const { return fMeanSq.UBound() == 1 && fMeanSq(1) == 42 && !fExistFlag; }

  ScatteringCurves curves;
};

TEST_F(Normalisation, ScaledByTheSlopeOrThroughTheOrigin) {
  Range("2", "5");
  plat.AnswerMsgBox(MsgResult::Yes, "MeanHalo=");
  ASSERT_TRUE(NormalizefAndCalcQiQRelatedData(curves));
  EXPECT_NEAR(fSqMean(6), 12, 1e-9);
  EXPECT_NEAR(fMeanSq(1), 1, 1e-9);
  EXPECT_NEAR(fCurvesMax, 12, 1e-9);
  EXPECT_NEAR(fCurvesMin, 1, 1e-9);
  EXPECT_TRUE(fExistFlag && ShowfFlag && BaseLineCurve.Present);
  EXPECT_EQ(Gross(3), 7);  // outside Q*i(Q) mode the data stay

  // No: the line through the origin, sum F Y / sum F^2 over channels 2..5.
  Fill();
  Range("2", "5");
  plat.AnswerMsgBox(MsgResult::No, "Do you want to subtract it ?");
  ASSERT_TRUE(NormalizefAndCalcQiQRelatedData(curves));
  EXPECT_NEAR(fSqMean(1), (2 * 5 + 3 * 7 + 4 * 9 + 5 * 11) / 54.0, 1e-9);
}

TEST_F(Normalisation, RangeBoxesAskAgainOrBackOut) {
  // Not a number: asked again. Cancel: nothing changes and nothing more is asked.
  plat.AnswerInput("two", "Specify lowest point");
  plat.AnswerMsgBox(MsgResult::OK, "Input data type mismatch");
  plat.AnswerInput("2", "Specify lowest point");
  plat.AnswerInput(std::nullopt, "Specify highest point");
  EXPECT_FALSE(NormalizefAndCalcQiQRelatedData(curves));
  EXPECT_TRUE(Unchanged());
  EXPECT_EQ(plat.messages.size(), 4u);
}

TEST_F(Normalisation, RangesThatCannotBeFittedLeaveTheCurves) {
  struct Case {
    const char *low, *high, *error;
  };
  const Case cases[] = {{"3", "3", "11 : Division by zero"},
                        {"2", "7", "9 : Subscript out of range"},
                        {"0", "4", "9 : Subscript out of range"},
                        {"5", "2", "11 : Division by zero"}};
  for (const Case& c : cases) {
    plat.messages.clear();
    Range(c.low, c.high);
    plat.AnswerMsgBox(MsgResult::OK, std::string("Error in NormalizefAndCalcQiQRelatedData.  Error: ") + c.error);
    EXPECT_FALSE(NormalizefAndCalcQiQRelatedData(curves)) << c.low << " " << c.high;
    EXPECT_TRUE(Unchanged());
    EXPECT_TRUE(ErrorOccurred);
  }
}

TEST_F(Normalisation, QiQModeSubtractsTheHaloUpToTheHighestChannel) {
  QiQModeFlag = true;
  int windowOperations = 0;
  StartQiQWindowOperationHook = [&windowOperations] { return ++windowOperations > 0; };
  Range("1", "4");
  plat.AnswerMsgBox(MsgResult::Yes, "MeanHalo=");
  ASSERT_TRUE(NormalizefAndCalcQiQRelatedData(curves));
  // Y - 1 = 2 F exactly: i(Q) = (2F - 2F) / F = 0 on channels 1..4.
  for (long i = 1; i <= 4; ++i) {
    EXPECT_NEAR(Gross(i), 2.0 * i, 1e-9) << i;
    EXPECT_NEAR(InterferenceFunction(i), 0, 1e-9) << i;
    EXPECT_NEAR(StructureFactorCurve.Values(i), 1, 1e-9) << i;
    EXPECT_EQ(BaseLineCurve.Values(i), 1);
  }
  EXPECT_EQ(Gross(5), 11);  // above the range the source stays
  EXPECT_TRUE(QiQCurve.Present && QiQCurve.Shown);
  EXPECT_TRUE(StructureFactorCurve.Present && !StructureFactorCurve.Shown);
  EXPECT_FALSE(ShowfFlag);
  EXPECT_EQ(windowOperations, 1);
  StartQiQWindowOperationHook = nullptr;
}

TEST_F(Normalisation, QiQModeFailureLeavesTheMeasuredData) {
  QiQModeFlag = true;
  curves.MeanSq(2) = 0;  // i(Q) cannot be formed on channel 2
  Range("3", "6");
  plat.AnswerMsgBox(MsgResult::Yes, "MeanHalo=");
  plat.AnswerMsgBox(MsgResult::OK, "11 : Division by zero");
  EXPECT_FALSE(NormalizefAndCalcQiQRelatedData(curves));
  for (long i = 1; i <= 6; ++i) EXPECT_EQ(Gross(i), 2.0 * i + 1);
  EXPECT_TRUE(Unchanged());
  EXPECT_FALSE(QiQCurve.Present);
}

TEST_F(Normalisation, SourcesThatDoNotExistFallBackToGross) {
  for (const char* source : {"Merged", "Trend Gross Above Average"}) {
    QiQSource = source;
    Range("2", "5");
    plat.AnswerMsgBox(MsgResult::OK, std::string(source) == "Merged" ? "No Merged data exist" : "Illegal QiQSource");
    plat.AnswerMsgBox(MsgResult::No, "MeanHalo=");
    EXPECT_TRUE(NormalizefAndCalcQiQRelatedData(curves));
    EXPECT_EQ(QiQSource, "Gross");
    Fill();
  }
}

class ScatterRefusals : public test::ScriptedTest {
 protected:
  void TearDown() override {
    CurrentStructure = CrystalStructure{};
    CurrentPictureInfo = PictureInfo{};
    ChartInUseFlag = false;
    ScriptedTest::TearDown();
  }
};

TEST_F(ScatterRefusals, CompositionCalibrationAndDistributionFirst) {
  InitStructure(CurrentStructure);
  plat.AnswerMsgBox(MsgResult::OK, "Composition of the sample has to be specified prior to calculating scattering");
  EXPECT_FALSE(CalcScatter());

  CurrentStructure.NElements = 1;
  ReDimStructureEle(CurrentStructure, 1);
  CurrentStructure.EleZ(1) = 26;
  CurrentStructure.EleAtFraction(1) = 1;
  plat.AnswerMsgBox(MsgResult::OK,
                    "Calibration data must be specified first and a valid distribution must be present");
  EXPECT_FALSE(CalcScatter());
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(plat.cancelPanelVisible);
  EXPECT_EQ(plat.messages.size(), 2u);
}

TEST(ManualComposition, ElementList) {
  const auto list = ManualElementList();
  ASSERT_EQ(list.size(), 98u);
  EXPECT_EQ(list.front(), "Ac 89");
  EXPECT_EQ(list.back(), "Zr 40");
  EXPECT_NE(std::find(list.begin(), list.end(), "I  53"), list.end());
  EXPECT_NE(std::find(list.begin(), list.end(), "Cf 98"), list.end());
}

class ManualRows : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitStructure(CurrentStructure);
  }
  void TearDown() override {
    CurrentStructure = CrystalStructure{};
    ScriptedTest::TearDown();
  }
};

TEST_F(ManualRows, CountElementsAndFractions) {
  struct Case {
    const char* text;
    int16_t n;
    bool warned;
  };
  const Case counts[] = {{"3", 3, false}, {"0", 0, false}, {"a", 0, true}, {"12", 10, true}, {"2", 2, false}};
  for (const Case& c : counts) {
    std::string warning;
    EXPECT_EQ(SetManualElementCount(c.text, warning), c.n) << c.text;
    EXPECT_EQ(CurrentStructure.NElements, c.n);
    EXPECT_EQ(!warning.empty(), c.warned) << c.text;
  }

  std::string caption;
  EXPECT_TRUE(ChooseManualElement(1, "Fe 26", "Cu", caption));
  EXPECT_EQ(caption, "Fe");
  EXPECT_EQ(CurrentStructure.EleZ(1), 26);
  EXPECT_FALSE(ChooseManualElement(1, "Fe 26", "Fe", caption));
  EXPECT_FALSE(ChooseManualElement(2, "Select Element", "", caption));
  EXPECT_TRUE(ChooseManualElement(2, "I  53", "", caption));
  EXPECT_EQ(caption, "I ");
  EXPECT_EQ(CurrentStructure.EleZ(2), 53);

  std::string warning, sum;
  EXPECT_TRUE(SetManualFraction(1, "1/3", warning, sum));
  EXPECT_EQ(CurrentStructure.EleAtFraction(1), static_cast<float>(1.0 / 3));
  EXPECT_EQ(sum, ".3333");
  EXPECT_FALSE(SetManualFraction(1, "0", warning, sum));
  EXPECT_FALSE(SetManualFraction(1, "-0.2", warning, sum));
  EXPECT_FALSE(warning.empty());
  EXPECT_EQ(CurrentStructure.EleAtFraction(1), static_cast<float>(1.0 / 3));
  EXPECT_TRUE(SetManualFraction(2, "0,5", warning, sum));
  EXPECT_TRUE(warning.empty());
  EXPECT_EQ(sum, ".8333");
}

}  // namespace
}  // namespace qv
