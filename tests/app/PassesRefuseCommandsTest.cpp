// While a pass runs (the polar re-map, the ring statistics, the corrected pattern, the
// filter, the integration with its centre refinement) the windows let pending events run:
// every command a user can send then, through the menus of both windows, the buttons and
// boxes of the pattern window and the closing of a window, is refused with one message,
// and the pass ends with the result it has without them. "Cancel" stays alive, and a
// cancelled first graph ends the integration.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "app/frmMainMD.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/LongOperation.h"
#include "distribution/CompareMemories.h"
#include "indexing/IndexingWindows.h"
#include "indexing/KikuchiLineAids.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/QtPatternPicture.h"
#include "radial/IntegrationKept.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PolarState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

class PassesRefuseCommandsTest : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    MultiCompClear();
    // A calibrated ring pattern, integrated; a flat background of 10 taken off it and the
    // gross distribution of the corrected pattern: every pass below can start.
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_NE(fChart, nullptr);
    BKGFitted.ReDim(1, Rdim);
    BKGFitted.Fill(10);
    BKGExists = true;
    fChart->RefreshChartMenus();
    plat.CancelFile();  // the rendering of the corrected pattern is not saved
    Chart("mnuProcessCorrectPAtternForBKG")->trigger();
    Chart("mnuProcessRecalculateGrossFromCorrected")->trigger();
    ASSERT_TRUE(GrossFromCorrectedExistFlag);
    ASSERT_TRUE(plat.messages.empty());
  }
  void TearDown() override {
    plat.onDoEvents = nullptr;
    PatternWindowTest::TearDown();
  }
  void ResetHooks() override {
    GrossFromCorrectedExistFlag = ShowGrossFromCorrected = false;
    GrossFromCorrectedMax = 0;
    PolarExistFlag = false;
    BKGExists = false;
    BKGFitted.Erase();
    MaxOfRingExistFlag = ShowMaxOfRingFlag = false;
    ForgetDistributionWindow();
  }


  // Everything a user can send while the pass runs, each of which would change or free
  // what a pass uses: returns how many were refused with the message (a menu entry that
  // is disabled at the time does nothing).
  int SendEveryCommand() {
    int sent = 0;
    auto choose = [&sent](QAction* a) {
      sent += a->isEnabled();
      a->trigger();
    };
    for (const char* name : {"mnuProcessReMapToPolar", "mnuProcessEraseCorrected",
                             "mnuProcessRecalculateGrossFromCorrected", "mnuProcessMaxOfRing",
                             "mnuProcessCorrectPAtternForBKG", "mnuProcessRefine", "mnuFileOpenWorking",
                             "mnuFileOpen", "mnuFileExit"})
      choose(Chart(name));
    for (const char* name : {"mnuProcessEraseCorrected", "mnuProcessRadial", "mnuProcessFilter",
                             "mnuProcessFilterNoise", "mnuProcessCumulateStart", "mnuFileOpenWorking",
                             "mnuFileOpen", "mnuFileLoadInto", "mnuFileExit"})
      choose(Pattern(name));
    if (fMarkKikuchiLines)  // the Kikuchi-line window's aids, when it is open
      for (const char* name : {"mnuDiff", "mnuHough"}) choose(MenuItem(fMarkKikuchiLines, name));
    EXPECT_FALSE(w->close()) << "the pattern window stays open";
    ++sent;
    // The real input: a click on the pattern window's "Calculate distribution" and a new
    // centre typed into its position box.
    QTest::mouseClick(w->CmdCalcDistr, Qt::LeftButton);
    ++sent;
    QTest::keyClick(w->PicPosX, Qt::Key_7);
    ++sent;
    return sent;
  }

  // Runs the command, `answers` giving the answers its own dialogs take later; with
  // `interfere` every command above is sent at the first pending events inside the pass.
  // Returns the number of commands sent.
  int Run(QAction* command, bool interfere, const std::function<void()>& answers) {
    int sent = 0;
    plat.onDoEvents = [&] {
      if (!interfere || sent > 0 || !PassRunning()) return;
      const size_t before = plat.messages.size();
      const std::string posX = w->PicPosX->text().toStdString();
      plat.answerUnscripted = true;  // the refusals say OK; nothing else may ask here
      sent = SendEveryCommand();
      plat.answerUnscripted = false;
      const std::vector<std::string> said(plat.messages.begin() + static_cast<long>(before), plat.messages.end());
      EXPECT_EQ(said, std::vector<std::string>(static_cast<size_t>(sent), kPassRunningText));
      EXPECT_EQ(w->PicPosX->text().toStdString(), posX);
      if (answers) answers();
    };
    if (!interfere && answers) answers();
    command->trigger();
    plat.onDoEvents = nullptr;
    return sent;
  }
};

struct PassCase {
  const char* name;
  bool patternWindow;  // the command is in the pattern window's menu, else in the distribution window's
  const char* command;
  std::function<void()> prepare;                   // before each run
  std::function<void(ScriptedPlatform&, const std::string& folder)> answers;  // those its dialogs take
  std::function<std::vector<double>()> result;
};

template <class T>
std::vector<double> Values(const VbArray<T>& a) {
  return std::vector<double>(a.Data(), a.Data() + a.Size());
}
template <class T>
std::vector<double> Values(const VbArray2<T>& a) {
  return std::vector<double>(a.Data(), a.Data() + a.Rows() * a.Cols());
}
std::vector<double> Join(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const PassCase kPasses[] = {
    {"polar re-map", false, "mnuProcessReMapToPolar", nullptr, nullptr,
     [] { return Join(Join(Values(PolarNPoints), Values(PolarMap)), {double(PolarExistFlag)}); }},
    {"gross from the corrected pattern", false, "mnuProcessRecalculateGrossFromCorrected", nullptr, nullptr,
     [] {
       return Join(Join(Values(GrossFromCorrected), Values(GrossFromCorrectedNPoints)),
                   {double(GrossFromCorrectedExistFlag)});
     }},
    {"ring maxima", false, "mnuProcessMaxOfRing", nullptr, nullptr,
     [] { return Join(Values(MaxOfRing), {double(MaxOfRingExistFlag), double(IntegrationInProgress)}); }},
    {"corrected pattern", false, "mnuProcessCorrectPAtternForBKG",
     [] { MenuItem(fSAED, "mnuProcessEraseCorrected")->trigger(); },
     [](ScriptedPlatform& plat, const std::string&) { plat.CancelFile("Save as"); },
     [] { return Join(Values(CorrectedPixels), {double(CurrentPictureInfo.BKGCorrectedFlag)}); }},
    {"peak filter", true, "mnuProcessFilter", nullptr,
     [](ScriptedPlatform& plat, const std::string& folder) { plat.AnswerFile(folder + "filtered.bmp", 2, "Save as"); },
     [] { return Join(Values(CorrectedPixels), {double(CurrentPictureInfo.CorrectedPatternFlag)}); }},
    {"integration and centre refinement", true, "mnuProcessRadial", nullptr, nullptr,
     [] {
       return Join(Values(Gross), {CurrentPictureInfo.IntegrationCentreX, CurrentPictureInfo.IntegrationCentreY,
                                   double(GrossExistFlag), double(IntegrationInProgress)});
     }},
};

TEST_F(PassesRefuseCommandsTest, EveryCommandIsRefusedWhileAPassRuns) {
  for (const PassCase& c : kPasses) {
    SCOPED_TRACE(c.name);
    QAction* command = c.patternWindow ? Pattern(c.command) : Chart(c.command);
    ASSERT_NE(command, nullptr);
    std::function<void()> answers;
    if (c.answers) answers = [&] { c.answers(plat, TempDir()); };
    // The same pass undisturbed, then with every command sent while it runs.
    if (c.prepare) c.prepare();
    EXPECT_EQ(Run(command, false, answers), 0);
    const std::vector<double> undisturbed = c.result();
    ASSERT_FALSE(undisturbed.empty());
    plat.messages.clear();
    if (c.prepare) c.prepare();
    EXPECT_GT(Run(command, true, answers), 0) << "the pass let pending events run";
    EXPECT_EQ(c.result(), undisturbed);
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    // Nothing was closed, ended or reset, and the windows work again.
    EXPECT_FALSE(PassRunning());
    EXPECT_EQ(fSAED, w);
    EXPECT_FALSE(w->IsUnloaded());
    EXPECT_FALSE(QuitInProgress);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(fChart->isEnabled());
    plat.messages.clear();
  }
  // Afterwards the same commands run again: the polar grid is made anew.
  PolarExistFlag = false;
  Chart("mnuProcessRecalculateGrossFromCorrected")->trigger();
  Chart("mnuProcessReMapToPolar")->trigger();
  EXPECT_TRUE(PolarExistFlag);
  EXPECT_TRUE(plat.messages.empty());
}

// The aids of the Kikuchi-line window rewrite or read the pattern on helper threads: the
// difference image ends as the plain difference of the pattern, the Hough transform leaves
// the pattern as it was.
TEST_F(PassesRefuseCommandsTest, KikuchiLineAidsRunUndisturbed) {
  Pattern("mnuKikuchi")->trigger();
  QWidget* kikuchi = fMarkKikuchiLines;
  ASSERT_NE(kikuchi, nullptr);
  const int width = CurrentPictureInfo.Size[0], height = CurrentPictureInfo.Size[1];
  VbArray2<float> expected = PatternPixels;
  DifferenceImage(expected, width, height, nullptr);
  struct Aid {
    const char* item;
    bool rewrites;
  };
  for (const Aid& aid : {Aid{"mnuDiff", true}, Aid{"mnuHough", false}}) {
    SCOPED_TRACE(aid.item);
    const std::vector<double> before = Values(PatternPixels);
    QAction* a = MenuItem(kikuchi, aid.item);
    ASSERT_NE(a, nullptr);
    EXPECT_GT(Run(a, true, nullptr), 0) << "the aid let pending events run";
    EXPECT_EQ(Values(PatternPixels), aid.rewrites ? Values(expected) : before);
    EXPECT_FALSE(PassRunning());
  }
}

// The polar re-map of the issue: its grid counts each positive pixel of the corrected
// pattern once, whatever is sent while it runs.
TEST_F(PassesRefuseCommandsTest, ASecondReMapDoesNotCountThePixelsTwice) {
  long positive = 0;
  for (double v : Values(CorrectedPixels)) positive += v > 0;
  ASSERT_GT(positive, 0);
  Run(Chart("mnuProcessReMapToPolar"), true, nullptr);
  ASSERT_TRUE(PolarExistFlag);
  long counted = 0;
  for (double n : Values(PolarNPoints)) counted += static_cast<long>(n);
  EXPECT_LE(counted, positive);
  EXPECT_GT(counted, positive * 9 / 10);  // all but the corners beyond the last ring
  EXPECT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  EXPECT_EQ(CorrectedPixels.Rows(), static_cast<size_t>(kSide));
}

// "Cancel" and a dialog the pass opens take the mouse while everything else is held back:
// the re-map stops, leaves no grid and the program as it was, and the next re-map runs whole.
TEST_F(PassesRefuseCommandsTest, CancelStaysAliveAndLeavesAConsistentState) {
  frmMainMD frame;  // the status bar with the "Cancel" panel
  auto* cancel = frame.findChild<QLabel*>("Panel2");
  ASSERT_NE(cancel, nullptr);
  Chart("mnuProcessReMapToPolar")->trigger();
  const std::vector<double> whole = Values(PolarNPoints);
  PolarExistFlag = false;

  bool clicked = false;
  plat.onDoEvents = [&] {
    if (clicked || !PassRunning()) return;
    clicked = true;
    frame.ShowCancelPanel(plat.cancelPanelVisible);  // what the desktop platform shows
    {
      // A dialog the pass itself opens takes its answer.
      QDialog question;
      question.setModal(true);
      auto* ok = new QPushButton("OK", &question);
      bool answered = false;
      QObject::connect(ok, &QPushButton::clicked, [&] { answered = true; });
      question.show();
      QTest::mouseClick(ok, Qt::LeftButton);
      EXPECT_TRUE(answered);
    }
    plat.AnswerMsgBox(MsgResult::OK, kPassRunningText);
    QTest::mouseClick(w->CmdCalcDistr, Qt::LeftButton);  // held back
    EXPECT_FALSE(UserAbort);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(UserAbort);
  };
  Chart("mnuProcessReMapToPolar")->trigger();
  plat.onDoEvents = nullptr;
  ASSERT_TRUE(clicked);
  EXPECT_FALSE(PolarExistFlag);
  EXPECT_EQ(plat.statusText, "Operation aborted by User - the polar grid is as it was");
  EXPECT_FALSE(PassRunning());
  EXPECT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  EXPECT_TRUE(GrossFromCorrectedExistFlag);
  EXPECT_TRUE(fChart->isEnabled());

  // Nothing is held back now: the panel is idle, and the re-map runs whole.
  frame.ShowCancelPanel(false);
  plat.messages.clear();
  Chart("mnuProcessReMapToPolar")->trigger();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(PolarExistFlag);
  EXPECT_EQ(Values(PolarNPoints), whole);
}

// The message of a held-back click offers "Cancel" (the "Cancel" panel cannot be reached
// while the message is up): it stops the pass as the panel does, and the grid in hand stays.
TEST_F(PassesRefuseCommandsTest, TheRefusalOffersCancel) {
  Chart("mnuProcessReMapToPolar")->trigger();
  ASSERT_TRUE(PolarExistFlag);
  const std::vector<double> grid = Values(PolarMap);
  bool refused = false;
  plat.onDoEvents = [&] {
    if (refused || !PassRunning()) return;
    refused = true;
    plat.AnswerMsgBox(MsgResult::Cancel, kPassRunningText);
    QTest::mouseClick(w->CmdCalcDistr, Qt::LeftButton);  // held back with the message
  };
  Chart("mnuProcessReMapToPolar")->trigger();
  plat.onDoEvents = nullptr;
  ASSERT_TRUE(refused);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(plat.statusText, "Operation aborted by User - the polar grid is as it was");
  EXPECT_TRUE(PolarExistFlag);
  EXPECT_EQ(Values(PolarMap), grid);
  EXPECT_FALSE(plat.progressVisible);
  EXPECT_FALSE(plat.cancelPanelVisible);
  UserAbort = false;
}

// A cancel while the first graph after an integration (without refinement of the centre)
// is being built ends the integration and leaves the distribution as it was: "Refine
// Center" and the next integration work again.
TEST_F(PassesRefuseCommandsTest, ACancelledFirstGraphEndsTheIntegration) {
  bool cancelled = false;
  plat.onDoEvents = [&] {
    if (!cancelled && IntegrationInProgress && plat.statusText == "Preparing Graph data ... Please wait ...") {
      cancelled = true;
      UserAbort = true;
    }
  };
  Pattern("mnuProcessDirstibutionWithoutCenter")->trigger();
  plat.onDoEvents = nullptr;
  ASSERT_TRUE(cancelled) << "the first graph was built while events ran";
  EXPECT_EQ(plat.statusText, kIntegrationCancelledText);
  EXPECT_FALSE(IntegrationInProgress);
  EXPECT_FALSE(PassRunning());
  EXPECT_TRUE(w->isEnabled());

  // "Refine Center" of the distribution window asks for the peak and the valley again.
  ASSERT_TRUE(Chart("mnuProcessRefine")->isEnabled());
  Chart("mnuProcessRefine")->trigger();
  EXPECT_TRUE(PBSelectionActive);
  fChart->CmdCancelRefine->click();
  EXPECT_FALSE(PBSelectionActive);
  Pattern("mnuProcessRadial")->trigger();
  EXPECT_TRUE(GrossExistFlag);
  EXPECT_FALSE(IntegrationInProgress);
}

// The noise filter's first pass over all pixels takes a click on the "Cancel" panel: the
// filter stops there and the corrected pattern is as it was.
TEST_F(PassesRefuseCommandsTest, TheNoiseFilterTakesTheCancelPanelInItsFirstPass) {
  frmMainMD frame;
  auto* cancel = frame.findChild<QLabel*>("Panel2");
  ASSERT_NE(cancel, nullptr);
  const std::vector<double> corrected = Values(CorrectedPixels);
  int events = 0;
  plat.onDoEvents = [&] {
    if (++events > 1) return;
    EXPECT_TRUE(plat.cancelPanelVisible);
    frame.ShowCancelPanel(plat.cancelPanelVisible);
    QTest::mouseClick(cancel, Qt::LeftButton);
  };
  Pattern("mnuProcessFilterNoise")->trigger();
  plat.onDoEvents = nullptr;
  EXPECT_EQ(events, 1) << "the filter ran on after the cancel";
  EXPECT_EQ(Values(CorrectedPixels), corrected);
  EXPECT_EQ(plat.statusText, "Operation terminated by User - the corrected pattern is as it was");
  EXPECT_FALSE(plat.cancelPanelVisible);
  EXPECT_FALSE(UserAbort);
}

// "Diff" takes a click on "Cancel" made while the rendering of the difference is formed (in
// one call of the conversion library, which lets no event run): the pattern and what the
// window shows are as they were.
TEST_F(PassesRefuseCommandsTest, TheDifferenceImageTakesACancelMadeWhileItIsRendered) {
  Pattern("mnuKikuchi")->trigger();
  ASSERT_NE(fMarkKikuchiLines, nullptr);
  frmMainMD frame;
  auto* cancel = frame.findChild<QLabel*>("Panel2");
  ASSERT_NE(cancel, nullptr);
  const std::vector<double> pattern = Values(PatternPixels);
  const QImage shown = w->Picture1->Rendering();
  bool clicked = false;
  plat.onDoEvents = [&] {
    if (clicked || plat.statusText != "Coding data for Temporary file. .... Please Wait ...") return;
    clicked = true;
    frame.ShowCancelPanel(plat.cancelPanelVisible);
    QTest::mouseClick(cancel, Qt::LeftButton);
  };
  MenuItem(fMarkKikuchiLines, "mnuDiff")->trigger();
  plat.onDoEvents = nullptr;
  ASSERT_TRUE(clicked) << "no event ran while the difference was rendered";
  EXPECT_EQ(Values(PatternPixels), pattern);
  EXPECT_EQ(w->Picture1->Rendering(), shown);
  EXPECT_EQ(plat.statusText, "Operation terminated by User - the pattern is as it was");
  EXPECT_FALSE(plat.progressVisible);
  EXPECT_FALSE(plat.cancelPanelVisible);
  EXPECT_FALSE(UserAbort);
}

// A filter whose "Save as ..." is cancelled keeps its result as the corrected pattern and the
// window shows it: the picture a saved rendering shows. "Original Pattern" and "Corrected
// Pattern" switch between the measured pattern and the one held, also when the temporary
// rendering of the held one has gone.
TEST_F(PassesRefuseCommandsTest, AFilterWhoseSaveIsCancelledShowsWhatItHolds) {
  Pattern("mnuShowOriginal")->trigger();
  const QImage measured = w->Picture1->Rendering();
  ASSERT_FALSE(measured.isNull());
  plat.CancelFile("Save");
  Pattern("mnuProcessFilter")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(plat.statusText,
            "The filtered pattern is kept in memory as the corrected pattern; its picture was not saved");
  const QImage held = w->Picture1->Rendering();
  EXPECT_NE(held, measured);

  Pattern("mnuShowOriginal")->trigger();
  EXPECT_EQ(w->Picture1->Rendering(), measured);
  std::filesystem::remove(CurrentPictureInfo.CorrectedFileForDiplay.FullPathNameAndExt);
  Pattern("mnuShowCorrected")->trigger();
  EXPECT_EQ(w->Picture1->Rendering(), held);

  // The noise filter over the measured pattern on view: the window shows its result.
  Pattern("mnuShowOriginal")->trigger();
  plat.AnswerMsgBox(MsgResult::OK, "Filter successful");
  plat.CancelFile("Save");
  Pattern("mnuProcessFilterNoise")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_NE(w->Picture1->Rendering(), measured);
  EXPECT_TRUE(Pattern("mnuShowOriginal")->isEnabled());

  // The filter's rendering saved: the same picture as the one held.
  const std::string saved = TempDir() + "filtered.bmp";
  plat.AnswerFile(saved, 2, "Save");
  Pattern("mnuProcessFilter")->trigger();
  ASSERT_EQ(CurrentPictureInfo.CorrectedFileForDiplay.FullPathNameAndExt, saved);
  EXPECT_EQ(w->Picture1->Rendering(), held);
  EXPECT_TRUE(plat.messages.empty() || plat.messages.back().find("Error") == std::string::npos);
}

}  // namespace
}  // namespace qv::test
