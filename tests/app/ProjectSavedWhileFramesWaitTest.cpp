// A project saved while a frame waits for the user's picks (the arithmetic window's spline,
// polynomial and transmission window, the direct-beam and baseline corrections, the
// calibration by a compare memory, the amorphous peaks, the background points, the peak and
// valley of the centre refinement), on a project with a compare memory and on one without,
// from the File menu of every window that saves one: the file holds the work as the frame's
// Cancel leaves it, not the frame's view; the save changes no store, the frame goes on waiting
// with its picks, and its OK then does what it does without the save. The OK after such a
// save, and every result of the arithmetic window, counts as work not saved: leaving the
// program asks to save it. A picture loaded into the project ends every frame as its Cancel
// does. The settings saved as defaults meanwhile are those the frame's Cancel leaves.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "chart/frmShow.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmMath.h"
#include "pattern/frmSampleInfo.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "state/SplineState.h"
#include "support/CurveClick.h"
#include "support/FramesOnTheChart.h"
#include "support/ProgramState.h"
#include "support/ScaledGross.h"

namespace qv::test {
namespace {

class ProjectSavedWhileFramesWait : public FramesOnTheChartTest {
 protected:
  static std::string Work() {
    // Whether the work counts as saved is what a save changes.
    return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive", "ProjectChanged"});
  }
  // The ring picture with a straight background fitted, Q*i(Q) of Gross with Q*i'(Q), memory 1
  // a file of twice Gross (or, without `memory`, no compare memory), Gross and the memories
  // shown, saved as `project`.
  void MakeWork(const std::string& project, bool memory = true) {
    if (memory) {
      RingWithAMemorySaved(project);
      return;
    }
    RingWithBackgroundAndQiQ();
    if (HasFatalFailure()) return;
    ShowGrossToo();
    if (HasFatalFailure()) return;
    Saved(project);
  }
  // How many operations the arithmetic window offers: the window opened from the menu, counted
  // and cancelled.
  int OperationsOffered() {
    Chart("mnuMath")->trigger();
    if (!fMath) {
      ADD_FAILURE() << "the arithmetic window did not open";
      return 0;
    }
    const int offered = int(fMath->FrmOperation->findChildren<QRadioButton*>().size());
    fMath->CmdCancelMath->click();
    return offered;
  }
  // The arithmetic window opened from the menu and its operation `o` clicked.
  void OperationChosen(int o) {
    Chart("mnuMath")->trigger();
    plat.answerUnscripted = true;
    if (fMath) fMath->FrmOperation->findChildren<QRadioButton*>().at(o)->click();
    plat.answerUnscripted = false;
  }
  // The arithmetic window's operation chosen in it run on Gross (and Gross) into result `r`,
  // scaled by 2 where it scales, switched at channel 50 where it replaces, by Calculate or by
  // "OK: Calculate and Quit"; the frame it opened, where it opens one, picked on and its OK
  // clicked.
  void CalculatedInto(int r, bool quit) {
    fMath->LstDist1->setCurrentRow(0);
    if (fMath->LstDist2->isEnabled()) fMath->LstDist2->setCurrentRow(0);
    fMath->LstResult->setCurrentRow(r);
    if (fMath->TxtScaleFactor->isEnabled()) fMath->TxtScaleFactor->setText("2");
    if (fMath->OptReplace->isChecked()) plat.AnswerInput(std::string("50"), "Channel number where to switch");
    plat.answerUnscripted = true;
    (quit ? fMath->CmdOKMath : fMath->CmdApplyMath)->click();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    if (fChart->FrmSpline->isVisibleTo(fChart)) {
      RaiseAKnot();
      fChart->CmdOKSpline->click();
    } else if (fChart->FrmPolyFit->isVisibleTo(fChart)) {
      PickOnTheOperand(20);
      fChart->CmdOKPolySelection->click();
    } else if (fChart->FrmDecayWindow->isVisibleTo(fChart)) {
      PickOnTheOperand(30);
      PickOnTheOperand(120);
      fChart->CmdOKDecay->click();
    }
    plat.answerUnscripted = false;
  }

  // The File menu's "Save Project" of each window that has one, answered with `path`: every
  // byte of the file written, none where the window does not offer the command now.
  struct Road {
    const char* name;
    std::function<QAction*()> command;
  };
  std::vector<Road> Roads() {
    return {
        {"the pattern window", [this] { return Pattern("mnuFileSaveWorking"); }},
        {"the distribution window",
         [] { return fChart->MenuEntry("mnuFile")->isEnabled() ? fChart->MenuEntry("mnuFileSaveWorking") : nullptr; }},
        {"the sample-information window",
         [] { return fSampleInfo ? MenuItem(fSampleInfo, "mnuFileSaveWorking") : nullptr; }},
        {"the direct-space window", [] { return fDSChart ? MenuItem(fDSChart, "mnuSaveWorking") : nullptr; }},
    };
  }
  std::optional<std::string> SavedThrough(const Road& road, const std::string& path) {
    QAction* save = road.command();
    if (!save) return std::nullopt;
    if (auto* menu = qobject_cast<QMenu*>(save->parent())) emit menu->aboutToShow();
    if (!save->isEnabled()) return std::nullopt;
    std::filesystem::remove(path);
    plat.AnswerFile(path, 1, "Save As");
    const bool unscripted = plat.answerUnscripted;
    plat.answerUnscripted = true;
    save->trigger();
    plat.answerUnscripted = unscripted;
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // `project` opened and saved under `during` before anything else, so that the saves below
  // differ from it by the work alone; then the frame opened and picked on.
  void OpenAndWait(const WaitingFrame& f, const std::string& project, const std::string& during) {
    Open(project);
    Saved(during);
    plat.answerUnscripted = true;
    f.Open();
    plat.answerUnscripted = false;
    if (HasFatalFailure()) return;
    ASSERT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame did not open";
  }
  // File > Exit of the distribution window, leaving confirmed and the settings not saved: true
  // where it asks whether to save the project (answered Cancel, the program goes on). Driven
  // only where the work counts as changed, since the program ends without the question.
  bool ExitAsksToSave() {
    if (!ProjectChanged) return false;
    plat.AnswerMsgBox(MsgResult::Yes, "You are going to quit");
    plat.AnswerMsgBox(MsgResult::No, "save present settings");
    plat.AnswerMsgBox(MsgResult::Cancel, kSaveProjectQuestion);
    Chart("mnuFileExit")->trigger();
    return plat.PendingAnswers() == 0 && fChart && fChart->isVisible();
  }
};

TEST_F(ProjectSavedWhileFramesWait, TheFileHoldsTheWorkAsTheCancelLeavesItAndTheFrameGoesOn) {
  const std::string withMemory = TempDir() + "work.qve", withoutMemories = TempDir() + "bare.qve",
                    during = TempDir() + "during.qve", after = TempDir() + "after.qve";
  MakeWork(withMemory, true);
  if (HasFatalFailure()) return;
  MakeWork(withoutMemories, false);
  if (HasFatalFailure()) return;
  const std::vector<Road> roads = Roads();
  // Without compare memories the arithmetic window makes an empty one for its lists, which
  // its Cancel takes away again; the calibration by a memory does not open.
  for (const std::string* project : {&withMemory, &withoutMemories})
    for (const WaitingFrame& f : WaitingFrames()) {
      if (project == &withoutMemories && f.frame == &frmChart::FrmSelect) continue;
      SCOPED_TRACE(std::string(f.name) + (project == &withMemory ? ", a memory" : ", no memory"));
      // Without a save: the file after the frame's Cancel, the work and its file after its OK.
      OpenAndWait(f, *project, during);
      if (HasFatalFailure()) return;
      plat.answerUnscripted = true;
      Leave(f, f.cancel);
      plat.answerUnscripted = false;
      const std::string cancelled = Saved(during);
      OpenAndWait(f, *project, during);
      if (HasFatalFailure()) return;
      plat.answerUnscripted = true;
      Leave(f, f.ok);
      plat.answerUnscripted = false;
      const std::string okStores = Work(), okFile = Saved(after);

      for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        OpenAndWait(f, *project, during);
        if (HasFatalFailure()) return;
        const std::string waiting = Work();
        const std::optional<std::string> file = SavedThrough(road, during);
        // The pattern window saves whatever waits on the distribution window.
        if (&road == &roads.front()) {
          EXPECT_TRUE(file) << "the pattern window offered no save";
        }
        if (file) {
          EXPECT_TRUE(*file == cancelled) << "the file holds the frame's view:\n"
                                          << StoreTextDifferences(*file, cancelled);
          EXPECT_EQ(StoreTextDifferences(Work(), waiting), "") << "the save changed the work or the frame";
          EXPECT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the save ended the frame";
        }
        plat.answerUnscripted = true;
        Leave(f, f.ok);
        plat.answerUnscripted = false;
        if (!file) continue;
        EXPECT_EQ(StoreTextDifferences(Work(), okStores), "") << "the OK after the save does another job";
        const std::string okAfterTheSave = Saved(after);
        EXPECT_TRUE(okAfterTheSave == okFile) << StoreTextDifferences(okAfterTheSave, okFile);
      }
    }
}

// The arithmetic window opened on the project without compare memories, nothing calculated:
// a project saved meanwhile holds no trace of the empty memory it made for its lists, which its
// Cancel takes away; the window stays open over it.
TEST_F(ProjectSavedWhileFramesWait, TheArithmeticWindowsEmptyMemoryIsNotSaved) {
  const std::string project = TempDir() + "bare.qve", during = TempDir() + "during.qve";
  MakeWork(project, false);
  if (HasFatalFailure()) return;
  Open(project);
  const std::string alone = Saved(during);
  for (const Road& road : Roads()) {
    SCOPED_TRACE(road.name);
    Open(project);
    Saved(during);  // under the name the saves below give it
    Chart("mnuMath")->trigger();
    ASSERT_TRUE(fMath && fMath->IsShown());
    ASSERT_EQ(NCompareMemories, 1) << "the window made no memory for its lists";
    const std::string open = Work();
    const std::optional<std::string> file = SavedThrough(road, during);
    if (file) {
      EXPECT_TRUE(*file == alone) << StoreTextDifferences(*file, alone);
      EXPECT_EQ(StoreTextDifferences(Work(), open), "");
      EXPECT_TRUE(fMath->IsShown());
    }
    fMath->CmdCancelMath->click();
    EXPECT_EQ(NCompareMemories, 0);
  }
}

// The arithmetic window opened on the project without compare memories (alone, or with the
// frame of its spline, polynomial or window begun and picked on), a command of the distribution
// window run beside it (none, a marker from an EDM file, G(r)), then the frame and the window
// cancelled: the window's empty memory goes, and where the project saved afterwards differs
// from the one saved before (the command's work), the work counts as not saved and File > Exit
// asks to save it; the window left alone leaves it saved.
TEST_F(ProjectSavedWhileFramesWait, WorkBesideTheArithmeticWindowStaysToBeSavedAfterItsCancel) {
  const std::string project = TempDir() + "bare.qve", before = TempDir() + "before.qve",
                    after = TempDir() + "after.qve", edm = TempDir() + "gold.edm";
  MakeWork(project, false);
  if (HasFatalFailure()) return;
  std::ofstream(edm, std::ios::binary)
      << "\"Quorvane\",\" V_1.0.0\",\"gold\"\r\n2.3546,100,\"(1 1 1)\"\r\n2.0391,52.1,\"(2 0 0)\"\r\n";
  const struct {
    const char* name;
    std::function<void()> run;
  } commands[] = {
      {"nothing beside", [] {}},
      {"a marker from an EDM file beside",
       [this, &edm] {
         plat.AnswerFile(edm, 2, "Open");
         Chart("mnuMarkerAddEDM")->trigger();
       }},
      {"G(r) beside", [this] { Chart("mnuProcessGr")->trigger(); }},
  };
  std::vector<std::optional<WaitingFrame>> frames = {std::nullopt};
  for (const WaitingFrame& f : WaitingFrames())
    if (std::string(f.name).rfind("the arithmetic's", 0) == 0) frames.emplace_back(f);
  ASSERT_EQ(frames.size(), 4u);
  for (const auto& f : frames)
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(f ? f->name : "the window alone") + ", " + c.name);
      Open(project);
      const std::string file = Saved(before);
      ASSERT_FALSE(ProjectChanged);
      plat.answerUnscripted = true;
      if (f) {
        f->Open();
      } else {
        Chart("mnuMath")->trigger();
      }
      plat.answerUnscripted = false;
      if (HasFatalFailure()) return;
      ASSERT_NE(fMath, nullptr);
      ASSERT_EQ(NCompareMemories, 1) << "the window made no memory for its lists";
      if (f) ASSERT_TRUE((fChart->*f->frame)->isVisibleTo(fChart)) << "the frame did not open";
      plat.answerUnscripted = true;
      c.run();
      if (f) Leave(*f, f->cancel);
      if (fMath) fMath->CmdCancelMath->click();
      plat.answerUnscripted = false;
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_EQ(NCompareMemories, 0);
      const bool changed = ProjectChanged;
      const bool asked = ExitAsksToSave();
      const bool work = Saved(after) != file;
      EXPECT_EQ(work, std::string(c.name) != "nothing beside");
      EXPECT_EQ(changed, work) << "the work counts as saved: " << changed;
      EXPECT_EQ(asked, work) << "Exit asked to save: " << asked;
    }
}

// The OK of every frame after a save while it waited: where it changes what the file holds, the
// work counts as not saved, and File > Exit asks to save it.
TEST_F(ProjectSavedWhileFramesWait, TheOkAfterTheSaveLeavesWorkToBeSaved) {
  const std::string project = TempDir() + "work.qve", during = TempDir() + "during.qve",
                    after = TempDir() + "after.qve";
  MakeWork(project);
  if (HasFatalFailure()) return;
  int results = 0;
  for (const WaitingFrame& f : WaitingFrames()) {
    SCOPED_TRACE(f.name);
    OpenAndWait(f, project, during);
    if (HasFatalFailure()) return;
    const std::optional<std::string> file = SavedThrough(Roads().front(), during);
    ASSERT_TRUE(file);
    ASSERT_FALSE(ProjectChanged);
    plat.answerUnscripted = true;
    Leave(f, f.ok);
    plat.answerUnscripted = false;
    const bool changed = ProjectChanged;
    const bool asked = ExitAsksToSave();
    if (Saved(after) == *file) continue;
    ++results;
    EXPECT_TRUE(changed) << "the OK's work counts as saved";
    EXPECT_TRUE(asked) << "Exit did not ask to save the OK's work";
  }
  EXPECT_GE(results, 5) << "too few frames changed the work";
}

// Every operation of the arithmetic window on Gross, into every result it offers, calculated
// and the window closed, or by "OK: Calculate and Quit" (the frame of the operation, where it
// has one, picked on and its OK clicked), and a distribution file loaded into a compare memory:
// where the project saved afterwards differs from the one saved before, the work counts as not
// saved, and File > Exit asks to save it.
TEST_F(ProjectSavedWhileFramesWait, EveryResultOfTheArithmeticWindowLeavesWorkToBeSaved) {
  const std::string project = TempDir() + "work.qve", before = TempDir() + "before.qve",
                    after = TempDir() + "after.qve";
  MakeWork(project);
  if (HasFatalFailure()) return;
  const int operations = OperationsOffered();
  ASSERT_EQ(operations, 14);
  // The project opened and saved as it opened, the window opened and operation `o` chosen:
  // the file saved.
  const auto begin = [&](int o) {
    Open(project);
    const std::string file = Saved(before);
    EXPECT_FALSE(ProjectChanged);
    OperationChosen(o);
    return file;
  };
  int results = 0;
  for (int o = 0; o < operations; ++o) {
    begin(o);
    ASSERT_NE(fMath, nullptr);
    const int offered = fMath->LstResult->count();
    fMath->CmdCancelMath->click();
    for (int r = 0; r < offered; ++r)
      for (bool quit : {false, true}) {
        const std::string file = begin(o);
        ASSERT_NE(fMath, nullptr);
        ASSERT_EQ(fMath->LstResult->count(), offered);
        SCOPED_TRACE(fMath->FrmOperation->findChildren<QRadioButton*>().at(o)->text().toStdString() + " into " +
                     fMath->LstResult->item(r)->text().toStdString() +
                     (quit ? ", OK: Calculate and Quit" : ", Calculate"));
        CalculatedInto(r, quit);
        plat.answerUnscripted = true;
        if (fMath) fMath->CmdCancelMath->click();
        plat.answerUnscripted = false;
        const bool changed = ProjectChanged;
        const bool asked = ExitAsksToSave();
        if (Saved(after) == file) continue;
        ++results;
        EXPECT_TRUE(changed) << "the result counts as saved";
        EXPECT_TRUE(asked) << "Exit did not ask to save the result";
      }
  }
  // Every operation stores a result into every memory it offers.
  EXPECT_GE(results, 2 * 2 * 14);

  // A distribution file loaded over memory 1 and into memory 2.
  const std::string thrice = TempDir() + "thrice_k-Gross.dat";
  WriteScaledGross(thrice, "thrice_k-Gross.dat", 3);
  for (int m : {1, 2}) {
    SCOPED_TRACE("a distribution file loaded into memory " + std::to_string(m));
    Open(project);
    const std::string file = Saved(before);
    plat.AnswerFile(thrice, 1, "Open");
    fChart->MenuEntry("mnuFileLoadToIndividualMemory", m)->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(NCompareMemories, m == 1 ? 1 : 2);
    const bool changed = ProjectChanged;
    EXPECT_TRUE(changed) << "the memory loaded counts as saved";
    EXPECT_TRUE(ExitAsksToSave()) << "Exit did not ask to save the memory loaded";
    EXPECT_TRUE(Saved(after) != file);
  }
}

// The empty memory the arithmetic window makes for its lists on a project without compare
// memories is the window's own: every operation on Gross, into every result it offers, by
// "Calculate" (the frame of the operation, where it has one, picked on and its OK clicked),
// then the window closed, or by "OK: Calculate and Quit": once the window is gone no memory
// is "Empty", a result stored into a memory stays as the only one, and the project saved
// while the window stood after the calculation is the one saved once it is gone.
TEST_F(ProjectSavedWhileFramesWait, TheArithmeticWindowsEmptyMemoryGoesWithTheWindow) {
  const std::string project = TempDir() + "bare.qve", during = TempDir() + "during.qve",
                    after = TempDir() + "after.qve";
  MakeWork(project, false);
  if (HasFatalFailure()) return;
  const int operations = OperationsOffered();
  ASSERT_EQ(operations, 14);
  const auto begin = [&](int o) {
    Open(project);
    OperationChosen(o);
  };
  int kept = 0, gone = 0;
  for (int o = 0; o < operations; ++o) {
    begin(o);
    ASSERT_NE(fMath, nullptr);
    ASSERT_EQ(NCompareMemories, 1) << "the window made no memory for its lists";
    const int offered = fMath->LstResult->count();
    fMath->CmdCancelMath->click();
    for (int r = 0; r < offered; ++r)
      for (bool quit : {false, true}) {
        begin(o);
        ASSERT_NE(fMath, nullptr);
        ASSERT_EQ(fMath->LstResult->count(), offered);
        const std::string result = fMath->LstResult->item(r)->text().toStdString();
        SCOPED_TRACE(fMath->FrmOperation->findChildren<QRadioButton*>().at(o)->text().toStdString() + " into " +
                     result + (quit ? ", OK: Calculate and Quit" : ", Calculate"));
        const bool ft = fMath->OptFT->isChecked();
        CalculatedInto(r, quit);
        const bool stood = fMath && fMath->IsShown();
        const std::optional<std::string> whileItStood = stood ? std::optional(Saved(during)) : std::nullopt;
        if (stood) fMath->CmdCancelMath->click();
        ASSERT_FALSE(fMath && fMath->IsShown()) << "the window is still open";
        for (int m = 1; m <= NCompareMemories; ++m) EXPECT_NE(MemoryName(m), "Empty") << "memory " << m;
        const bool intoAMemory = !ft && result.rfind("Memory ", 0) == 0;
        EXPECT_LE(NCompareMemories, intoAMemory ? 1 : 0);
        (NCompareMemories == 1 ? kept : gone)++;
        const std::string file = Saved(after);
        if (whileItStood) {
          EXPECT_TRUE(*whileItStood == file) << StoreTextDifferences(*whileItStood, file);
        }
      }
  }
  // Results were stored into the memories, and elsewhere.
  EXPECT_GE(kept, 2 * 2 * 12);
  EXPECT_GE(gone, 2 * 2);
}

// The save builds the chart's table without the frame's view, showing its progress with a
// Cancel: that Cancel cancels the save. The user's file stays as it was, no store changes, the
// frame goes on waiting, and the status says so; the next save writes the Cancel's work.
TEST_F(ProjectSavedWhileFramesWait, CancelOnTheSavesProgressCancelsTheSave) {
  const std::string project = TempDir() + "work.qve", during = TempDir() + "during.qve",
                    after = TempDir() + "after.qve";
  MakeWork(project);
  if (HasFatalFailure()) return;
  const std::string users = "the user's own file\r\n";
  for (const WaitingFrame& f : WaitingFrames()) {
    SCOPED_TRACE(f.name);
    OpenAndWait(f, project, during);
    if (HasFatalFailure()) return;
    plat.answerUnscripted = true;
    Leave(f, f.cancel);
    plat.answerUnscripted = false;
    const std::string cancelled = Saved(after);

    OpenAndWait(f, project, during);
    if (HasFatalFailure()) return;
    const std::string waiting = Work();
    const bool changed = ProjectChanged;
    const auto named = CurrentPictureInfo.EnvironmentFile;
    {
      std::ofstream out(after, std::ios::binary);
      out << users;
    }
    bool panelCancelled = false;
    plat.onDoEvents = [this, &panelCancelled] {
      if (plat.cancelPanelVisible) panelCancelled = UserAbort = true;
    };
    const size_t shown = plat.messages.size();
    plat.AnswerFile(after, 1, "Save As");
    plat.answerUnscripted = true;
    Pattern("mnuFileSaveWorking")->trigger();
    plat.answerUnscripted = false;
    plat.onDoEvents = nullptr;
    std::ifstream in(after, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(plat.messages.size(), shown) << "a message: " << plat.messages.back();
    EXPECT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the save ended the frame";
    EXPECT_EQ(StoreTextDifferences(Work(), waiting), "") << "the save changed the work or the frame";
    EXPECT_TRUE(panelCancelled) << "the save showed no progress with a Cancel";
    EXPECT_EQ(file, users) << "the save went on after its Cancel";
    EXPECT_EQ(plat.statusText, "Save cancelled by User ...");
    EXPECT_EQ(ProjectChanged, changed);
    EXPECT_EQ(CurrentPictureInfo.EnvironmentFile.FullPathNameAndExt, named.FullPathNameAndExt);
    const std::string again = Saved(after);
    EXPECT_TRUE(again == cancelled) << "saved again: " << StoreTextDifferences(again, cancelled);
    plat.answerUnscripted = true;
    Leave(f, f.cancel);
    plat.answerUnscripted = false;
  }
}

// A picture loaded into the project ("Keep present Project and Load a new picture into it",
// from the pattern or the distribution window) while a frame waits on the chart: the frame ends
// as its Cancel ends it, and the work and the project saved are those of the frame cancelled
// first, then the picture loaded.
TEST_F(ProjectSavedWhileFramesWait, APictureLoadedIntoTheProjectEndsTheFrameAsItsCancel) {
  const std::string project = TempDir() + "work.qve", during = TempDir() + "during.qve",
                    after = TempDir() + "after.qve";
  MakeWork(project);
  if (HasFatalFailure()) return;
  std::vector<Bytes> rows = RingRows();
  for (Bytes& row : rows)
    for (auto& b : row)
      if (b == 250) b = 200;
  const std::string picture = Write("ring2.bmp", MakeBmp(kSide, kSide, rows, IdentityPalette()));
  const struct {
    const char* name;
    std::function<QAction*()> command;
  } roads[] = {
      {"the pattern window", [this] { return Pattern("mnuFileLoadInto"); }},
      {"the distribution window", [this] { return Chart("mnuFileLoadInto"); }},
  };
  const auto loadInto = [&](const auto& road) {
    plat.AnswerFile(picture, 1, "Open");
    plat.answerUnscripted = true;  // its questions answered as they come
    road.command()->trigger();
    plat.answerUnscripted = false;
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  };
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  for (const WaitingFrame& f : WaitingFrames())
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(f.name) + ", from " + road.name);
      OpenAndWait(f, project, during);
      if (HasFatalFailure()) return;
      plat.answerUnscripted = true;
      (fChart->*f.cancel)->click();
      plat.answerUnscripted = false;
      loadInto(road);
      // The arithmetic window left afterwards, in both runs.
      plat.answerUnscripted = true;
      Leave(f, f.cancel);
      plat.answerUnscripted = false;
      const std::string cancelledFirst = work(), cancelledFirstFile = Saved(after);

      OpenAndWait(f, project, during);
      if (HasFatalFailure()) return;
      loadInto(road);
      EXPECT_FALSE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame waits over the new picture";
      // Its Cancel, were it still there, would put back the work on the picture that went.
      plat.answerUnscripted = true;
      Leave(f, f.cancel);
      plat.answerUnscripted = false;
      EXPECT_EQ(StoreTextDifferences(work(), cancelledFirst), "");
      const std::string file = Saved(after);
      EXPECT_TRUE(file == cancelledFirstFile) << StoreTextDifferences(file, cancelledFirstFile);
    }
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// What the settings store holds of the start-up settings.
std::map<std::string, std::string> StartupSettingsIn(const std::map<std::string, std::string>& settings) {
  std::map<std::string, std::string> saved;
  for (const auto& [key, value] : settings)
    if (key.rfind("Quorvane/Startup/", 0) == 0) saved[key] = value;
  return saved;
}

// Each frame waiting with its picks (the work changed: Gross copied into a memory) while File >
// Exit saves the present settings as the defaults and the project question is cancelled (the
// program goes on): the settings written are those written after the frame's Cancel (not, say,
// the amorphous peaks taken into every fit by a definition half made), the frame still waits,
// and a project opened after the frame's Cancel is the one opened after the Cancel and the Exit
// cancelled. Every road that saves the defaults (the options window's OK too) writes them
// through the same save.
TEST_F(ProjectSavedWhileFramesWait, TheDefaultsSavedAreThoseTheCancelLeaves) {
  const std::string project = TempDir() + "work.qve";
  MakeWork(project, true);
  if (HasFatalFailure()) return;
  const auto waitOn = [this, &project](const WaitingFrame& f) {
    Open(project);
    plat.answerUnscripted = true;
    Chart("mnuDistributionGross")->trigger();
    f.Open();
    plat.answerUnscripted = false;
  };
  // The start-up settings that File > Exit saves, the project question cancelled.
  const auto savedByExit = [this] {
    for (auto it = plat.settings.begin(); it != plat.settings.end();)
      it = it->first.rfind("Quorvane/Startup/", 0) == 0 ? plat.settings.erase(it) : std::next(it);
    plat.AnswerMsgBox(MsgResult::Yes, "You are going to quit");
    plat.AnswerMsgBox(MsgResult::Yes, "save present settings");
    plat.AnswerMsgBox(MsgResult::Cancel, kSaveProjectQuestion);
    Chart("mnuFileExit")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u) << "Exit asked otherwise";
    return StartupSettingsIn(plat.settings);
  };
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  for (const WaitingFrame& f : WaitingFrames()) {
    SCOPED_TRACE(f.name);
    // The frame's Cancel, then Exit.
    waitOn(f);
    if (HasFatalFailure()) return;
    ASSERT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame did not open";
    plat.answerUnscripted = true;
    Leave(f, f.cancel);
    plat.answerUnscripted = false;
    const std::map<std::string, std::string> cancelled = savedByExit();
    ASSERT_FALSE(cancelled.empty()) << "no settings saved";
    Open(project);
    const std::string opened = work();

    // Exit while the frame waits.
    waitOn(f);
    if (HasFatalFailure()) return;
    const std::map<std::string, std::string> saved = savedByExit();
    for (const auto& [key, value] : cancelled) {
      const auto it = saved.find(key);
      EXPECT_TRUE(it != saved.end() && it->second == value)
          << key << " = " << (it == saved.end() ? std::string("(not saved)") : it->second) << " instead of " << value;
    }
    EXPECT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame ended";
    plat.answerUnscripted = true;
    Leave(f, f.cancel);
    plat.answerUnscripted = false;
    Open(project);
    EXPECT_EQ(StoreTextDifferences(work(), opened), "") << "the project opened differs";
  }
}

}  // namespace
}  // namespace qv::test
