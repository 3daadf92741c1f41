// The curve style dialog and the chart title dialog on screen: what each choice does to
// the chart and to the records, Cancel and a cancelled chooser, and the series matched.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ChartEngineFixture.h"
#include "chart/ChartTable.h"
#include "chart/frmGraph.h"
#include "chart/frmTitleChange.h"

namespace qv {
namespace {

class StyleDialogsTest : public test::ChartEngineTest {
 protected:
  void SetUp() override {
    ChartEngineTest::SetUp();
    MakePattern(200, true);
    GrossExistFlag = NetExistFlag = true;
    ShowGross = ShowNet = true;
    GrossProperties = PropertiesOfACurve{};
    NetProperties = PropertiesOfACurve{};
    GrossFromCorrectedProperties = PropertiesOfACurve{};
    GraphTitle = "Gold";
    GraphTitleFontSize = 18;
    Redraw();
  }
  void TearDown() override {
    delete graph;
    delete title;
    ChartEngineTest::TearDown();
  }
  void Redraw() {
    FillTomb();
    ShowTomb();
  }
  frmGraph& Graph(int series) {
    if (!graph) graph = new frmGraph();
    graph->OpenForSeries(series);
    return *graph;
  }
  static void Click(QLabel* label) { QTest::mouseClick(label, Qt::LeftButton); }
  const ChartSeriesStyle& Series(int s) { return view.chart.Series(s); }

  frmGraph* graph = nullptr;
  frmTitleChange* title = nullptr;
};

TEST_F(StyleDialogsTest, TheStyleDialogOpensWithTheSeriesStyle) {
  view.chart.SetPenWidth(3, 2.5 * TwipsPerPixelX);
  view.chart.SetPenStyle(3, ChartPenDotted);
  NetProperties.Legend = "net";
  frmGraph& g = Graph(3);
  EXPECT_TRUE(g.isVisible());
  EXPECT_EQ(ActiveSeriesIndex, 3);
  EXPECT_EQ(g.Text1->text(), "2.5");
  EXPECT_EQ(g.LstStyle->currentItem()->text(), "Dotted");
  EXPECT_EQ(g.Text2->text(), "net");
  EXPECT_EQ(g.LstStyle->count(), 4);
  EXPECT_EQ(g.LstMarkerStyle->count(), 14);
  EXPECT_EQ(NetProperties.PenStyle, ChartPenDotted);  // read back at the opening
}

TEST_F(StyleDialogsTest, ChoicesShowAtOnceAndOKKeepsThem) {
  frmGraph& g = Graph(1);
  struct Width {
    const char* text;
    double pixels;  // 0: nothing applied
  };
  for (const Width& w : {Width{"2,5", 2.5}, Width{"0", 0}, Width{"-2", 0}, Width{"", 0}, Width{"3", 3}}) {
    SCOPED_TRACE(w.text);
    const double before = Series(1).PenWidth;
    g.Text1->setText(w.text);
    EXPECT_DOUBLE_EQ(Series(1).PenWidth, w.pixels ? w.pixels * TwipsPerPixelX : before);
    if (w.pixels) {
      EXPECT_FLOAT_EQ(GrossProperties.Width, static_cast<float>(w.pixels * TwipsPerPixelX));
    }
  }
  g.LstStyle->setCurrentRow(1);  // Dashed
  EXPECT_EQ(Series(1).PenStyle, ChartPenDashed);
  EXPECT_EQ(GrossProperties.PenStyle, ChartPenDashed);

  plat.AnswerColor(RGBValue(16, 32, 48));
  Click(g.LblColor);
  EXPECT_EQ(Series(1).MarkerFill, (ChartRgb{16, 32, 48}));
  EXPECT_EQ(GrossProperties.Green, 32);
  plat.AnswerColor(std::nullopt);  // a cancelled chooser changes nothing
  Click(g.LblColor);
  EXPECT_EQ(GrossProperties.Blue, 48);
  EXPECT_EQ(plat.colorRequests.back(), RGBValue(16, 32, 48));  // it opens at the colour chosen last

  g.LstMarkerStyle->setCurrentRow(4);  // Filled Square
  EXPECT_EQ(Series(1).MarkerStyle, ChartMarkerFilledSquare);
  g.ChkLine->setChecked(false);
  g.ChkMarker->setChecked(true);
  g.Text2->setText("Sample A");
  g.CmdOKGraph->click();
  EXPECT_FALSE(g.isVisible());
  EXPECT_FALSE(Series(1).ShowLine);
  EXPECT_TRUE(Series(1).ShowMarkers);
  EXPECT_EQ(Series(1).LegendText, "Sample A");
  EXPECT_EQ(GrossProperties.Legend, "Sample A");
  EXPECT_FALSE(GrossProperties.ShowLine);
  EXPECT_TRUE(GrossProperties.ShowSymbols);
  EXPECT_EQ(NetProperties.Legend, "");  // only the curve of the series
}

TEST_F(StyleDialogsTest, CancelPutsTheSeriesAndTheRecordBack) {
  const ChartSeriesStyle before = Series(3);
  const PropertiesOfACurve record = NetProperties;
  frmGraph& g = Graph(3);
  g.Text1->setText("4");
  g.LstStyle->setCurrentRow(2);
  plat.AnswerColor(RGBValue(200, 0, 0));
  Click(g.LblColor);
  g.LstMarkerStyle->setCurrentRow(0);
  g.CmdCancelGraph->click();
  EXPECT_FALSE(g.isVisible());
  EXPECT_EQ(Series(3).PenWidth, before.PenWidth);
  EXPECT_EQ(Series(3).PenStyle, before.PenStyle);
  EXPECT_EQ(Series(3).MarkerStyle, before.MarkerStyle);
  EXPECT_EQ(Series(3).MarkerFillSet, before.MarkerFillSet);
  EXPECT_EQ(NetProperties.Width, record.Width);
  EXPECT_EQ(NetProperties.Red, record.Red);
  EXPECT_EQ(NetProperties.PenStyle, record.PenStyle);
}

TEST_F(StyleDialogsTest, OnlyADrawnCurveIsMatchedBySeriesNumber) {
  // A curve no longer drawn keeps its old number, earlier in the order than the net's.
  GrossFromCorrectedProperties.SeriesNumber = 3;
  ASSERT_FALSE(ShowGrossFromCorrected);
  frmGraph& g = Graph(3);
  g.Text2->setText("net now");
  g.CmdOKGraph->click();
  EXPECT_EQ(NetProperties.Legend, "net now");
  EXPECT_EQ(GrossFromCorrectedProperties.Legend, "");

  // A phase marker takes its source after the legend.
  ShowMarkers = true;
  NMarkers = 1;
  Markers(1).Source = "OnTheFly";
  Redraw();
  ASSERT_EQ(MarkerProperties(1).SeriesNumber, 5);
  frmGraph& m = Graph(5);
  m.Text2->setText("Alpha");
  m.CmdOKGraph->click();
  EXPECT_EQ(MarkerProperties(1).Legend, "Alpha");
  EXPECT_EQ(Series(5).LegendText, "Alpha : OnTheFly");
  NMarkers = 0;
  Markers(1) = MarkerRecord{};
}

TEST_F(StyleDialogsTest, TheTitleDialogChangesTheTitleAtOnce) {
  title = new frmTitleChange();
  title->OpenTitle();
  EXPECT_EQ(title->TxtTitle->text(), "Gold");
  QTest::keyClicks(title->TxtTitle, "!");
  EXPECT_EQ(view.chart.TitleText(), "Gold!");
  EXPECT_EQ(GraphTitle, "Gold!");

  plat.AnswerColor(RGBValue(10, 20, 30));
  Click(title->LblColor);
  EXPECT_EQ(view.chart.Title().Font.Color, (ChartRgb{10, 20, 30}));
  EXPECT_EQ(GraphTitleBlue, 30);
  plat.AnswerColor(std::nullopt);
  Click(title->LblColor);
  EXPECT_EQ(GraphTitleRed, 10);

  plat.AnswerFont(FontChoice{"Courier", 10.5, true, true});
  Click(title->LblFont);
  EXPECT_EQ(view.chart.Title().Font.Name, "Courier");
  EXPECT_EQ(view.chart.Title().Font.Style, 3);
  EXPECT_FLOAT_EQ(GraphTitleFontSize, 10.5f);
  plat.AnswerFont(std::nullopt);  // cancelled: nothing changes
  Click(title->LblFont);
  EXPECT_EQ(plat.fontRequests.back().name, "Courier");
  EXPECT_TRUE(plat.fontRequests.back().bold && plat.fontRequests.back().italic);
  EXPECT_FLOAT_EQ(GraphTitleFontSize, 10.5f);

  // A redraw keeps text, size and colour.
  Redraw();
  EXPECT_EQ(view.chart.TitleText(), "Gold!");
  EXPECT_DOUBLE_EQ(view.chart.Title().Font.Size, 10.5);
  EXPECT_EQ(view.chart.Title().Font.Color, (ChartRgb{10, 20, 30}));
  title->CmdOKTitle->click();
  EXPECT_FALSE(title->isVisible());
}

}  // namespace
}  // namespace qv
