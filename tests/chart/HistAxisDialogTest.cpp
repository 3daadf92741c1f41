// The axis dialog of the grey-level histogram chart: the boxes applied to the histogram
// window's chart, the manual limits kept for its redraws, a malformed number, Cancel and
// the defaults.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <string>
#include <vector>

#include "chart/ChartControlModel.h"
#include "chart/QtChartControl.h"
#include "chart/frmHistAxis.h"
#include "common/CommonState.h"
#include "pattern/GreyHistogram.h"
#include "pattern/frmHistogram.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

class HistAxisDialogTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    hist = TheInstance<frmHistogram>();
    chart = hist->HistChart;
    chart->SetMinimum(ChartAxisX, 0);
    chart->SetMaximum(ChartAxisX, 255);
    chart->SetMinimum(ChartAxisY, 0);
    chart->SetMaximum(ChartAxisY, 1000);
    HistXAuto = HistYAuto = true;
    HistManualXRange = {0, 255};
    HistManualYRange = {0, 1000};
    dlg = new frmHistAxis();
    dlg->show();
  }
  void TearDown() override {
    delete dlg;
    UnloadInstance<frmHistogram>();
    ScriptedTest::TearDown();
  }
  frmHistogram* hist = nullptr;
  QtChartControl* chart = nullptr;
  frmHistAxis* dlg = nullptr;
};

// Each axis of the histogram widened by its compress button click after click: the X axis
// stops where an end would leave the grey levels the window keeps (32 bits), the Y axis where
// the chart draws no axis (1E+30); that click and the ones after it are refused in words with
// the axis and the kept ranges as they were, and nothing is thrown out of the button.
TEST_F(HistAxisDialogTest, TheCompressButtonsStopAtTheEndsTheWindowKeeps) {
  const struct {
    QPushButton* widen;
    int axis;
    std::string refusal;
  } axes[] = {{hist->CmdHCompress, ChartAxisX, AxisEndsRefusal("the grey levels -2147483647 to 2147483647")},
              {hist->CmdVCompress, ChartAxisY, AxisEndsRefusal()}};
  for (const auto& a : axes) {
    SCOPED_TRACE(a.axis);
    int clicks = 0, refused = 0;
    for (; clicks < 300 && refused < 3; ++clicks) {
      const double lo = chart->Minimum(a.axis), hi = chart->Maximum(a.axis);
      const auto xKept = HistManualXRange;
      const auto yKept = HistManualYRange;
      plat.answerUnscripted = true;
      ASSERT_NO_THROW(a.widen->click());
      plat.answerUnscripted = false;
      if (!plat.messages.empty()) {
        EXPECT_EQ(plat.messages, std::vector<std::string>{a.refusal});
        plat.messages.clear();
        EXPECT_EQ(chart->Minimum(a.axis), lo);
        EXPECT_EQ(chart->Maximum(a.axis), hi);
        EXPECT_EQ(HistManualXRange, xKept);
        EXPECT_EQ(HistManualYRange, yKept);
        ++refused;
      } else {
        ASSERT_EQ(refused, 0) << "a click after a refusal was taken";
        EXPECT_GT(chart->Maximum(a.axis), hi);
      }
    }
    EXPECT_EQ(refused, 3);
    EXPECT_GT(clicks, 20);
    EXPECT_TRUE(DrawableAxisEnd(chart->Minimum(a.axis)) && DrawableAxisEnd(chart->Maximum(a.axis)));
  }
  EXPECT_EQ(HistManualXRange[1], static_cast<int32_t>(std::nearbyint(chart->Maximum(ChartAxisX))));
}

TEST_F(HistAxisDialogTest, ShownWithTheChartsLimits) {
  EXPECT_EQ(dlg->TxtXMax->text(), "255");
  EXPECT_EQ(dlg->TxtYMax->text(), "1000");
}

TEST_F(HistAxisDialogTest, ManualLimitsAreAppliedAndKept) {
  dlg->OptXmanual->click();
  EXPECT_FALSE(HistXAuto);
  EXPECT_EQ(chart->Maximum(ChartAxisX), 255);  // ticking Manual alone changes nothing
  struct Case {
    const char *min, *max;
    int32_t storedMin, storedMax;
  };
  for (const Case& c : {Case{"100.5", "200", 100, 200}, Case{"101.5", "150.5", 102, 150}}) {
    dlg->TxtXMin->setText(c.min);
    dlg->TxtXMax->setText(c.max);
    dlg->TxtXNumDiv->setText("3");
    dlg->CmdApplyHistAx->click();
    EXPECT_DOUBLE_EQ(chart->Minimum(ChartAxisX), std::stod(c.min));
    EXPECT_EQ(chart->MajorDivision(ChartAxisX), 3);
    EXPECT_EQ(HistManualXRange[0], c.storedMin);
    EXPECT_EQ(HistManualXRange[1], c.storedMax);
  }
  EXPECT_EQ(HistManualYRange[1], 1000);  // the Y axis is automatic: its limits are not kept

  dlg->OptYmanual->click();
  dlg->TxtYMax->setText("5e2");
  dlg->CmdOKHistAx->click();
  EXPECT_EQ(HistManualYRange[1], 500);
  EXPECT_FALSE(dlg->isVisible());
}

TEST_F(HistAxisDialogTest, AMalformedNumberAndCancelApplyNothing) {
  dlg->OptXmanual->click();
  dlg->TxtXMin->setText("7");
  dlg->TxtXMax->setText("x9");
  plat.AnswerMsgBox(MsgResult::OK, "'x9' is not taken for \"X-Axis Maximum\": incorrect character");
  dlg->CmdApplyHistAx->click();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(chart->Minimum(ChartAxisX), 0);
  EXPECT_EQ(HistManualXRange[0], 0);

  dlg->TxtXMax->setText("9");
  dlg->CmdCancelHistAx->click();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(chart->Minimum(ChartAxisX), 0);
}

}  // namespace
}  // namespace qv::test
