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

#include "chart/FramesWaiting.h"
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


// The arithmetic window opened before the background frame began, still open while its points
// wait: every operation, on Gross (and Gross), into every result it offers, by "Calculate" and
// by "OK: Calculate and Quit", is refused in the words of the menu item, which is refused
// while the points wait (a result stored beside them changes what they are fitted to). The
// window stays open, the frame waits with its points, every store is as it was, and the
// frame's OK then does what it does alone.
TEST_F(FramesOverEachOther, AnArithmeticWindowOpenBeforeTheBackgroundPointsStoresNothingBesideThem) {
  const std::string project = TempDir() + "work.qve", after = TempDir() + "after.qve";
  MakeWork(project);
  if (HasFatalFailure()) return;
  const char* const refusal = "The background points wait on the chart: end them with OK or Cancel first. No action";
  const auto waiting = [&] {
    Open(project);
    plat.answerUnscripted = true;
    Chart("mnuMath")->trigger();
    ASSERT_NE(fMath, nullptr);
    ASSERT_TRUE(fMath->IsShown());
    BackgroundPicked();
    plat.answerUnscripted = false;
    ASSERT_TRUE(fChart->FrmBkg->isVisibleTo(fChart)) << "the frame did not open";
  };
  const auto leave = [this] {
    plat.answerUnscripted = true;
    if (fMath) fMath->CmdCancelMath->click();
    if (fChart->FrmBkg->isVisibleTo(fChart)) fChart->CmndOKBKG->click();
    QApplication::processEvents();
    plat.answerUnscripted = false;
  };
  // The window left and the frame's OK, alone.
  waiting();
  if (HasFatalFailure()) return;
  leave();
  const std::string okStores = Work(), okFile = Saved(after);

  waiting();
  if (HasFatalFailure()) return;
  const std::string stores = Without(Work(), true);
  int cases = 0;
  for (QRadioButton* frmMath::*option :
       {&frmMath::OptScale, &frmMath::OptIntegrate, &frmMath::OptAdd, &frmMath::OptSubtract, &frmMath::OptMultiply,
        &frmMath::OptDivide, &frmMath::OptConvolute, &frmMath::OptReplace, &frmMath::OptFT, &frmMath::OptFTBack,
        &frmMath::OptPolynom, &frmMath::OptSpline, &frmMath::OptReduceByConst, &frmMath::OptApplyWindow}) {
    SCOPED_TRACE((fMath->*option)->objectName().toStdString());
    ASSERT_TRUE((fMath->*option)->isEnabled());
    (fMath->*option)->click();
    ASSERT_TRUE((fMath->*option)->isChecked()) << "the operation was not taken";
    for (int result = 0; result < fMath->LstResult->count(); ++result)
      for (QPushButton* frmMath::*button : {&frmMath::CmdApplyMath, &frmMath::CmdOKMath}) {
        SCOPED_TRACE(fMath->LstResult->item(result)->text().toStdString() + ", " +
                     (fMath->*button)->text().toStdString());
        (fMath->*option)->click();
        fMath->LstDist1->setCurrentRow(0);
        if (fMath->LstDist2->isEnabled()) fMath->LstDist2->setCurrentRow(0);
        if (fMath->TxtScaleFactor->isEnabled()) fMath->TxtScaleFactor->setText("3");
        fMath->LstResult->setCurrentRow(result);
        const size_t shown = plat.messages.size();
        plat.answerUnscripted = true;
        (fMath->*button)->click();
        QApplication::processEvents();
        plat.answerUnscripted = false;
        ++cases;
        const std::vector<std::string> said(plat.messages.begin() + long(shown), plat.messages.end());
        EXPECT_EQ(said, std::vector<std::string>{refusal});
        EXPECT_TRUE(fChart->FrmBkg->isVisibleTo(fChart)) << "the frame ended";
        EXPECT_EQ(StoreTextDifferences(Without(Work(), true), stores), "");
        ASSERT_TRUE(fMath && fMath->IsShown()) << "the window closed";
      }
  }
  EXPECT_GT(cases, 28);
  leave();
  EXPECT_EQ(StoreTextDifferences(Work(), okStores), "") << "the OK does another job";
  EXPECT_TRUE(Saved(after) == okFile) << "the project saved after the OK differs from the OK's alone";
}

// The structure window shown by "Calculate Q*i(Q)" (Gross chosen as its source) before the
// background frame began, still open while its points wait on Gross: its "Calculate elastic
// scattering" (which may subtract from the measured distribution, stores Q*i(Q) and, with the
// double-scattering switch on, subtracts that correction and stores it in a compare memory) is
// refused in the same words, the window still shown with its composition, the frame waiting,
// every store as it was; the frame's OK then does what it does alone.
TEST_F(FramesOverEachOther, TheScatteringCalculatedBesideTheBackgroundPointsIsRefused) {
  const std::string project = TempDir() + "work.qve", after = TempDir() + "after.qve";
  MakeWork(project);
  if (HasFatalFailure()) return;
  const char* const refusal = "The background points wait on the chart: end them with OK or Cancel first. No action";
  for (const bool doubleScattering : {false, true}) {
    SCOPED_TRACE(doubleScattering ? "double scattering on" : "double scattering off");
    const auto waiting = [&] {
      Open(project);
      plat.answerUnscripted = true;
      if (doubleScattering) Chart("mnuPairDoubleScattering")->trigger();
      ASSERT_EQ(TestfWithoutNormalizationFlag, doubleScattering);
      plat.answerUnscripted = false;
      StartRoadWith("Gross");
      if (HasFatalFailure()) return;
      ASSERT_NE(fStructureDef, nullptr);
      ASSERT_TRUE(fStructureDef->IsShown());
      IronComposition(fStructureDef);
      if (HasFatalFailure()) return;
      plat.answerUnscripted = true;
      BackgroundPicked();
      plat.answerUnscripted = false;
      ASSERT_TRUE(fChart->FrmBkg->isVisibleTo(fChart)) << "the frame did not open";
    };
    const auto ok = [this] {
      plat.answerUnscripted = true;
      if (fChart->FrmBkg->isVisibleTo(fChart)) fChart->CmndOKBKG->click();
      QApplication::processEvents();
      plat.answerUnscripted = false;
    };
    waiting();
    if (HasFatalFailure()) return;
    ok();
    const std::string okStores = Work(), okFile = Saved(after);

    waiting();
    if (HasFatalFailure()) return;
    const std::string stores = Work();
    const size_t shown = plat.messages.size();
    plat.answerUnscripted = true;
    fStructureDef->CmdScatter->click();
    QApplication::processEvents();
    plat.answerUnscripted = false;
    const std::vector<std::string> said(plat.messages.begin() + long(shown), plat.messages.end());
    EXPECT_EQ(said, std::vector<std::string>{refusal});
    EXPECT_TRUE(fChart->FrmBkg->isVisibleTo(fChart)) << "the frame ended";
    EXPECT_TRUE(fStructureDef && fStructureDef->IsShown()) << "the structure window closed";
    EXPECT_EQ(StoreTextDifferences(Work(), stores), "");
    ok();
    EXPECT_EQ(StoreTextDifferences(Work(), okStores), "") << "the OK does another job";
    EXPECT_TRUE(Saved(after) == okFile) << "the project saved after the OK differs from the OK's alone";
  }
}

// The structure window shown by Calculate Q*i(Q) before any frame began on the chart, its
// "Calculate elastic scattering" while the frame waits: refused in the frame's words before
// it asks anything, the window still shown, the frame waiting and every store as it was; the
// frame's Cancel and the calculation then give what the calculation alone gives.
TEST_F(FramesOverEachOther, TheScatteringIsRefusedBeforeItAsksWhileAnyFrameWaits) {
  const std::string project = TempDir() + "work.qve";
  MakeWork(project);
  if (HasFatalFailure()) return;
  const auto structureShown = [this, &project] {
    Open(project);
    StartRoadWith("Gross");
    if (HasFatalFailure()) return;
    ASSERT_NE(fStructureDef, nullptr);
    ASSERT_TRUE(fStructureDef->IsShown());
    IronComposition(fStructureDef);
  };
  // The lowest and the highest channel for normalizing f typed, the subtraction declined.
  const auto calculate = [this] {
    plat.AnswerInput("91", "lowest point");
    plat.AnswerInput("182", "highest point");
    plat.answerUnscripted = true;
    fStructureDef->CmdScatter->click();
    QApplication::processEvents();
    plat.answerUnscripted = false;
  };
  structureShown();
  if (HasFatalFailure()) return;
  calculate();
  const std::string alone = Work();

  for (const WaitingFrame& f : WaitingFrames()) {
    SCOPED_TRACE(f.name);
    structureShown();
    if (HasFatalFailure()) return;
    plat.answerUnscripted = true;
    f.Open();
    plat.answerUnscripted = false;
    ASSERT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame did not open";
    const std::string refusal = FrameWaitingOnTheChartRefusal(), stores = Work();
    ASSERT_FALSE(refusal.empty());
    const size_t shown = plat.messages.size();
    plat.answerUnscripted = true;
    fStructureDef->CmdScatter->click();
    QApplication::processEvents();
    plat.answerUnscripted = false;
    const std::vector<std::string> said(plat.messages.begin() + long(shown), plat.messages.end());
    EXPECT_EQ(said, std::vector<std::string>{refusal});
    EXPECT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame ended";
    ASSERT_TRUE(fStructureDef && fStructureDef->IsShown()) << "the structure window closed";
    EXPECT_EQ(StoreTextDifferences(Work(), stores), "");
    plat.answerUnscripted = true;
    Leave(f, f.cancel);
    plat.answerUnscripted = false;
    calculate();
    EXPECT_EQ(StoreTextDifferences(Work(), alone), "");
  }
}

}  // namespace
}  // namespace qv::test
