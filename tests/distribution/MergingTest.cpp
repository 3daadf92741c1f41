// Merging distributions: the first merge stores its source, later ones normalise over a
// channel window and keep the stronger distribution; refusals and failures change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "MemoryFixture.h"
#include "support/TypedNumbers.h"
#include "chart/ChartTable.h"
#include "common/NumberInput.h"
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
  // A later merge of Gross over the window a..b (no text: the question cancelled, and no
  // second question after a cancelled first). The message the merge is to end with, when one.
  void Merge(const char* a, const char* b, const std::string& message = {}) {
    MergeSource = "Gross";
    const auto answer = [](const char* t) { return t ? std::optional<std::string>(t) : std::nullopt; };
    plat.AnswerInput(answer(a), "Enter Starting channel number for nomalization");
    if (a) plat.AnswerInput(answer(b), "Enter Ending channel number for nomalization");
    if (!message.empty()) plat.AnswerMsgBox(MsgResult::OK, message);
    MergeUnprocessed();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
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
  // The two Q of channel 1 in words, with the digits that tell them apart (1595.929... / 25100
  // and 1.0006 times it: 0.0636 both to 4 decimals).
  plat.AnswerMsgBox(MsgResult::OK, "Different calibrations. => Abort\r\nGross (Sample7) begins at Q = 0.06362 1/nm, "
                                   "the merged distribution at Q = 0.06358 1/nm.\r\nMerging needs");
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
  const std::string window = "the starting and the ending channel typed), is not taken: ";
  const struct {
    const char *a, *b;
    std::string message;
  } cases[] = {
      // The window 0..0 kept from the start: no channel 0.
      {"", "", "The normalisation window, channels 0 to 0 (" + window + "it must lie within channels 1 to 100 (the "
               "merged points). Nothing was merged."},
      {"5", "x", "'x' is not taken for \"Enter Ending channel number for nomalization\": incorrect character; a single "
                 "decimal number (either sign) is anticipated. Nothing was merged."},
      {"90", "140", "The normalisation window, channels 90 to 140 (" + window + "it must lie within channels 1 to 100"},
      {"50", "40", "The normalisation window, channels 50 to 40 (" + window + "its ending channel lies before its "
                   "starting channel. Nothing was merged."},
  };
  for (const auto& c : cases) {
    plat.messages.clear();
    Merge(c.a, c.b, c.message);
    EXPECT_EQ(Now(), before) << c.b;
    const std::vector<std::string> shown = MessagesShown(plat.messages, {"Enter "});
    ASSERT_EQ(shown.size(), 1u) << c.b;
    EXPECT_EQ(shown[0].rfind(c.message, 0), 0u) << shown[0];
  }
  // Every merged value in the window at 0: no channel counts.
  for (long j = 20; j <= 30; ++j) MergedY(j) = 0;
  const State zero = Now();
  Merge("20", "30", "The merged distribution holds no value above 0 over the normalisation window, channels 20 to 30: "
                   "there is nothing to normalise by. Nothing was merged.");
  EXPECT_EQ(Now(), zero);
}

// Either channel of the normalisation window typed as a user may, about the ends of the
// single and double ranges, the other a plain channel: a text the decimal reader of every box
// takes is taken as the channel nearest to it (merged, or the window refused naming that
// channel), any other is refused in the words of every box, naming it and why; nothing changes
// but by a merge.
TEST_F(MergingTest, TypedChannelsAreTakenAsReadOrRefusedNamingTheBox) {
  FirstMerge();
  for (long i = 0; i <= Rdim; ++i) Gross(i) *= 0.5;
  const State before = Now();
  const VbArray<double> y = MergedY;
  plat.answerUnscripted = true;
  const char* const prompts[] = {"Enter Starting channel number for nomalization",
                                 "Enter Ending channel number for nomalization"};
  int taken = 0, refused = 0;
  for (const bool start : {true, false})
    for (const std::string& text : DecimalBoxTexts()) {
      SCOPED_TRACE((start ? "start '" : "end '") + text + "'");
      MergeNormStartChannel = MergeNormEndChannel = 0;
      plat.messages.clear();
      const std::optional<double> v = DecimalReading(text);
      plat.AnswerInput(start ? text : std::string("5"), prompts[0]);
      if (!start || text.empty() || (v && std::abs(*v) < 32767.5)) plat.AnswerInput(start ? std::string("50") : text, prompts[1]);
      MergeSource = "Gross";
      const bool merged = MergeUnprocessed();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      // The channel typed as the merge reads it: the one kept for an empty answer.
      const std::optional<long> channel =
          text.empty() ? std::optional<long>(0)
                       : v && std::abs(*v) < 32767.5 ? std::optional<long>(static_cast<long>(std::nearbyint(*v))) : std::nullopt;
      const long a = start ? channel.value_or(-1) : 5, b = start ? 50 : channel.value_or(-1);
      if (channel && a <= b && a >= 1 && b <= 100) {
        ++taken;
        EXPECT_TRUE(merged);
        EXPECT_EQ(MergeNormStartChannel, a);
        EXPECT_EQ(MergeNormEndChannel, b);
        MergedY = y;
        MergedMax = before.max;
        MergedMin = before.min;
        MergedName = before.name;
        AlreadyMerged = before.list;
        continue;
      }
      EXPECT_FALSE(merged);
      const std::vector<std::string> shown = MessagesShown(plat.messages, {"Enter "});
      EXPECT_EQ(Now(), before);
      ASSERT_EQ(shown.size(), 1u);
      const std::string& m = shown[0];
      if (channel) {
        EXPECT_EQ(m.rfind("The normalisation window, channels " + std::to_string(a) + " to " + std::to_string(b) + " (", 0), 0u) << m;
      } else {
        ++refused;
        std::string words = TypedDecimalRefusal(prompts[start ? 0 : 1], text);
        if (v) {
          EXPECT_EQ(words, "");
          words = TypedTextRefusal(prompts[start ? 0 : 1], text, "it lies beyond every channel (32767 either side of 0)");
        } else {
          words.resize(words.size() - std::string(". Please correct").size());
        }
        EXPECT_EQ(m, words + ". Nothing was merged.");
      }
    }
  EXPECT_GT(taken, 0);
  EXPECT_GT(refused, 100);
}

// The source scaled by every factor from -2 to 2 over the window: a positive factor other
// than 1 merges finite values, 1 is refused as identical, and a source with no positive
// intensity over the window (0 or below) is refused in words, where the merged values at or
// above the mean were divided by its ratio of 0 or below (infinite, or turned negative).
TEST_F(MergingTest, ASourceWithNoPositiveIntensityOverTheWindowIsRefused) {
  FirstMerge();
  const VbArray<double> gross = Gross, merged = MergedY;
  const State before = Now();
  for (int step = -8; step <= 8; ++step) {
    const double factor = step / 4.0;
    SCOPED_TRACE(factor);
    MergedY = merged;
    MergedMax = before.max;
    MergedMin = before.min;
    MergedName = before.name;
    AlreadyMerged = before.list;
    for (long i = 0; i <= Rdim; ++i) Gross(i) = gross(i) * factor;
    if (factor == 1) {
      Merge("20", "30", "The present distribution is identical with the one to be merged");
      EXPECT_EQ(Now(), before);
    } else if (factor <= 0) {
      Merge("20", "30",
            "Gross holds no positive intensity over the normalisation window, points 20 to 30 of the merged "
            "distribution. => Abort");
      EXPECT_EQ(Now(), before);
    } else {
      Merge("20", "30");
      ASSERT_EQ(AlreadyMerged.size(), before.list.size() + 1);
      for (long i = 1; i <= NPointsInMerged; ++i) EXPECT_TRUE(std::isfinite(MergedY(i))) << i;
    }
  }
  Gross = gross;
}

// A Cancel at either question of the window merges nothing, not even over the window of the
// merge before, which stays.
TEST_F(MergingTest, CancelAtEitherQuestionMergesNothing) {
  FirstMerge();
  for (long i = 0; i <= Rdim; ++i) Gross(i) *= 2;
  Merge("10", "50");
  ASSERT_EQ(AlreadyMerged.size(), 2u);
  const State before = Now();
  for (const char* start : {static_cast<const char*>(nullptr), "20", ""}) {
    SCOPED_TRACE(start ? start : "Cancel");
    Merge(start, start ? nullptr : "30");
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(MergeNormStartChannel, 10);
    EXPECT_EQ(MergeNormEndChannel, 50);
  }
}

// Memories over Q grids of their own: memory 1 on the channels holds the straight line
// M(Q) = 10 + 2 Q and is merged first; memory 2 starts at the same Q on a grid of its own
// and holds `factor` times the same line, which the reading at the merged points' Q meets
// exactly (by point index it met the line ever further out).
class MergingByQTest : public MergingTest {
 protected:
  void SetUp() override {
    MergingTest::SetUp();
    Copy("Gross");
    Copy("Gross");
    ASSERT_EQ(NCompareMemories, 2);
    for (long k = 1; k <= Rdim; ++k) {
      CompareX(k, 1) = QAxis(k);
      CompareI(k, 1) = Line(QAxis(k));
    }
    FirstMerge("Memory-1");
  }
  static double Line(double q) { return 10 + 2 * q; }
  // Memory 2: `factor` times the line on the grid x.
  static void Memory2(const std::vector<double>& x, double factor) {
    NPointsInMemory(2) = static_cast<int16_t>(x.size());
    for (long k = 1; k <= static_cast<long>(x.size()); ++k) {
      CompareX(k, 2) = x[size_t(k - 1)];
      CompareI(k, 2) = factor * Line(x[size_t(k - 1)]);
    }
  }
  // A 2-theta scan in equal steps of the angle: Q rises ever more slowly; 70 points from the
  // channels' first Q, reaching about channel 64.
  static std::vector<double> Scan() {
    std::vector<double> x;
    const double step = 0.012;
    for (int k = 1; k <= 70; ++k) x.push_back(QAxis(1) * std::sin(k * step) / std::sin(step));
    return x;
  }
  void MergeMemory2(const char* a, const char* b, const std::string& message = {}) {
    MergeSource = "Memory-2";
    if (a) plat.AnswerInput(std::string(a), "Enter Starting channel number for nomalization");
    if (b) plat.AnswerInput(std::string(b), "Enter Ending channel number for nomalization");
    if (!message.empty()) plat.AnswerMsgBox(MsgResult::OK, message);
    MergeUnprocessed();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  }
};

// Twice the line: each merged point the scan reaches becomes twice the line at its own Q;
// half the line: the merged line comes back unchanged (the weaker source scaled by 1/r). The
// window reaches beyond the scan's last Q, whose points are left out of the comparison, and
// the merged points beyond it stay.
TEST_F(MergingByQTest, AScanStartingAtTheSameQIsReadAtTheMergedPoints) {
  const std::vector<double> x = Scan();
  const long reach = static_cast<long>(std::upper_bound(&QAxis(1), &QAxis(1) + Rdim, x.back()) - &QAxis(1));
  ASSERT_GT(reach, 55);
  ASSERT_LT(reach, 75);
  for (const double factor : {2.0, 0.5}) {
    SCOPED_TRACE(factor);
    for (long k = 1; k <= Rdim; ++k) MergedY(k) = Line(QAxis(k));
    const State before = Now();
    Memory2(x, factor);
    MergeMemory2("10", "90");
    ASSERT_EQ(AlreadyMerged.size(), before.list.size() + 1);
    for (long i = 1; i <= Rdim; ++i) {
      const double expected = i <= reach ? std::max(factor, 1.0) * Line(QAxis(i)) : before.y[size_t(i - 1)];
      ASSERT_NEAR(MergedY(i), expected, 1e-9 * expected) << i;
    }
  }
}

// Grids that differ by no more than a file's rounding are met point by point, as ever: the
// merge gives what the same values on the merged grid itself give, the first merged point,
// a hair below the memory's first Q, merged too.
TEST_F(MergingByQTest, AGridWithinAFilesRoundingIsMetPointByPoint) {
  const State before = Now();
  std::vector<double> exact, rounded;
  for (long k = 1; k <= Rdim; ++k) {
    exact.push_back(QAxis(k));
    rounded.push_back(QAxis(k) * (1 + 3e-7));
  }
  Memory2(exact, 2);
  MergeMemory2("10", "90");
  const std::vector<double> onTheGrid = Now().y;
  ASSERT_NE(onTheGrid, before.y);
  for (long k = 1; k <= Rdim; ++k) MergedY(k) = before.y[size_t(k - 1)];
  Memory2(rounded, 2);
  for (long k = 1; k <= Rdim; ++k) CompareI(k, 2) = 2 * Line(QAxis(k));
  MergeMemory2("10", "90");
  EXPECT_EQ(Now().y, onTheGrid);
}

// A source whose Q do not rise, and a window wholly beyond the source's Q, are refused
// naming the grids; nothing changes, and a refused source is not asked for a window.
TEST_F(MergingByQTest, RefusalsNameTheGrids) {
  const State before = Now();
  std::vector<double> x = Scan();
  x[4] = x[3];
  Memory2(x, 2);
  MergeMemory2(nullptr, nullptr,
               "The Q values of Memory-2 do not rise from point to point (point 5 holds Q = " + NumText(x[3]) +
                   " after " + NumText(x[3]) + ")");
  EXPECT_EQ(Now(), before);

  Memory2(Scan(), 2);
  MergeMemory2("80", "95",
               "The normalisation window, points 80 to 95 of the merged distribution, lies beyond Memory-2: Memory-2 "
               "lies at Q = " + FormatNumber(Scan().front(), "0.00") + " to " + FormatNumber(Scan().back(), "0.00") +
                   " 1/nm, the merged distribution at Q = " + FormatNumber(QAxis(1), "0.00") + " to " +
                   FormatNumber(QAxis(Rdim), "0.00") + " 1/nm. => Abort");
  EXPECT_EQ(Now(), before);
  // The window of a refused merge is not kept: the next merge offers the one of before.
  EXPECT_EQ(MergeNormStartChannel, 0);
  EXPECT_EQ(MergeNormEndChannel, 0);
}

TEST_F(MergingTest, ResetAsksFirst) {
  MergeReset();  // nothing merged: nothing asked
  FirstMerge();
  MergedNameAsked = true;  // its name left empty at a redraw
  plat.AnswerMsgBox(MsgResult::No, "You are going to erase Merged data. Are you sure?");
  MergeReset();
  EXPECT_TRUE(MergedExistFlag);
  plat.AnswerMsgBox(MsgResult::Yes, "You are going to erase Merged data. Are you sure?");
  MergeReset();
  EXPECT_FALSE(MergedExistFlag);
  EXPECT_FALSE(ShowMergedFlag);
  EXPECT_TRUE(AlreadyMerged.empty());
  EXPECT_TRUE(MergedName.empty());
  // The next merged distribution is asked for its name anew.
  EXPECT_FALSE(MergedNameAsked);
  MergedNameAsked = true;
  FirstMerge();
  EXPECT_FALSE(MergedNameAsked);
}

}  // namespace
}  // namespace qv::test
