// A command that ends without doing its job (a refusal, a "Cancel" in its frame or window, a
// file dialog given up, a question answered "No") leaves every store of the work as it was:
// a rich project driven through the menus (a distribution with its background, a fit of
// two phases, the peaks, a compare memory) is opened from the File menu before each road,
// and after the road the project saved again is the same file byte for byte, and every
// store of the work, the flags a project does not save among them, is as before.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <iterator>
#include <string>
#include <vector>

#include "phases/FitWindowFixture.h"
#include "common/NumberText.h"
#include "options/frmOptions.h"
#include "phases/frmFilter.h"
#include "refdb/ReferenceCards.h"
#include "refdb/RefdbWindows.h"
#include "refdb/frmSelectXRD.h"
#include "state/OptionsState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/ProjectSaveQuestion.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

class RefusalsLeaveTheWork : public FitWindowFixture {
 protected:
  // The button of the distribution window's frame the command opened, clicked.
  static std::function<void()> Click(const char* name) {
    return [name] {
      auto* button = fChart->findChild<QPushButton*>(name);
      ASSERT_NE(button, nullptr) << name;
      ASSERT_TRUE(button->isVisible()) << name;
      button->click();
    };
  }
};

TEST_F(RefusalsLeaveTheWork, EveryRoadThatEndsWithoutItsJobLeavesTheProject) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  PeakSearchAndGrossMemories(1);
  if (HasFatalFailure()) return;
  const std::string project = TempDir() + "rich.qve";
  Saved(project);

  struct Road {
    const char* name;
    const char* command;          // of the distribution window's menus
    std::function<void()> ended;  // how it ends without its job, after the command
    const char* told;             // a text the road shows (a message or the status), or nothing
    bool limits = false;          // with the fit's limits in force
    bool cancelledAtFirstStep = false;
    std::function<void()> first = nullptr;  // before the command (a modal window's way out, waiting)
  };
  const auto none = [] {};
  // The reference search window, modal, left by its "Quit" once it shows.
  std::ofstream(PdfCardFileName(), std::ios::binary) << std::string(80, ' ');
  const auto quitTheSearch = [] {
    QTimer::singleShot(0, [] {
      ASSERT_NE(fSelectXRD, nullptr);
      fSelectXRD->CmdQuitXRD->click();
    });
  };
  const Road roads[] = {
      {"Find peaks, its window cancelled", "mnuProcessFindPeaks",
       [] {
         ASSERT_NE(fFilter, nullptr);
         fFilter->CmdCancelSearch->click();
       },
       ""},
      {"Camera constant by marker, cancelled", "mnuCalibrateCamera", Click("CmdCancelCalibrate"),
       "Operation terminated by User"},
      {"Camera constant by memory, cancelled", "mnuCalibrateByMemory", Click("CmdCancelCalibrate"),
       "Operation terminated by User"},
      {"Centre refinement from picks, cancelled", "mnuProcessRefine", Click("CmdCancelRefine"), ""},
      {"Merging, its source cancelled", "mnuMergeWith",
       Click("CmdCancelMergeSource"), ""},
      {"Amorphous definition, cancelled", "mnuQuantifyModelAmorphous", Click("CmdCancelAmorphous"), ""},
      {"Q*i(Q), answered No", "mnuProcessQiQ", none, "This operation may modify your original Gross"},
      {"Base line without scattering amplitudes", "mnuProcessBaseline", none,
       "This operation needs the electron scattering being calculated"},
      {"Marker from an EDM file, the file dialog given up", "mnuMarkerAddEDM", none, ""},
      {"Marker from a text file, the file dialog given up", "mnuMarkerAddTxt", none, ""},
      {"Marker saved, the choice cancelled", "mnuMarkerSave", Click("CmdCancelSelectMarker"), ""},
      {"Partial model, the choice cancelled", "mnuCopyPartialN", Click("CmdCancelSelectMarker"), ""},
      {"Structure from a file, the file dialog given up", "mnuStructureLoad", none, ""},
      // The start values of a fit with limits in force set the limits of every line.
      {"Fit with limits, cancelled at its first step", "mnuQuantifyFit", none, "Operation terminated by User",
       true, true},
      {"Continue with limits, cancelled at its first step", "mnuQuantifyContinue", none,
       "Operation terminated by User", true, true},
      {"Marker from the reference database, its window left", "mnuMarkerAddPdf",
       [] {  // the front given back
         QApplication::processEvents();
         QApplication::processEvents();
       },
       "", false, false, quitTheSearch},
  };
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer"}); };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Open(project);
    ASSERT_EQ(plat.PendingAnswers(), 0u);
    EnableLimitSettingFlag = road.limits;
    const std::string file = Saved(project), stores = work();
    plat.messages.clear();
    std::string status;
    plat.onStatusText = [&status](StatusPanel, const std::string& text) { status += text + "\n"; };
    plat.answerUnscripted = true;  // questions answered No or Cancel, file dialogs given up
    if (road.cancelledAtFirstStep) plat.onDoEvents = [] { UserAbort = true; };
    if (road.first) road.first();
    Chart(road.command)->trigger();
    plat.onDoEvents = nullptr;
    road.ended();
    plat.answerUnscripted = false;
    plat.onStatusText = nullptr;
    std::string said = status;
    for (const std::string& m : plat.messages) said += m + "\n";
    EXPECT_NE(said.find(road.told), std::string::npos) << said;
    EXPECT_EQ(StoreTextDifferences(work(), stores), "");
    EXPECT_TRUE(Saved(project) == file) << "the project saved again differs";
    UserAbort = false;
  }
  EnableLimitSettingFlag = false;
}


// Fit and Continue put the options shown in the options window in force through its "OK":
// an OK that refuses them (the fit target a compare memory deleted since) ends the command
// with the work as it was, and the window the command loaded for it is closed again, where
// it stayed loaded unseen and counted as open for every later command.
TEST_F(RefusalsLeaveTheWork, AFitWhoseOptionsAreRefusedLeavesNoOptionsWindowOpen) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  plat.answerUnscripted = true;  // the memory's notes
  Chart("mnuDistributionGross")->trigger();
  plat.answerUnscripted = false;
  ASSERT_EQ(NCompareMemories, 1);
  // Valid data locations, so that the options window the user opens closes at its OK.
  std::string* const folders[] = {&Drive_distribution, &Path_distribution, &Drive_output,   &Path_output,
                                  &Drive_structure,    &Path_structure,    &Drive_EDM,      &Path_EDM,
                                  &Drive_XRDMarker,    &Path_XRDMarker,    &Drive_Pdf,      &Path_Pdf,
                                  &Drive_PdfIndex,     &Path_PdfIndex,     &Drive_Program,  &Path_Program};
  std::vector<std::string> before;
  for (std::string* f : folders) before.push_back(*f);
  for (size_t i = 0; i < std::size(folders); i += 2) {
    *folders[i] = std::filesystem::path(TempDir()).parent_path().string();
    *folders[i + 1] = "/";
  }
  const std::string project = TempDir() + "target-deleted.qve";
  Saved(project);  // the project's folder is a location too
  ChooseFitTarget("Memory 1");
  if (HasFatalFailure()) return;
  Chart("mnuCompareDeleteAll")->trigger();
  ASSERT_EQ(NCompareMemories, 0);
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer"}); };
  for (const char* command : {"mnuQuantifyFit", "mnuQuantifyContinue"}) {
    SCOPED_TRACE(command);
    const std::string file = Saved(project), stores = work();
    ASSERT_FALSE(OptionsFormActive);
    plat.AnswerMsgBox(MsgResult::OK, "Select which distribution is to be used for fitting");
    Chart(command)->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_FALSE(OptionsFormActive);
    EXPECT_EQ(LoadedInstance<frmOptions>(), nullptr);
    EXPECT_EQ(StoreTextDifferences(work(), stores), "");
    EXPECT_TRUE(Saved(project) == file) << "the project saved again differs";
  }
  // A limit of the fit that the options window's page does not take (one below 0, which its
  // boxes refuse, or a lower width above the upper): the command ends with its words in a box,
  // and the work as it was.
  ChooseFitTarget("Gross");
  if (HasFatalFailure()) return;
  float* const limits[] = {&MinLl, &MaxLl, &MinPeakPos, &MaxPeakPos, &MinPeakAmpl, &MaxPeakAmpl, &MinPeakWidth, &MaxPeakWidth};
  for (size_t k = 0; k <= std::size(limits); ++k)
    for (const char* command : {"mnuQuantifyFit", "mnuQuantifyContinue"}) {
      SCOPED_TRACE(std::string(command) + " limit " + std::to_string(k));
      float* const limit = k < std::size(limits) ? limits[k] : nullptr;
      const float kept = limit ? *limit : MinPeakWidth;
      const float keptMax = MaxPeakWidth;
      if (limit) *limit = -1;
      else MinPeakWidth = 1000, MaxPeakWidth = 100;
      const std::string stores = work();
      const size_t told = plat.messages.size();
      plat.answerUnscripted = true;
      Chart(command)->trigger();
      plat.answerUnscripted = false;
      EXPECT_GT(plat.messages.size(), told) << "refused without a word";
      EXPECT_FALSE(OptionsFormActive);
      EXPECT_EQ(LoadedInstance<frmOptions>(), nullptr);
      EXPECT_EQ(StoreTextDifferences(work(), stores), "");
      if (limit) *limit = kept;
      else MinPeakWidth = kept, MaxPeakWidth = keptMax;
    }

  // The options window opens and closes as before.
  Chart("mnuQuantifyFitOptions")->trigger();
  EXPECT_TRUE(OptionsFormActive);
  ASSERT_NE(LoadedInstance<frmOptions>(), nullptr);
  LoadedInstance<frmOptions>()->CmdCancelFitParameters->click();
  EXPECT_FALSE(OptionsFormActive);
  for (size_t i = 0; i < std::size(folders); ++i) *folders[i] = before[i];
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// Every command of the Process and Pair Correlation menus, leaves of their submenus
// included, as the distribution window offers them now.
std::vector<std::string> ProcessCommands() {
  std::vector<std::string> names;
  std::function<void(QMenu*)> leaves = [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      if (a->menu()) leaves(a->menu());
      else names.push_back(a->objectName().toStdString());
    }
  };
  for (QAction* a : fChart->Menus()->actions())
    if (a->objectName() == "mnuProcess" || a->objectName() == "mnuPairCorrelation") leaves(a->menu());
  return names;
}

// The background fitted to a distribution that is gone since (a compare memory deleted, the
// corrected pattern erased): every command of the Process and Pair Correlation menus either
// does its job or refuses in words, and a refusal leaves every store, the project's changed
// mark and the flags among them, and the project saved again as they were.
TEST_F(RefusalsLeaveTheWork, EveryProcessCommandOnABackgroundSourceGoneRefusesInWordsOrDoesItsJob) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  const auto refitTo = [this](const char* source, const char* curve) {
    Item("mnuProcessBackground")->trigger();
    Choose(fChart->LstFitBKGTo, source);
    for (int c : {40, 60, 250}) DoubleClickOnCurve(curve, c);
    plat.answerUnscripted = true;  // a background at or below zero is noted
    fChart->CmndOKBKG->click();
    plat.answerUnscripted = false;
    ASSERT_EQ(BKGSource, source);
    ASSERT_TRUE(BKGExistFlag);
  };
  struct State {
    const char* name;
    std::function<void()> make;
  };
  const State states[] = {
      {"fitted to Memory 1, the memories deleted since",
       [&] {
         plat.answerUnscripted = true;  // the memory's notes
         Chart("mnuDistributionGross")->trigger();
         plat.answerUnscripted = false;
         ASSERT_EQ(NCompareMemories, 1);
         refitTo("Memory 1", "Memory 1");
         Chart("mnuCompareDeleteAll")->trigger();
         ASSERT_EQ(NCompareMemories, 0);
       }},
      {"fitted to Gross from Corrected, the corrected pattern erased since",
       [&] {
         plat.answerUnscripted = true;  // the names of the corrected pattern's files
         Chart("mnuProcessCorrectPAtternForBKG")->trigger();
         Chart("mnuProcessRecalculateGrossFromCorrected")->trigger();
         plat.answerUnscripted = false;
         ASSERT_TRUE(GrossFromCorrectedExistFlag);
         refitTo("Gross from Corrected", "Gross from Corrected");
         plat.answerUnscripted = true;
         Chart("mnuProcessEraseCorrected")->trigger();
         plat.answerUnscripted = false;
         ASSERT_FALSE(CurrentPictureInfo.CorrectedPatternFlag);
       }},
  };
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer"}); };
  const std::string rich = TempDir() + "rich.qve";
  Saved(rich);
  for (const State& state : states) {
    SCOPED_TRACE(state.name);
    Open(rich);
    state.make();
    if (HasFatalFailure()) return;
    const std::string project = TempDir() + "gone.qve";
    Saved(project);
    std::set<std::string> refused;
    for (const std::string& command : ProcessCommands()) {
      SCOPED_TRACE(command);
      Open(project);
      QAction* action = Chart(command.c_str());
      if (!action->isEnabled() || !action->isVisible()) continue;  // not offered
      const std::string file = Saved(project), stores = work();
      plat.messages.clear();
      plat.answerUnscripted = true;  // questions answered No or Cancel, file dialogs given up
      // A window the command opens modally is closed unused, as a user closes it.
      QTimer closer;
      QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) {
          if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
          else m->close();
        }
      });
      closer.start(20);
      action->trigger();
      closer.stop();
      plat.answerUnscripted = false;
      bool refusal = false;
      for (const std::string& m : plat.messages) {
        EXPECT_EQ(m.find("Inform Program Developer"), std::string::npos) << m;
        EXPECT_EQ(m.rfind("Error in ", 0), std::string::npos) << m;
        if (m.find("No action") != std::string::npos) refusal = true;
      }
      if (EndBackgroundSelection) EndBackgroundSelection();  // a frame the command opened
      if (!refusal) continue;
      refused.insert(command);
      EXPECT_EQ(StoreTextDifferences(work(), stores), "");
      EXPECT_TRUE(Saved(project) == file) << "the project saved again differs";
    }
    EXPECT_EQ(refused.count("mnuProcessNet"), 1u);
  }
}

}  // namespace
}  // namespace qv::test
