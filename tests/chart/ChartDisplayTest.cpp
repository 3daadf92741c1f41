// The display of the chart table: axis limits and divisions in the three units, the
// automatic Y range, the title, caption and footnote, the d-values hint, the
// calibration-dependent menus and hints, and the choice of the X unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartEngineFixture.h"
#include "chart/ChartTable.h"

namespace qv {
namespace {

class ChartDisplayTest : public test::ChartEngineTest {
 protected:
  void SetUp() override {
    ChartEngineTest::SetUp();
    MakePattern(500, true);  // calibrated: no d-values hint
    ShowGross = true;
  }
  // The redraw pair, with the automatic radius end set afterwards.
  void Redraw(int16_t rautoMax = 0) {
    FillTomb();
    if (rautoMax) RautoMax = rautoMax;
    ShowTomb();
  }
  ChartControlModel& chart = view.chart;
};

TEST_F(ChartDisplayTest, AutomaticXMaximumRoundsUpToWholeTens) {
  struct Case {
    int16_t rautoMax;
    double max;
  };
  for (const Case& c : std::vector<Case>{{347, 350}, {344, 350}, {340, 340}, {500, 500}, {1, 10}}) {
    SCOPED_TRACE(c.rautoMax);
    Redraw(c.rautoMax);
    EXPECT_EQ(chart.Minimum(ChartAxisX), 0);
    EXPECT_EQ(chart.Maximum(ChartAxisX), c.max);
    EXPECT_EQ(chart.MajorDivision(ChartAxisX), 5);
    EXPECT_FALSE(chart.ValueScaleAuto(ChartAxisX));
  }
}

TEST_F(ChartDisplayTest, AutomaticQAndAngleMaximaRoundUp) {
  ChartXUnit = 2;
  Redraw();
  // Q(500) = 39.9 1/nm: the axis ends at 40, not at the nearest ten below.
  EXPECT_EQ(chart.Maximum(ChartAxisX), 40);
  EXPECT_EQ(chart.Minimum(ChartAxisX), 0);
  ChartXUnit = 3;
  Redraw(347);  // 2ThetaB(347) = 173.5 mrad
  EXPECT_EQ(chart.Maximum(ChartAxisX), 175);
}

TEST_F(ChartDisplayTest, ManualXLimits) {
  XAxisAuto = false;
  XMinR = 20;
  XMaxR = 123;
  XDivR = 0;
  Redraw();
  EXPECT_EQ(chart.Minimum(ChartAxisX), 20);
  EXPECT_EQ(chart.Maximum(ChartAxisX), 123);  // drawn as kept, between the ticks too
  EXPECT_EQ(XDivR, 5);  // the divisions the chart reports
  ChartXUnit = 2;
  XMinQ = 3;
  XMaxQ = 33;
  XDivQ = 6;
  Redraw();
  EXPECT_EQ(chart.Maximum(ChartAxisX), 33);
  EXPECT_EQ(chart.MajorDivision(ChartAxisX), 6);
}

TEST_F(ChartDisplayTest, AutomaticYAxisIsTheRangeOfTheCurves) {
  Redraw();
  EXPECT_EQ(chart.Minimum(ChartAxisY), 0);
  EXPECT_EQ(chart.Maximum(ChartAxisY), 5000);
  EXPECT_EQ(chart.MajorDivision(ChartAxisY), 5);
}

TEST_F(ChartDisplayTest, YAxisNeverEndsAtTheEmptyRange) {
  // The fitted curve keeps the Y range alone in Q: the axis takes the values drawn.
  ShowGross = false;
  ShowFitted = true;
  FittedDistribution(3) = -2;
  ChartXUnit = 2;
  Redraw();
  EXPECT_EQ(ChartYMax, -1e30);
  EXPECT_EQ(chart.Minimum(ChartAxisY), -2);
  EXPECT_DOUBLE_EQ(chart.Maximum(ChartAxisY), 5);  // 0.01 x 500
  EXPECT_GT(chart.Maximum(ChartAxisY), chart.Minimum(ChartAxisY));
}

TEST_F(ChartDisplayTest, YAxisOfACurveWithoutValues) {
  ShowGross = false;
  ShowFitted = true;
  FittedDistribution.Fill(0);
  ChartXUnit = 2;
  Redraw();
  EXPECT_EQ(chart.Minimum(ChartAxisY), 0);
  EXPECT_EQ(chart.Maximum(ChartAxisY), 1);
}

TEST_F(ChartDisplayTest, ManualYLimitsAndAnUnexpectedUnit) {
  YAxisAuto = false;
  YMinManual = -5;
  YMaxManual = 4096;
  YDivManual = 0;
  Redraw();
  EXPECT_EQ(chart.Minimum(ChartAxisY), -5);
  EXPECT_EQ(chart.Maximum(ChartAxisY), 4096);
  EXPECT_EQ(YDivManual, 5);

  YAxisAuto = true;
  ChartXUnit = 0;
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected unit. Inform program developer");
  Redraw();
  EXPECT_EQ(chart.Maximum(ChartAxisY), 4096);  // the limits of the previous drawing stay
}

TEST_F(ChartDisplayTest, TitlesCaptionAndFootnote) {
  CurrentPictureInfo.EllipseFlag = true;
  CurrentPictureInfo.NumEcc = 0.25;
  CurrentPictureInfo.EllipseAlpha = 0.5;  // 28.6 degrees
  PeakWidthInt = 7;
  BKGModelText = "BKG model = Polynomial";
  Redraw();
  EXPECT_EQ(chart.ChartType(), ChartTypeXY);
  EXPECT_EQ(chart.ColumnCount(), 2);
  EXPECT_EQ(view.caption, "Intensity Quorvane 1.0           Pattern: Au   Center : 256 , 250.5");
  EXPECT_EQ(chart.TitleText(), "Au");
  EXPECT_EQ(GraphTitle, "Au");
  EXPECT_EQ(GraphTitleFontSize, 18);
  EXPECT_EQ(chart.Title().Font.Size, 18);
  EXPECT_EQ(chart.AxisTitleText(ChartAxisX), "Radius of circle [ED-pixels]");
  EXPECT_EQ(chart.AxisTitleText(ChartAxisY), "Average intensity over ellipses");
  EXPECT_EQ(chart.FootnoteText(),
            "Center : 256 , 250.5  NumEcc=0.25 alpha=28 w00=7 Au film evaporated annealed tilt 0BKG model = Polynomial");
  EXPECT_TRUE(chart.ShowLegend());
  EXPECT_TRUE(view.chartVisible);
  EXPECT_TRUE(view.peakToValleyHidden);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(plat.progressVisible);

  GraphTitle = "My title";
  GraphTitleFontSize = 24;
  GraphTitleRed = 200;
  Redraw();
  EXPECT_EQ(chart.TitleText(), "My title");
  EXPECT_EQ(chart.Title().Font.Size, 24);
  EXPECT_EQ(chart.Title().Font.Color.Red, 200);

  // The pattern window's view moved after the integration: caption and footnote name the
  // view centre of this redraw, not the one stored at the integration.
  // The centre is shown to a tenth of a pixel.
  CentreX = 482.233042731211;
  CentreY = 199;
  Redraw();
  EXPECT_EQ(view.caption, "Intensity Quorvane 1.0           Pattern: Au   Center : 482.2 , 199");
  EXPECT_EQ(chart.FootnoteText().rfind("Center : 482.2 , 199  NumEcc=0.25 alpha=28 w00=7 ", 0), 0u);
}

// No curve chosen: the chart draws none (not the curves of the redraw before); its caption
// and footnote stay.
TEST_F(ChartDisplayTest, NoCurveChosenDrawsNone) {
  Redraw();
  ASSERT_EQ(chart.ColumnCount(), 2);
  const std::string footnote = chart.FootnoteText();
  ShowGross = false;
  view.caption.clear();
  FillTomb();
  ShowTomb();
  EXPECT_TRUE(view.caption.empty());
  EXPECT_EQ(chart.ColumnCount(), 0);
  EXPECT_EQ(chart.SeriesCount(), 0);
  EXPECT_EQ(chart.FootnoteText(), footnote);
}

TEST_F(ChartDisplayTest, DValuesHintOnceWithoutCalibration) {
  MakePattern(500, false);
  HintActiveFlag = false;
  plat.AnswerMsgBox(MsgResult::OK, "You can get a list of d-values");
  Redraw();
  Redraw();  // no second message
  EXPECT_TRUE(DValuesHintShownFlag);
  EXPECT_EQ(view.calcQ, 0);
  EXPECT_FALSE(view.menus["mnuCalibrateCamera"].enabled);
  EXPECT_EQ(view.menus["mnuMarkerClear"].visible, false);
  EXPECT_NE(view.hintText.find("Calibration, Marker and Compare menus are only available after"), std::string::npos);
  EXPECT_FALSE(view.hintVisible);  // hints are off
}

TEST_F(ChartDisplayTest, MenusAndHintsWithCalibration) {
  HintActiveFlag = true;
  NMarkers = 9;
  Redraw();
  EXPECT_EQ(view.calcQ, 1);
  EXPECT_TRUE(view.menus["mnuCalibrateCamera"].enabled);
  EXPECT_TRUE(view.menus["mnuMarkerAdd"].enabled);
  EXPECT_TRUE(view.menus["mnuMarkerDelete"].enabled);
  EXPECT_EQ(view.xrdMenus["mnuMarkerClear"].visible, true);
  EXPECT_TRUE(view.hintVisible);
  EXPECT_EQ(view.hintText.rfind("To compare this distribution to others", 0), 0u);
  NMarkers = 10;
  Redraw();
  EXPECT_FALSE(view.menus["mnuMarkerAdd"].enabled);
}

TEST_F(ChartDisplayTest, XUnitFollowsTheCalibration) {
  std::vector<int> ticked;
  SelectXUnitOptionHook = [&](int unit) {
    EXPECT_FALSE(ControlEventsEnabled);
    ticked.push_back(unit);
  };
  AdjustXUnitToCurrentCalibration();
  EXPECT_EQ(ChartXUnit, 2);
  // A camera constant given without a voltage calibrates as well.
  CurrentPictureInfo.ExperimentalInfo.E0ValidFlag = false;
  AdjustXUnitToCurrentCalibration();
  EXPECT_EQ(ChartXUnit, 2);
  CurrentPictureInfo.ExperimentalInfo.CameraLengthValidFlag = false;
  AdjustXUnitToCurrentCalibration();
  EXPECT_EQ(ChartXUnit, 1);
  EXPECT_TRUE(ControlEventsEnabled);
  EXPECT_EQ(ticked, (std::vector<int>{2, 2, 1}));
  SelectXUnitOptionHook = nullptr;
}

}  // namespace
}  // namespace qv
