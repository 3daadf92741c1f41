// Copying the pattern's distributions into the compare memories, storing computed arrays,
// deleting one or all, and the memory menus that follow the set.
#include <gtest/gtest.h>

#include "MemoryFixture.h"
#include "common/NumberText.h"
#include "distribution/ChannelGrid.h"
#include "state/RadialState.h"

namespace qv::test {
namespace {

using CompareMemoriesTest = MemoryTest;

TEST_F(CompareMemoriesTest, CopyingGrossFillsTheNextMemoryWithQAndSigma) {
  Copy("Gross");
  ASSERT_EQ(NCompareMemories, 1);
  EXPECT_EQ(NextCompareMemory, 2);
  EXPECT_TRUE(ShowCompareMemories);
  EXPECT_TRUE(ProjectChanged);
  EXPECT_EQ(NPointsInMemory(1), Rdim);
  EXPECT_EQ(MemoryTitle(1), "Sample7");
  EXPECT_EQ(MemoryName(1), "Gross");
  EXPECT_EQ(MemoryProperties(1).Legend, "Mem-1: Sample7 : Gross");
  for (long r : {1L, 50L, 100L}) {
    EXPECT_DOUBLE_EQ(CompareX(r, 1), QAxis(r));
    EXPECT_EQ(CompareI(r, 1), Gross(r));
    EXPECT_EQ(CompareSigma(r, 1), GrossSigma(r));
  }
  EXPECT_EQ(MemoryMax(1), Gross(1));
  EXPECT_EQ(MemoryMin(1), Gross(100));
}

TEST_F(CompareMemoriesTest, KindsWithoutSigmaAndRenamedKinds) {
  BKGFitted = Gross;
  BKGFittedSigma = GrossSigma;
  GrossAboveAverage = Gross;
  Copy("BKG");
  Copy("Gross Above Average");
  MaxOfRing = {};
  plat.AnswerMsgBox(MsgResult::OK, "Error in mnuCompareAdd");
  Copy("MaxOfRings");  // no data: refused before anything is touched
  EXPECT_EQ(MemoryName(1), "Background");
  EXPECT_EQ(CompareSigma(10, 1), GrossSigma(10));
  EXPECT_EQ(MemoryName(2), "Gross Above Average");
  EXPECT_EQ(CompareSigma(10, 2), 0);
  EXPECT_EQ(NCompareMemories, 2);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages[0].find("Error in mnuCompareAdd. Inform program developer!\r\nError : 9"), std::string::npos);
  EXPECT_TRUE(CompareMemoryFree);
}

TEST_F(CompareMemoriesTest, MergedCopiesItsOwnLengthAndX) {
  MergedX.ReDim(1, 50);
  MergedY.ReDim(1, 50);
  NPointsInMerged = 40;
  for (long i = 1; i <= 50; ++i) {
    MergedX(i) = 0.5 * i;
    MergedY(i) = 3.0 * i;
  }
  Copy("Merged");
  ASSERT_EQ(NCompareMemories, 1);
  EXPECT_EQ(NPointsInMemory(1), 40);
  EXPECT_EQ(CompareX(40, 1), 20);
  EXPECT_EQ(CompareI(40, 1), 120);
  EXPECT_EQ(CompareI(41, 1), 0);
  // A count beyond the arrays is refused before any memory changes.
  NPointsInMerged = 60;
  plat.AnswerMsgBox(MsgResult::OK, "Error in mnuCompareAdd");
  Copy("Merged");
  EXPECT_EQ(NCompareMemories, 1);
  NPointsInMerged = 0;
  MergedX = {};
  MergedY = {};
}

TEST_F(CompareMemoriesTest, FiveMemoriesThenTheMaximumMessage) {
  std::vector<std::vector<MemoryMenuItem>> rules;
  ApplyMemoryMenusHook = [&rules](const std::vector<MemoryMenuItem>& r) { rules.push_back(r); };
  for (int k = 1; k <= 5; ++k) Copy("Gross");
  EXPECT_EQ(NCompareMemories, 5);
  EXPECT_FALSE(CompareMemoryFree);
  ASSERT_FALSE(rules.empty());
  EXPECT_EQ(rules.back()[0].name, "mnuCompareAdd");
  EXPECT_FALSE(rules.back()[0].enabled);
  ProjectChanged = false;
  plat.AnswerMsgBox(MsgResult::OK, "The maximum number of compare memories is 5");
  Copy("Gross");
  EXPECT_EQ(NCompareMemories, 5);
  EXPECT_TRUE(ProjectChanged);
}

TEST_F(CompareMemoriesTest, WithoutCalibrationNothingIsCopied) {
  QAxisValidFlag = false;
  plat.AnswerMsgBox(MsgResult::OK, "First you must fill in Scanner Resolution");
  Copy("Gross");
  EXPECT_EQ(NCompareMemories, 0);
  QAxisValidFlag = true;
}

TEST_F(CompareMemoriesTest, DeletingMemoryTwoOfThreeMovesThreeDown) {
  Copy("Gross");
  PatternTitle = "Second";
  Copy("Gross");
  PatternTitle = "Third";
  GrossSigma(3) = 99;
  Copy("Gross");
  const Snapshot third = Take(3);
  const double max3 = MemoryMax(3);
  std::vector<MemoryMenuItem> rule;
  ApplyMemoryMenusHook = [&rule](const std::vector<MemoryMenuItem>& r) { rule = r; };
  DeleteCompareMemory(2);
  EXPECT_EQ(NCompareMemories, 2);
  EXPECT_EQ(NextCompareMemory, 3);
  EXPECT_EQ(Take(2), third);
  EXPECT_EQ(MemoryMax(2), max3);
  auto item = [&rule](const std::string& name, int index) {
    for (const auto& i : rule)
      if (i.name == name && i.index == index) return i;
    ADD_FAILURE() << name << index;
    return MemoryMenuItem{};
  };
  EXPECT_EQ(item("mnuCompareDeleteIndividual", 2).caption, "Memory 2 : Third : Gross");
  EXPECT_FALSE(item("mnuCompareDeleteIndividual", 3).visible);
  EXPECT_FALSE(item("mnuFileSaveAsFromIndividualMemory", 3).enabled);
  EXPECT_EQ(item("mnuFileLoadToIndividualMemory", 3).caption, "To Compare Memory 3");
  EXPECT_TRUE(item("mnuFileLoadToIndividualMemory", 3).enabled);
  EXPECT_FALSE(item("mnuFileLoadToIndividualMemory", 4).enabled);

  plat.AnswerMsgBox(MsgResult::OK, "Unexpected reference to (unfilled) Memory 4");
  DeleteCompareMemory(4);
  DeleteCompareMemory(1);
  DeleteCompareMemory(1);
  EXPECT_EQ(NCompareMemories, 0);
  EXPECT_FALSE(ShowCompareMemories);
  EXPECT_FALSE(item("mnuCompareDelete", -1).enabled);
}

TEST_F(CompareMemoriesTest, StoredArraysAppendOrOverwrite) {
  VbArray<double> a(1, 60);
  for (long j = 1; j <= 60; ++j) a(j) = j - 30.0;
  ASSERT_TRUE(LoadArrayToMemory(1, 60, a, "Calc", "Double scattered component"));
  EXPECT_EQ(NCompareMemories, 1);
  EXPECT_EQ(MemoryProperties(1).Legend, "Mem-1: Calc : Double scattered component");
  EXPECT_EQ(MemoryMax(1), 30);
  EXPECT_EQ(MemoryMin(1), -29);
  EXPECT_EQ(CompareX(60, 1), QAxis(60));

  Copy("Gross");
  ShowCompareMemories = false;
  for (long j = 1; j <= 20; ++j) a(j) = 2.0 * j;
  ASSERT_TRUE(LoadArrayToMemory(2, 20, a, "Over", "Kind"));
  EXPECT_EQ(NCompareMemories, 2);
  EXPECT_FALSE(ShowCompareMemories);  // an overwrite leaves the shown flag
  EXPECT_EQ(NPointsInMemory(2), 20);
  EXPECT_EQ(CompareSigma(5, 2), 0);
  EXPECT_EQ(CompareI(21, 2), 0);
  EXPECT_EQ(CompareX(21, 2), 0);
  EXPECT_EQ(MemoryProperties(2).Legend, "Mem-2: Over : Kind");
  EXPECT_EQ(NPointsInMemory(1), 60);  // memory 1 kept

  // Longer than the rows in use: the rows grow and every memory keeps its points.
  VbArray<double> longer(1, 150);
  QAxis.ReDim(0, 150);
  for (long j = 0; j <= 150; ++j) QAxis(j) = 0.1 * j;
  longer.Fill(1);
  const Snapshot one = Take(1);
  ASSERT_TRUE(LoadArrayToMemory(2, 150, longer, "Long", "Kind"));
  EXPECT_GE(CompareRdim, 150);
  EXPECT_EQ(Take(1), one);
}

TEST_F(CompareMemoriesTest, DeleteAllLeavesOnePointAndTheEmptyMenus) {
  Copy("Gross");
  Copy("Gross");
  std::vector<MemoryMenuItem> rule;
  ApplyMemoryMenusHook = [&rule](const std::vector<MemoryMenuItem>& r) { rule = r; };
  ClearAllCompare();
  EXPECT_EQ(NCompareMemories, 0);
  EXPECT_EQ(CompareX.Rows(), 1u);
  EXPECT_EQ(CompareX.Cols(), 1u);
  EXPECT_EQ(CompareRdim, Rdim);
  int enabledLoads = 0;
  for (const auto& i : rule)
    if (i.name == "mnuFileLoadToIndividualMemory" && i.enabled) {
      ++enabledLoads;
      EXPECT_EQ(i.index, 1);
    }
  EXPECT_EQ(enabledLoads, 1);
}

// A memory that begins above channel 1 names the channels without its data in words that
// fit their number: one channel, or a range of them.
TEST_F(CompareMemoriesTest, TheChannelsBelowAMemorysStartAreNamedByTheirNumber) {
  const std::vector<double> x = {QAxis(2) * 1.001, QAxis(5)};
  ChannelReading r;
  r.OwnGrid = true;
  const auto q = [](double v) { return FormatNumber(v, "0.00"); };
  const std::string head = "Memory 1 begins at Q = " + q(x.front()) +
                           " 1/nm, above the first channel of the distribution (Q = " + q(QAxis(1)) + " 1/nm): ";
  r.First = 2;
  EXPECT_EQ(LateStartText("Memory 1", x, r),
            head + "channel 1 holds no data of it. It holds 0 and is left out of the fit ranges.");
  r.First = 4;
  EXPECT_EQ(LateStartText("Memory 1", x, r),
            head + "channels 1 to 3 hold no data of it. They hold 0 and are left out of the fit ranges.");
  r.First = 1;
  EXPECT_EQ(LateStartText("Memory 1", x, r), "");
  EXPECT_EQ(ChannelsText(7, 7), "channel 7");
  EXPECT_EQ(ChannelsText(7, 9), "channels 7 to 9");
}

}  // namespace
}  // namespace qv::test
