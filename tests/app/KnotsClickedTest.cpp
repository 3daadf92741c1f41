// The knots of a spline adjusted on the distribution chart (the direct-beam and baseline
// corrections, the arithmetic window's spline) picked as the user picks them: a click on a
// knot's pixel selects the knots, a second click there selects that knot, and PageUp raises
// it; the working curve drawn through the knots does not take the click.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <qcustomplot.h>
#include <functional>
#include <string>

#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "crystal/frmStructureDef.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmMath.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/SplineState.h"

namespace qv::test {
namespace {

class KnotsClicked : public QiQWindowsTest {
 protected:
  // Where knot k is drawn: the knots are the chart's last pair of columns.
  static QPoint KnotPixel(long k) {
    QtChartControl* c = fChart->Chart();
    const int s = c->SeriesCount() - 1;
    return QPoint(qRound(c->Plot()->xAxis->coordToPixel(c->Data(k, s))),
                  qRound(c->Plot()->yAxis->coordToPixel(c->Data(k, s + 1))));
  }
};

TEST_F(KnotsClicked, AClickOnAKnotSelectsItAndPageUpRaisesIt) {
  OpenFromFileMenu(WriteRingBmp());
  CalibrateAndIntegrate();
  ASSERT_TRUE(GrossExistFlag);
  QiQFrom("Gross", Rdim / 2, {});
  if (HasFatalFailure()) return;
  QiQPrime();
  if (HasFatalFailure()) return;
  const struct {
    const char* name;
    std::function<void()> open;
  } frames[] = {
      {"the direct-beam correction", [this] { Chart("mnuProcessDirect")->trigger(); }},
      {"the baseline correction", [this] { Chart("mnuProcessBaseline")->trigger(); }},
      {"the arithmetic's spline",
       [this] {
         Chart("mnuMath")->trigger();
         fMath->OptSpline->click();
         fMath->LstDist1->setCurrentRow(0);
         fMath->LstResult->setCurrentRow(0);
         fMath->CmdApplyMath->click();
       }},
  };
  QCustomPlot* plot = fChart->Chart()->Plot();
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    f.open();
    ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
    fChart->Chart()->Refresh();
    QApplication::processEvents();
    int clicked = 0;
    for (long k = 1; k <= NSplineKnots; ++k) {
      SCOPED_TRACE("knot " + std::to_string(k));
      const double before = SplineKnotX(k);
      const QPoint at = KnotPixel(k);
      // A knot beyond the axes' range is not drawn, and not clicked.
      if (!plot->axisRect()->rect().contains(at)) continue;
      ++clicked;
      QTest::mouseClick(plot, Qt::LeftButton, {}, at);
      QTest::mouseClick(plot, Qt::LeftButton, {}, at);
      const size_t shown = plat.messages.size();
      QTest::keyClick(plot, Qt::Key_PageUp);
      ASSERT_EQ(plat.messages.size(), shown) << plat.messages.back();
      EXPECT_GT(SplineKnotX(k), before);
      QApplication::processEvents();
    }
    EXPECT_GT(clicked, 5);
    fChart->CmdCancelSpline->click();
    if (fMath) fMath->CmdCancelMath->click();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace qv::test
