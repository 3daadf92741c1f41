// The fit's copy of its target: values and deviations per target kind, the background flag
// and spacing weighting it hands on, and the refusals that leave the copy as it was.
#include <gtest/gtest.h>

#include "common/CommonState.h"
#include "fitting/FitState.h"
#include "fitting/MeasuredArray.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

class MeasuredArray : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InformDeveloperText = " Inform Program Developer!";
    Rdim = 6;
    for (VbArray<double>* a : {&Gross, &GrossSigma, &GrossIntegral, &Net, &NetSigma, &FitMeasuredArray,
                               &FitChannelArray}) {
      a->ReDim(1, Rdim);
    }
    for (long i = 1; i <= Rdim; ++i) {
      Gross(i) = 100 + i, GrossSigma(i) = 10 + i;
      GrossIntegral(i) = 1000 + i;
      Net(i) = 50 + i, NetSigma(i) = 5 + i;
    }
    GrossMax = 106, GrossIntegralMax = 1006, NetMax = 56;
    NMarkers = 2;
    Markers(1).dMultiplier = Markers(2).dMultiplier = "?";
    // Memory 2 holds three points.
    CompareX.ReDim(1, 6, 1, 5);
    CompareI.ReDim(1, 6, 1, 5);
    for (long i = 1; i <= 3; ++i) CompareI(i, 2) = 7 * i;
    NPointsInMemory(2) = 3;
    MemoryMax(2) = 21;
    ErrorOccurred = false;
  }
  void TearDown() override {
    for (VbArray<double>* a : {&Gross, &GrossSigma, &GrossIntegral, &Net, &NetSigma, &FitMeasuredArray,
                               &FitChannelArray}) {
      a->Erase();
    }
    GrossMax = GrossIntegralMax = NetMax = 0;
    MemoryMax(2) = 0;
    NPointsInMemory(2) = 0;
    CompareX.Erase();
    CompareI.Erase();
    for (long m = 1; m <= 2; ++m) Markers(m) = MarkerRecord{};
    NMarkers = 0;
    Rdim = 0;
    FitTo = "Gross";
    FitToMemoryNumber = 0;
    FitRunningFlag = false;
    FitTargetHasBackgroundFlag = true;
    ErrorOccurred = false;
    InformDeveloperText.clear();
    ScriptedTest::TearDown();
  }
};

TEST_F(MeasuredArray, EachTargetFillsItsValuesAndDeviations) {
  struct Case {
    const char* target;
    bool background;
    const char* multiplier;
    double value3, sigma3;  // channel 3
    bool sigmaMessage;
    bool deviationsZero = false;  // as after opening a project saved before the deviations were kept
  } cases[] = {
      {"Gross", true, "d*d", 103, 13, false},
      {"Net", false, "d*d", 53, 8, false},
      {"Gross Integral", true, "d", 1003, 1, true},
      {"Gross", true, "d*d", 103, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.deviationsZero ? ", deviations all zero" : ""));
    if (c.deviationsZero)
      for (long i = 1; i <= Rdim; ++i) GrossSigma(i) = 0;
    FitTo = c.target;
    FitTargetHasBackgroundFlag = !c.background;
    if (c.sigmaMessage)
      plat.AnswerMsgBox(MsgResult::OK, std::string("Standard deviations has not yet calculated for ") + c.target +
                                           "\r\nStdDev is set to 1 in each point");
    FillupMeasuredArray();
    EXPECT_FALSE(ErrorOccurred);
    EXPECT_EQ(FitMeasuredArray(3), c.value3);
    EXPECT_EQ(FitChannelArray(3), c.sigma3);
    EXPECT_EQ(FitTargetHasBackgroundFlag, c.background);
    EXPECT_EQ(Markers(1).dMultiplier, c.multiplier);
    EXPECT_EQ(Markers(2).dMultiplier, c.multiplier);
  }
}

TEST_F(MeasuredArray, AMemoryFillsItsPointsAndZerosBeyond) {
  for (long i = 1; i <= Rdim; ++i) FitMeasuredArray(i) = -1;
  FitTo = "Memory 2";
  FitToMemoryNumber = 2;  // as the options window's list sets it
  plat.AnswerMsgBox(MsgResult::OK, "Standard deviations has not yet calculated for Memory 2");
  FillupMeasuredArray();
  EXPECT_FALSE(ErrorOccurred);
  const double expected[] = {7, 14, 21, 0, 0, 0};
  for (long i = 1; i <= Rdim; ++i) {
    EXPECT_EQ(FitMeasuredArray(i), expected[i - 1]) << i;
    EXPECT_EQ(FitChannelArray(i), 1.0) << i;
  }
}

TEST_F(MeasuredArray, RefusalsKeepTheCopy) {
  for (long i = 1; i <= Rdim; ++i) FitMeasuredArray(i) = -1;
  struct Case {
    const char* target;
    const char* message;
    bool clearsRunning;
  } cases[] = {
      {"Gross from Corrected", "Input Gross from Corrected seems to be empty Inform Program Developer!", false},
      {"Net Above Average",
       "Input Net Above Average seems to be empty. First select menu >>Process<< / >>Calculate Net Renormalized<<",
       false},
      {"Memory 4", "Input Memory 4(4) seems to be empty Inform Program Developer!", false},
      {"gross", "Unexpected input data >>gross<< are selected in FillupMeasuredArray  Inform Program Developer!",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    FitTo = c.target;
    FitToMemoryNumber = static_cast<int16_t>(FitTo.back() - '0');
    FitRunningFlag = true;
    ErrorOccurred = false;
    plat.AnswerMsgBox(MsgResult::OK);
    FillupMeasuredArray();
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_EQ(plat.messages.back(), c.message);
    EXPECT_EQ(FitRunningFlag, !c.clearsRunning);
    EXPECT_EQ(FitMeasuredArray(3), -1);
    EXPECT_EQ(Markers(1).dMultiplier, "?");
  }
  // A memory with more points than channels: the standard error message.
  FitTo = "Memory 2";
  FitToMemoryNumber = 2;
  NPointsInMemory(2) = 7;
  ErrorOccurred = false;
  plat.AnswerMsgBox(MsgResult::OK, "Error in FillupMeasuredArray. #9 : Subscript out of range");
  FillupMeasuredArray();
  EXPECT_TRUE(ErrorOccurred);
}

}  // namespace
}  // namespace qv
