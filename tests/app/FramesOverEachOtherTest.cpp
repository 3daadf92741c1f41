// Every frame that waits on the distribution chart for the user's picks (the arithmetic's
// spline, polynomial and transmission window, the direct-beam and baseline corrections' knots,
// the calibration by a memory, the amorphous peaks, the background points, the peak and valley
// of the centre refinement), each with every command that opens one of them begun over it:
// the command is refused in words, the first frame still waits with its picks and every store
// as it was, and its OK then does what it does alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTest>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "chart/frmShow.h"
#include "distribution/frmMath.h"
#include "state/BackgroundState.h"
#include "state/DistributionState.h"
#include "support/CurveClick.h"
#include "support/FramesOnTheChart.h"
#include "support/ProgramState.h"
#include "support/ScaledGross.h"

namespace qv::test {
namespace {

class FramesOverEachOther : public FramesOnTheChartTest {
 protected:
  static std::string Work() { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); }
  // The stores' lines but those of the operation chosen in the arithmetic window, where `drop`.
  static std::string Without(const std::string& stores, bool drop) {
    if (!drop) return stores;
    std::istringstream all(stores);
    std::string kept;
    for (std::string line; std::getline(all, line);) {
      const std::string name = line.substr(0, line.find(" = "));
      if (name != "MathOperation" && name != "MathOperationTag" && name != "PolyRequestedFlag" &&
          name != "SplineRequestedFlag" && name != "WindowRequestedFlag")
        kept += line + "\n";
    }
    return kept;
  }
  void MakeWork(const std::string& project) { RingWithAMemorySaved(project); }
  // Whether the user can choose `a`: it and every menu above it enabled.
  static bool Offered(QAction* a) {
    if (!a || !a->isEnabled()) return false;
    for (QObject* p = a->parent(); p; p = p->parent())
      if (auto* m = qobject_cast<QMenu*>(p); m && (!m->isEnabled() || !m->menuAction()->isEnabled())) return false;
    return true;
  }
  // An operation of the arithmetic window begun as a user does: the window opened from the
  // menu, the operation, Gross and memory 1 (the next free memory for the spline) chosen, then
  // Calculate or "OK: Calculate and Quit". Where the window does not open, nothing more.
  bool ArithmeticBegun(QRadioButton* frmMath::*option, bool byOK) {
    if (!Offered(Chart("mnuMath"))) return false;
    Chart("mnuMath")->trigger();
    if (!fMath || !fMath->IsShown()) return true;
    if (!(fMath->*option)->isEnabled()) return false;
    (fMath->*option)->click();
    fMath->LstDist1->setCurrentRow(0);
    Choose(fMath->LstResult, option == &frmMath::OptSpline ? "Memory 2" : "Memory 1");
    (byOK ? fMath->CmdOKMath : fMath->CmdApplyMath)->click();
    return true;
  }
  // Every command that opens a frame on the chart; false where it is not offered.
  struct Command {
    std::string name;
    std::function<bool()> run;
  };
  std::vector<Command> Commands() {
    std::vector<Command> commands;
    for (const auto& [name, menu] : std::vector<std::pair<const char*, const char*>>{
             {"Calculate Background", "mnuProcessBackground"},
             {"Correct Intensity for Direct Beam", "mnuProcessDirect"},
             {"Correct BaseLine with Spline", "mnuProcessBaseline"},
             {"Camera constant by CompareMemory", "mnuCalibrateByMemory"},
             {"Camera constant by Marker", "mnuCalibrateCamera"},
             {"Define Amorphous between Peaks and BKG", "mnuQuantifyModelAmorphous"},
             {"Refine Center", "mnuProcessRefine"}})
      commands.push_back({name, [this, menu] {
                            QAction* a = Chart(menu);
                            if (!Offered(a)) return false;
                            a->trigger();
                            return true;
                          }});
    for (const auto& [name, option] : std::vector<std::pair<const char*, QRadioButton* frmMath::*>>{
             {"Fit Polynomial", &frmMath::OptPolynom},
             {"Apply Window", &frmMath::OptApplyWindow},
             {"Fit a Spline", &frmMath::OptSpline}})
      for (const bool byOK : {false, true})
        commands.push_back({"Distribution Math: " + std::string(name) + (byOK ? ", OK" : ", Calculate"),
                            [this, option, byOK] { return ArithmeticBegun(option, byOK); }});
    return commands;
  }
};

TEST_F(FramesOverEachOther, AFrameBegunOverOneThatWaitsIsRefusedAndTheFirstGoesOn) {
  const std::string project = TempDir() + "work.qve", after = TempDir() + "after.qve";
  MakeWork(project);
  if (HasFatalFailure()) return;
  const std::vector<Command> commands = Commands();
  for (const WaitingFrame& f : WaitingFrames()) {
    SCOPED_TRACE(f.name);
    const auto waiting = [&] {
      Open(project);
      plat.answerUnscripted = true;
      f.Open();
      plat.answerUnscripted = false;
      ASSERT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame did not open";
    };
    // The frame's OK alone.
    waiting();
    if (HasFatalFailure()) return;
    plat.answerUnscripted = true;
    Leave(f, f.ok);
    plat.answerUnscripted = false;
    const std::string okStores = Work(), okFile = Saved(after);

    for (const Command& c : commands) {
      // The background frame and the calibration asked for again over themselves begin their
      // picks anew, their Cancel leaving what their first opening found.
      if ((f.frame == &frmChart::FrmBkg && c.name == "Calculate Background") ||
          (f.frame == &frmChart::FrmSelect && c.name.rfind("Camera constant", 0) == 0))
        continue;
      SCOPED_TRACE(c.name);
      waiting();
      if (HasFatalFailure()) return;
      const std::string stores = Work();
      const size_t shown = plat.messages.size();
      plat.answerUnscripted = true;
      const bool offered = c.run();
      plat.answerUnscripted = false;
      if (HasFatalFailure()) return;
      const std::vector<std::string> said(plat.messages.begin() + long(shown), plat.messages.end());
      if (offered) {
        EXPECT_EQ(said.size(), 1u) << "not refused in words";
        for (const std::string& words : said) EXPECT_NE(words.find("on the chart: end "), std::string::npos) << words;
      } else {
        EXPECT_EQ(said, std::vector<std::string>{});
      }
      EXPECT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame ended";
      // The arithmetic window shown keeps the operation the user clicked in it (its Cancel puts
      // it back); beside its own spline's knots, which its Cancel ends too, it keeps it as the
      // choice of the spline's calculation after the knots' OK.
      const bool window = fMath && fMath->IsShown();
      EXPECT_EQ(StoreTextDifferences(Without(Work(), window), Without(stores, window)), "");
      const bool ownSpline = window && f.frame == &frmChart::FrmSpline && std::string(f.name).find("arithmetic") != std::string::npos;
      plat.answerUnscripted = true;
      Leave(f, f.ok);
      plat.answerUnscripted = false;
      EXPECT_EQ(StoreTextDifferences(Without(Work(), ownSpline), Without(okStores, ownSpline)), "")
          << "the OK does another job";
      EXPECT_TRUE(Saved(after) == okFile) << "the project saved after the OK differs from the OK's alone";
    }
  }
}

}  // namespace
}  // namespace qv::test
