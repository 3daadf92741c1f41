// What the distribution chart reads out of a clicked point, the cursor's spike in the chart
// table, the arithmetic of the navigation buttons and where a dragged tool frame lands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ChartEngineFixture.h"
#include "chart/ChartReadouts.h"
#include "chart/ChartTable.h"
#include "common/RuntimeError.h"
#include "state/SplineState.h"

namespace qv {
namespace {

class ChartReadoutsTest : public test::ChartEngineTest {
 protected:
  void SetUp() override {
    ChartEngineTest::SetUp();
    QAxis.ReDim(0, Rdim);
    for (int i = 0; i <= Rdim; ++i) QAxis(i) = 0.2 * i;
    PeaksSeries = MergedSeries = 0;
    ShowCompareMemories = false;
    Markers(1) = MarkerRecord{};
  }
  // One marker whose lines have the spacings given, labelled "(1)", "(2)", ...
  static void OneMarker(std::initializer_list<double> spacings, bool unlabelledSecond = false) {
    MarkerRecord& m = Markers(1);
    const int n = static_cast<int>(spacings.size());
    m.d.ReDim(1, n);
    m.Label.ReDim(1, n);
    m.Position.ReDim(1, n);
    int j = 1;
    for (double d : spacings) {
      m.d(j) = d;
      m.Label(j) = (unlabelledSecond && j == 2) ? "" : "(" + std::to_string(j) + ")";
      ++j;
    }
    m.DIndexMin = 1;
    m.DIndexMax = static_cast<int16_t>(n);
    NMarkers = 1;
  }
};

TEST_F(ChartReadoutsTest, StatusLineOfAPointWithItsTwoTheta) {
  QAxis(123) = 25.43;
  const ChartPointStatus s = ReadChartPointStatus(1, 123);
  EXPECT_EQ(s.Text, "(R=123  Q=25.43)  d=2.471 2Theta=36.4");
  // 2Theta by Bragg's law, lambda = 2 d sin(theta), with Cu K-alpha.
  const double d = 2 * M_PI * 10 / 25.43;
  EXPECT_NEAR(2 * std::asin(1.5418 / (2 * d)) * 180 / M_PI, 36.4, 0.05);
  // A spacing of half the wavelength or less has no angle.
  QAxis(124) = 2 * M_PI * 10 / 0.7;
  EXPECT_EQ(ReadChartPointStatus(1, 124).Text.find("2Theta"), std::string::npos);
}

TEST_F(ChartReadoutsTest, MarkerLinesWithinHalfAPercentAreListed) {
  QAxis(100) = 20;  // d = pi / 2 Å
  const double d = static_cast<float>(62.8318530717958 / 20);
  // k = 20pi / d: 0.4 % above Q is listed, 0.5 % is not; an unlabelled line never.
  OneMarker({d / 1.004, d, d / 1.00500001}, true);
  EXPECT_EQ(MarkerLinesNear(static_cast<float>(d)), "  (1)");
  const std::string text = ReadChartPointStatus(1, 100).Text;
  EXPECT_EQ(text.substr(text.size() - 5), "  (1)") << text;
}

TEST_F(ChartReadoutsTest, APointWithoutQShowsOnlyItsRadius) {
  QAxis(10) = 0;
  const ChartPointStatus s = ReadChartPointStatus(1, 10);
  EXPECT_FALSE(s.QFound);
  EXPECT_EQ(s.Text, "(R=10)");
  // The merged curve has no fall-back on the Q axis.
  MergedSeries = 3;
  MergedX.ReDim(1, 5);
  MergedX(5) = 0;
  EXPECT_EQ(ReadChartPointStatus(3, 5).Text, "(R=5)");
  EXPECT_EQ(ReadChartPointStatus(3, 7).Text, "(R=7)");  // beyond the merged points
  MergedX(5) = 30;
  EXPECT_EQ(ReadChartPointStatus(3, 5).Text.substr(0, 17), "(R=5  Q=30.00)  d");
}

TEST_F(ChartReadoutsTest, BackgroundPointsGiveTheirChannel) {
  ShowSelectedBKGPointsFlag = true;
  NTombColumns = 3;
  BKGPointsX.ReDim(1, 4);
  BKGPointsX(4) = 37.5;  // halves to even: channel 38
  SelectedBKGPoint = 0;
  const ChartPointStatus s = ReadChartPointStatus(3, 4);
  EXPECT_EQ(s.R, 38);
  EXPECT_FLOAT_EQ(s.Q, static_cast<float>(QAxis(38)));
  EXPECT_EQ(SelectedBKGPoint, 4);
  ShowSelectedBKGPointsFlag = false;
  NTombColumns = 0;
}

TEST_F(ChartReadoutsTest, PeaksAndMemoriesGiveTheirOwnRadius) {
  // A detected peak at channel 37.5 reads channel 38 (halves to even).
  PeaksSeries = 5;
  PeakTable(2) = 37.5;
  EXPECT_EQ(ReadChartPointStatus(5, 2).R, 38);
  // A memory point with X 0 falls through to the Q axis at the point.
  NCompareMemories = 2;
  ShowCompareMemories = true;
  MemoryProperties(2).SeriesNumber = 7;
  CompareX.ReDim(1, 20, 1, 5);
  CompareX(10, 2) = 0;
  const ChartPointStatus fall = ReadChartPointStatus(7, 10);
  EXPECT_EQ(fall.R, 10);
  EXPECT_FLOAT_EQ(fall.Q, 2.0f);
  // With an X, the radius is that of its Q.
  CurrentPictureInfo.ResolutionGiven = true;
  CurrentPictureInfo.ExperimentalInfo.CameraLengthValidFlag = true;
  CompareX(10, 2) = 30;
  const ChartPointStatus mem = ReadChartPointStatus(7, 10);
  EXPECT_FLOAT_EQ(mem.Q, 30.0f);
  EXPECT_EQ(mem.R, std::lround(RpixelfromQ1pernm(30, 20, 1000, 0.0251)));
  // The cursor's read-out draws the point's ring at that radius too, and so for a point of
  // the merged distribution; uncalibrated, at the point's number.
  EXPECT_EQ(ReadoutChannel(7, 10), mem.R);
  MergedSeries = 3;
  MergedX.ReDim(1, 5);
  MergedX(4) = 30;
  EXPECT_EQ(ReadoutChannel(3, 4), mem.R);
  CurrentPictureInfo.ResolutionGiven = false;
  EXPECT_EQ(ReadoutChannel(7, 10), 10);
  EXPECT_EQ(ReadoutChannel(3, 4), 4);
  MergedX.Erase();
}

TEST_F(ChartReadoutsTest, LocalMinimaAndSplineKnotsGiveTheirOwnRadius) {
  CurrentPictureInfo.ResolutionGiven = true;
  CurrentPictureInfo.ExperimentalInfo.CameraLengthValidFlag = true;
  const long knotR = std::lround(RpixelfromQ1pernm(30, 20, 1000, 0.0251));
  ValleysSeries = 7;
  NTombRows = 9;
  ValleyTable(5) = 42.5;  // halves to even: channel 42
  SplineKnotY.ReDim(1, 4);
  SplineKnotY(3) = 30;
  SplineKnotY(4) = 0;
  struct Case {
    int series, point;
    std::string begins;
    int channel;
  };
  const Case cases[] = {
      {7, 5, "(R=42  Q=8.40)", 42},
      {9, 3, "(R=" + std::to_string(knotR) + "  Q=30.00)", static_cast<int>(knotR)},
      {9, 4, "(R=4)", 4},  // a knot at Q 0: no fall-back on the Q axis
      {1, 5, "(R=5  Q=1.00)", 5},
  };
  for (const Case& c : cases) {
    const std::string text = ReadChartPointStatus(c.series, c.point).Text;
    EXPECT_EQ(text.substr(0, c.begins.size()), c.begins) << c.series << " " << c.point;
    EXPECT_EQ(ReadoutChannel(c.series, c.point), c.channel) << c.series << " " << c.point;
  }
  EXPECT_EQ(ReadChartPointStatus(9, 4).Text, "(R=4)");
  // A point beyond the knots gives no Q either.
  EXPECT_EQ(ReadChartPointStatus(9, 5).Text, "(R=5)");
  // Without the calibration a knot is read at its own number.
  CurrentPictureInfo.ResolutionGiven = false;
  EXPECT_EQ(ReadoutChannel(9, 3), 3);
  ValleysSeries = NTombRows = 0;
}

TEST_F(ChartReadoutsTest, CursorValuesOfANamedCurve) {
  // Net(i) = i: the value and a slope of 1 from the neighbours.
  ChartCursorValues v = ReadChartCursorValues(100, "Net");
  EXPECT_EQ(v.R, "100");
  EXPECT_EQ(v.I, "100");
  ASSERT_TRUE(v.Slope);
  EXPECT_NEAR(*v.Slope, 1, 1e-9);
  // Not at the ends, and not for a curve outside the list, which reads Gross.
  EXPECT_FALSE(ReadChartCursorValues(1, "Net").Slope);
  EXPECT_FALSE(ReadChartCursorValues(Rdim, "Net").Slope);
  v = ReadChartCursorValues(100, "Maximal Values Along Rings");
  EXPECT_EQ(v.I, "1000");
  EXPECT_FALSE(v.Slope);
  // A compare memory at its own point number.
  CompareI.ReDim(1, 20, 1, 5);
  CompareI(9, 3) = 4;
  CompareI(10, 3) = 5;
  CompareI(11, 3) = 10;
  v = ReadChartCursorValues(10, "Memory 3");
  EXPECT_EQ(v.I, "5");
  EXPECT_NEAR(*v.Slope, 3, 1e-9);
  // A mean that runs to many digits is read to those the pixel values carry.
  CompareI(10, 3) = 1234.0 / 3;
  EXPECT_EQ(ReadChartCursorValues(10, "Memory 3").I, "411.3333");
  // An index beyond the curve is a run-time failure.
  EXPECT_THROW(ReadChartCursorValues(Rdim + 5, "Net"), RuntimeError);
  // A large index is written as it is.
  EXPECT_EQ(ReadChartCursorValues(400, "Gross").R, "400");
}

TEST_F(ChartReadoutsTest, CursorSpikeAtRadiusForty) {
  ShowGross = true;
  FillTomb();
  ASSERT_EQ(ChartColumnCount, 2);
  UpperChannel = 450;
  GrossMaxAlt = 777;
  ASSERT_TRUE(WriteCursorSpike(40));
  ASSERT_EQ(ChartColumnCount, 4);
  for (long i = 1; i <= Rdim; ++i) {
    const double x = i == 39 ? 39.99 : i == 41 ? 40.01 : static_cast<double>(i);
    EXPECT_DOUBLE_EQ(Tomb(i, 3), x) << i;
    EXPECT_EQ(Tomb(i, 4), i == 40 ? 777 : 0) << i;
    EXPECT_EQ(Tomb(i, 2), 10.0 * i);  // the gross curve stays
  }
  // A second spike replaces the first; in the Q unit its X is the Q of the radius.
  ChartXUnit = 2;
  ASSERT_TRUE(WriteCursorSpike(60));
  EXPECT_EQ(Tomb(40, 4), 0);
  EXPECT_EQ(Tomb(60, 4), 777);
  EXPECT_DOUBLE_EQ(Tomb(59, 3), QAxis(60) - 0.01);
  // Radii the table cannot hold leave it alone.
  const double before = Tomb(60, 4);
  for (int r : {0, 1, 450, 500, 600}) EXPECT_FALSE(WriteCursorSpike(r)) << r;
  EXPECT_EQ(Tomb(60, 4), before);
  // A rebuilt table with one curve more keeps the spike out of the new curve.
  ShowNet = true;
  FillTomb();
  ASSERT_EQ(ChartColumnCount, 4);
  ASSERT_TRUE(WriteCursorSpike(40));
  EXPECT_EQ(ChartColumnCount, 6);
  EXPECT_EQ(Tomb(40, 4), 40);  // Net at channel 40
}

struct NavCase {
  ChartNavButton button;
  double min, max, div;
  float newMin, newMax;
};

TEST(ChartNavigationTest, TheNineButtons) {
  const NavCase cases[] = {
      {ChartNavButton::Left, 0, 100, 5, 20, 120},     {ChartNavButton::Right, 20, 120, 5, 0, 100},
      {ChartNavButton::Right, 0, 100, 5, -20, 80},    {ChartNavButton::Down, 0, 100, 5, 20, 120},
      {ChartNavButton::Up, 20, 120, 5, 0, 100},       {ChartNavButton::HCompress, 20, 60, 5, 0, 80},
      {ChartNavButton::HStretch, 20, 60, 5, 30, 50},  {ChartNavButton::VCompress, 10, 50, 5, 10, 90},
      {ChartNavButton::VStretch, 10, 50, 5, 10, 30},
  };
  for (const NavCase& c : cases) {
    const NavLimits n = NavigatedLimits(c.button, c.min, c.max, c.div);
    EXPECT_EQ(n.Min, c.newMin) << static_cast<int>(c.button);
    EXPECT_EQ(n.Max, c.newMax) << static_cast<int>(c.button);
  }
  EXPECT_TRUE(IsXButton(ChartNavButton::HStretch));
  EXPECT_FALSE(IsXButton(ChartNavButton::VStretch));
}

TEST(ChartNavigationTest, RefusedRanges) {
  try {
    NavigatedLimits(ChartNavButton::Left, 0, 100, 0);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), ErrDivisionByZero);
  }
  try {
    NavigatedLimits(ChartNavButton::HCompress, -3e38, 3e38, 5);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), ErrOverflow);
  }
}

TEST(ToolFrameDragTest, ReleaseBounds) {
  struct Case {
    double left, top, dx, dy, w, h;
    double newLeft, newTop;
  };
  // Window 9000 x 6000 twips.
  const Case cases[] = {
      {1000, 1000, 0, 0, 2000, 1000, 1000, 1000},         // a click leaves it
      {1000, 1000, -5000, -5000, 2000, 1000, 0, 0},       // past the left and top edges
      {1000, 1000, 20000, 20000, 2000, 1000, 7000, 5000},  // far right and down
      {8000, 5500, 0, 0, 2000, 1000, 7000, 5000},         // a frame outside is pulled in by a click
      {0, 0, -100, 300, 10000, 1000, -1000, 300},         // wider than the window
  };
  for (const Case& c : cases) {
    const DragPlace p = ReleasedFramePlace(c.left, c.top, c.dx, c.dy, c.w, c.h, 9000, 6000);
    EXPECT_EQ(p.Left, c.newLeft);
    EXPECT_EQ(p.Top, c.newTop);
  }
}

}  // namespace
}  // namespace qv
