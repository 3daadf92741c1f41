// The fit's copy of its target: values and deviations per target kind, the background flag
// and spacing weighting it hands on, and the refusals that leave the copy as it was.
#include <gtest/gtest.h>

#include "common/CommonState.h"
#include "fitting/FitState.h"
#include "fitting/MeasuredArray.h"
#include "state/ChartState.h"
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
    GrossIntegralExistFlag = true;
    NMarkers = 2;
    Markers(1).dMultiplier = Markers(2).dMultiplier = "?";
    // Channel i lies at Q = i; memory 2 holds three points on the channels 1..3.
    QAxis.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) QAxis(i) = static_cast<double>(i);
    CompareX.ReDim(1, 6, 1, 5);
    CompareI.ReDim(1, 6, 1, 5);
    for (long i = 1; i <= 3; ++i) {
      CompareX(i, 2) = static_cast<double>(i);
      CompareI(i, 2) = 7 * i;
    }
    NCompareMemories = 2;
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
    GrossIntegralExistFlag = false;
    MemoryMax(2) = 0;
    NPointsInMemory(2) = 0;
    CompareX.Erase();
    CompareI.Erase();
    QAxis.Erase();
    NCompareMemories = 0;
    MergedX.Erase();
    MergedY.Erase();
    NPointsInMerged = 0;
    MergedMax = 0;
    MergedExistFlag = false;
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

// A compare memory or the merged distribution over Q values of its own (a file, an earlier
// calibration) is measured at each channel's own Q, interpolated between its points, and 0 on
// the channels outside them; read by point index, the fit met the value of another Q.
TEST_F(MeasuredArray, ADistributionOverItsOwnQIsMeasuredAtTheChannelsQ) {
  for (long i = 1; i <= 3; ++i) CompareX(i, 2) = 1.5 * static_cast<double>(i);  // Q 1.5, 3, 4.5
  MergedExistFlag = true;
  NPointsInMerged = 3;
  MergedX.ReDim(1, 3);
  MergedY.ReDim(1, 3);
  for (long i = 1; i <= 3; ++i) {
    MergedX(i) = CompareX(i, 2);
    MergedY(i) = CompareI(i, 2);
  }
  MergedMax = 21;
  const double expected[] = {0, 7 + 7.0 / 3, 14, 14 + 14.0 / 3, 0, 0};
  for (const char* target : {"Memory 2", "Merged"}) {
    SCOPED_TRACE(target);
    for (long i = 1; i <= Rdim; ++i) FitMeasuredArray(i) = -1;
    FitTo = target;
    FitToMemoryNumber = 2;
    plat.AnswerMsgBox(MsgResult::OK, std::string("Standard deviations has not yet calculated for ") + target);
    FillupMeasuredArray();
    EXPECT_FALSE(ErrorOccurred);
    for (long i = 1; i <= Rdim; ++i) EXPECT_NEAR(FitMeasuredArray(i), expected[i - 1], 1e-12) << i;
  }

  // One that meets no channel is refused naming both grids; the copy stays.
  for (long i = 1; i <= 3; ++i) CompareX(i, 2) = 10 + static_cast<double>(i);
  FitTo = "Memory 2";
  FitRunningFlag = true;
  plat.AnswerMsgBox(MsgResult::OK, "Memory 2 lies at Q = 11.00 to 13.00 1/nm, the channels of the distribution at Q = "
                                   "1.00 to 6.00 1/nm: they have no Q in common. Nothing is fitted.");
  FillupMeasuredArray();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_TRUE(FitRunningFlag);
  EXPECT_NEAR(FitMeasuredArray(2), 7 + 7.0 / 3, 1e-12);
  EXPECT_EQ(Markers(1).dMultiplier, "d*d");
}

TEST_F(MeasuredArray, RefusalsKeepTheCopy) {
  for (long i = 1; i <= Rdim; ++i) FitMeasuredArray(i) = -1;
  struct Case {
    const char* target;
    const char* message;
    bool clearsRunning;
  } cases[] = {
      {"Gross from Corrected",
       "\"Gross from Corrected\" does not exist: it goes with a corrected pattern (a mask applied, a filter or the "
       "background taken off the pattern) and is gone when that is erased or the pattern integrated anew. It is "
       "calculated with menu 'Process' 'Calculate Gross Distribution from Corrected Pattern'. Choose another "
       "distribution to fit in the fit options. Nothing is fitted.",
       false},
      {"Net Above Average",
       "Input Net Above Average seems to be empty. First select menu >>Process<< / >>Calculate Net for Points Above "
       "Average<<",
       false},
      // A name of no distribution of the project is refused in words, not as a developer's fault.
      {"Memory 4",
       "\"Memory 4\" does not exist: the project holds compare memories 1 to 2. Choose another distribution to fit "
       "in the fit options. Nothing is fitted.",
       false},
      {"Memory 1", "\"Memory 1\" holds no points. Choose another distribution to fit in the fit options. Nothing is fitted.",
       false},
      {"Deleted Memory",
       "\"Deleted Memory\" does not exist: the compare memory chosen here was deleted, and no memory stored since "
       "takes its place. Choose another distribution to fit in the fit options. Nothing is fitted.",
       true},
      {"gross",
       "\"gross\" names no distribution a fit is made to. Choose another distribution to fit in the fit options. "
       "Nothing is fitted.",
       true},
      {"", "No distribution is named. Choose another distribution to fit in the fit options. Nothing is fitted.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    FitTo = c.target;
    FitToMemoryNumber = static_cast<int16_t>(FitTo.empty() ? 0 : FitTo.back() - '0');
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
}

// A memory with more points than the pattern has channels (an earlier, larger pattern of the
// same calibration) fills every channel from its points.
TEST_F(MeasuredArray, AMemoryLongerThanTheChannelsFillsThemAll) {
  CompareX.ReDim(1, 8, 1, 5);
  CompareI.ReDim(1, 8, 1, 5);
  for (long i = 1; i <= 8; ++i) {
    CompareX(i, 2) = static_cast<double>(i);
    CompareI(i, 2) = 7 * i;
  }
  NPointsInMemory(2) = 8;
  FitTo = "Memory 2";
  FitToMemoryNumber = 2;
  plat.AnswerMsgBox(MsgResult::OK, "Standard deviations has not yet calculated for Memory 2");
  FillupMeasuredArray();
  EXPECT_FALSE(ErrorOccurred);
  for (long i = 1; i <= Rdim; ++i) EXPECT_EQ(FitMeasuredArray(i), 7 * i) << i;
}

}  // namespace
}  // namespace qv
