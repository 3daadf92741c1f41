// The chart table: which curves take which column pairs, their X values in the three
// units, the series numbers, the running Y range, the normalised display, the progress
// steps, the cancel and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "ChartEngineFixture.h"
#include "chart/ChartTable.h"
#include "state/SplineState.h"

namespace qv {
namespace {

class ChartTableTest : public test::ChartEngineTest {
 protected:
  // The curve of a point-by-point adjustment: value 50 + i, abscissa 0.1 i [1/nm].
  static void MakeSplineCurve(int n) {
    SplineCurveX.ReDim(1, n);
    SplineCurveY.ReDim(1, n);
    for (int i = 1; i <= n; ++i) {
      SplineCurveX(i) = 50 + i;
      SplineCurveY(i) = 0.1 * i;
    }
    SplineCurveMax = 50 + n;
    SplineCurveMin = 51;
  }
  static bool Empty(long row, long column) { return IsChartEmpty(Tomb(row, column)); }
};

TEST_F(ChartTableTest, GrossAloneInPixels) {
  ShowGross = true;
  FillTomb();
  EXPECT_FALSE(ErrorOccurred);
  ASSERT_EQ(ChartColumnCount, 2);
  ASSERT_EQ(Tomb.UBound(1), 500);
  for (long i : {1L, 250L, 500L}) {
    EXPECT_EQ(Tomb(i, 1), i);
    EXPECT_EQ(Tomb(i, 2), 10.0 * i);
  }
  EXPECT_EQ(GrossProperties.SeriesNumber, 1);
  EXPECT_EQ(ChartYMax, 5000);
  EXPECT_EQ(ChartYMin, 0);
  EXPECT_EQ(plat.statusText, "Preparing Graph data ... Please wait ...");
  EXPECT_FALSE(plat.progressVisible);  // the bar goes with the pass
}

TEST_F(ChartTableTest, TheNormalisedDisplayScalesToTheFullScale) {
  ShowGross = true;
  ShowNormalizedFlag = true;
  FillTomb();
  EXPECT_EQ(Tomb(500, 2), 4096);
  EXPECT_DOUBLE_EQ(Tomb(250, 2), 2048);
  EXPECT_EQ(ChartYMax, 5000);  // the range comes from the stored maximum
}

TEST_F(ChartTableTest, ACurveWithAStoredMaximumOf0IsDrawnUnscaledAndTheOthersStillNormalised) {
  ShowGross = ShowFiltered = ShowNormalizedFlag = true;
  FilteredMax = 0;
  const double filtered = Filtered(250);
  FillTomb();
  EXPECT_FALSE(ErrorOccurred);
  ASSERT_EQ(ChartColumnCount, 4);
  EXPECT_DOUBLE_EQ(Tomb(250, 2), 2048);     // the gross, normalised
  EXPECT_DOUBLE_EQ(Tomb(250, 4), filtered);  // the filtered curve as it is
}

TEST_F(ChartTableTest, CurvesTakePairsInBlockOrder) {
  // Boxes in the dialog's order; the table follows the fixed block order.
  ShowNet = ShowGross = ShowBKG = ShowfFlag = true;
  QiQCurve.Shown = StructureFactorCurve.Shown = true;
  FillTomb();
  ASSERT_EQ(ChartColumnCount, 14);
  EXPECT_EQ(GrossProperties.SeriesNumber, 1);
  EXPECT_DOUBLE_EQ(Tomb(7, 4), 0.07);  // fitted background, pair 2
  EXPECT_EQ(NetProperties.SeriesNumber, 5);
  EXPECT_EQ(FAvSqProperties.SeriesNumber, 7);
  EXPECT_EQ(FSqAvProperties.SeriesNumber, 9);
  EXPECT_DOUBLE_EQ(Tomb(100, 8), 1.0);   // fMeanSq
  EXPECT_DOUBLE_EQ(Tomb(100, 10), 2.0);  // fSqMean
  EXPECT_EQ(StructureFactorProperties.SeriesNumber, 11);
  EXPECT_EQ(QiQProperties.SeriesNumber, 13);
}

TEST_F(ChartTableTest, XValuesFollowTheUnit) {
  MakePattern(500, true);
  ShowGross = true;
  struct Case {
    int16_t unit;
    std::function<double(int)> x;
  };
  const std::vector<Case> cases = {
      {1, [](int i) { return double(i); }},
      {2, [](int i) { return Q1pernmfromRpixel(20, 1000, i, 0.0251); }},
      {3, [](int i) { return double(0.5f * i); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    ChartXUnit = c.unit;
    FillTomb();
    for (int i : {1, 123, 500}) {
      EXPECT_DOUBLE_EQ(Tomb(i, 1), c.x(i));
      EXPECT_EQ(Tomb(i, 2), 10.0 * i);
    }
  }
  // A radius of 500 pixels at 1000 pixels per inch and 20 mm·Å is Q = 39.9 1/nm.
  EXPECT_NEAR(QAxis(500), 39.9, 0.05);
}

TEST_F(ChartTableTest, ChannelsBeyondRdimStayEmpty) {
  ShowGross = true;
  CompareRdim = 600;
  FillTomb();
  ASSERT_EQ(Tomb.UBound(1), 600);
  EXPECT_FALSE(Empty(500, 1));
  EXPECT_TRUE(Empty(501, 1) && Empty(501, 2) && Empty(600, 2));
}

TEST_F(ChartTableTest, YRangeAndNormalisationDependOnTheUnit) {
  MakePattern(200, true);
  struct Case {
    const char* what;
    std::function<void()> set;
    int16_t unit;
    double yMax, yMin;
    double lastY;  // Y at channel 200
  };
  const std::vector<Case> cases = {
      {"fitted, unit 2: no range", [] { ShowFitted = true; }, 2, -1e30, 0, 2},
      {"fitted, unit 1: gross maximum", [] { ShowFitted = true; }, 1, 2000, 0, 2},
      {"filtered normalised, unit 1", [] { ShowFiltered = ShowNormalizedFlag = true; }, 1, 2, 0, 4096},
      {"filtered normalised, unit 3: raw", [] { ShowFiltered = ShowNormalizedFlag = true; }, 3, -1e30, 0, 2},
      {"gross integral, unit 2", [] { ShowGrossIntegralFlag = true; }, 2, 2, 0, 2},
      {"Q*i(Q) minimum lowers, unit 2",
       [] {
         QiQCurve.Shown = true;
         QiQCurve.Extreme1 = 3;
         QiQCurve.Extreme2 = -4;
       },
       2, 3, -4, 2},
      {"Q*i(Q) minimum kept, unit 3",
       [] {
         QiQCurve.Shown = true;
         QiQCurve.Extreme1 = 3;
         QiQCurve.Extreme2 = -4;
       },
       3, 3, 0, 2},
      {"base line: first extreme is its minimum",
       [] {
         BaseLineCurve.Shown = true;
         BaseLineCurve.Extreme1 = -1;
         BaseLineCurve.Extreme2 = 7;
       },
       3, 7, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    MakePattern(200, true);
    c.set();
    ChartXUnit = c.unit;
    FillTomb();
    EXPECT_FALSE(ErrorOccurred);
    EXPECT_EQ(ChartYMax, c.yMax);
    EXPECT_EQ(ChartYMin, c.yMin);
    EXPECT_DOUBLE_EQ(Tomb(200, 2), c.lastY);
  }
}

TEST_F(ChartTableTest, PointListsKeepTheirPairsAndSeries) {
  MakePattern(100, true);
  ShowGross = ShowSelectedBKGPointsFlag = ShowPeaks = ChartAltStepFlag = ShowMarkers = ShowMergedFlag = true;
  ShowCompareMemories = true;
  NCompareMemories = 2;
  NMarkers = 1;
  FillTomb();
  ASSERT_EQ(ChartColumnCount, 2 * 8);
  EXPECT_EQ(NTombColumns, 3);
  EXPECT_EQ(PeaksSeries, 5);
  EXPECT_EQ(ValleysSeries, 7);
  EXPECT_EQ(MemoryProperties(1).SeriesNumber, 9);
  EXPECT_EQ(MemoryProperties(2).SeriesNumber, 11);
  EXPECT_EQ(MarkerProperties(1).SeriesNumber, 13);
  EXPECT_EQ(MergedSeries, 15);
  EXPECT_EQ(MergedProperties.SeriesNumber, 15);
}

TEST_F(ChartTableTest, PointListsInTheirUnits) {
  MakePattern(100, true);
  ShowSelectedBKGPointsFlag = ShowPeaks = true;
  NBKGPoints = 2;
  BKGPointsX.ReDim(1, 2);
  BKGPointsY.ReDim(1, 2);
  BKGPointsX(1) = 50.5;
  BKGPointsY(1) = 7;
  BKGPointsX(2) = 150;  // beyond the channels
  BKGPointsY(2) = 8;
  IdentifiedPeakCount = 1;
  PeakTable(1) = 79.99, PeakTable(2) = 80, PeakTable(3) = 80.01;
  PeakHeights(1) = 0, PeakHeights(2) = 50, PeakHeights(3) = 0;

  FillTomb();
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(Tomb(1, 1), 50.5);
  EXPECT_EQ(Tomb(2, 2), 8);
  EXPECT_EQ(Tomb(1, 3), 79.99);
  EXPECT_EQ(Tomb(2, 3), 80);
  EXPECT_EQ(Tomb(2, 4), 50);
  EXPECT_EQ(ChartYMax, 50);  // the tallest peak raises the range in pixels

  ChartXUnit = 2;
  FillTomb();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(Tomb(1, 1), QAxis(50));   // 50.5 rounds to the even channel
  EXPECT_TRUE(Empty(2, 1));           // beyond the Q axis: left out
  EXPECT_DOUBLE_EQ(Tomb(2, 3), Q1pernmfromRpixel(20, 1000, 80, 0.0251));

  ChartXUnit = 3;
  IdentifiedPeakCount = 0;
  PeakTable(1) = 119.99, PeakTable(2) = 120, PeakTable(3) = 120.01;
  IdentifiedPeakCount = 1;
  FillTomb();
  EXPECT_EQ(Tomb(1, 1), TwoThetaAxis(50));
  EXPECT_TRUE(Empty(2, 1) && Empty(2, 2));  // the background point beyond Rdim
  EXPECT_TRUE(Empty(2, 3) && Empty(2, 4));  // the peak beyond Rdim: its rows stay empty
  EXPECT_EQ(PeaksSeries, 3);                // and its pair is still taken
  IdentifiedPeakCount = 0;
}

TEST_F(ChartTableTest, LocalMinimaFollowTheDetectedPeaks) {
  MakePattern(100, true);
  ShowPeaks = ChartAltStepFlag = true;
  IdentifiedPeakCount = 0;
  NPeaksInTable = 1;
  ValleyTable(1) = 59.99, ValleyTable(2) = 60, ValleyTable(3) = 60.01;
  ValleyHeights(1) = 0, ValleyHeights(2) = 5000, ValleyHeights(3) = 0;
  FillTomb();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_EQ(ValleysSeries, 3);
  EXPECT_EQ(Tomb(2, 3), 60);
  EXPECT_EQ(Tomb(2, 4), 5000);
  EXPECT_LT(ChartYMax, 5000);  // the minima set no range of their own
  ChartXUnit = 2;
  FillTomb();
  EXPECT_DOUBLE_EQ(Tomb(2, 3), Q1pernmfromRpixel(20, 1000, 60, 0.0251));
  EXPECT_EQ(Tomb(2, 4), 5000);  // never normalised
  NPeaksInTable = 0;
  ChartAltStepFlag = false;
}

TEST_F(ChartTableTest, EveryDetectedPeakGetsItsThreeRows) {
  MakePattern(100, false);
  ShowPeaks = true;
  IdentifiedPeakCount = 60;  // 180 rows in a table of 100 channels
  for (long m = 1; m <= 60; ++m) {
    PeakTable(3 * m - 1) = m;
    PeakHeights(3 * m - 1) = m;
  }
  FillTomb();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(Tomb(179, 1), 60);
  EXPECT_EQ(Tomb(179, 2), 60);
  IdentifiedPeakCount = 0;
}

TEST_F(ChartTableTest, CompareMemoriesAndTheMergedDistributionComeInQ) {
  MakePattern(100, true);
  ShowCompareMemories = ShowMergedFlag = true;
  NCompareMemories = 1;
  CompareX.ReDim(1, 100, 1, 5);
  CompareI.ReDim(1, 100, 1, 5);
  NPointsInMemory(1) = 2;
  const double q40 = Q1pernmfromRpixel(20, 1000, 40, 0.0251), q300 = Q1pernmfromRpixel(20, 1000, 300, 0.0251);
  CompareX(1, 1) = q40, CompareI(1, 1) = 5;
  CompareX(2, 1) = q300, CompareI(2, 1) = -3;
  MergedX.ReDim(1, 1);
  MergedY.ReDim(1, 1);
  MergedX(1) = q40;
  MergedY(1) = 9;
  for (int unit : {1, 2, 3}) {
    SCOPED_TRACE(unit);
    ChartXUnit = static_cast<int16_t>(unit);
    FillTomb();
    ASSERT_FALSE(ErrorOccurred);
    const double x = unit == 1 ? 40 : unit == 2 ? q40 : TwoThetaAxis(40);
    EXPECT_NEAR(Tomb(1, 1), x, 1e-9);
    EXPECT_EQ(Tomb(1, 2), 5);
    EXPECT_NEAR(Tomb(1, 3), x, 1e-9);
    EXPECT_EQ(Tomb(1, 4), 9);
    EXPECT_EQ(Empty(2, 1), unit == 3);  // radius 300 beyond the 100 channels
    EXPECT_EQ(ChartYMin, -3);
    EXPECT_EQ(ChartYMax, 9);
  }
  NCompareMemories = 0;
  MergedX.Erase();
  MergedY.Erase();
}

TEST_F(ChartTableTest, MarkerSticksStandAtTheirLines) {
  MakePattern(500, true);
  ShowGross = ShowMarkers = true;
  NMarkers = 1;
  MarkerRecord& m = Markers(1);
  auto dOfRadius = [](double r) { return 62.8318530717958 / Q1pernmfromRpixel(20, 1000, r, 0.0251); };
  m.DIndexMin = 1;
  m.DIndexMax = 3;
  m.d.ReDim(1, 3);
  m.Intensity.ReDim(1, 3);
  m.d(1) = dOfRadius(200.3), m.Intensity(1) = 40;
  m.d(2) = dOfRadius(300.1), m.Intensity(2) = 20;  // two lines on the same row add up
  m.d(3) = dOfRadius(299.9), m.Intensity(3) = 30;
  m.MaxLineIntensity = 100;
  FillTomb();
  ASSERT_FALSE(ErrorOccurred);
  const double top = GrossMax;  // the automatic Y axis: the tallest stick reaches the top of the range
  EXPECT_NEAR(Tomb(200, 3), 200.3, 1e-9);
  EXPECT_NEAR(Tomb(199, 3), 200.2999, 1e-9);
  EXPECT_NEAR(Tomb(201, 3), 200.3001, 1e-9);
  EXPECT_DOUBLE_EQ(Tomb(300, 4), top);  // 0.2 + 0.3, the tallest
  EXPECT_DOUBLE_EQ(Tomb(200, 4), top * 0.4 / 0.5);
  EXPECT_EQ(Tomb(199, 4), 0);
  EXPECT_EQ(Tomb(10, 4), 0);  // every Y cell of the range holds a number
  EXPECT_TRUE(Empty(10, 3));

  // Normalised: the tops times the full scale, no scaling to the chart.
  ShowNormalizedFlag = true;
  FillTomb();
  EXPECT_DOUBLE_EQ(Tomb(200, 4), 0.4 * FullScaleValue);
  EXPECT_TRUE(Empty(10, 4));
  ShowNormalizedFlag = false;

  // Without a stored largest intensity the sticks are still drawn, scaled to the axis.
  m.MaxLineIntensity = 0;
  FillTomb();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_DOUBLE_EQ(Tomb(300, 4), top);
  EXPECT_DOUBLE_EQ(Tomb(200, 4), top * 40 / 50);
  m.MaxLineIntensity = 100;

  // A new phase without lines in range says so.
  m.DIndexMax = 1;
  m.d(1) = dOfRadius(5000);
  NewMarkerFlag = true;
  plat.AnswerMsgBox(MsgResult::OK, "That phase does not have any lines in the shown interval");
  FillTomb();
  EXPECT_TRUE(Empty(200, 4));
  NewMarkerFlag = false;
  NMarkers = 0;
  m = MarkerRecord{};
}

TEST_F(ChartTableTest, TheSplineCurveAndItsKnotsTakeTheLastPairs) {
  auto curve = [](int n) {
    MakeSplineCurve(n);
  };
  MakePattern(100, false);
  curve(100);
  SplineEditFlag = SplineShownFlag = true;
  SplineKnotSpacing = 5;
  ShowGross = true;  // the gross curve comes first; its range does not hold below the knots
  FillTomb();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_EQ(ChartColumnCount, 6);
  EXPECT_EQ(NTombRows, 5);
  // Knots at channels 1, 5, 10, ..., 100 in rows 1..21.
  EXPECT_EQ(Tomb(1, 5), 1);
  EXPECT_EQ(Tomb(1, 6), 51);
  EXPECT_EQ(Tomb(2, 5), 5);
  EXPECT_EQ(Tomb(21, 5), 100);
  EXPECT_TRUE(Empty(22, 5));
  EXPECT_EQ(SplineKnotX(21), 150);
  // The curve pair leaves the knots' channels empty.
  EXPECT_EQ(Tomb(4, 4), 54);
  EXPECT_TRUE(Empty(5, 4) && Empty(100, 4));
  EXPECT_EQ(Tomb(99, 3), 99);
  EXPECT_EQ(ChartYMin, 51);  // the smallest knot

  // 103 channels: a last knot at channel 103.
  MakePattern(103, false);
  curve(103);
  FillTomb();
  EXPECT_EQ(Tomb(22, 5), 103);
  EXPECT_EQ(Tomb(22, 6), 153);

  // Without knots: the curve alone in the last pair; in Q its abscissae.
  SplineShownFlag = false;
  ChartXUnit = 2;
  FillTomb();
  EXPECT_EQ(NTombRows, 0);
  EXPECT_DOUBLE_EQ(Tomb(7, 5), 0.7);
  EXPECT_EQ(Tomb(7, 6), 57);
  EXPECT_TRUE(Empty(7, 3));
  SplineEditFlag = false;
}

TEST_F(ChartTableTest, TheReadOutPairStaysEmpty) {
  ShowGross = true;
  PeakValleyMode = true;
  FillTomb();
  ASSERT_EQ(ChartColumnCount, 4);
  EXPECT_TRUE(Empty(1, 3) && Empty(1, 4) && Empty(500, 4));
}

TEST_F(ChartTableTest, NothingChosenIsRefusedAndTheTableKept) {
  ShowGross = true;
  FillTomb();
  ShowGross = false;
  ChartInUseFlag = true;
  MakePattern(500, true);
  FillTomb();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(plat.beeps, 1);
  EXPECT_EQ(plat.statusText, "No curves were selected for display. Please select some from the list in menu 'Show'");
  EXPECT_TRUE(view.windowVisible);
  EXPECT_EQ(view.sampleInfoToFront, 1);
  EXPECT_EQ(ChartColumnCount, 2);
  EXPECT_EQ(Tomb(500, 2), 5000);

  MakePattern(500, false);
  FillTomb();
  EXPECT_EQ(plat.statusText, "Curves can not be shown without calibration data");
  EXPECT_FALSE(view.windowVisible);
}

TEST_F(ChartTableTest, FailuresEndInTheMessage) {
  struct Case {
    const char* what;
    std::function<void()> set;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a source array shorter than Rdim",
       [] {
         ShowNet = true;
         Net.ReDim(1, 10);
       },
       "Error 9 : Subscript out of range  occured in FillTomb "},
      {"a table shorter than Rdim",
       [] {
         ShowGross = true;
         CompareRdim = 400;
       },
       "Error 9 : Subscript out of range  occured in FillTomb "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    c.set();
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    FillTomb();
    EXPECT_TRUE(ErrorOccurred);
  }
}

TEST_F(ChartTableTest, CancelAfterTheFirstCurveKeepsWhatWasWritten) {
  ShowGross = ShowNet = true;
  plat.onDoEvents = [] { UserAbort = true; };
  FillTomb();
  EXPECT_TRUE(UserAbort);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(plat.statusText, "Operation terminated by User");
  EXPECT_FALSE(plat.cancelPanelVisible);
  EXPECT_EQ(Tomb(10, 2), 100);
  EXPECT_TRUE(Empty(10, 3) && Empty(10, 4));
}

TEST_F(ChartTableTest, AnUnknownUnitLeavesTheTableEmpty) {
  ShowGross = true;
  ChartXUnit = 0;
  FillTomb();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(Empty(1, 1) && Empty(500, 2));
}

TEST_F(ChartTableTest, TheEndOfAPassBoundsTheManualXMaximum) {
  MakePattern(500, true);
  ShowGross = true;
  XMaxR = 900;
  FillTomb();
  EXPECT_EQ(XMaxR, 500);
  ChartXUnit = 2;
  XMaxQ = 100;
  FillTomb();
  EXPECT_EQ(XMaxQ, 40);  // Q(500) = 39.9, to the nearest whole number
}

TEST_F(ChartTableTest, AFullSizeTableWithADozenCurves) {
  // A 4096-channel distribution with every channel curve of the catalogue shown.
  MakePattern(4096, true);
  ChartXUnit = 2;
  for (bool* f : {&ShowGross, &ShowGrossFromCorrected, &ShowGrossAboveAverageFlag, &ShowMaxOfRingFlag,
                  &ShowMinOfRingFlag, &ShowGrossIntegralFlag, &ShowBKG, &ShowNet, &ShowNetAboveAverage,
                  &ShowFiltered, &ShowFitted, &ShowfFlag})
    *f = true;
  FillTomb();
  EXPECT_FALSE(ErrorOccurred);
  ASSERT_EQ(ChartColumnCount, 26);
  EXPECT_EQ(plat.doEventsCalls, 11);  // once per curve with a progress step, once for both f curves
  for (long c = 1; c <= 25; c += 2) EXPECT_DOUBLE_EQ(Tomb(4096, c), QAxis(4096)) << c;
}

}  // namespace
}  // namespace qv
