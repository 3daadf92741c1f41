// The curve catalogue: the count of the curves of the next redraw, the base curve for the
// background, the states of the Show dialog's boxes, and the choice that Cancel puts back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ChartEngineFixture.h"

namespace qv {
namespace {

using CatalogueTest = test::ChartEngineTest;

TEST_F(CatalogueTest, CountsTheCurvesOfTheNextRedraw) {
  struct Case {
    const char* what;
    std::function<void()> set;
    int count;
    const char* shownName;
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}, 0, ""},
      {"gross", [] { ShowGross = true; }, 1, "Gross"},
      {"peaks with local minima", [] { ShowPeaks = ChartAltStepFlag = true; }, 2, ""},
      {"local minima flag alone", [] { ChartAltStepFlag = true; }, 0, ""},
      {"scattering amplitude", [] { ShowfFlag = true; }, 2, ""},
      {"gross and above average: the later base curve", [] { ShowGross = ShowGrossAboveAverageFlag = true; }, 2,
       "Gross Above Average"},
      {"three memories, uncalibrated",
       [] {
         ShowCompareMemories = true;
         NCompareMemories = 3;
       },
       0, ""},
      {"three memories, calibrated",
       [] {
         ShowCompareMemories = true;
         NCompareMemories = 3;
         CurrentPictureInfo.ExperimentalInfo.CameraLengthValidFlag = true;
         CurrentPictureInfo.ExperimentalInfo.E0ValidFlag = true;
         CurrentPictureInfo.ResolutionGiven = true;
       },
       3, "Memory 1"},
      {"read-out and spline", [] { PeakValleyMode = SplineEditFlag = true; }, 3, ""},
      {"hidden kinds set by the fit",
       [] { ShowAmorphousOnBKG = ShowModelledFlag = ShowDifferenceForModelledFlag = true; }, 3, ""},
      {"pair-correlation curves",
       [] {
         QiQCurve.Shown = StructureFactorCurve.Shown = BaseLineCurve.Shown = QiQPrimeCurve.Shown = true;
         DirectBeamCorrectionCurve.Shown = true;
       },
       5, ""},
      {"a kind whose data were cleared still counts",
       [] {
         ShowNet = true;
         NetExistFlag = false;
       },
       1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    c.set();
    SetNOfCurvesToShow();
    EXPECT_EQ(NOfCurvesToShow, c.count);
    EXPECT_EQ(ShownCurveName, c.shownName);
  }
}

TEST_F(CatalogueTest, TellsWhetherTheBackgroundSourceIsShown) {
  ShowGross = true;
  BKGSource = "Gross";
  SetNOfCurvesToShow();
  EXPECT_TRUE(BKGSourceShownFlag);

  BKGSource = "gross";  // names compare exactly
  SetNOfCurvesToShow();
  EXPECT_FALSE(BKGSourceShownFlag);

  ShowGross = false;
  ShowCompareMemories = true;
  NCompareMemories = 2;
  BKGSource = "Memory 2";
  MakePattern(100, true);
  SetNOfCurvesToShow();
  EXPECT_TRUE(BKGSourceShownFlag);
  EXPECT_EQ(ShownCurveName, "Memory 1");
}

TEST_F(CatalogueTest, BoxesFollowTheDataAndTheFlags) {
  ShowBoxStates seen{};
  int calls = 0;
  ShowBoxesHook = [&](const ShowBoxStates& s) {
    seen = s;
    ++calls;
  };
  GrossExistFlag = true;
  ShowGross = true;
  PeaksIdentified = true;
  NetExistFlag = false;
  ShowNet = true;  // cleared data, flag kept: disabled but ticked
  ShowAmorphousOnBKG = ShowModelledFlag = true;
  FitResultsExist = true;
  NCompareMemories = 1;

  RefreshShowCheckBoxes();
  ASSERT_EQ(calls, 1);
  EXPECT_TRUE(seen[0].Enabled && seen[0].Ticked);
  for (int box : {3, 8, 9, 10}) EXPECT_TRUE(seen[box].Enabled) << box;
  EXPECT_FALSE(seen[4].Enabled);
  EXPECT_TRUE(seen[4].Ticked);
  EXPECT_TRUE(seen[11].Enabled && seen[20].Enabled);
  EXPECT_TRUE(seen[6].Enabled);
  EXPECT_FALSE(seen[7].Enabled);
  for (int box : {21, 25, 26}) EXPECT_FALSE(seen[box].Enabled || seen[box].Ticked) << box;
  // The hidden kinds keep their flags and still count.
  EXPECT_TRUE(ShowAmorphousOnBKG && ShowModelledFlag);
}

TEST_F(CatalogueTest, CancelPutsBackOnlyTheBoxesClickedInThisOpening) {
  ShowGross = true;
  ShowNet = false;
  BeginShowChoice();
  ShowBoxClicked(0, false);
  ShowBoxClicked(4, true);
  ShowBoxClicked(4, false);
  ShowBoxClicked(4, true);
  ShowBKG = true;  // set by an operation meanwhile, not by a click
  CancelShowChoice();
  EXPECT_TRUE(ShowGross);
  EXPECT_FALSE(ShowNet);
  EXPECT_TRUE(ShowBKG);
  EXPECT_FALSE(ShowChoiceOpen());

  // Outside an opening a click is not remembered.
  ShowBoxClicked(0, false);
  CancelShowChoice();
  EXPECT_FALSE(ShowGross);
}

}  // namespace
}  // namespace qv
