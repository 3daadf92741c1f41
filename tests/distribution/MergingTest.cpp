// Merging distributions: the first merge stores its source, later ones normalise over a
// channel window and keep the stronger distribution; refusals and failures change nothing.
#include <gtest/gtest.h>

#include "MemoryFixture.h"
#include "chart/ChartTable.h"
#include "common/NumberText.h"
#include "distribution/Merging.h"
#include "state/MergedCalibrationState.h"

namespace qv::test {
namespace {

class MergingTest : public MemoryTest {
 protected:
  void SetUp() override {
    MemoryTest::SetUp();
    MergedExistFlag = false;
    MergedX = {};
    MergedY = {};
    MergedName.clear();
    AlreadyMerged.clear();
    MergeNormStartChannel = MergeNormEndChannel = 0;
    GrossMax = Gross(1);
    calibration = R_to_QConst;
  }
  void TearDown() override {
    MergedExistFlag = false;
    R_to_QConst = calibration;
    MemoryTest::TearDown();
  }
  void FirstMerge(const std::string& source = "Gross") {
    MergeSource = source;
    plat.AnswerMsgBox(MsgResult::OK, "OK. Present distribution will be merged with the next one.");
    MergeUnprocessed();
    ASSERT_TRUE(MergedExistFlag);
  }
  // A later merge of Gross over the window a..b.
  // The message the merge is to end with, when one.
  void Merge(const char* a, const char* b, const std::string& message = {}) {
    MergeSource = "Gross";
    plat.AnswerInput(std::string(a), "Enter Starting channel number for nomalization");
    plat.AnswerInput(std::string(b), "Enter Ending channel number for nomalization");
    if (!message.empty()) plat.AnswerMsgBox(MsgResult::OK, message);
    MergeUnprocessed();
  }
  struct State {
    std::vector<double> y;
    double max, min;
    std::string name;
    std::vector<std::string> list;
    bool operator==(const State&) const = default;
  };
  static State Now() {
    State s{{}, MergedMax, MergedMin, MergedName, AlreadyMerged};
    for (long i = 1; i <= NPointsInMerged; ++i) s.y.push_back(MergedY(i));
    return s;
  }
  double calibration = 0;
};

TEST_F(MergingTest, FirstMergeStoresTheSource) {
  QAxisValidFlag = false;
  MergeSource = "Gross";
  plat.AnswerMsgBox(MsgResult::OK, "For safety reason merging is done in Q-space");
  MergeUnprocessed();
  EXPECT_FALSE(MergedExistFlag);
  QAxisValidFlag = true;

  FirstMerge();
  EXPECT_EQ(plat.messages.back(),
            "OK. Present distribution will be merged with the next one.\r\nLoad and process next pattern to be "
            "merged\r\nAND\r\nSelect this menu point AGAIN\r\n\r\nDo NOT forget to check and fine-tune CALIBRATION "
            "of each distribution BEFORE Merging");
  EXPECT_EQ(NPointsInMerged, Rdim);
  EXPECT_EQ(MergedY(7), Gross(7));
  EXPECT_EQ(MergedX(7), QAxis(7));
  EXPECT_EQ(MergedMin, 0);
  EXPECT_EQ(MergedMax, GrossMax);
  EXPECT_EQ(MergedR_to_QConst, R_to_QConst);
  EXPECT_EQ(MergedName, "Sample7");
  EXPECT_EQ(AlreadyMerged, (std::vector<std::string>{"Sample7Gross"}));
  EXPECT_TRUE(ShowMergedFlag);
  EXPECT_EQ(MergedProperties.Legend, "Merged: Sample7");
}

// Drawn in R, the merged distribution keeps the radii of the calibration it was merged with,
// whatever the present camera constant; a merge reset forgets that calibration.
TEST_F(MergingTest, MergedRadiiFollowTheCalibrationOfTheMerge) {
  FirstMerge();
  const double llambda = CurrentPictureInfo.ExperimentalInfo.Llambda;
  EXPECT_EQ(MergedLlambda, llambda);
  EXPECT_EQ(MergedScannerResolution, CurrentPictureInfo.ScannerResolution);
  CurrentPictureInfo.ExperimentalInfo.Llambda = 1.2 * llambda;
  CalcScatteringAxes();
  const int16_t unit = ChartXUnit;
  ChartXUnit = 1;
  FillTomb();
  ASSERT_GT(MergedSeries, 0);
  for (long i : {1L, 7L, 60L}) EXPECT_NEAR(Tomb(i, MergedSeries), static_cast<double>(i), 1e-9) << i;
  ChartXUnit = unit;
  CurrentPictureInfo.ExperimentalInfo.Llambda = llambda;
  CalcScatteringAxes();
  plat.AnswerMsgBox(MsgResult::Yes, "You are going to erase Merged data. Are you sure?");
  MergeReset();
  EXPECT_EQ(MergedLlambda, 0);
  EXPECT_EQ(MergedScannerResolution, 0);
}

TEST_F(MergingTest, FirstMergeOfAMemoryTakesItsExtremes) {
  Copy("Gross");
  FirstMerge("Memory-1");
  EXPECT_EQ(MergedMax, MemoryMax(1));
  EXPECT_EQ(MergedMin, MemoryMin(1));
  EXPECT_EQ(MergedR_to_QConst, CompareX(1, 1));
  EXPECT_EQ(AlreadyMerged.back(), "Sample7Gross");
}

TEST_F(MergingTest, IdenticalMergeIsRefused) {
  FirstMerge();
  const State before = Now();
  Merge("10", "50", "The present distribution is identical with the one to be merged");
  EXPECT_EQ(Now(), before);
}

TEST_F(MergingTest, CalibrationWithinHalfAPerMilleIsAccepted) {
  FirstMerge();
  const State before = Now();
  R_to_QConst = calibration * 1.0006;
  MergeSource = "Gross";
  plat.AnswerMsgBox(MsgResult::OK, "Different calibrations. => Abort\r\nMergedR_to_QConst=" + NumText(calibration) +
                                       "\r\nR_to_QConst=" + NumText(R_to_QConst));
  MergeUnprocessed();
  EXPECT_EQ(Now(), before);

  // 0.04 %, and a source twice as strong: r = 2.
  R_to_QConst = calibration * 1.0004;
  const VbArray<double> old = MergedY;
  for (long i = 0; i <= Rdim; ++i) Gross(i) *= 2;
  Merge("10", "50");
  double mean = 0;
  for (long j = 10; j <= 50; ++j) mean += old(j);
  mean /= 41;
  for (long i = 1; i <= Rdim; ++i) {
    const double expected = Gross(i) >= 2 * mean ? 2 * old(i) : Gross(i);
    EXPECT_DOUBLE_EQ(MergedY(i), expected) << i;
  }
  EXPECT_EQ(MergedName, "Sample7 + Sample7");
  EXPECT_EQ(AlreadyMerged.size(), 2u);
  EXPECT_EQ(MergeNormStartChannel, 10);
  EXPECT_EQ(MergeNormEndChannel, 50);
}

TEST_F(MergingTest, WeakerSourceRaisesTheMergedChannelsAboveTheMean) {
  FirstMerge();
  const VbArray<double> old = MergedY;
  for (long i = 0; i <= Rdim; ++i) Gross(i) *= 0.5;
  Merge("1", "100");
  double mean = 0;
  for (long j = 1; j <= 100; ++j) mean += old(j);
  mean /= 100;
  for (long i = 1; i <= Rdim; ++i) EXPECT_DOUBLE_EQ(MergedY(i), old(i) >= mean ? Gross(i) / 0.5 : old(i)) << i;
}

TEST_F(MergingTest, FailedMergesChangeNothing) {
  FirstMerge();
  const State before = Now();
  struct Case {
    const char *a, *b, *message;
  };
  const Case cases[] = {
      {"", "", "Error in MergeUnprocessed: 9"},      // the window 0..0 kept from the start: no channel 0
      {"5", "x", "Error in MergeUnprocessed: 13"},   // not a number
      {"90", "140", "Error in MergeUnprocessed: 9"}, // beyond the merged points
  };
  for (const Case& c : cases) {
    Merge(c.a, c.b, c.message);
    EXPECT_EQ(Now(), before) << c.a;
  }
  // Every merged value in the window at 0: no channel counts.
  for (long j = 20; j <= 30; ++j) MergedY(j) = 0;
  const State zero = Now();
  Merge("20", "30", "Error in MergeUnprocessed: 11");
  EXPECT_EQ(Now(), zero);
}

TEST_F(MergingTest, ResetAsksFirst) {
  MergeReset();  // nothing merged: nothing asked
  FirstMerge();
  plat.AnswerMsgBox(MsgResult::No, "You are going to erase Merged data. Are you sure?");
  MergeReset();
  EXPECT_TRUE(MergedExistFlag);
  plat.AnswerMsgBox(MsgResult::Yes, "You are going to erase Merged data. Are you sure?");
  MergeReset();
  EXPECT_FALSE(MergedExistFlag);
  EXPECT_FALSE(ShowMergedFlag);
  EXPECT_TRUE(AlreadyMerged.empty());
  EXPECT_TRUE(MergedName.empty());
}

}  // namespace
}  // namespace qv::test
