// The frames of the distribution window that wait on the chart (the arithmetic window's
// spline, polynomial and transmission window, the direct-beam and baseline corrections, the
// calibration by a compare memory, the amorphous peaks and the background), each open while
// a command of the compare memories runs beside it: a memory loaded from a file, Gross
// copied, memory 1 deleted, all deleted, memory 1 replaced by a file, Gross copied into a full
// list. The frame's Cancel leaves every store and the project saved as that command alone
// leaves them; its OK does the frame's own job and leaves the memories as the command left
// them. Each frame waits also through the commands of the File menus that ask first, given
// up at their question or file dialog, and through the commands that read nothing it holds,
// run to their end or refused.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "chart/frmShow.h"
#include "common/NumberText.h"
#include "crystal/StructureFile.h"
#include "crystal/frmStructureDef.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmMath.h"
#include "pattern/frmSampleInfo.h"
#include "phases/PhasesFixture.h"
#include "refdb/RefdbWindows.h"
#include "refdb/frmSelectXRD.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PolarState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/RadialState.h"
#include "state/SplineState.h"
#include "support/CurveClick.h"
#include "support/FramesOnTheChart.h"
#include "support/ProgramState.h"
#include "support/ScaledGross.h"

namespace qv::test {
namespace {

class FramesBesideMemoryCommands : public FramesOnTheChartTest {
 protected:
  // `factor` times the gross distribution as a distribution file over k.
  std::string ScaledGrossFile(int factor) {
    const std::string name = "beside" + std::to_string(factor) + "_k-Gross.dat";
    const std::string path = TempDir() + name;
    WriteScaledGross(path, name, factor);
    return path;
  }
  // The file loaded through the File menu into memory m (the next one, or one in use: the
  // question of saving the changed project first answered No).
  void LoadFile(const std::string& path, int m) {
    if (m <= NCompareMemories && ProjectChanged) plat.AnswerMsgBox(MsgResult::No, "will be replaced by the file.");
    plat.AnswerFile(path, 1, "Open");
    fChart->MenuEntry("mnuFileLoadToIndividualMemory", m)->trigger();
  }
  static std::string Work() { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); }

  struct Frame {
    const char* name;
    QGroupBox* frmChart::*frame;
    QPushButton* frmChart::*ok;
    QPushButton* frmChart::*cancel;
    std::function<void()> open;  // opened and picked on
    // Its OK's job is the same done before the command as after it (not so for a result
    // stored into memory 1, a camera constant that gives the memories copied later other
    // Q values, a background fitted that leaves the curves shown as its frame shows them).
    bool okOrderFree = false;
  };
  std::vector<Frame> Frames() {
    return {
        {"the arithmetic's spline", &frmChart::FrmSpline, &frmChart::CmdOKSpline, &frmChart::CmdCancelSpline,
         [this] {
           Arithmetic(&frmMath::OptSpline);
           RaiseAKnot();
         }},
        {"the arithmetic's polynomial", &frmChart::FrmPolyFit, &frmChart::CmdOKPolySelection,
         &frmChart::CmdCancelPolySelection,
         [this] {
           Arithmetic(&frmMath::OptPolynom);
           PickOnTheOperand(20);
         }},
        {"the arithmetic's transmission window", &frmChart::FrmDecayWindow, &frmChart::CmdOKDecay,
         &frmChart::CmdCancelDecay,
         [this] {
           Arithmetic(&frmMath::OptApplyWindow);
           PickOnTheOperand(30);
           PickOnTheOperand(120);
         },
         true},
        {"the direct-beam correction", &frmChart::FrmSpline, &frmChart::CmdOKSpline, &frmChart::CmdCancelSpline,
         [this] {
           Chart("mnuProcessDirect")->trigger();
           RaiseAKnot();
         },
         true},
        {"the baseline correction", &frmChart::FrmSpline, &frmChart::CmdOKSpline, &frmChart::CmdCancelSpline,
         [this] {
           Chart("mnuProcessBaseline")->trigger();
           RaiseAKnot();
         },
         true},
        {"the calibration by a memory", &frmChart::FrmSelect, &frmChart::CmdStartCalibrate,
         &frmChart::CmdCancelCalibrate,
         [this] {
           Chart("mnuCalibrateByMemory")->trigger();
           DoubleClickOnCurve("Memory 1", 120);
           DoubleClickOnCurve("Gross", 118);
         }},
        {"the amorphous peaks", &frmChart::FrmAmorphousDefinition, &frmChart::CmdOKAmorphousDefinition,
         &frmChart::CmdCancelAmorphous,
         [this] {
           Chart("mnuQuantifyModelAmorphous")->trigger();
           for (int c : {110, 125, 140}) DoubleClickOnCurve("Gross", c);
         },
         true},
        {"the background", &frmChart::FrmBkg, &frmChart::CmndOKBKG, &frmChart::CmdCancelBkg,
         [this] { BackgroundPicked(); }},
    };
  }
  struct MemoryCommand {
    const char* name;
    bool full;  // on the project of five memories
    std::function<void()> run;
    std::function<void()> before = {};  // on the project opened, before the frame opens
    // Reads what a frame's OK changes (Q*i(Q), which the corrections and the window change):
    // run before the OK, it reads it as it was.
    bool readsTheOK = false;
    bool endsTheBackgroundFrame = false;  // reads what that frame holds: ends it once taken
  };
  // The gold structure of the calibrants as a structure file.
  std::string GoldStructureFile() {
    CrystalStructure s = StructureOf(ReadCalibrants().at("Au"), 0.005);
    s.Centering = "F";
    s.SGSymbol = "F m -3 m";
    const std::string path = TempDir() + "Au.str";
    WriteStructureFile(path, s);
    return path;
  }
  // The corrected pattern made from the fitted background (its rendering not saved), its gross
  // distribution and the polar grid of that distribution, as the user makes them.
  void PolarGrid() {
    const bool unscripted = plat.answerUnscripted;
    plat.answerUnscripted = true;
    Chart("mnuProcessCorrectPAtternForBKG")->trigger();
    Chart("mnuProcessRecalculateGrossFromCorrected")->trigger();
    Chart("mnuProcessReMapToPolar")->trigger();
    plat.answerUnscripted = unscripted;
    ASSERT_TRUE(PolarExistFlag);
  }
  std::vector<MemoryCommand> MemoryCommands() {
    return {
        {"a memory loaded", false, [this] { LoadFile(ScaledGrossFile(3), NCompareMemories + 1); }},
        {"Gross copied", false, [this] { Chart("mnuDistributionGross")->trigger(); }},
        {"memory 1 deleted", false, [] { fChart->MenuEntry("mnuCompareDeleteIndividual", 1)->trigger(); }},
        {"all deleted", false, [this] { Chart("mnuCompareDeleteAll")->trigger(); }},
        {"memory 1 replaced", false, [this] { LoadFile(ScaledGrossFile(4), 1); }},
        {"Gross copied into a full list", true, [this] { Chart("mnuDistributionGross")->trigger(); }},
    };
  }
  // The roads of the Marker menu (and the indexing) that add a marker: from an EDM file, from a
  // text file, on the fly from a structure file, by the cubic indexing of the peak list.
  std::vector<MemoryCommand> MarkerRoads() {
    const auto file = [this](const char* name, const char* text, const char* item) {
      return [this, name, text, item] {
        const std::string path = TempDir() + name;
        std::ofstream(path, std::ios::binary) << text;
        plat.AnswerFile(path, 2, "Open");
        Chart(item)->trigger();
      };
    };
    return {
        {"a marker from an EDM file", false,
         file("gold.edm", "\"Quorvane\",\" V_1.0.0\",\"gold\"\r\n2.3546,100,\"(1 1 1)\"\r\n2.0391,52.1,\"(2 0 0)\"\r\n",
              "mnuMarkerAddEDM"),
         {}, false, true},
        {"a marker from a text file", false, file("au.xrd", "2.3546,100\r\n2.0391,52.1\r\n", "mnuMarkerAddTxt"), {},
         false, true},
        {"a marker on the fly", false,
         [this] {
           plat.AnswerFile(GoldStructureFile(), 1, "Open");
           plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
           Chart("mnuMarkerAddOnTheFly")->trigger();
         },
         {}, false, true},
        {"the cubic indexing", false, [this] { Chart("mnuIndexCubicF")->trigger(); }, {}, false, true},
    };
  }
  // The ring picture with a straight background fitted, Q*i(Q) of Gross with Q*i'(Q), memory
  // 1 a file of twice Gross and memory 2 a copy of Q*i(Q), Gross and the memories shown, saved
  // as `two`; with Gross copied into memories 3 to 5 saved as `five`.
  void TwoMemoriesAndFive(const std::string& two, const std::string& five) {
    RingWithBackgroundAndQiQ();
    if (HasFatalFailure()) return;
    plat.answerUnscripted = true;
    LoadFile(ScaledGrossFile(2), 1);
    Chart("mnuDistributionQiQ")->trigger();
    plat.answerUnscripted = false;
    ASSERT_EQ(NCompareMemories, 2);
    // Gross shown beside the memories, as the frames pick on it.
    ShowCurve(0, true);
    ASSERT_TRUE(ShowGross);
    Saved(two);
    plat.answerUnscripted = true;
    for (int m = 3; m <= 5; ++m) Chart("mnuDistributionGross")->trigger();
    plat.answerUnscripted = false;
    ASSERT_EQ(NCompareMemories, 5);
    Saved(five);
  }
  // Box `box` of "Select which Curves to Show" ticked or not.
  void ShowCurve(int box, bool ticked) {
    Chart("mnuShowSelect")->trigger();
    ASSERT_NE(fShow, nullptr);
    if (fShow->Check1[box]->isChecked() != ticked) fShow->Check1[box]->click();
    fShow->CmdOKShow->click();
  }
  // The frame left by `button` where it is still open, and the arithmetic window with it.
  void Leave(const Frame& f, QPushButton* frmChart::*button) {
    if ((fChart->*f.frame)->isVisibleTo(fChart)) (fChart->*button)->click();
    QApplication::processEvents();
    if (fMath) fMath->CmdCancelMath->click();
  }
  // Each frame open while each of `commands` runs beside it, against the command alone: the
  // frame's Cancel leaves every store and the project saved as the command alone leaves them;
  // its OK does the frame's own job and leaves them as the command after that job. With
  // `waiting`, the frame still waits after the command, but the background frame after one
  // that reads what it holds.
  void EachFrameBeside(const std::vector<MemoryCommand>& commands, bool waiting = false) {
    const std::string two = TempDir() + "two.qve", five = TempDir() + "five.qve", alone = TempDir() + "alone.qve",
                      after = TempDir() + "after.qve";
    TwoMemoriesAndFive(two, five);
    if (HasFatalFailure()) return;

    for (const Frame& f : Frames())
      for (const MemoryCommand& c : commands)
        for (const bool ok : {false, true}) {
          SCOPED_TRACE(std::string(f.name) + ", " + c.name + (ok ? ", OK" : ", Cancel"));
          const std::string& project = c.full ? five : two;
          // The command alone; for an OK, after the frame's own job.
          Open(project);
          plat.answerUnscripted = true;
          if (c.before) c.before();
          if (ok) {
            f.open();
            Leave(f, f.ok);
          }
          c.run();
          plat.answerUnscripted = false;
          if (HasFatalFailure()) return;
          const std::string stores = Work(), file = Saved(alone);

          Open(project);
          plat.answerUnscripted = true;
          if (c.before) c.before();
          f.open();
          if (HasFatalFailure()) return;
          EXPECT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame did not open";
          const size_t shown = plat.messages.size();
          c.run();
          if (waiting)
            EXPECT_EQ((fChart->*f.frame)->isVisibleTo(fChart),
                      !(c.endsTheBackgroundFrame && f.frame == &frmChart::FrmBkg))
                << "the frame waits as the command ends";
          Leave(f, ok ? f.ok : f.cancel);
          plat.answerUnscripted = false;
          if (HasFatalFailure()) return;
          for (size_t k = shown; k < plat.messages.size(); ++k)
            EXPECT_EQ(plat.messages[k].find("nform"), std::string::npos) << plat.messages[k];
          EXPECT_FALSE((fChart->*f.frame)->isVisibleTo(fChart));
          EXPECT_EQ(ShowCompareMemories, ShowCompareMemories && NCompareMemories > 0) << "memories shown, none held";
          if (ok && (!f.okOrderFree || c.readsTheOK)) continue;
          EXPECT_EQ(StoreTextDifferences(Work(), stores), "");
          EXPECT_TRUE(Saved(after) == file) << "the project saved differs from the command's alone";
        }
  }
};

TEST_F(FramesBesideMemoryCommands, TheFramesEndLeaveWhatTheMemoryCommandDid) {
  EachFrameBeside(MemoryCommands());
}

// The commands of the distribution window that read nothing the frames hold, run to their
// end while each frame waits: the centre kept for the next load, the polar grid re-mapped, a
// sector shown as a distribution or coloured on the pattern, the angular maximum written to a
// file, the double-scattering switch, G(r), the even extension of memory 1 and its cosine
// transforms, the two switches of the Marker menu, a new structure and the crystallographic
// calculator. The frame's Cancel leaves every store and the project saved as the command
// alone; its OK does its own job beside the command.
TEST_F(FramesBesideMemoryCommands, TheFramesEndLeaveWhatACommandBesideThemDid) {
  const auto chart = [this](const char* name) { return [this, name] { Chart(name)->trigger(); }; };
  // Four sectors from 0 degrees, then sector 1 (the question whether to define them anew
  // does not come: a polar grid re-mapped has none).
  const auto sectors = [this](const char* name) {
    return [this, name] {
      plat.AnswerInput("4", "number of sectors");
      plat.AnswerInput("0", "starting angle");
      plat.AnswerInput("1", "Select an Index");
      Chart(name)->trigger();
    };
  };
  const auto polar = [this] { PolarGrid(); };
  EachFrameBeside({
      {"Keep present center", false, chart("mnuFileKeepCenter")},
      {"Re-Map to Polar coordinates", false, chart("mnuProcessReMapToPolar"), polar},
      {"Show Sectors as Distribution", false, sectors("mnuProcessShowSectors"), polar},
      {"Color the Sector on the Pattern", false, sectors("menuProcessSectorPattern"), polar},
      {"the angular maximum written", false,
       [this] {
         // The channel of the strongest ring of the corrected pattern's distribution.
         const long first = static_cast<long>(std::ceil(PeakWidth)) + 1, last = Rdim - first;
         long top = first;
         for (long c = first; c <= last; ++c)
           if (GrossFromCorrected(c) > GrossFromCorrected(top)) top = c;
         plat.AnswerInput("4", "number of sectors");
         plat.AnswerInput(std::to_string(top), "Select Channel number");
         plat.AnswerFile(TempDir() + "angular.dat", 2, "Save as");
         Chart("mnuProcessPolarAngularMax")->trigger();
       },
       polar},
      {"the double-scattering switch", false, chart("mnuPairDoubleScattering")},
      {"Calculate G(r)", false, chart("mnuProcessGr"), {}, true},
      {"the even extension and its transforms", false,
       [this] {
         for (const char* name : {"mnuCreateEven1", "mnucos1", "mnucosM1"}) Chart(name)->trigger();
       }},
      {"the Marker menu's switches", false,
       [this] {
         for (const char* name : {"mnuMarkerInheritShape", "mnuMarkerIncludeForbidden"}) Chart(name)->trigger();
       }},
      {"Define New Crystal Structure", false, chart("mnuStructureNew")},
      {"Define new Sample", false,
       [this] {
         plat.AnswerInput("Sample1", "Give name for the complex structure");
         Chart("mnuStructureSample")->trigger();
       }},
      {"the Crystallographic Calculator", false, chart("mnuCrystCalc")},
  }, true);
}

// A marker added from the distribution window's Marker menu while each frame waits: from an
// EDM file, from a text file, calculated on the fly from a structure file, and made by the
// cubic indexing of the peak list. The frame's Cancel, and its OK where its job does not
// depend on the order, leave every store and the project saved as the marker added after
// the frame ended: the frame puts back the curves it hid for its view, not the markers shown
// (nor the peaks hidden) by the marker. The background frame ends once the marker is taken
// (the marker's scale is estimated on the fit target, which the frame holds half made), as
// its Cancel does. The amorphous peaks picked here give no Gaussian: the OK says so, and the
// indexing after it still makes its marker.
TEST_F(FramesBesideMemoryCommands, AMarkerAddedBesideAFrameIsLeftAsAddedAfterIt) {
  EachFrameBeside(MarkerRoads(), true);
}

// The background frame still waits while the first dialog of a marker command is up, and
// ends once the marker is taken.
TEST_F(FramesBesideMemoryCommands, AMarkerAddedEndsTheBackgroundFrameOnceTaken) {
  const std::string two = TempDir() + "two.qve", five = TempDir() + "five.qve";
  TwoMemoriesAndFive(two, five);
  if (HasFatalFailure()) return;
  const std::vector<MemoryCommand> markers = MarkerRoads();
  for (const MemoryCommand& c : markers) {
    SCOPED_TRACE(c.name);
    Open(two);
    plat.answerUnscripted = true;
    BackgroundPicked();
    ASSERT_TRUE(fChart->FrmBkg->isVisibleTo(fChart));
    // Looked at from the event loop of the first dialog (a file dialog, or a message).
    bool waitedAtTheDialog = false;
    QTimer::singleShot(0, [&waitedAtTheDialog] { waitedAtTheDialog = fChart->FrmBkg->isVisibleTo(fChart); });
    plat.modalLoops = true;
    c.run();
    plat.modalLoops = false;
    plat.answerUnscripted = false;
    EXPECT_TRUE(waitedAtTheDialog) << "the frame ended before the dialog";
    EXPECT_FALSE(fChart->FrmBkg->isVisibleTo(fChart));
  }
}

// Each frame waiting with its picks, the project changed (Gross copied into memory 3), while
// a command of the File menu of the distribution or the pattern window that asks first is
// given up: its question answered Cancel, or No where No gives it up or leads to the next
// question or file dialog, and every later one given up; or the distribution window's Marker
// menu opened and left without a choice; or a command of the distribution window that reads
// nothing the frame holds refused for want of what it reads (a corrected pattern, a polar grid,
// the even extension, a marker), or given up at its first question (the sector commands on a
// polar grid). The frame still waits, every store is as it was, and its OK then leaves every
// store and the project saved as its OK alone does.
TEST_F(FramesBesideMemoryCommands, CommandsGivenUpLeaveTheFrameWaiting) {
  const std::string two = TempDir() + "two.qve", five = TempDir() + "five.qve", alone = TempDir() + "alone.qve",
                    after = TempDir() + "after.qve";
  TwoMemoriesAndFive(two, five);
  if (HasFatalFailure()) return;

  // The first answers scripted; every question after them answered Cancel (No where it offers
  // no Cancel) and every file dialog cancelled.
  struct Way {
    const char* name;
    std::vector<std::pair<MsgResult, const char*>> answers;
  };
  const Way cancelled{"given up at once", {}};
  const auto no = [](const char* question) { return Way{"No", {{MsgResult::No, question}}}; };
  const auto chosen = [](QAction* a) {
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    a->trigger();
  };
  const auto chart = [chosen](const char* name, int index = -1) {
    return [chosen, name, index] { chosen(fChart->MenuEntry(name, index)); };
  };
  const auto pattern = [this, chosen](const char* name) { return [this, chosen, name] { chosen(Pattern(name)); }; };
  // The sample information shown, then its close box, which asks whether to quit.
  const auto sampleClosed = [](const std::function<void()>& show) {
    return [show] {
      show();
      ASSERT_NE(fSampleInfo, nullptr);
      if (auto* sub = qobject_cast<QMdiSubWindow*>(fSampleInfo->parentWidget())) sub->close();
      else fSampleInfo->close();
    };
  };
  const char* const quit = "You are going to quit";
  const auto polar = [this] { PolarGrid(); };
  const struct {
    const char* name;
    std::function<void()> run;
    std::vector<Way> ways;
    std::function<void()> before = {};  // on the project opened, before the frame opens
  } commands[] = {
      {"distribution window: Exit", chart("mnuFileExit"), {cancelled, no(quit)}},
      {"distribution window: Reset Project and Load new picture", chart("mnuFileOpen"),
       {cancelled, no(kSaveProjectQuestion)}},
      {"distribution window: Keep present Project and Load a new picture into it", chart("mnuFileLoadInto"),
       {cancelled}},
      {"distribution window: Load a new Project", chart("mnuFileOpenWorking"), {cancelled, no(kSaveProjectQuestion)}},
      {"distribution window: Speed-Load a Project", chart("mnuFileSpeedLoad"), {cancelled, no(kSaveProjectQuestion)}},
      {"distribution window: Edit Sample Information closed", sampleClosed(chart("mnuFileSample")),
       {cancelled, no(quit)}},
      {"distribution window: Load Distribution Data to Compare Memory 1",
       chart("mnuFileLoadToIndividualMemory", 1), {cancelled, no("will be replaced by the file.")}},
      {"distribution window: Load Distribution Data to Compare Memory 4",
       chart("mnuFileLoadToIndividualMemory", 4), {cancelled}},
      {"distribution window: Save Distribution Data from Compare Memory 1",
       chart("mnuFileSaveAsFromIndividualMemory", 1), {cancelled}},
      {"distribution window: Save Distribution from Memory-1 in .chi format", chart("mnuFileSaveZidaza"),
       {cancelled}},
      {"distribution window: Load BKG points", chart("mnuFileLoadBKG"),
       {cancelled, Way{"Yes", {{MsgResult::Yes, "Have you checked the good calibration"}}}}},
      {"distribution window: Load Crystal Structure", chart("mnuStructureLoad"), {cancelled}},
      {"distribution window: the Marker menu opened, nothing chosen",
       [] { emit fChart->MenuOf("mnuMarker")->aboutToShow(); }, {cancelled}},
      // Refused for want of what they read, which is nothing the frame holds.
      {"distribution window: Re-Map to Polar coordinates, no corrected pattern", chart("mnuProcessReMapToPolar"),
       {cancelled}},
      {"distribution window: Show Sectors as Distribution, no polar grid", chart("mnuProcessShowSectors"),
       {cancelled}},
      {"distribution window: Color the Sector on the Pattern, no polar grid", chart("menuProcessSectorPattern"),
       {cancelled}},
      {"distribution window: the angular maximum, no polar grid", chart("mnuProcessPolarAngularMax"), {cancelled}},
      {"distribution window: Cosine Transform of Even1, no even extension", chart("mnucos1"), {cancelled}},
      {"distribution window: Cosine Back Transform to Even2, no transform", chart("mnucosM1"), {cancelled}},
      {"distribution window: Save Marker in *.EDM file, no marker", chart("mnuMarkerSave"), {cancelled}},
      {"distribution window: Save modified structure from the Marker, no marker",
       chart("mnuMarkerSaveModifiedStructure"), {cancelled}},
      // Given up at their first question.
      {"distribution window: Show Sectors as Distribution", chart("mnuProcessShowSectors"), {cancelled}, polar},
      {"distribution window: Color the Sector on the Pattern", chart("menuProcessSectorPattern"), {cancelled},
       polar},
      {"distribution window: the angular maximum", chart("mnuProcessPolarAngularMax"), {cancelled}, polar},
      // A marker: its file dialog or the search window left without a card. No new marker
      // stays behind.
      {"distribution window: Show more Markers from EDM files", chart("mnuMarkerAddEDM"), {cancelled}},
      {"distribution window: Show more Markers from Text-files", chart("mnuMarkerAddTxt"), {cancelled}},
      {"distribution window: Show more Markers calculated On the Fly", chart("mnuMarkerAddOnTheFly"), {cancelled}},
      {"distribution window: Show more Markers from the Power Diffraction database",
       [chart] {
         QTimer::singleShot(0, [] {
           ASSERT_NE(fSelectXRD, nullptr);
           fSelectXRD->CmdQuitXRD->click();
         });
         chart("mnuMarkerAddPdf")();
       },
       {cancelled}},
      {"pattern window: Exit", pattern("mnuFileExit"), {cancelled, no(quit)}},
      {"pattern window: Reset Project and Load new picture", pattern("mnuFileOpen"),
       {cancelled, no(kSaveProjectQuestion)}},
      {"pattern window: Keep present Project and Load a new picture into it", pattern("mnuFileLoadInto"),
       {cancelled}},
      {"pattern window: Load a new Project", pattern("mnuFileOpenWorking"), {cancelled, no(kSaveProjectQuestion)}},
      {"pattern window: Speed-Load a Project", pattern("mnuFileSpeedLoad"), {cancelled, no(kSaveProjectQuestion)}},
      {"pattern window: Edit Sample Information closed", sampleClosed(pattern("mnuEditSampleInfo")),
       {cancelled, no(quit)}},
      {"pattern window: Load Crystal Structure", pattern("mnuStructureLoad"), {cancelled}},
  };
  // The sample information, shown by its command, stays shown when its close is given up.
  const auto work = [] {
    return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive", "SampleInfoLoadedFlag"});
  };
  // The project saved as `two` with Gross copied into memory 3 (a change not saved), and the
  // frame opened and picked on.
  const auto frameOpen = [&](const Frame& f, const std::function<void()>& before) {
    Open(two);
    plat.answerUnscripted = true;
    Chart("mnuDistributionGross")->trigger();
    if (before) before();
    f.open();
    plat.answerUnscripted = false;
  };
  // The frame's OK alone, after `before`: the stores and the project saved.
  const auto okAlone = [&](const Frame& f, const std::function<void()>& before) {
    frameOpen(f, before);
    plat.answerUnscripted = true;
    Leave(f, f.ok);
    plat.answerUnscripted = false;
    std::pair<std::string, std::string> ok{work(), ""};
    ok.second = Saved(alone);
    return ok;
  };

  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.name);
    const auto plain = okAlone(f, {});
    if (HasFatalFailure()) return;
    for (const auto& c : commands) {
      SCOPED_TRACE(c.name);
      const auto [okStores, okFile] = c.before ? okAlone(f, c.before) : plain;
      if (HasFatalFailure()) return;
      frameOpen(f, c.before);
      if (HasFatalFailure()) return;
      ASSERT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame did not open";
      ASSERT_TRUE(ProjectChanged);
      const std::string stores = work();
      for (const Way& way : c.ways) {
        SCOPED_TRACE(way.name);
        for (const auto& [answer, question] : way.answers) plat.AnswerMsgBox(answer, question);
        plat.answerUnscripted = true;
        c.run();
        plat.answerUnscripted = false;
        if (HasFatalFailure()) return;
        EXPECT_EQ(plat.PendingAnswers(), 0u) << "a question was not asked";
        EXPECT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame ended";
        EXPECT_EQ(StoreTextDifferences(work(), stores), "");
      }
      plat.answerUnscripted = true;
      Leave(f, f.ok);
      plat.answerUnscripted = false;
      EXPECT_EQ(StoreTextDifferences(work(), okStores), "");
      EXPECT_TRUE(Saved(after) == okFile) << "the project saved after the OK differs from the OK's alone";
    }
  }
}

// Memory 1 of two deleted through the Compare menu, the memories shown or hidden: the memory
// moved down to 1 is labelled as memory 1 ("Mem-1: <title> : <kind>") on every road, as the
// chart labels it when it draws it: the deletion alone, the deletion while the calibration by
// a memory or the background frame waits and then its Cancel, and the calibration by a memory
// opened after the deletion and cancelled. Every store and the project saved are the same.
TEST_F(FramesBesideMemoryCommands, AMemoryMovedDownByADeletionIsLabelledByItsNewNumber) {
  const std::string two = TempDir() + "two.qve", five = TempDir() + "five.qve", hidden = TempDir() + "hidden.qve",
                    alone = TempDir() + "alone.qve", road = TempDir() + "road.qve";
  TwoMemoriesAndFive(two, five);
  if (HasFatalFailure()) return;
  Open(two);
  ShowCurve(6, false);
  ASSERT_FALSE(ShowCompareMemories);
  Saved(hidden);
  const auto deletion = [] { fChart->MenuEntry("mnuCompareDeleteIndividual", 1)->trigger(); };
  const auto cancelled = [this](const char* command, QPushButton* frmChart::*cancel,
                            const std::function<void()>& pick, const std::function<void()>& meanwhile) {
    Chart(command)->trigger();
    pick();
    meanwhile();
    (fChart->*cancel)->click();
  };
  const struct {
    const char* name;
    std::function<void()> run;
  } roads[] = {
      {"the calibration by a memory waiting",
       [&] {
         cancelled("mnuCalibrateByMemory", &frmChart::CmdCancelCalibrate,
                   [] { DoubleClickOnCurve("Memory 2", 120); }, deletion);
       }},
      {"the background frame waiting",
       [&] { cancelled("mnuProcessBackground", &frmChart::CmdCancelBkg, [] { DoubleClickOnCurve("Gross", 45); }, deletion); }},
      {"the calibration by a memory opened after it",
       [&] {
         deletion();
         cancelled("mnuCalibrateByMemory", &frmChart::CmdCancelCalibrate,
                   [] { DoubleClickOnCurve("Memory 1", 120); }, [] {});
       }},
  };
  for (const std::string* project : {&two, &hidden}) {
    SCOPED_TRACE(project == &two ? "memories shown" : "memories hidden");
    Open(*project);
    const std::string title = MemoryTitle(2), kind = MemoryName(2);
    plat.answerUnscripted = true;
    deletion();
    plat.answerUnscripted = false;
    ASSERT_EQ(NCompareMemories, 1);
    EXPECT_EQ(MemoryProperties(1).Legend, MemoryLegend(1, title, kind));
    EXPECT_EQ(MemoryProperties(2).Legend, "");
    const std::string stores = Work(), file = Saved(alone);
    for (const auto& r : roads) {
      SCOPED_TRACE(r.name);
      Open(*project);
      plat.answerUnscripted = true;
      r.run();
      plat.answerUnscripted = false;
      if (HasFatalFailure()) return;
      EXPECT_EQ(MemoryProperties(1).Legend, MemoryLegend(1, title, kind));
      EXPECT_EQ(StoreTextDifferences(Work(), stores), "");
      EXPECT_TRUE(Saved(road) == file) << "the project saved differs from the deletion's alone";
    }
  }
}

// "Spline" of the arithmetic window on Gross stored into each memory it offers (one in use, or
// the next free one), a memory deleted while its knots wait (each one in use, or all), then the
// knots' OK: the spline goes into the memory the user chose, now numbered as the deletion left
// it, and every store and the project saved are as when the same memory is chosen after the
// deletion; the chosen memory itself deleted, nothing is stored anywhere, the user is told,
// and the work is the deletion's alone. The spline went into the memory that took the chosen
// one's number, another curve.
TEST_F(FramesBesideMemoryCommands, TheArithmeticsSplineGoesIntoTheMemoryChosenWhateverIsDeletedBeside) {
  const std::string two = TempDir() + "two.qve", five = TempDir() + "five.qve", alone = TempDir() + "alone.qve",
                    after = TempDir() + "after.qve";
  TwoMemoriesAndFive(two, five);
  if (HasFatalFailure()) return;
  // The spline on Gross begun into the memory of row `row` of the result list, a knot raised.
  const auto begun = [this](int row) {
    Chart("mnuMath")->trigger();
    ASSERT_NE(fMath, nullptr);
    fMath->OptSpline->click();
    fMath->LstDist1->setCurrentRow(0);
    ASSERT_LT(row, fMath->LstResult->count());
    fMath->LstResult->setCurrentRow(row);
    fMath->CmdApplyMath->click();
    ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
    RaiseAKnot();
  };
  // Memory k deleted from the Compare menu; 0: all of them.
  const auto deletion = [this](int k) {
    if (k == 0) Chart("mnuCompareDeleteAll")->trigger();
    else fChart->MenuEntry("mnuCompareDeleteIndividual", k)->trigger();
  };
  const auto leave = [] {
    QApplication::processEvents();
    if (fMath) fMath->CmdCancelMath->click();
    QApplication::processEvents();
  };
  for (const std::string* project : {&two, &five}) {
    const int count = project == &two ? 2 : 5;
    for (int chosen = 1; chosen <= std::min(count + 1, 5); ++chosen)
      for (int deleted = 0; deleted <= count; ++deleted) {
        const bool next = chosen > count;  // the next free memory
        const bool gone = !next && (deleted == 0 || deleted == chosen);
        SCOPED_TRACE(std::to_string(count) + " memories, the spline into memory " + std::to_string(chosen) +
                     (deleted == 0 ? ", all deleted" : ", memory " + std::to_string(deleted) + " deleted"));
        // The deletion first, then the same memory chosen.
        Open(*project);
        plat.answerUnscripted = true;
        deletion(deleted);
        if (!gone) {
          const int now = next ? NCompareMemories + 1 : chosen - (deleted < chosen ? 1 : 0);
          begun(now - 1);
          if (HasFatalFailure()) return;
          fChart->CmdOKSpline->click();
        }
        leave();
        plat.answerUnscripted = false;
        const std::string stores = Work(), file = Saved(alone);

        Open(*project);
        plat.answerUnscripted = true;
        begun(chosen - 1);
        if (HasFatalFailure()) return;
        deletion(deleted);
        const size_t shown = plat.messages.size();
        fChart->CmdOKSpline->click();
        leave();
        plat.answerUnscripted = false;
        EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
        const std::vector<std::string> said(plat.messages.begin() + long(shown), plat.messages.end());
        const std::vector<std::string> words = {"Memory " + std::to_string(chosen) +
                                                ", chosen for the result of the spline, was deleted while the "
                                                "knots waited on the chart: nothing is stored."};
        EXPECT_EQ(said, gone ? words : std::vector<std::string>{});
        EXPECT_EQ(StoreTextDifferences(Work(), stores), "");
        EXPECT_TRUE(Saved(after) == file) << "the project saved differs from the spline into the memory chosen";
      }
  }
}

// "Fit Polynomial" and "Apply Window" of the arithmetic window on memory m into memory m + 1
// (5 into 1), every memory m of five, their frame picked on, a memory deleted while the frame
// waits (each one, or all), then the frame's OK: the calculation reads and stores the memories
// the user chose, now numbered as the deletion left them, and every store and the project saved
// are as when the same memories are chosen after the deletion; one of them deleted itself,
// nothing is calculated, the user is told, and the work is the deletion's alone. The frame's
// OK read the lists as they were filled before the deletion: the memory that took the chosen
// one's number was fitted, or stored into.
TEST_F(FramesBesideMemoryCommands, ThePolynomialAndTheWindowTakeTheMemoriesChosenWhateverIsDeletedBeside) {
  const std::string two = TempDir() + "two.qve", five = TempDir() + "five.qve", alone = TempDir() + "alone.qve",
                    after = TempDir() + "after.qve";
  TwoMemoriesAndFive(two, five);
  if (HasFatalFailure()) return;
  const struct {
    const char* name;
    QRadioButton* frmMath::*option;
    QPushButton* frmChart::*ok;
    std::vector<int> picks;
  } frames[] = {
      {"the polynomial", &frmMath::OptPolynom, &frmChart::CmdOKPolySelection, {20}},
      {"the transmission window", &frmMath::OptApplyWindow, &frmChart::CmdOKDecay, {30, 120}},
  };
  const auto deletion = [this](int k) {
    if (k == 0) Chart("mnuCompareDeleteAll")->trigger();
    else fChart->MenuEntry("mnuCompareDeleteIndividual", k)->trigger();
  };
  const auto leave = [] {
    QApplication::processEvents();
    if (fMath) fMath->CmdCancelMath->click();
    QApplication::processEvents();
  };
  for (const auto& f : frames) {
    // The operation on memory `operand` into memory `result`, begun and picked on.
    const auto begun = [&](int operand, int result) {
      Chart("mnuMath")->trigger();
      ASSERT_NE(fMath, nullptr);
      (fMath->*f.option)->click();
      Choose(fMath->LstDist1, "Memory " + std::to_string(operand) + ":");
      Choose(fMath->LstResult, "Memory " + std::to_string(result) + ":");
      if (HasFatalFailure()) return;
      fMath->CmdApplyMath->click();
      for (int c : f.picks) PickOnTheOperand(c);
    };
    for (int m = 1; m <= 5; ++m)
      for (int deleted = 0; deleted <= 5; ++deleted) {
        const int result = m % 5 + 1;
        const bool operandGone = deleted == 0 || deleted == m, resultGone = deleted == 0 || deleted == result;
        SCOPED_TRACE(std::string(f.name) + " on memory " + std::to_string(m) + " into memory " +
                     std::to_string(result) +
                     (deleted == 0 ? ", all deleted" : ", memory " + std::to_string(deleted) + " deleted"));
        const auto now = [deleted](int k) { return k - (deleted < k ? 1 : 0); };
        // The deletion first, then the same memories chosen.
        Open(five);
        plat.answerUnscripted = true;
        deletion(deleted);
        if (!operandGone && !resultGone) {
          begun(now(m), now(result));
          if (HasFatalFailure()) return;
          (fChart->*f.ok)->click();
        }
        leave();
        plat.answerUnscripted = false;
        const std::string stores = Work(), file = Saved(alone);

        Open(five);
        plat.answerUnscripted = true;
        begun(m, result);
        if (HasFatalFailure()) return;
        deletion(deleted);
        const size_t shown = plat.messages.size();
        (fChart->*f.ok)->click();
        leave();
        plat.answerUnscripted = false;
        const std::vector<std::string> said(plat.messages.begin() + long(shown), plat.messages.end());
        // All deleted, the higher of the two goes first.
        const bool operandFirst = deleted == 0 ? m > result : operandGone;
        if (operandGone || resultGone) {
          EXPECT_EQ(said, std::vector<std::string>{
                              "Memory " + std::to_string(operandFirst ? m : result) +
                              (operandFirst ? ", chosen as a distribution" : ", chosen for the result") +
                              " of the calculation, was deleted while its frame waited on the chart: nothing is "
                              "calculated."});
        }
        EXPECT_EQ(StoreTextDifferences(Work(), stores), "");
        EXPECT_TRUE(Saved(after) == file) << "the project saved differs from the memories chosen after the deletion";
      }
  }
}

// "Fit Polynomial", "Apply Window" and "Spline" of the arithmetic window on Gross into the next
// free memory (memory 3 of two), a command of the memories run while their frame waits (a
// memory loaded, Gross copied, memory 1 deleted), then the frame's OK: the result
// goes into the memory free as it is stored, and every store and the project saved are as when
// the next free memory is chosen after the command. The polynomial and the window stored into
// memory 3 as the list offered it: over the memory loaded or copied there.
TEST_F(FramesBesideMemoryCommands, TheNextFreeMemoryChosenIsTheOneFreeAtTheOK) {
  const std::string two = TempDir() + "two.qve", five = TempDir() + "five.qve", alone = TempDir() + "alone.qve",
                    after = TempDir() + "after.qve";
  TwoMemoriesAndFive(two, five);
  if (HasFatalFailure()) return;
  const struct {
    const char* name;
    QRadioButton* frmMath::*option;
    QPushButton* frmChart::*ok;
    std::function<void()> pick;
  } frames[] = {
      {"the polynomial", &frmMath::OptPolynom, &frmChart::CmdOKPolySelection, [] { PickOnTheOperand(20); }},
      {"the transmission window", &frmMath::OptApplyWindow, &frmChart::CmdOKDecay,
       [] {
         PickOnTheOperand(30);
         PickOnTheOperand(120);
       }},
      {"the spline", &frmMath::OptSpline, &frmChart::CmdOKSpline, [this] { RaiseAKnot(); }},
  };
  const std::vector<MemoryCommand> commands = MemoryCommands();
  for (const auto& f : frames) {
    const auto begun = [&] {
      Chart("mnuMath")->trigger();
      ASSERT_NE(fMath, nullptr);
      (fMath->*f.option)->click();
      fMath->LstDist1->setCurrentRow(0);
      const std::string next = "Memory " + std::to_string(NCompareMemories + 1);
      const auto found = fMath->LstResult->findItems(QString::fromStdString(next), Qt::MatchExactly);
      ASSERT_FALSE(found.isEmpty()) << next;
      fMath->LstResult->setCurrentItem(found.first());
      fMath->CmdApplyMath->click();
      f.pick();
    };
    const auto leave = [] {
      QApplication::processEvents();
      if (fMath) fMath->CmdCancelMath->click();
      QApplication::processEvents();
    };
    for (const MemoryCommand& c : commands) {
      // (All deleted, the window opened after makes an empty memory 1 for its lists.)
      if (c.full || std::string(c.name) == "memory 1 replaced" || std::string(c.name) == "all deleted") continue;
      SCOPED_TRACE(std::string(f.name) + ", " + c.name);
      Open(two);
      plat.answerUnscripted = true;
      c.run();
      begun();
      if (HasFatalFailure()) return;
      (fChart->*f.ok)->click();
      leave();
      plat.answerUnscripted = false;
      const std::string stores = Work(), file = Saved(alone);

      Open(two);
      plat.answerUnscripted = true;
      begun();
      if (HasFatalFailure()) return;
      c.run();
      (fChart->*f.ok)->click();
      leave();
      plat.answerUnscripted = false;
      EXPECT_EQ(StoreTextDifferences(Work(), stores), "");
      EXPECT_TRUE(Saved(after) == file) << "the project saved differs from the next free memory chosen after";
    }
  }
}

}  // namespace
}  // namespace qv::test
