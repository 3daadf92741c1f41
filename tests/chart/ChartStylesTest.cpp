// The styles of the series: labels, legends, pens and symbols of every shown curve, from
// the curve records or the fixed values, in the order of the chart table.
#include <gtest/gtest.h>

#include "state/ProjectState.h"

#include "ChartEngineFixture.h"
#include "chart/ChartStyles.h"
#include "chart/ChartTable.h"

namespace qv {
namespace {

class ChartStylesTest : public test::ChartEngineTest {
 protected:
  // The table of the shown curves handed to the chart, then the styles.
  ChartControlModel& Styled() {
    FillTomb();
    view.chart.SetChartData(Tomb);
    view.chart.SetColumnCount(ChartColumnCount);
    ApplySeriesStyles(view.chart);
    return view.chart;
  }
};

TEST_F(ChartStylesTest, DetectedPeaksAndLocalMinimaHaveTheirFixedStyles) {
  ShowPeaks = ChartAltStepFlag = true;
  ChartControlModel& c = Styled();
  EXPECT_EQ(c.LabelOfColumn(1), "Detected Peaks");
  EXPECT_EQ(c.Series(1).LegendText, "Au Detected Peaks");
  EXPECT_EQ(c.Series(1).PenColor, (ChartRgb{0, 255, 0}));
  EXPECT_DOUBLE_EQ(c.Series(1).PenWidth, 1.5 * 15);
  EXPECT_EQ(c.Series(1).PenStyle, ChartPenSolid);
  EXPECT_TRUE(c.Series(1).ShowLine);
  EXPECT_FALSE(c.Series(1).ShowMarkers);
  EXPECT_EQ(c.LabelOfColumn(3), "Local Minima");
  EXPECT_EQ(c.Series(3).PenColor, (ChartRgb{0, 0, 255}));
  EXPECT_DOUBLE_EQ(c.Series(3).PenWidth, 3 * 15);
}

TEST_F(ChartStylesTest, RecordCurvesTakeTheirRecords) {
  ShowGross = ShowNet = true;
  GrossProperties = {};
  GrossProperties.Red = 10, GrossProperties.Green = 20, GrossProperties.Blue = 30;
  GrossProperties.Width = 45;
  GrossProperties.PenStyle = ChartPenDashed;
  GrossProperties.ShowSymbols = true;
  GrossProperties.ShowLine = false;
  NetProperties = {};
  NetProperties.Legend = "Sample A";
  NetProperties.PenStyle = ChartPenDotted;
  ChartControlModel& c = Styled();
  EXPECT_EQ(c.LabelOfColumn(1), "Gross");
  EXPECT_EQ(c.Series(1).LegendText, " Gross");  // an empty legend
  EXPECT_EQ(c.Series(1).PenColor, (ChartRgb{10, 20, 30}));
  EXPECT_DOUBLE_EQ(c.Series(1).PenWidth, 45);
  EXPECT_EQ(c.Series(1).PenStyle, ChartPenDashed);
  EXPECT_TRUE(c.Series(1).ShowMarkers);
  EXPECT_FALSE(c.Series(1).ShowLine);
  EXPECT_EQ(c.LabelOfColumn(3), "Net");
  EXPECT_EQ(c.Series(3).LegendText, "Sample A Net");
  EXPECT_EQ(c.Series(3).PenStyle, ChartPenDotted);
}

TEST_F(ChartStylesTest, FixedStylesByCurve) {
  ShowBKG = ShowSelectedBKGPointsFlag = ShowNetAboveAverage = true;
  ChartControlModel& c = Styled();
  // Block order: selected points (series 1), fitted background (3), net above average (5).
  EXPECT_EQ(c.LabelOfColumn(1), "Selected Background Points");
  EXPECT_FALSE(c.Series(1).ShowLine);
  EXPECT_TRUE(c.Series(1).ShowMarkers);
  EXPECT_EQ(c.Series(1).PenColor, (ChartRgb{255, 0, 0}));
  EXPECT_EQ(c.Series(3).LegendText, "Au Fitted Background");
  EXPECT_EQ(c.Series(3).PenStyle, ChartPenDotted);
  EXPECT_DOUBLE_EQ(c.Series(3).PenWidth, 5 * 15);
  EXPECT_EQ(c.Series(5).PenStyle, ChartPenDashed);
  EXPECT_EQ(c.Series(5).PenColor, (ChartRgb{0, 0, 255}));
}

TEST_F(ChartStylesTest, CompareMemoriesAndMarkersWithCalibration) {
  MakePattern(100, true);
  ShowCompareMemories = ShowMarkers = true;
  NCompareMemories = 2;
  MemoryTitle(1) = "Sample A";
  MemoryName(1) = "Gross";
  MemoryTitle(2) = "Au_Gross";
  MemoryName(2) = "Gross";
  MemoryProperties(2).Red = 200;
  NMarkers = 1;
  Markers(1).Name = "Gold";
  Markers(1).Source = "EDM";
  ChartControlModel& c = Styled();
  EXPECT_EQ(c.LabelOfColumn(1), "Memory 1");
  EXPECT_EQ(c.Series(1).LegendText, "Mem-1: Sample A : Gross");
  EXPECT_EQ(MemoryProperties(1).Legend, "Mem-1: Sample A : Gross");
  EXPECT_EQ(c.Series(3).LegendText, "Mem-2: Au_Gross");
  EXPECT_EQ(c.Series(3).PenColor.Red, 200);
  EXPECT_TRUE(c.Legend().WordWrap);
  EXPECT_EQ(c.LabelOfColumn(5), "Marker 1");
  EXPECT_EQ(c.Series(5).LegendText, "Gold : EDM");
  EXPECT_EQ(MarkerProperties(1).Legend, "Gold");
}

TEST_F(ChartStylesTest, MemoriesWithoutCalibrationAreRefused) {
  ShowCompareMemories = ShowNet = true;
  NCompareMemories = 2;
  plat.AnswerMsgBox(MsgResult::OK,
                    "Compare memories can only be shown after you fill in calibration data for the current distribution");
  ChartControlModel& c = Styled();
  EXPECT_FALSE(ShowCompareMemories);
  EXPECT_EQ(c.LabelOfColumn(1), "Net");  // the next curve takes the first memory's series
}

// The merged distribution's name is asked for until answered: "Cancel" records nothing and
// the next redraw asks again; an empty "OK" is not asked again until the merged distribution
// is made anew or reset.
TEST_F(ChartStylesTest, MergedAsksForANameUntilAnswered) {
  MakePattern(100, true);
  ShowMergedFlag = true;
  MergedName = "earlier";
  Styled();  // a name given: no question
  MergedName.clear();
  MergedProperties.Legend = "merged legend";
  plat.AnswerInput(std::nullopt, "Enter name for Merged Distribution");
  ChartControlModel& c = Styled();
  EXPECT_EQ(MergedName, "");
  EXPECT_FALSE(MergedNameAsked);
  EXPECT_FALSE(ProjectChanged);
  EXPECT_EQ(c.Series(1).LegendText, "merged legend");
  plat.AnswerInput(std::string(), "Enter name for Merged Distribution");
  Styled();  // cancelled: asked again, left empty
  EXPECT_TRUE(MergedNameAsked);
  Styled();  // left empty: not asked again at the next redraw
  EXPECT_EQ(MergedName, "");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

TEST_F(ChartStylesTest, TheSplineStylesTheLastTwoPairs) {
  ShowGross = SplineEditFlag = PeakValleyMode = true;
  SplineInstructionText = "Draw a smooth line";
  ChartControlModel& c = Styled();
  ASSERT_EQ(ChartColumnCount, 8);
  EXPECT_EQ(c.LabelOfColumn(5), "Points to interpolate between");
  EXPECT_EQ(c.Series(5).LegendText, "Draw a smooth line");
  EXPECT_EQ(c.Series(5).PenColor, (ChartRgb{200, 150, 255}));
  EXPECT_EQ(c.LabelOfColumn(7), "Points to move for Spline");
  EXPECT_TRUE(c.Series(7).ShowMarkers);
  EXPECT_EQ(c.Series(7).PenColor, (ChartRgb{100, 100, 255}));
}

TEST_F(ChartStylesTest, TheReadOutPointIsStyledOnlyWhenItsPairExists) {
  ShowGross = true;
  CursorActiveFlags[0] = true;
  ChartControlModel& c = Styled();  // no pair for the read-out yet: nothing fails
  EXPECT_EQ(c.SeriesCount(), 2);
  PeakValleyMode = true;
  Styled();
  EXPECT_EQ(c.Series(3).LegendText, "R of selected point");
  EXPECT_DOUBLE_EQ(c.Series(3).PenWidth, 8 * 15);
}

}  // namespace
}  // namespace qv
