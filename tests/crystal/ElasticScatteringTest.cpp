// The scattering of a composition scaled to the measured distribution, and the manual
// composition, without the window.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "background/PairCorrelationTransforms.h"
#include "common/RuntimeError.h"
#include "common/NumberText.h"
#include "crystal/ElasticScattering.h"
#include "crystal/ManualComposition.h"
#include "crystal/Structure.h"
#include "distribution/CompareMemories.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"
#include "support/TypedNumbers.h"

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

// Either point of the range typed as a user may, about the ends of the single and double
// ranges: a text strtod reads as a channel is taken (the range then fitted or refused), a
// number beyond every channel is refused naming its box and why, a text that is no number
// gets "Input data type mismatch"; both are asked again, and a Cancel then leaves the curves.
TEST_F(Normalisation, TypedPointsBeyondEveryChannelAreRefusedNamingTheBox) {
  plat.answerUnscripted = true;
  int refused = 0;
  for (const bool lowest : {true, false})
    for (const std::string& text : test::TypedNumberTexts()) {
      const std::optional<double> v = test::StrtodReading(text);
      if (v && std::abs(*v) < 32767.5) continue;
      SCOPED_TRACE((lowest ? "lowest '" : "highest '") + text + "'");
      plat.messages.clear();
      if (!lowest) plat.AnswerInput(std::string("2"), "Specify lowest point");
      const char* prompt = lowest ? "Specify lowest point" : "Specify highest point";
      plat.AnswerInput(text, prompt);
      plat.AnswerMsgBox(MsgResult::OK);
      plat.AnswerInput(std::nullopt, prompt);  // asked again, then cancelled
      EXPECT_FALSE(NormalizefAndCalcQiQRelatedData(curves));
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_TRUE(Unchanged());
      std::vector<std::string> shown;
      for (const std::string& m : plat.messages)
        if (m.rfind("Specify", 0) != 0) shown.push_back(m);
      ASSERT_EQ(shown.size(), 1u);
      ++refused;
      if (!v && ParseNumberRangeFault(text).empty())
        EXPECT_EQ(shown[0], "Input data type mismatch");
      else
        EXPECT_EQ(shown[0], "'" + text + "' is not taken for the " + (lowest ? "lowest" : "highest") +
                                " point for normalizing f: " +
                                (v ? "it lies beyond every channel (32767 either side of 0)" : ParseNumberRangeFault(text)) +
                                ". Please type it again.");
    }
  EXPECT_GT(refused, 200);
}

TEST_F(Normalisation, RangesThatCannotBeFittedLeaveTheCurves) {
  struct Case {
    const char *low, *high, *error;
  };
  // Each refusal says what is missing rather than which arithmetic failed.
  const Case cases[] = {
      {"3", "3", "Normalizing f needs a range of at least two channels, the lowest below the highest: channels 3 to 3 "
                 "hold 1.\n=> No action"},
      {"2", "7", "The points for normalizing f, channels 2 to 7, reach beyond the channels held, 1 to 6.\n=> No action"},
      {"0", "4", "The points for normalizing f, channels 0 to 4, reach beyond the channels held, 1 to 6.\n=> No action"},
      {"5", "2", "channels 5 to 2 hold 0."}};
  for (const Case& c : cases) {
    plat.messages.clear();
    Range(c.low, c.high);
    plat.AnswerMsgBox(MsgResult::OK, c.error);
    EXPECT_FALSE(NormalizefAndCalcQiQRelatedData(curves)) << c.low << " " << c.high;
    EXPECT_EQ(plat.PendingAnswers(), 0u) << c.low << " " << c.high;
    EXPECT_TRUE(Unchanged());
    EXPECT_TRUE(ErrorOccurred);
  }
}

TEST_F(Normalisation, MissingFractionsOrCountsAreNamed) {
  struct Case {
    const char* what;
    std::function<void(ScatteringCurves&)> spoil;
    bool asked;  // refused after the question about the halo, whatever its answer
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no counts in the range", [](ScatteringCurves&) { for (long i = 2; i <= 5; ++i) Gross(i) = 0; }, false,
       "The distribution Gross holds no counts over channels 2 to 5: f cannot be scaled to it."},
      {"no atomic fractions", [](ScatteringCurves& c) { for (long i = 1; i <= 6; ++i) c.SqMean(i) = c.MeanSq(i) = 0; },
       false, "<f^2> is 0 over channels 2 to 5: specify the atomic fractions of the composition."},
      {"a flat <f^2>", [](ScatteringCurves& c) { for (long i = 1; i <= 6; ++i) c.SqMean(i) = 3; }, false,
       "<f^2> hardly changes over channels 2 to 5 (from 3 to 3)"},
      // 2 x 2 + 3 x (-3) + 5 x 1 = 0 and 2 - 3 + 1 = 0: both lines have the scale 0.
      {"a source that does not follow f",
       [](ScatteringCurves&) {
         Gross(2) = 2;
         Gross(3) = -3;
         Gross(4) = 0;
         Gross(5) = 1;
       },
       true, "The scale of f fitted to Gross over channels 2 to 5 is 0"},
  };
  for (const Case& c : cases)
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
      SCOPED_TRACE(std::string(c.what) + (answer == MsgResult::Yes ? ", subtracted" : ""));
      Fill();
      c.spoil(curves);
      plat.messages.clear();
      Range("2", "5");
      if (c.asked) plat.AnswerMsgBox(answer, "Do you want to subtract it ?");
      plat.AnswerMsgBox(MsgResult::OK, c.message);
      EXPECT_FALSE(NormalizefAndCalcQiQRelatedData(curves));
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_TRUE(Unchanged());
      EXPECT_FALSE(plat.SawMessage("Division by zero"));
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
  plat.AnswerMsgBox(MsgResult::OK, "<f>^2 is 0 at channel 2: the interference function cannot be formed there.");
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

// Twenty channels at Q = 0.5 i [1/nm] with <f^2> = i and <f>^2 = 1, and a source i + t(i),
// t = +1, -1, -1, +1 repeated: over any range 1..4k the fitted scale is exactly 1 (sum i t(i)
// vanishes), so i(Q) = t(i) and Q*i(Q) = 0.5 i t(i), free of rounding.
class QiQRuns : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    CurrentPictureInfo.ExperimentalInfo.Llambda = 25;
    CurrentPictureInfo.ExperimentalInfo.LambdaA = 0.0251;
    CurrentPictureInfo.ScannerResolution = 1000;
    Rdim = 20;
    Gross.ReDim(0, 20);
    QAxis.ReDim(0, 20);
    curves.MeanSq.ReDim(1, 20);
    curves.SqMean.ReDim(1, 20);
    BaseLineCurve.Values.ReDim(1, 20);
    for (long i = 1; i <= 20; ++i) {
      QAxis(i) = 0.5 * static_cast<double>(i);
      curves.SqMean(i) = static_cast<double>(i);
      curves.MeanSq(i) = 1;
      Gross(i) = static_cast<double>(i) + T(i);
    }
    QiQSource = "Gross";
    QiQModeFlag = true;
    MergedExistFlag = false;
    StartQiQWindowOperationHook = [] { return true; };
  }
  void TearDown() override {
    StartQiQWindowOperationHook = nullptr;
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
  static double T(long i) { return i % 4 == 1 || i % 4 == 0 ? 1.0 : -1.0; }
  // Compare memory 1, the source of the normalisation: 18 points, point j at the Q of channel
  // j + 2 (it begins above channel 2), holding the Gross of that channel and a halo over it.
  void FillLateMemory(double halo) {
    MultiCompClear();
    NCompareMemories = 1;
    CompareX.ReDim(1, 20, 1, 5);
    CompareI.ReDim(1, 20, 1, 5);
    NPointsInMemory(1) = 18;
    for (long j = 1; j <= 18; ++j) {
      CompareX(j, 1) = QAxis(j + 2);
      CompareI(j, 1) = static_cast<double>(j + 2) + T(j + 2) + halo;
    }
    QiQSource = "Memory-1";
  }
  // Q*i(Q) normalised over channels 1..high, the halo kept.
  void Normalise(long high) {
    ScatteringCurves c = curves;
    plat.AnswerInput("1", "Specify lowest point for normalizing f");
    plat.AnswerInput(std::to_string(high), "Specify highest point for normalizing f");
    plat.AnswerMsgBox(MsgResult::No, "Do you want to subtract it ?");
    ASSERT_TRUE(NormalizefAndCalcQiQRelatedData(c));
  }
  ScatteringCurves curves;
};

TEST_F(QiQRuns, GOfRTransformsTheLastRunAloneAfterALowerHighestChannel) {
  Normalise(20);
  Normalise(12);
  for (long i = 1; i <= 12; ++i) ASSERT_DOUBLE_EQ(QiQCurve.Values(i), 0.5 * static_cast<double>(i) * T(i)) << i;
  // Nothing of the first run is left above the highest channel of the second.
  for (long i = 13; i <= 20; ++i) {
    EXPECT_EQ(QiQCurve.Values(i), 0) << i;
    EXPECT_EQ(InterferenceFunction(i), 0) << i;
    EXPECT_EQ(StructureFactorCurve.Values(i), 1) << i;
  }
  ASSERT_TRUE(CalculateGr());
  // (2 / pi) times the trapezoid rule on channels 1..12, where Q*i(Q) = Q_j t_j holds data
  // (the 0 above is no data: nothing is drawn down to it), computed with numpy:
  //   q = 0.5 * arange(1, 13); t = array([1, -1, -1, 1] * 3)
  //   2 / pi * trapz(q * t * sin(q * r), q)   for r = 0.001 k
  // (The first run's channels 13..20 would add about -0.5 at r = 1.5 nm.)
  const struct {
    long k;
    double g;
  } expected[] = {{100, -0.46005708822851793},
                  {731, 0.6933968649279426},
                  {1500, -1.5350266790365588},
                  {2999, 1.586856283229511},
                  {4000, -3.6921808363774034}};
  for (const auto& e : expected) EXPECT_NEAR(DSMemoryValues(e.k, 1), e.g, 1e-11 * (1 + std::abs(e.g))) << e.k;
}

// A compare memory whose point j lies at the Q of channel j + 2 (a file of its own grid):
// channel k reads its point k - 2, and the halo, when the user has it subtracted, comes off
// the memory's own points up to the Q of the highest channel, so that the memory read on the
// channels afterwards is the source that i(Q) was made of. Channels 1 and 2 lie below it:
// they hold no data (i(Q) and Q*i(Q) 0, S(Q) 1), as the user is told.
TEST_F(QiQRuns, AMemoryOverItsOwnQIsReadAndCorrectedAtTheChannelsQ) {
  FillLateMemory(3);  // a halo of 3 over <f^2> = k
  ScatteringCurves c = curves;
  plat.AnswerInput("5", "Specify lowest point for normalizing f");
  plat.AnswerInput("16", "Specify highest point for normalizing f");
  plat.AnswerMsgBox(MsgResult::OK, "Memory-1 begins at Q = " + FormatNumber(QAxis(3), "0.00") +
                                       " 1/nm, above the first channel of the distribution (Q = " +
                                       FormatNumber(QAxis(1), "0.00") + " 1/nm): channels 1 to 2 hold no data of it.");
  plat.AnswerMsgBox(MsgResult::Yes, "Do you want to subtract it ?");
  ASSERT_TRUE(NormalizefAndCalcQiQRelatedData(c));
  for (long k = 1; k <= 2; ++k) {
    EXPECT_EQ(InterferenceFunction(k), 0) << k;
    EXPECT_EQ(QiQCurve.Values(k), 0) << k;
    EXPECT_EQ(StructureFactorCurve.Values(k), 1) << k;
  }
  for (long k = 3; k <= 16; ++k)
    ASSERT_NEAR(InterferenceFunction(k), (CompareI(k - 2, 1) - fSqMean(k)) / fMeanSq(k), 1e-12) << k;
  // The halo of 3 came off the points up to channel 16 (point 14) and no further.
  for (long j = 1; j <= 14; ++j) EXPECT_NEAR(CompareI(j, 1), static_cast<double>(j + 2) + T(j + 2), 1e-9) << j;
  for (long j = 15; j <= 18; ++j) EXPECT_EQ(CompareI(j, 1), static_cast<double>(j + 2) + T(j + 2) + 3) << j;
  MultiCompClear();
}

// A normalisation refused after the user was told where the memory begins (at a channel
// where <f>^2 is 0, after the question about the halo) leaves that notice to the next one:
// the normalisation that follows tells it again, and then no more.
TEST_F(QiQRuns, ARefusalAfterTheNoticeOfALateStartLeavesItToTheNextRun) {
  FillLateMemory(0);
  LateStartsTold.clear();
  const auto normalise = [this](bool told, long zeroAt) {
    ScatteringCurves c = curves;
    if (zeroAt > 0) c.MeanSq(zeroAt) = 0;
    plat.AnswerInput("5", "Specify lowest point for normalizing f");
    plat.AnswerInput("16", "Specify highest point for normalizing f");
    if (told) plat.AnswerMsgBox(MsgResult::OK, "Memory-1 begins at Q = ");
    plat.AnswerMsgBox(MsgResult::No, "Do you want to subtract it ?");
    if (zeroAt > 0)
      plat.AnswerMsgBox(MsgResult::OK, "<f>^2 is 0 at channel " + std::to_string(zeroAt) +
                                           ": the interference function cannot be formed there.");
    return NormalizefAndCalcQiQRelatedData(c);
  };
  for (const long zeroAt : {3L, 9L, 16L}) {
    SCOPED_TRACE(zeroAt);
    EXPECT_FALSE(normalise(true, zeroAt));
    EXPECT_TRUE(LateStartsTold.empty());
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  }
  EXPECT_TRUE(normalise(true, 0));
  EXPECT_TRUE(normalise(false, 0));
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  LateStartsTold.clear();
  MultiCompClear();
}

// A compare memory that begins below the first channel's Q (a file that starts at a smaller
// Q than the pattern): its point k + 1 lies at the Q of channel k and its point 1 below
// channel 1. The halo the user has subtracted comes off that first point too (it takes the
// correction of channel 1), not only off the points the channels meet.
TEST_F(QiQRuns, TheHaloComesOffAMemorysPointsBelowTheFirstChannel) {
  MultiCompClear();
  NCompareMemories = 1;
  CompareX.ReDim(1, 21, 1, 5);
  CompareI.ReDim(1, 21, 1, 5);
  NPointsInMemory(1) = 21;
  CompareX(1, 1) = 0.5 * QAxis(1);
  CompareI(1, 1) = 7 + 3;
  for (long j = 2; j <= 21; ++j) {
    CompareX(j, 1) = QAxis(j - 1);
    CompareI(j, 1) = static_cast<double>(j - 1) + T(j - 1) + 3;  // a halo of 3 over <f^2> = k
  }
  QiQSource = "Memory-1";
  ScatteringCurves c = curves;
  plat.AnswerInput("5", "Specify lowest point for normalizing f");
  plat.AnswerInput("16", "Specify highest point for normalizing f");
  plat.AnswerMsgBox(MsgResult::Yes, "Do you want to subtract it ?");
  ASSERT_TRUE(NormalizefAndCalcQiQRelatedData(c));
  EXPECT_NEAR(CompareI(1, 1), 7, 1e-9) << "the point below channel 1 kept the halo";
  for (long j = 2; j <= 17; ++j) EXPECT_NEAR(CompareI(j, 1), static_cast<double>(j - 1) + T(j - 1), 1e-9) << j;
  for (long j = 18; j <= 21; ++j) EXPECT_EQ(CompareI(j, 1), static_cast<double>(j - 1) + T(j - 1) + 3) << j;
  MultiCompClear();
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
