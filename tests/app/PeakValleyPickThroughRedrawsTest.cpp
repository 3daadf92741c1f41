// The pick of peak and valley for the centre refinement waits with its frame on screen while
// the chart is drawn anew by the windows the user can still reach (the axis dialog its hint
// offers, the choice of the curves shown, opened before the pick): the frame stays with its
// buttons, its Cancel leaves the work as the redraw alone leaves it, a project saved meanwhile
// is the one saved after the Cancel, and "Refine center" then refines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

#include "chart/FramesWaiting.h"
#include "chart/QtChartControl.h"
#include "chart/frmAxis.h"
#include "chart/frmChart.h"
#include "chart/frmShow.h"
#include "state/DistributionState.h"
#include "support/CurveClick.h"
#include "support/FramesOnTheChart.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

class PeakValleyPickThroughRedraws : public FramesOnTheChartTest {
 protected:
  static std::string Work() { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); }
};

TEST_F(PeakValleyPickThroughRedraws, TheFrameStaysWhileTheChartIsDrawnAnew) {
  const std::string project = TempDir() + "work.qve", after = TempDir() + "after.qve";
  RingWithAMemorySaved(project);
  if (HasFatalFailure()) return;
  const WaitingFrame pick = WaitingFrames().back();
  ASSERT_EQ(pick.frame, &frmChart::FrmPB);

  // Each road: what the user does before the pick begins, then what redraws the chart.
  struct Road {
    const char* name;
    std::function<void()> before;
    std::function<void()> redraw;
  };
  const auto axisDialog = [](std::function<QRadioButton*()> option) {
    return [option] {
      bool cancel = false;
      emit fChart->Chart()->AxisActivated(0, 1, 0, cancel);  // the double-click on the axis
      ASSERT_NE(fAxis, nullptr);
      ASSERT_TRUE(fAxis->isVisible());
      option()->click();
      fAxis->CmdOK->click();
    };
  };
  const Road roads[] = {
      {"the axis dialog, the Y axis made logarithmic", [] {}, axisDialog([] { return fAxis->OptLog; })},
      {"the curves shown chosen anew, Gross left out",
       [this] {
         Chart("mnuShowSelect")->trigger();
         ASSERT_NE(fShow, nullptr);
       },
       [] {
         ASSERT_TRUE(fShow->isVisible());
         ASSERT_TRUE(fShow->CmdOKShow->isEnabled());
         fShow->Check1[0]->click();
         fShow->CmdOKShow->click();
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // The redraw alone.
    Open(project);
    plat.answerUnscripted = true;
    road.before();
    road.redraw();
    plat.answerUnscripted = false;
    if (HasFatalFailure()) return;
    const std::string aloneFile = Saved(after), alone = Work();

    Open(project);
    plat.answerUnscripted = true;
    road.before();
    pick.Open();
    plat.answerUnscripted = false;
    ASSERT_TRUE(fChart->FrmPB->isVisibleTo(fChart));
    ASSERT_TRUE(fChart->CmdRefine->isEnabled());
    plat.answerUnscripted = true;
    road.redraw();
    plat.answerUnscripted = false;
    if (HasFatalFailure()) return;
    EXPECT_TRUE(PBSelectionActive);
    EXPECT_TRUE(fChart->FrmPB->isVisibleTo(fChart)) << "the pick waits with no frame on screen";
    EXPECT_TRUE(fChart->CmdRefine->isEnabled());
    EXPECT_TRUE(fChart->CmdCancelRefine->isEnabled());
    EXPECT_TRUE(Saved(after) == aloneFile) << "the project saved while the pick waits is not the one after its Cancel";
    EXPECT_TRUE(PBSelectionActive);
    plat.answerUnscripted = true;
    fChart->CmdCancelRefine->click();
    plat.answerUnscripted = false;
    EXPECT_EQ(FrameWaitingOnTheChartRefusal(), "");
    EXPECT_EQ(StoreTextDifferences(Work(), alone), "") << "the Cancel after the redraw";

    // "Refine center" after the redraw refines: the pick ends and the frame goes.
    Open(project);
    plat.answerUnscripted = true;
    road.before();
    pick.Open();
    road.redraw();
    fChart->CmdRefine->click();
    plat.answerUnscripted = false;
    EXPECT_FALSE(PBSelectionActive);
    EXPECT_FALSE(fChart->FrmPB->isVisibleTo(fChart));
    EXPECT_EQ(FrameWaitingOnTheChartRefusal(), "");
  }
}

}  // namespace
}  // namespace qv::test
