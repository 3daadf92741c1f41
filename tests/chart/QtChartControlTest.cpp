// The chart control on screen: series drawn from the table, scales, and the events of
// clicks, double clicks and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <qcustomplot.h>

#include <QTest>
#include <cstdlib>
#include <vector>

#include "chart/QtChartControl.h"
#include "support/LayoutCheck.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

class ChartControlTest : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // Two curves over rows 1..20: a parabola and a straight line, with a gap in the line.
    VbArray2<double> t(1, 20, 1, 4);
    for (int r = 1; r <= 20; ++r) {
      t(r, 1) = t(r, 3) = r;
      t(r, 2) = (r - 10.0) * (r - 10.0);
      t(r, 4) = r == 5 ? ChartEmpty : 3.0 * r;
    }
    chart.resize(800, 600);
    chart.SetChartData(t);
    chart.SetChartType(ChartTypeXY);
    chart.SetColumnCount(4);
    chart.SetTitleText("Pattern 1");
    chart.SetAxisTitleVisible(ChartAxisX, true);
    chart.SetAxisTitleText(ChartAxisX, "Radius of circle [ED-pixels]");
    chart.SetLegendText(1, "Gross");
    chart.SetLegendText(3, "Net");
    chart.SetShowLegend(true);
    chart.SetFootnoteText("Center : 1 , 2");
    chart.SetFootnoteVisible(true);
    chart.SetMinimum(ChartAxisX, 0);
    chart.SetMaximum(ChartAxisX, 25);
    chart.SetMajorDivision(ChartAxisX, 5);
    chart.show();
    chart.Refresh();

    connect(&chart, &QtChartControl::PointActivated, [this](int s, int p, int, bool&) { Log("PointActivated", s, p); });
    connect(&chart, &QtChartControl::PointSelected, [this](int s, int p, int, bool&) { Log("PointSelected", s, p); });
    connect(&chart, &QtChartControl::SeriesActivated, [this](int s, int, bool&) { Log("SeriesActivated", s); });
    connect(&chart, &QtChartControl::SeriesSelected, [this](int s, int, bool&) { Log("SeriesSelected", s); });
    connect(&chart, &QtChartControl::AxisActivated, [this](int id, int index, int, bool&) { Log("AxisActivated", id, index); });
    connect(&chart, &QtChartControl::TitleActivated, [this](int, bool&) { Log("TitleActivated"); });
    connect(&chart, &QtChartControl::KeyDown, [this](int key, int shift) { Log("KeyDown", key, shift); });
  }

  void Log(const char* name, int a = 0, int b = 0) { events.push_back(std::string(name) + " " + std::to_string(a) + " " + std::to_string(b)); }
  static void connect(QtChartControl* c, auto signal, auto slot) { QObject::connect(c, signal, c, slot); }

  // Pixel of the point in a table row of curve k, as the drawing places it.
  QPoint PointPixel(int series, int row) {
    QCPAxis* x = chart.Plot()->xAxis;
    QCPAxis* y = chart.Plot()->yAxis;
    return QPoint(qRound(x->coordToPixel(chart.Data(row, series))), qRound(y->coordToPixel(chart.Data(row, series + 1))));
  }
  void DoubleClick(QPoint p) { QTest::mouseDClick(chart.Plot(), Qt::LeftButton, {}, p); }
  void Click(QPoint p) { QTest::mouseClick(chart.Plot(), Qt::LeftButton, {}, p); }
  std::vector<std::string> Take() { return std::exchange(events, {}); }

  QtChartControl chart;
  std::vector<std::string> events;
};

// Curves of a few points are drawn smooth; curves of thousands of points (more than the
// chart has pixel columns) without antialiasing, which would cost most of the paint.
TEST_F(ChartControlTest, DenseCurvesAreDrawnWithoutAntialiasing) {
  QCustomPlot* plot = chart.Plot();
  ASSERT_EQ(plot->plottableCount(), 2);
  EXPECT_TRUE(plot->plottable(0)->antialiased());
  const int n = 4096;
  VbArray2<double> t(1, n, 1, 4);
  for (int r = 1; r <= n; ++r) {
    t(r, 1) = t(r, 3) = r;
    t(r, 2) = 100 + (r % 2 ? 30 : -30);  // jitter from channel to channel
    t(r, 4) = r < 40 ? r : ChartEmpty;    // a short curve beside it
  }
  chart.SetChartData(t);
  chart.SetMaximum(ChartAxisX, n);
  chart.Refresh();
  ASSERT_EQ(plot->plottableCount(), 2);
  auto* dense = qobject_cast<QCPGraph*>(plot->plottable(0));
  auto* sparse = qobject_cast<QCPGraph*>(plot->plottable(1));
  ASSERT_TRUE(dense && sparse);
  EXPECT_EQ(dense->data()->size(), n);
  EXPECT_FALSE(dense->antialiased());
  EXPECT_FALSE(dense->antialiasedScatters());
  EXPECT_TRUE(dense->adaptiveSampling());
  EXPECT_TRUE(sparse->antialiased());
}

// Wide dashed and dotted pens keep their dashes over a dense curve, the pattern running on
// from point to point (not restarted at each of its thousands of short segments), on a
// curve of a few points as on one of thousands. The curve is level: a step up or down inside
// a dash would be inked across the pen's width and lengthen the dash by up to a pen width,
// by where the pixel rows fall, which the axis labels' font moves. The share is checked at
// several sizes of the chart, as fonts would give them.
TEST_F(ChartControlTest, StyledWidePensKeepTheirDashesOverDenseCurves) {
  struct Case {
    int style;
    int rows;
    double lo, hi;  // share of the line's length that is inked
  } cases[] = {
      {ChartPenSolid, 4096, 0.97, 1.0},   {ChartPenDashed, 4096, 0.55, 0.78}, {ChartPenDotted, 4096, 0.22, 0.45},
      {ChartPenDashed, 20, 0.55, 0.78},   {ChartPenDotted, 20, 0.22, 0.45},
  };
  const QSize sizes[] = {{800, 600}, {557, 591}, {733, 607}};
  for (const QSize size : sizes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "style " << c.style << ", " << c.rows << " rows, " << size.width() << " x "
                                      << size.height());
      chart.resize(size);
      VbArray2<double> t(1, c.rows, 1, 2);
      for (int r = 1; r <= c.rows; ++r) {
        t(r, 1) = r;
        t(r, 2) = 50;
      }
      chart.SetChartData(t);
      chart.SetColumnCount(2);
      chart.SetMinimum(ChartAxisX, 0);
      chart.SetMaximum(ChartAxisX, c.rows + 1);
      chart.SetMinimum(ChartAxisY, 0);
      chart.SetMaximum(ChartAxisY, 100);
      chart.SetPenColor(1, 255, 0, 0);
      chart.SetPenStyle(1, c.style);
      chart.SetPenWidth(1, 5 * chart.TwipsPerPixel());
      chart.Refresh();
      const QImage image = chart.Plot()->grab().toImage();  // as on screen (not the print path)
      QCPAxis* x = chart.Plot()->xAxis;
      const int y = qRound(chart.Plot()->yAxis->coordToPixel(50));
      const int x0 = qRound(x->coordToPixel(1)) + 2, x1 = qRound(x->coordToPixel(c.rows)) - 2;
      int inked = 0;
      for (int px = x0; px <= x1; ++px) {
        const QColor col = image.pixelColor(px, y);
        inked += col.red() > 200 && col.green() < 120 ? 1 : 0;
      }
      const double share = static_cast<double>(inked) / (x1 - x0 + 1);
      EXPECT_GE(share, c.lo);
      EXPECT_LE(share, c.hi);
    }
  }
}

TEST_F(ChartControlTest, DrawsSeriesAndScales) {
  QCustomPlot* plot = chart.Plot();
  ASSERT_EQ(plot->plottableCount(), 2);
  auto* gross = qobject_cast<QCPGraph*>(plot->plottable(0));
  auto* net = qobject_cast<QCPGraph*>(plot->plottable(1));
  ASSERT_TRUE(gross && net);
  EXPECT_EQ(gross->data()->size(), 20);
  EXPECT_EQ(net->data()->size(), 19);  // the empty cell is a gap
  EXPECT_DOUBLE_EQ(gross->data()->at(0)->value, 81);
  EXPECT_EQ(gross->name(), "Gross");
  EXPECT_EQ(plot->legend->itemCount(), 2);

  // X manual 0..25 in 5 divisions; Y automatic over 0..81 (both curves): 0..100.
  EXPECT_EQ(plot->xAxis->range(), QCPRange(0, 25));
  EXPECT_DOUBLE_EQ(chart.Maximum(ChartAxisX), 25);
  EXPECT_EQ(chart.MajorDivision(ChartAxisX), 5);
  EXPECT_EQ(plot->yAxis->range(), QCPRange(0, 100));
  EXPECT_EQ(plot->xAxis->label(), "Radius of circle [ED-pixels]");

  // Pens in twips and classic styles; markers; the column label stands in for an empty legend.
  chart.SetPenColor(1, 255, 0, 0);
  chart.SetPenWidth(1, 3 * chart.TwipsPerPixel());
  chart.SetPenStyle(1, ChartPenDashed);
  chart.SetShowLine(3, false);
  chart.SetShowMarkers(3, true);
  chart.SetMarkerStyle(3, ChartMarkerFilledSquare);
  chart.SetLegendText(3, "");
  chart.SetColumn(3);
  chart.SetColumnLabel("Net");
  chart.Refresh();
  gross = qobject_cast<QCPGraph*>(plot->plottable(0));
  net = qobject_cast<QCPGraph*>(plot->plottable(1));
  ASSERT_TRUE(gross && net);
  EXPECT_EQ(gross->pen().color(), QColor(255, 0, 0));
  EXPECT_DOUBLE_EQ(gross->pen().widthF(), 3);
  EXPECT_EQ(gross->pen().style(), Qt::DashLine);
  EXPECT_EQ(net->lineStyle(), QCPGraph::lsNone);
  EXPECT_EQ(net->scatterStyle().shape(), QCPScatterStyle::ssSquare);
  EXPECT_EQ(net->name(), "Net");

  // The untouched running Y range of the chart table (0 .. -1e30) draws the data range.
  chart.SetMinimum(ChartAxisY, 0);
  chart.SetMaximum(ChartAxisY, -1e30);
  chart.Refresh();
  EXPECT_EQ(plot->yAxis->range(), QCPRange(0, 100));

  // Logarithmic Y: the zero of the parabola is left out, the range stays positive.
  chart.SetAxisScaleType(ChartAxisY, ChartScaleLog);
  chart.SetMinimum(ChartAxisY, 0);
  chart.SetMaximum(ChartAxisY, 100);
  chart.Refresh();
  EXPECT_EQ(plot->yAxis->scaleType(), QCPAxis::stLogarithmic);
  EXPECT_GT(plot->yAxis->range().lower, 0);
  EXPECT_DOUBLE_EQ(plot->yAxis->range().upper, 100);
  EXPECT_EQ(qobject_cast<QCPGraph*>(plot->plottable(0))->data()->size(), 19);

  // No title and no legend: their rows go; the footnote stays.
  chart.SetTitleText("");
  chart.SetShowLegend(false);
  chart.Refresh();
  EXPECT_EQ(plot->plotLayout()->rowCount(), 2);
  EXPECT_EQ(plot->plotLayout()->element(0, 0), plot->axisRect());

  // A curve whose X runs backwards is drawn in row order.
  VbArray2<double> back(1, 3, 1, 2);
  back(1, 1) = 3, back(2, 1) = 1, back(3, 1) = 2;
  back(1, 2) = back(2, 2) = back(3, 2) = 1;
  chart.SetChartData(back);
  chart.Refresh();
  ASSERT_EQ(plot->plottableCount(), 1);
  EXPECT_TRUE(qobject_cast<QCPCurve*>(plot->plottable(0)));
}

TEST_F(ChartControlTest, ClicksOnPointsAndSeriesRaiseTheirEvents) {
  // A first double-click on a curve activates the series (and selects it) ...
  DoubleClick(PointPixel(3, 12));
  EXPECT_EQ(Take(), (std::vector<std::string>{"SeriesActivated 3 0"}));
  EXPECT_EQ(chart.SelectedSeries(), 3);
  // ... a double-click on a point of the selected series activates that point.
  DoubleClick(PointPixel(3, 12));
  EXPECT_EQ(Take(), (std::vector<std::string>{"PointActivated 3 12"}));

  // Single clicks: the series of the parabola first, then its point at row 16.
  Click(PointPixel(1, 16));
  EXPECT_EQ(Take(), (std::vector<std::string>{"SeriesSelected 1 0"}));
  Click(PointPixel(1, 16));
  EXPECT_EQ(Take(), (std::vector<std::string>{"PointSelected 1 16"}));
  EXPECT_EQ(chart.SelectedPoint(), 16);

  // The row reported skips nothing: row 6 of the line comes after its gap at row 5.
  Click(PointPixel(3, 6));
  Click(PointPixel(3, 6));
  EXPECT_EQ(Take(), (std::vector<std::string>{"SeriesSelected 3 0", "PointSelected 3 6"}));
  // Empty plot area: nothing, and the selection is cleared.
  Click(QPoint(qRound(chart.Plot()->xAxis->coordToPixel(24)), qRound(chart.Plot()->yAxis->coordToPixel(95))));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(chart.SelectedSeries(), 0);
}

// While the owner picks points, the first double-click on a point of a curve not selected
// activates that point; off a point (the legend entry) the series, as always.
TEST_F(ChartControlTest, WhilePointsArePickedADoubleClickActivatesThePoint) {
  bool picking = true;
  chart.SetPointPicking([&picking] { return picking; });
  DoubleClick(PointPixel(3, 12));
  EXPECT_EQ(Take(), (std::vector<std::string>{"PointActivated 3 12"}));
  DoubleClick(PointPixel(1, 16));
  EXPECT_EQ(Take(), (std::vector<std::string>{"PointActivated 1 16"}));
  DoubleClick(chart.Plot()->legend->item(1)->outerRect().center());
  EXPECT_EQ(Take(), (std::vector<std::string>{"SeriesActivated 3 0"}));
  picking = false;
  DoubleClick(PointPixel(1, 16));
  EXPECT_EQ(Take(), (std::vector<std::string>{"SeriesActivated 1 0"}));
}

TEST_F(ChartControlTest, ClicksOnAxesTitleAndLegend) {
  QCustomPlot* plot = chart.Plot();
  const QRect area = plot->axisRect()->rect();
  DoubleClick(QPoint(area.center().x(), area.bottom() + 12));  // the X axis' tick labels
  DoubleClick(QPoint(area.left() - 12, area.center().y()));   // the Y axis' tick labels
  EXPECT_EQ(Take(), (std::vector<std::string>{"AxisActivated 0 1", "AxisActivated 1 1"}));

  ASSERT_EQ(plot->plotLayout()->rowCount(), 4);  // title, plot, legend, footnote
  auto* title = qobject_cast<QCPTextElement*>(plot->plotLayout()->element(0, 0));
  ASSERT_TRUE(title);
  DoubleClick(title->rect().center());
  EXPECT_EQ(Take(), (std::vector<std::string>{"TitleActivated 0 0"}));

  // The legend entry of the second curve activates series 3.
  DoubleClick(plot->legend->item(1)->outerRect().center());
  EXPECT_EQ(Take(), (std::vector<std::string>{"SeriesActivated 3 0"}));
}

// An axis title longer than its axis shows whole, unit included: smaller, or on two lines
// in a chart too small for that; with room again it takes its own size and line back. So
// also in a wide font, wider and taller than the program's.
TEST_F(ChartControlTest, AnAxisTitleShowsWholeInASmallChart) {
  const QString titles[2] = {"Scattering vector (=2Pi/d) (=2Pi*2*sin{ThetaB}/Lambda) [1/nm]",
                             "Average intensity over circles"};
  for (int id : {ChartAxisX, ChartAxisY}) {
    chart.SetAxisTitleVisible(id, true);
    chart.SetAxisTitleText(id, titles[id].toStdString());
    chart.SetAxisTitleFontSize(id, 18);
  }
  const int wide = QFontDatabase::addApplicationFont(QString(std::getenv("QV_TEST_DATA")) + "/fonts/QvWideTest.ttf");
  ASSERT_GE(wide, 0);
  QCustomPlot* plot = chart.Plot();
  QCPAxis* axes[2] = {plot->xAxis, plot->yAxis};
  for (const QString& family : {axes[0]->labelFont().family(), QFontDatabase::applicationFontFamilies(wide).front()}) {
    SCOPED_TRACE(family.toStdString());
    for (QCPAxis* a : axes) a->setLabelFont(QFont(family));
    // Roomy; small; so small that the x title takes two lines; roomy again.
    for (QSize size : {QSize(1600, 1000), QSize(800, 500), QSize(400, 350), QSize(1600, 1000)}) {
      SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
      chart.resize(size);
      QApplication::processEvents();
      const auto faults = test::AxisTitleFaults(&chart);
      EXPECT_TRUE(faults.empty()) << faults.front();
      for (int id : {ChartAxisX, ChartAxisY}) {
        QString shown = axes[id]->label();
        EXPECT_EQ(shown.replace('\n', ' '), titles[id]) << "every word whole";
        EXPECT_GE(axes[id]->labelFont().pointSizeF(), 6);
      }
      if (size.width() == 1600 && family != QFontDatabase::applicationFontFamilies(wide).front()) {
        EXPECT_EQ(axes[0]->labelFont().pointSizeF(), 18);
        EXPECT_EQ(axes[0]->label(), titles[0]);
      }
      if (size.width() == 400) {
        EXPECT_TRUE(axes[0]->label().contains('\n'));
      }
    }
  }
  QFontDatabase::removeApplicationFont(wide);
}

TEST_F(ChartControlTest, KeysReachKeyDownWithClassicCodes) {
  chart.setFocus();
  QTest::keyClick(chart.Plot(), Qt::Key_PageUp);
  QTest::keyClick(chart.Plot(), Qt::Key_Return);
  QTest::keyClick(chart.Plot(), Qt::Key_Down, Qt::ControlModifier);  // the Ctrl key comes first
  EXPECT_EQ(Take(), (std::vector<std::string>{"KeyDown 33 0", "KeyDown 13 0", "KeyDown 17 2", "KeyDown 40 2"}));
}

}  // namespace
}  // namespace qv
