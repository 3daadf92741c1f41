// A chart point read out in the correlation mode becomes the reference circle of the
// pattern window when the pattern has its rendering.
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "pattern/CursorReadout.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmCursor.h"
#include "state/ChartState.h"
#include "state/PatternState.h"
#include "state/ProcessVariables.h"
#include "state/RadialState.h"

namespace qv::test {
namespace {

class ChartReadoutOnPatternTest : public PatternWindowTest {
 protected:
  void TearDown() override {
    QuitInProgress = true;  // the cursor window's unload must not run the stop
    PatternWindowTest::TearDown();
    QuitInProgress = false;
    CorrelationModeActive = false;
    CursorActiveFlags = {};
  }
};

TEST_F(ChartReadoutOnPatternTest, ADoubleClickedPointBecomesTheReferenceCircle) {
  OpenFromFileMenu(WriteRingBmp());
  Bind(fChart);
  Bind(fCursor);
  QtChartControl* c = fChart->Chart();
  VbArray2<double> t(1, 100, 1, 2);
  for (long r = 1; r <= 100; ++r) t(r, 1) = t(r, 2) = static_cast<double>(r);
  c->SetChartData(t);
  c->SetChartType(ChartTypeXY);
  c->SetColumn(1);
  c->SetColumnLabel("Gross");
  Rdim = 100;
  Gross.ReDim(1, 100);
  for (int i = 1; i <= 100; ++i) Gross(i) = 3.0 * i;
  CorrelationModeActive = true;
  ScrollStepsPerPixel = 10;
  bool cancel = false;
  emit c->PointActivated(1, 60, 0, cancel);
  EXPECT_DOUBLE_EQ(RefCircleRadius, 60 * Magnification);
  EXPECT_EQ(w->Rad->text(), "60");
  EXPECT_EQ(w->VScrollRad->value(), std::min(w->VScrollRad->maximum(), static_cast<int>(600 * Magnification)));
  EXPECT_EQ(fCursor->TxtR->text(), "60");
  EXPECT_EQ(fCursor->TxtI->text(), "180");
  EXPECT_EQ(fCursor->Lblyprime->text(), "3.00");
  EXPECT_TRUE(plat.messages.empty());
}

}  // namespace
}  // namespace qv::test
