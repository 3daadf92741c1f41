// The axis dialogs of the direct-space chart and of the grey-level histogram, opened by a
// double-click on an axis of their chart, go when that chart is closed by its close box, as by
// their own close box: the limits typed but not applied are not taken, the scaling applied
// stays, and the chart opened again gets a dialog of its own scales. The dialog left open took
// an "OK" without a chart to apply to and closed as if the limits had been taken.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/RichProjectFixture.h"
#include "chart/ChartControlModel.h"
#include "chart/frmHistAxis.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSAxis.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmMath.h"
#include "pattern/frmHistogram.h"
#include "state/DirectSpaceState.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

class AxisDialogGoesWithItsChartTest : public RichProjectTest {};

void CloseByCloseBox(QtChildWindow* w) {
  if (w->SubWindow()) w->SubWindow()->close();
  else w->close();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

TEST_F(AxisDialogGoesWithItsChartTest, ClosingTheChartClosesItsAxisDialogAsACancel) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  struct Dialog {
    const char* name;
    std::function<QtChildWindow*()> openChart;  // by the user's road; the window shown
    std::function<QtChartControl*()> chart;
    std::function<QtChildWindow*()> window;
    std::function<std::vector<QLineEdit*>()> ends;  // X min, X max, Y min, Y max
    std::function<std::vector<QRadioButton*>()> manual;
    std::function<QPushButton*(bool ok)> button;
  };
  const Dialog dialogs[] = {
      {"direct-space",
       [this]() -> QtChildWindow* {
         Chart("mnuMath");
         if (!fMath) return nullptr;
         fMath->OptFT->click();
         fMath->LstDist1->setCurrentRow(0);
         fMath->LstResult->setCurrentRow(0);
         fMath->CmdOKMath->click();
         return fDSChart;
       },
       [] { return fDSChart->DSChart; }, [] { return static_cast<QtChildWindow*>(fDSAxis); },
       [] { return std::vector<QLineEdit*>{fDSAxis->TxtXMin, fDSAxis->TxtXMax, fDSAxis->TxtYMin, fDSAxis->TxtYMax}; },
       [] { return std::vector<QRadioButton*>{fDSAxis->OptXmanual, fDSAxis->OptYmanual}; },
       [](bool ok) { return ok ? fDSAxis->CmdOK : fDSAxis->CmdApply; }},
      {"histogram",
       [this]() -> QtChildWindow* {
         Pattern("mnuEditHistogram");
         if (fHistogram) fHistogram->CmdShowAll->click();
         return fHistogram;
       },
       [] { return fHistogram->HistChart; }, [] { return static_cast<QtChildWindow*>(fHistAxis); },
       [] {
         return std::vector<QLineEdit*>{fHistAxis->TxtXMin, fHistAxis->TxtXMax, fHistAxis->TxtYMin, fHistAxis->TxtYMax};
       },
       [] { return std::vector<QRadioButton*>{fHistAxis->OptXmanual, fHistAxis->OptYmanual}; },
       [](bool ok) { return ok ? fHistAxis->CmdOKHistAx : fHistAxis->CmdApplyHistAx; }},
  };
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  const auto doubleClickAxis = [](QtChartControl* chart) {
    bool cancel = false;
    emit chart->AxisActivated(0, 1, 0, cancel);
  };
  // A quarter in from each end of what the chart shows.
  const auto typeInside = [](QtChartControl* chart, const std::vector<QLineEdit*>& ends) {
    for (int k = 0; k < 4; ++k) {
      const ChartScale s = chart->ScaleInUse(k < 2 ? ChartAxisX : ChartAxisY);
      const double quarter = (s.Maximum - s.Minimum) / 4;
      ends[static_cast<size_t>(k)]->setText(
          QString::number(k % 2 == 0 ? s.Minimum + quarter : s.Maximum - quarter, 'g', 17));
    }
  };
  for (const Dialog& d : dialogs)
    for (int manual = 0; manual < 4; ++manual)  // which axes are made manual: none, X, Y, both
      for (bool appliedFirst : {false, true}) {
        SCOPED_TRACE(std::string("the ") + d.name + " axis dialog, manual axes " + std::to_string(manual) +
                     (appliedFirst ? ", limits applied first" : ""));
        QtChildWindow* chartWindow = d.openChart();
        ASSERT_NE(chartWindow, nullptr);
        ASSERT_TRUE(chartWindow->isVisible());
        std::string kept = work();
        doubleClickAxis(d.chart());
        ASSERT_NE(d.window(), nullptr);
        ASSERT_TRUE(d.window()->isVisible());
        for (int axis = 0; axis < 2; ++axis)
          if (manual & (1 << axis)) d.manual()[static_cast<size_t>(axis)]->click();
        plat.messages.clear();
        if (appliedFirst) {
          typeInside(d.chart(), d.ends());
          d.button(false)->click();
          ASSERT_EQ(plat.messages, std::vector<std::string>{});
          kept = work();
          // Typed again, not applied.
          for (QRadioButton* o : d.manual()) o->click();
        }
        typeInside(d.chart(), d.ends());

        CloseByCloseBox(chartWindow);
        EXPECT_EQ(plat.messages, std::vector<std::string>{});
        EXPECT_EQ(d.window(), nullptr) << "the axis dialog outlived its chart";
        if (d.window()) {
          EXPECT_FALSE(d.window()->isVisible());
          // What the user would do with the dialog left open: the limits are not lost without a word.
          d.button(true)->click();
        }
        // The limits typed and not applied are not taken; what was applied stays.
        EXPECT_EQ(StoreTextDifferences(work(), kept), "");

        // The chart opened again has a dialog of its own scales, which its "OK" applies.
        chartWindow = d.openChart();
        ASSERT_NE(chartWindow, nullptr);
        doubleClickAxis(d.chart());
        ASSERT_NE(d.window(), nullptr);
        ASSERT_TRUE(d.window()->isVisible());
        for (int k = 0; k < 4; ++k) {
          const ChartScale s = d.chart()->ScaleInUse(k < 2 ? ChartAxisX : ChartAxisY);
          const double shown = k % 2 == 0 ? s.Minimum : s.Maximum;  // the box holds 15 digits of it
          EXPECT_NEAR(d.ends()[static_cast<size_t>(k)]->text().toDouble(), shown, 1e-13 * std::fabs(shown) + 1e-300)
              << "box " << k;
        }
        for (QRadioButton* o : d.manual()) o->click();
        typeInside(d.chart(), d.ends());
        const double xMin = d.ends()[0]->text().toDouble();
        d.button(true)->click();
        EXPECT_EQ(plat.messages, std::vector<std::string>{});
        EXPECT_FALSE(d.window()->isVisible());
        EXPECT_DOUBLE_EQ(d.chart()->ScaleInUse(ChartAxisX).Minimum, xMin);
        CloseByCloseBox(chartWindow);
        EXPECT_EQ(d.window(), nullptr);
        ResetProject();
        OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
      }
}

// A new project opened (File > Open a picture) hides the direct-space chart of the work that
// goes: its axis dialog, left open with its options changed and limits applied or typed,
// goes with it, putting back nothing of the work gone, so that no "OK" later applies limits to
// a hidden chart. The grey-level histogram's dialog stays exactly while its chart is shown.
TEST_F(AxisDialogGoesWithItsChartTest, ANewProjectClosesTheAxisDialogOfTheChartItHides) {
  for (int manual = 0; manual < 4; ++manual)
    for (bool applied : {false, true}) {
      SCOPED_TRACE("manual axes " + std::to_string(manual) + (applied ? ", limits applied" : ""));
      const char* question = "Do you also want to save the Project ?";
      if (ChartInUseFlag) plat.AnswerMsgBox(MsgResult::No, question);
      OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
      if (HasFatalFailure()) return;
      Chart("mnuMath");
      ASSERT_NE(fMath, nullptr);
      fMath->OptFT->click();
      fMath->LstDist1->setCurrentRow(0);
      fMath->LstResult->setCurrentRow(0);
      fMath->CmdOKMath->click();
      ASSERT_NE(fDSChart, nullptr);
      ASSERT_TRUE(fDSChart->isVisible());
      Pattern("mnuEditHistogram");
      ASSERT_NE(fHistogram, nullptr);
      bool cancel = false;
      emit fDSChart->DSChart->AxisActivated(0, 1, 0, cancel);
      emit fHistogram->HistChart->AxisActivated(0, 1, 0, cancel);
      ASSERT_NE(fDSAxis, nullptr);
      ASSERT_TRUE(fDSAxis->isVisible());
      ASSERT_NE(fHistAxis, nullptr);
      ASSERT_TRUE(fHistAxis->isVisible());
      if (manual & 1) fDSAxis->OptXmanual->click();
      if (manual & 2) fDSAxis->OptYmanual->click();
      fDSAxis->TxtXMin->setText("0.125");
      fDSAxis->TxtXMax->setText("0.5");
      fDSAxis->TxtYMin->setText("-3");
      fDSAxis->TxtYMax->setText("3");
      plat.messages.clear();
      if (applied) fDSAxis->CmdApply->click();
      ASSERT_EQ(plat.messages, std::vector<std::string>{});

      // The next project, opened as the user does, the work gone not saved.
      plat.AnswerMsgBox(MsgResult::No, question);
      OpenAndIntegrate(RingBmp("other.bmp", 64, 48, 11));
      if (HasFatalFailure()) return;
      EXPECT_EQ(plat.messages, std::vector<std::string>{question});
      const bool dsShown = fDSChart && fDSChart->isVisible();
      EXPECT_FALSE(dsShown);
      const QtChildWindow* dialog = LoadedInstance<frmDSAxis>();
      EXPECT_TRUE(dialog == nullptr || !dialog->isVisible()) << "the axis dialog outlived its chart";
      // Nothing of the work gone is put back.
      EXPECT_TRUE(AuxChartXAuto);
      EXPECT_TRUE(AuxChartYAuto);
      for (double end : {DSAxisXMin, DSAxisXMax, DSAxisYMin, DSAxisYMax}) EXPECT_EQ(end, 0);
      const bool histShown = fHistogram && fHistogram->isVisible();
      const bool histDialogShown = fHistAxis && fHistAxis->isVisible();
      EXPECT_TRUE(histShown || !histDialogShown);
      // The chart shown again by the next transform gets a dialog of its own scales.
      Chart("mnuMath");
      ASSERT_NE(fMath, nullptr);
      fMath->OptFT->click();
      fMath->LstDist1->setCurrentRow(0);
      fMath->LstResult->setCurrentRow(0);
      fMath->CmdOKMath->click();
      ASSERT_NE(fDSChart, nullptr);
      ASSERT_TRUE(fDSChart->isVisible());
      EXPECT_TRUE(LoadedInstance<frmDSAxis>() == nullptr || !LoadedInstance<frmDSAxis>()->isVisible());
      emit fDSChart->DSChart->AxisActivated(0, 1, 0, cancel);
      ASSERT_NE(fDSAxis, nullptr);
      ASSERT_TRUE(fDSAxis->isVisible());
      EXPECT_TRUE(fDSAxis->OptXauto->isChecked());
      EXPECT_TRUE(fDSAxis->OptYauto->isChecked());
      EXPECT_EQ(fDSAxis->TxtXMax->text().toDouble(), fDSChart->DSChart->ScaleInUse(ChartAxisX).Maximum);
      fDSAxis->CmdCancel->click();
      if (fHistAxis && fHistAxis->isVisible()) fHistAxis->CmdCancelHistAx->click();
    }
}

}  // namespace
}  // namespace qv::test
