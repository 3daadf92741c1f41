// The chart control's state without a window: data table and series, scales, hit-testing.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/ChartControlModel.h"
#include "common/RuntimeError.h"

namespace qv {
namespace {

// Rows 1..5; curve 1 in columns 1-2 with an empty Y in row 3, curve 2 in columns 3-4.
VbArray2<double> SmallTable() {
  VbArray2<double> t(1, 5, 1, 4);
  t.Fill(ChartEmpty);
  const double x[] = {1, 2, 3, 4, 5};
  const double y1[] = {10, 20, ChartEmpty, 40, 50};
  const double y2[] = {-5, 0, 5, 100, 1000};
  for (int r = 1; r <= 5; ++r) {
    t(r, 1) = x[r - 1];
    t(r, 2) = y1[r - 1];
    t(r, 3) = x[r - 1];
    t(r, 4) = y2[r - 1];
  }
  return t;
}

int ErrorOf(auto&& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

TEST(ChartControlModel, TableGivesSeriesOfColumnPairs) {
  ChartControlModel m;
  m.SetChartData(SmallTable());
  EXPECT_EQ(m.RowCount(), 5);
  EXPECT_EQ(m.ColumnCount(), 4);
  EXPECT_EQ(m.SeriesCount(), 4);
  EXPECT_TRUE(m.SeriesDrawn(1));
  EXPECT_FALSE(m.SeriesDrawn(2));
  EXPECT_TRUE(m.SeriesDrawn(3));

  const ChartSeriesPoints& p1 = m.SeriesPoints(1);
  EXPECT_EQ(p1.Rows, (std::vector<long>{1, 2, 4, 5}));  // the empty cell is left out
  EXPECT_EQ(p1.Y, (std::vector<double>{10, 20, 40, 50}));
  EXPECT_TRUE(p1.SortedX);
  EXPECT_TRUE(m.SeriesPoints(2).X.empty());

  // ColumnCount bounds the columns drawn.
  m.SetColumnCount(2);
  EXPECT_EQ(m.SeriesCount(), 2);
  EXPECT_FALSE(m.SeriesDrawn(3));
  EXPECT_EQ(ErrorOf([&] { m.Series(3); }), 9);

  // Column labels are set through the current column.
  m.SetColumn(1);
  m.SetColumnLabel("Gross");
  m.SetColumn(2);
  EXPECT_EQ(m.ColumnLabel(), "");
  m.SetColumn(1);
  EXPECT_EQ(m.ColumnLabel(), "Gross");
  EXPECT_EQ(ErrorOf([&] { m.SetColumn(3); }), 5);
  EXPECT_EQ(ErrorOf([&] { m.SetMinimum(2, 0); }), 5);
  EXPECT_EQ(ErrorOf([&] { m.SetPenColor(1, 256, 0, 0); }), 5);
}

TEST(ChartControlModel, NewDataKeepsSeriesStylesButResetsPointMarkers) {
  ChartControlModel m;
  m.SetChartData(SmallTable());
  m.SetPenColor(3, 1, 2, 3);
  m.SetPenWidth(3, 30);
  m.SetLegendText(3, "Net");
  m.SetMarkerStyle(3, ChartMarkerStar);
  m.SetChartData(SmallTable());
  EXPECT_EQ(m.Series(3).PenColor, (ChartRgb{1, 2, 3}));
  EXPECT_EQ(m.Series(3).PenWidth, 30);
  EXPECT_EQ(m.Series(3).LegendText, "Net");
  EXPECT_NE(m.Series(3).MarkerStyle, ChartMarkerStar);
}

TEST(ChartScale, AutomaticScaleIsRoundAndNeverEmptyOrInverted) {
  struct Case {
    double lo, hi, min, max;
    int div;
  } cases[] = {
      {0, 9.3, 0, 10, 5},
      {1, 347, 0, 400, 4},
      {-3, 3, -4, 4, 4},
      {ChartEmpty, ChartEmpty, 0, 1, 5},  // no data
      {0, 0, 0, 1, 5},                    // a single zero
      {7, 2, 2, 7, 5},                    // given the wrong way round
  };
  for (const Case& c : cases) {
    const ChartScale s = AutoLinearScale(c.lo, c.hi);
    EXPECT_DOUBLE_EQ(s.Minimum, c.min) << c.lo << ".." << c.hi;
    EXPECT_DOUBLE_EQ(s.Maximum, c.max) << c.lo << ".." << c.hi;
    EXPECT_EQ(s.MajorDivision, c.div) << c.lo << ".." << c.hi;
  }
  // A single value other than zero: a band around it.
  for (double v : {5.0, -1e-12, 3e200}) {
    const ChartScale s = AutoLinearScale(v, v);
    EXPECT_LT(s.Minimum, v);
    EXPECT_GT(s.Maximum, v);
  }

  const ChartScale log = AutoLogScale(0.5, 2000, 10);
  EXPECT_DOUBLE_EQ(log.Minimum, 0.1);
  EXPECT_DOUBLE_EQ(log.Maximum, 1e4);
  EXPECT_EQ(log.MajorDivision, 5);
  const ChartScale oneDecade = AutoLogScale(100, 100, 10);
  EXPECT_DOUBLE_EQ(oneDecade.Minimum, 100);
  EXPECT_DOUBLE_EQ(oneDecade.Maximum, 1000);
  const ChartScale none = AutoLogScale(ChartEmpty, ChartEmpty, 10);
  EXPECT_DOUBLE_EQ(none.Minimum, 1);
  EXPECT_DOUBLE_EQ(none.Maximum, 10);
}

TEST(ChartScale, ManualScaleReadsBackAsWrittenOrIsMended) {
  ChartControlModel m;
  m.SetChartData(SmallTable());
  // Automatic Y over both curves (-5..1000): steps of 250.
  EXPECT_TRUE(m.ValueScaleAuto(ChartAxisY));
  EXPECT_DOUBLE_EQ(m.Minimum(ChartAxisY), -250);
  EXPECT_DOUBLE_EQ(m.Maximum(ChartAxisY), 1000);

  // Writing one limit turns automatic scaling off and keeps the other where it was.
  m.SetMaximum(ChartAxisY, 60);
  EXPECT_FALSE(m.ValueScaleAuto(ChartAxisY));
  EXPECT_DOUBLE_EQ(m.Minimum(ChartAxisY), -250);
  EXPECT_DOUBLE_EQ(m.Maximum(ChartAxisY), 60);

  struct Case {
    double min, max;
    int div;
    double useMin, useMax;
    int useDiv;
  } cases[] = {
      {2, 7, 4, 2, 7, 4},                  // as written
      {10, 5, 5, 5, 10, 5},                // swapped
      {3, 3, 5, 2.7, 3.3, 5},              // equal: widened
      {0, 0, 4, 0, 1, 4},                  // both zero (empty boxes of the histogram dialog)
      {0, -1e30, 5, -250, 1000, 5},        // the untouched running Y range: the data decide
      {ChartEmpty, 3, 5, -250, 1000, 5},   // not a number: the data decide
      {0, 10, 0, 0, 10, 5},                // no divisions: the default
      {0, 10, 100000, 0, 10, 100},         // absurd divisions are bounded
  };
  for (const Case& c : cases) {
    m.SetMinimum(ChartAxisY, c.min);
    m.SetMaximum(ChartAxisY, c.max);
    m.SetMajorDivision(ChartAxisY, c.div);
    const ChartScale s = m.ScaleInUse(ChartAxisY);
    EXPECT_NEAR(s.Minimum, c.useMin, 1e-12) << c.min << ".." << c.max;
    EXPECT_NEAR(s.Maximum, c.useMax, 1e-12) << c.min << ".." << c.max;
    EXPECT_EQ(s.MajorDivision, c.useDiv) << c.min << ".." << c.max;
    EXPECT_DOUBLE_EQ(m.Minimum(ChartAxisY), s.Minimum);
  }

  // The same with nothing to draw: never a zero or inverted range.
  ChartControlModel empty;
  empty.SetMinimum(ChartAxisY, 0);
  empty.SetMaximum(ChartAxisY, -1e30);
  EXPECT_DOUBLE_EQ(empty.Minimum(ChartAxisY), 0);
  EXPECT_DOUBLE_EQ(empty.Maximum(ChartAxisY), 1);
}

TEST(ChartScale, LogarithmicAxisLeavesOutNonPositiveValues) {
  ChartControlModel m;
  m.SetChartData(SmallTable());
  m.SetAxisScaleType(ChartAxisY, ChartScaleLog);
  // Curve 2 holds -5 and 0: those points are not drawn on a logarithmic axis.
  EXPECT_EQ(m.SeriesPoints(3).Rows, (std::vector<long>{3, 4, 5}));
  ChartScale s = m.ScaleInUse(ChartAxisY);
  EXPECT_TRUE(s.Log);
  EXPECT_DOUBLE_EQ(s.Minimum, 1);
  EXPECT_DOUBLE_EQ(s.Maximum, 1000);

  // A manual minimum of 0 becomes the decade of the smallest positive value.
  m.SetMinimum(ChartAxisY, 0);
  m.SetMaximum(ChartAxisY, 500);
  s = m.ScaleInUse(ChartAxisY);
  EXPECT_DOUBLE_EQ(s.Minimum, 1);
  EXPECT_DOUBLE_EQ(s.Maximum, 500);
  // Nothing positive at all.
  m.SetMinimum(ChartAxisY, -10);
  m.SetMaximum(ChartAxisY, -1);
  s = m.ScaleInUse(ChartAxisY);
  EXPECT_GT(s.Minimum, 0);
  EXPECT_LT(s.Minimum, s.Maximum);
  EXPECT_EQ(ErrorOf([&] { m.SetLogBase(ChartAxisY, 1); }), 5);
}

TEST(ChartHitTest, FindsNearestPointOrLineOfTheTopSeries) {
  ChartControlModel m;
  VbArray2<double> t(1, 3, 1, 4);
  const double x[] = {0, 1, 2}, y1[] = {0, 10, 0}, y2[] = {0, 10, 10};
  for (int r = 1; r <= 3; ++r) {
    t(r, 1) = t(r, 3) = x[r - 1];
    t(r, 2) = y1[r - 1];
    t(r, 4) = y2[r - 1];
  }
  m.SetChartData(t);
  ChartPixelFrame f;
  f.Left = 0;
  f.Top = 0;
  f.Width = 200;
  f.Height = 100;
  f.X = {0, 2, 2};
  f.Y = {0, 10, 5};
  EXPECT_DOUBLE_EQ(ChartPixelX(f, 1), 100);
  EXPECT_DOUBLE_EQ(ChartPixelY(f, 10), 0);

  // (1, 10) is a point of both curves: the later series lies on top.
  ChartHit h = m.HitTest(f, 100, 0, 6);
  EXPECT_EQ(h.Series, 3);
  EXPECT_EQ(h.DataPoint, 2);
  EXPECT_TRUE(h.OnPoint);
  // The middle of the falling line of curve 1: on the series, away from its points.
  h = m.HitTest(f, 150, 50, 6);
  EXPECT_EQ(h.Series, 1);
  EXPECT_FALSE(h.OnPoint);
  EXPECT_NEAR(h.Distance, 0, 1e-9);
  // Near (2, 10): only curve 2 has a point there.
  h = m.HitTest(f, 197, 3, 6);
  EXPECT_EQ(h.Series, 3);
  EXPECT_EQ(h.DataPoint, 3);
  // Empty space, and a hidden series.
  EXPECT_EQ(m.HitTest(f, 60, 80, 6).Series, 0);
  m.SetSeriesVisible(3, false);
  EXPECT_EQ(m.HitTest(f, 100, 0, 6).Series, 1);
}

// The knots of a spline drawn as markers on the steep curve they adjust: a click near a
// knot, where the curve's line runs nearer than the knot's centre, takes the knot; a click on
// the line away from the knots takes the curve.
TEST(ChartHitTest, AMarkerTakesTheClickBeforeALineRunningNearer) {
  ChartControlModel m;
  VbArray2<double> t(1, 3, 1, 4);
  const double x[] = {0, 1, 2}, curve[] = {0, 5, 10};
  for (int r = 1; r <= 3; ++r) {
    t(r, 1) = t(r, 3) = x[r - 1];
    t(r, 2) = t(r, 4) = curve[r - 1];
  }
  m.SetChartData(t);
  m.SetShowLine(3, false);
  m.SetShowMarkers(3, true);
  ChartPixelFrame f;
  f.Left = 0;
  f.Top = 0;
  f.Width = 200;
  f.Height = 100;
  f.X = {0, 2, 2};
  f.Y = {0, 10, 5};
  f.TwipsPerPixel = 15;
  ASSERT_DOUBLE_EQ(ChartPixelX(f, 1), 100);
  ASSERT_DOUBLE_EQ(ChartPixelY(f, 5), 50);
  // The line from (0, 100) to (200, 0) px runs through the knot at (100, 50): for a click
  // beside the knot on either side, the line is nearer than the knot's centre.
  for (const auto& [px, py] : {std::pair{101.0, 50.0}, std::pair{99.0, 50.0}, std::pair{100.0, 52.0},
                               std::pair{102.0, 51.0}}) {
    SCOPED_TRACE(std::to_string(px) + ", " + std::to_string(py));
    const ChartHit h = m.HitTest(f, px, py, 6);
    EXPECT_EQ(h.Series, 3);
    EXPECT_EQ(h.DataPoint, 2);
    EXPECT_TRUE(h.OnPoint);
  }
  const ChartHit h = m.HitTest(f, 150, 25, 6);
  EXPECT_EQ(h.Series, 1);
  EXPECT_FALSE(h.OnPoint);
}

// A curve whose points are far apart (a memory read at another spacing) running a few pixels
// beside a dense curve and the knots marked on it: the line under the pointer takes the click
// over a point or a knot beside it; only a knot drawn under the pointer goes before it.
TEST(ChartHitTest, TheNearestCurveTakesTheClickUnlessAMarkerIsUnderThePointer) {
  ChartControlModel m;
  VbArray2<double> t(1, 4, 1, 6);
  // The dense curve (series 1), its knots (series 3, none at row 3) and the sparse curve
  // (series 5), 4 pixels above the dense one, with points only at its ends.
  const double x[] = {0, 1, 1.5, 2}, curve[] = {0, 5, 7.5, 10}, knotX[] = {0, 1, 1, 2}, knotY[] = {0, 5, 5, 10},
               sparseX[] = {0, 0, 2, 2}, sparseY[] = {0.4, 0.4, 10.4, 10.4};
  for (int r = 1; r <= 4; ++r) {
    t(r, 1) = x[r - 1];
    t(r, 2) = curve[r - 1];
    t(r, 3) = knotX[r - 1];
    t(r, 4) = knotY[r - 1];
    t(r, 5) = sparseX[r - 1];
    t(r, 6) = sparseY[r - 1];
  }
  m.SetChartData(t);
  m.SetShowLine(3, false);
  m.SetShowMarkers(3, true);
  ChartPixelFrame f;
  f.Left = 0;
  f.Top = 0;
  f.Width = 200;
  f.Height = 100;
  f.X = {0, 2, 2};
  f.Y = {0, 10, 5};
  f.TwipsPerPixel = 15;  // the knots' markers 6 pixels wide
  const struct {
    double px, py;
    int series;
    bool onPoint;
  } clicks[] = {
      {150, 21, 5, false},  // on the sparse line, the dense curve's point 4 px below
      {150, 27, 1, true},   // 2 px from the dense curve's point, 5 px from the sparse line
      {100, 45, 5, false},  // on the sparse line, a knot 5 px below: beside its marker
      {100, 47, 3, true},   // on the knot's marker, the sparse line 1 px above
      {98, 48, 3, true},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(std::to_string(c.px) + ", " + std::to_string(c.py));
    const ChartHit h = m.HitTest(f, c.px, c.py, 6);
    EXPECT_EQ(h.Series, c.series);
    EXPECT_EQ(h.OnPoint, c.onPoint);
  }
}

}  // namespace
}  // namespace qv
