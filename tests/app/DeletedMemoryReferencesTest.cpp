// A compare memory deleted from the distribution window's Compare menu moves the memories
// above it down by one: every store that names a memory by its number (the sources of the
// background, the net intensity, Q*i(Q) and the peak search, the fit target and its memory
// number, the target of the last fit) follows its curve, and a reference to the deleted
// memory itself names no memory ("Deleted Memory"), whatever is stored later, so that the
// commands reading it refuse in words with the work as it was. A project saved after the
// deletion opens naming the same curves, in this run and in a freshly started one.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "chart/frmShow.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmMath.h"
#include "phases/FitWindowFixture.h"
#include "distribution/QiQWindowsFixture.h"
#include "app/ProgramStores.h"
#include "background/BackgroundFit.h"
#include "common/CommonState.h"
#include "common/NumberText.h"
#include "options/frmOptions.h"
#include "phases/frmFilter.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "support/ProgramState.h"
#include "support/ListedNames.h"
#include "support/ScaledGross.h"

namespace qv::test {
namespace {

class DeletedMemoryReferences : public FitWindowFixture {
 protected:
  // `factor` times the gross distribution written as a distribution file over k, loaded from
  // the File menu into the next compare memory: each memory a curve of its own.
  void LoadScaledGross(int factor) {
    const std::string name = "times" + std::to_string(factor) + "_k-Gross.dat";
    const std::string path = TempDir() + name;
    WriteScaledGross(path, name, factor);
    plat.answerUnscripted = true;
    plat.AnswerFile(path, 1, "Open");
    fChart->MenuEntry("mnuFileLoadToIndividualMemory", NCompareMemories + 1)->trigger();
    plat.answerUnscripted = false;
  }
  static std::vector<double> Values(const VbArray<double>& a) {
    std::vector<double> v;
    if (a.IsAllocated())
      for (long i = a.LBound(); i <= a.UBound(); ++i) v.push_back(a(i));
    return v;
  }
  // The points of memory m, which tell its curve.
  static std::vector<double> Curve(int m) {
    std::vector<double> v;
    for (long p = 1; p <= NPointsInMemory(m); ++p) v.push_back(CompareI(p, m));
    return v;
  }
  // A straight background fitted to memory m through the background frame, as a user does:
  // the frame's source list names it, and the fit target, Q*i(Q) and the peak search follow.
  void FitBackgroundTo(int m) {
    const std::string memory = "Memory " + std::to_string(m);
    Item("mnuProcessBackground")->trigger();
    Choose(fChart->LstBKGShape, "Polinomial");
    fChart->LstN_orderBKG->setCurrentRow(0);
    Choose(fChart->LstFitBKGTo, memory.c_str());
    for (int c : {40, 60, 250}) DoubleClickOnCurve(memory, c);
    plat.answerUnscripted = true;  // a background at or below zero is noted
    fChart->CmndOKBKG->click();
    plat.answerUnscripted = false;
    ASSERT_EQ(BKGSource, memory);
    ASSERT_EQ(FitToMemoryNumber, m);
  }
  // A straight background fitted to `source` (the gross distribution or a memory) through
  // the background frame: the fit target follows.
  void FitBackgroundToSource(const std::string& source) {
    Item("mnuProcessBackground")->trigger();
    Choose(fChart->LstBKGShape, "Polinomial");
    fChart->LstN_orderBKG->setCurrentRow(0);
    Choose(fChart->LstFitBKGTo, source.c_str());
    for (int c : {40, 60, 250}) DoubleClickOnCurve(source, c);
    plat.answerUnscripted = true;
    fChart->CmndOKBKG->click();
    plat.answerUnscripted = false;
    ASSERT_EQ(BKGSource, source);
    ASSERT_EQ(FitTo, source);
  }
  // Twice the gross distribution as a distribution file of `points` points over k evenly
  // spread from the Q of channel `from` to that of the last channel (between channels, the
  // straight line between them), loaded from the File menu into the next compare memory: a
  // memory of another number of points than the channels, on a grid of its own.
  void LoadGrossOnOwnGrid(long points, long from) {
    const std::string name = "grid" + std::to_string(points) + "-" + std::to_string(from) + "_k-Gross.dat";
    const std::string path = TempDir() + name;
    std::ofstream out(path, std::ios::binary);
    out << "\"[Quorvane_V1.0.0]\"\r\n\"[Date : 2026-01-01]\"\r\n\"[File : " << name << "]\"\r\n"
        << "\"[Source = TEM]\"\r\n\"[X-axis_type = k {=2*Pi/d} [1/nm]]\"\r\n\"[Number of columns = 3]\"\r\n"
        << "\"[Number of lines = " << points << " ]\"\r\n\" k\",\"Gross\",\" Standard Deviation\"\r\n";
    for (long p = 0; p < points; ++p) {
      const double c = from + double(Rdim - from) * double(p) / double(points - 1);
      const long a = std::min<long>(static_cast<long>(c), Rdim - 1);
      const double t = c - double(a);
      out << NumText(QAxis(a) + t * (QAxis(a + 1) - QAxis(a))) << "," << NumText(2 * (Gross(a) + t * (Gross(a + 1) - Gross(a))))
          << ",0\r\n";
    }
    out.close();
    plat.answerUnscripted = true;
    plat.AnswerFile(path, 1, "Open");
    fChart->MenuEntry("mnuFileLoadToIndividualMemory", NCompareMemories + 1)->trigger();
    plat.answerUnscripted = false;
  }
  // The stores that name a distribution, one line each.
  static std::string References() {
    return "BKGSource=" + BKGSource + "\nNetSource=" + NetSource + "\nQiQSource=" + QiQSource +
           "\nPeakSearchedDistr=" + PeakSearchedDistr + "\nFitTo=" + FitTo +
           "\nFitToMemoryNumber=" + std::to_string(FitToMemoryNumber) + "\nFitMeasuredTarget=" + FitMeasuredTarget +
           "\n";
  }
  // The references `text` with every name of memory `from` (and its number) naming memory `to`.
  static std::string Renamed(std::string text, int from, int to) {
    for (const std::string prefix : {"Memory ", "FitToMemoryNumber="})
      for (size_t at = text.find(prefix + std::to_string(from) + "\n"); at != std::string::npos;
           at = text.find(prefix + std::to_string(from) + "\n", at + 1))
        text[at + prefix.size()] = static_cast<char>('0' + to);
    return text;
  }
  // The references `text` with every name of memory `from` naming no memory, as a deletion
  // of that memory leaves them.
  static std::string Gone(std::string text, int from) {
    const std::string n = std::to_string(from);
    for (const auto& [was, none] : {std::pair<std::string, std::string>{"=Memory " + n + "\n", "=Deleted Memory\n"},
                                    {"FitToMemoryNumber=" + n + "\n", "FitToMemoryNumber=0\n"}})
      for (size_t at = text.find(was); at != std::string::npos; at = text.find(was, at + none.size()))
        text.replace(at, was.size(), none);
    return text;
  }
  // The lines of a text of the stores that hold the curves, the memories and what names them
  // (the windows' sizes, which differ from run to run, left out).
  static std::string WorkOfTheCurves(const std::string& stores) {
    static const char* const names[] = {
        "BKGSource",  "NetSource",         "QiQSource", "QiQMadeOf",       "PeakSearchedDistr", "FitTo",
        "FitToMemoryNumber", "FitMeasuredTarget", "MergeSource", "NCompareMemories", "NPointsInMemory", "CompareX",
        "CompareI",   "Gross",             "Net",       "BKGFitted",       "FitMeasuredArray",  "FitResultsExist",
        "FittedDistribution"};
    std::istringstream in(stores);
    std::string kept;
    for (std::string line; std::getline(in, line);)
      for (const char* name : names)
        if (line.rfind(std::string(name) + " = ", 0) == 0) kept += line + "\n";
    return kept;
  }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  static std::string Again(const std::string& project) { return project.substr(0, project.size() - 4) + "-again.qve"; }
  // The projects opened by a freshly started run of this program through the pattern
  // window's "Open", each saved again beside it ("<file>-again.qve") with the stores of the
  // work ("<file>.stores") and the messages the opening showed ("<file>.messages"); then
  // each opened here over the project in hand and saved again: the same messages and the
  // same stores.
  void SameAsInAFreshRun(const std::vector<std::string>& projects) {
    std::string list;
    for (const std::string& f : projects) {
      list += f + "\n";
      for (const std::string& old : {f + ".messages", f + ".stores", Again(f)}) std::filesystem::remove(old);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QV_TEST_REOPEN", QString::fromStdString(list));
    env.insert("QV_TEST_REOPEN_ROAD", "mnuFileOpenWorking");
    env.insert("QV_TEST_STORES_TO", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString("--gtest_filter=ProjectsReopenedByAFreshRun.OpensAndSavesEach")});
    EXPECT_TRUE(child.waitForFinished(600000));
    const std::string output = child.readAll().toStdString();
    ASSERT_EQ(child.exitCode(), 0) << output;
    for (const std::string& f : projects) {
      SCOPED_TRACE(f);
      const std::string stores = FileText(f + ".stores");
      ASSERT_FALSE(FileText(Again(f)).empty()) << output;
      plat.messages.clear();
      Open(f);
      std::string seen;
      for (const std::string& m : plat.messages)
        if (m != kSaveProjectQuestion) seen += (seen.empty() ? "" : "\n--\n") + m;
      EXPECT_EQ(seen, FileText(f + ".messages"));
      Saved(Again(f));
      EXPECT_EQ(StoreTextDifferences(WorkOfTheCurves(StoresText({StoreKind::Project})), WorkOfTheCurves(stores)), "");
    }
  }
  bool Told(const std::string& text) {
    for (const std::string& m : plat.messages)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  // The memories unticked in "Select which Curves to Show".
  void HideTheMemories() {
    Chart("mnuShowSelect")->trigger();
    ASSERT_NE(fShow, nullptr);
    if (fShow->Check1[6]->isChecked()) fShow->Check1[6]->click();
    fShow->CmdOKShow->click();
    ASSERT_FALSE(ShowCompareMemories);
  }
  // A frame of the distribution window that picks on a curve, opened by a command of its menus
  // and left by its Cancel.
  struct Frame {
    const char* command;
    QGroupBox* frmChart::*frame;
    const char* cancel;
    const char* curve;  // a point double-clicked on it as the frame opens; none: the source "Memory 1" chosen
    int channel;
  };
  // The calibrations by a memory and by the camera, the amorphous definition and the
  // background, each with a point of a curve picked.
  static std::vector<Frame> PickingFrames() {
    return {
        {"mnuCalibrateByMemory", &frmChart::FrmSelect, "CmdCancelCalibrate", "Memory 1", 120},
        {"mnuCalibrateCamera", &frmChart::FrmSelect, "CmdCancelCalibrate", "Gross", 118},
        {"mnuQuantifyModelAmorphous", &frmChart::FrmAmorphousDefinition, "CmdCancelAmorphous", "Gross", 110},
        {"mnuProcessBackground", &frmChart::FrmBkg, "CmdCancelBkg", "Gross", 45},
    };
  }
  // The stores of the work beside a frame: all but the messages' answers and the window active.
  static std::string FrameWork() {
    return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"});
  }
  // The project `project` opened, the frame `f` opened from the distribution window's menu and
  // picked on (a point of its curve, or memory 1 chosen as the background's source), then
  // `meanwhile` done beside it and the frame left by its Cancel where it is still open: every
  // store of the work is `stores`, and the project saved as `alone` is `file`, what
  // `meanwhile` alone leaves.
  void FrameCancelledAfter(const std::string& project, const Frame& f, const std::function<void()>& meanwhile,
                           const std::string& stores, const std::string& alone, const std::string& file) {
    Open(project);
    plat.answerUnscripted = true;
    Chart(f.command)->trigger();
    ASSERT_TRUE((fChart->*f.frame)->isVisible());
    if (f.curve) {
      DoubleClickOnCurve(f.curve, f.channel);
    } else {
      Choose(fChart->LstFitBKGTo, "Memory 1");
      ASSERT_TRUE(ShowCompareMemories);
    }
    meanwhile();
    if ((fChart->*f.frame)->isVisible()) (fChart->*f.frame)->findChild<QPushButton*>(f.cancel)->click();
    plat.answerUnscripted = false;
    EXPECT_EQ(StoreTextDifferences(FrameWork(), stores), "");
    EXPECT_TRUE(Saved(alone) == file) << "the project saved differs from what was done beside the frame alone";
  }
  // "Fit" and "Continue" of the Quantify menu each refused, asking for a distribution to fit,
  // with every store as it was.
  void ExpectFitAndContinueRefused() {
    const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer"}); };
    for (const char* command : {"mnuQuantifyFit", "mnuQuantifyContinue"}) {
      SCOPED_TRACE(command);
      const std::string stores = work();
      plat.AnswerMsgBox(MsgResult::OK, "Select which distribution is to be used for fitting");
      Item(command)->trigger();
      EXPECT_EQ(plat.PendingAnswers(), 0u) << "not refused";
      EXPECT_EQ(StoreTextDifferences(work(), stores), "");
    }
  }
  // The distributions a fit can be made to, by the names the program's lists give them.
  static std::vector<std::string> FitTargetNames() {
    return {"Gross",          "Gross from Corrected",          "Gross Above Average", "Maximal Values Along Rings",
            "Merged",         "Gross Integral",                "Gross from Corrected Integral",
            "Net",            "Net Above Average",             "Deleted Memory"};
  }
  // Every name of the program's lists of distributions, every compare-memory name of either
  // spelling from 0 to 9, a damaged copy of each and nothing.
  static std::vector<std::string> ListedNamesAndDamagedCopies() {
    std::vector<std::string> names = FitTargetNames();
    names.push_back("Minimal Values Along Rings");
    return NamesWithMemoriesAndDamagedCopies(std::move(names));
  }
  // The notes the opening of the project `file` showed, the question of saving the project in
  // hand left out.
  std::string NotesOfOpening(const std::string& file) {
    plat.messages.clear();
    Open(file);
    std::string notes;
    for (const std::string& m : plat.messages)
      if (m != kSaveProjectQuestion) notes += m;
    return notes;
  }
  // The head of a note on `line` of `block` in `file`: a name of a compare memory the project
  // does not hold is weighed against the count of the memories, on `memoriesLine`, and the note
  // names both lines.
  static std::string NoteHead(const std::string& file, long line, const std::string& block, bool ofMemories,
                              long memoriesLine) {
    return file + ", " +
           (ofMemories ? "lines " + std::to_string(std::min(line, memoriesLine)) + " and " +
                             std::to_string(std::max(line, memoriesLine))
                       : "line " + std::to_string(line)) +
           ", block " + block + ":\r\n";
  }
  // The note of a name `value` not taken, on `line` of `block` in `file`, that the project opens
  // with `instead` in its place; where it names a compare memory the project does not hold, the
  // note names the line of the count of the memories (`memoriesLine`) at its head and in its
  // words.
  static void ExpectNotTaken(const std::string& notes, const std::string& file, long line, const std::string& block,
                             const std::string& what, const std::string& value, const std::string& instead,
                             long memoriesLine) {
    const std::string said = "The " + what + " is " + (value.empty() ? "nothing" : '"' + value + '"') +
                             ", and it is not taken: ";
    const bool ofMemories = notes.find(said + "it names compare memory ") != std::string::npos;
    EXPECT_NE(notes.find(NoteHead(file, line, block, ofMemories, memoriesLine) + said), std::string::npos) << notes;
    if (ofMemories) {
      EXPECT_NE(notes.find("([Memories], line " + std::to_string(memoriesLine) + ")."), std::string::npos) << notes;
    }
    EXPECT_NE(notes.find("The project opens with \"" + instead + "\" in its place."), std::string::npos) << notes;
  }
  // The line of the count of the compare memories in a project text.
  static long MemoriesCountLine(const std::string& text) {
    return std::count(text.begin(), text.begin() + long(text.find("\"[Memories]\"\r\n")), '\n') + 3;
  }
  // The project in hand, opened from `file`, saved beside it: the copy reopens the same
  // without a note.
  void ExpectTheCopyReopensTheSame(const std::string& file) {
    const std::string stores = WorkOfTheCurves(StoresText({StoreKind::Project}));
    Saved(Again(file));
    plat.messages.clear();
    Open(Again(file));
    for (const std::string& m : plat.messages) EXPECT_EQ(m, kSaveProjectQuestion);
    EXPECT_EQ(StoreTextDifferences(WorkOfTheCurves(StoresText({StoreKind::Project})), stores), "");
  }
  // The project text without the options' last four lines, the choices of a distribution, as
  // a project of the older layout keeps them.
  static std::string WithoutTheFourChoices(std::string text) {
    const size_t end = text.find("\r\n\"[ControlOptions End]");
    EXPECT_NE(end, std::string::npos);
    if (end == std::string::npos) return text;
    size_t cut = end;
    for (int k = 0; k < 4; ++k) cut = text.rfind("\r\n", cut - 1);
    text.erase(cut, end - cut);
    return text;
  }
};

// Every number of memories from 1 to 5, every memory deleted, the background (and with it the
// fit target, Q*i(Q)'s and the peak search's source) fitted to every memory and the net
// intensity made of it: after the deletion through the Compare menu each reference names the
// memory that holds its curve now and the net intensity is the same, or, the memory deleted
// being its own, names no memory and the net intensity is refused in words with every store
// as it was; the project saved then opens with the same references and curves.
TEST_F(DeletedMemoryReferences, EveryReferenceFollowsItsCurveOrNamesNoMemory) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer"}); };
  const std::string base = TempDir() + "memories.qve", fitted = TempDir() + "fitted.qve",
                    reopened = TempDir() + "reopened.qve";
  for (int count = 1; count <= 5; ++count) {
    LoadScaledGross(count);
    ASSERT_EQ(NCompareMemories, count);
    Saved(base);
    for (int to = 1; to <= count; ++to) {
      SCOPED_TRACE("memories " + std::to_string(count) + ", background fitted to memory " + std::to_string(to));
      Open(base);
      FitBackgroundTo(to);
      if (HasFatalFailure()) return;
      plat.answerUnscripted = true;
      Chart("mnuProcessNet")->trigger();
      plat.answerUnscripted = false;
      ASSERT_TRUE(NetExistFlag);
      ASSERT_EQ(NetSource, "Memory " + std::to_string(to));
      const std::vector<double> net = Values(Net);
      std::vector<std::vector<double>> curves;
      for (int m = 1; m <= count; ++m) curves.push_back(Curve(m));
      Saved(fitted);
      for (int deleted = 1; deleted <= count; ++deleted) {
        SCOPED_TRACE("memory " + std::to_string(deleted) + " deleted");
        Open(fitted);
        const std::string atOpen = References();
        ASSERT_NE(atOpen.find("BKGSource=Memory " + std::to_string(to)), std::string::npos);
        fChart->MenuEntry("mnuCompareDeleteIndividual", deleted)->trigger();
        ASSERT_EQ(NCompareMemories, count - 1);
        EXPECT_TRUE(ProjectChanged) << "the deletion is not offered for saving";
        for (int m = 1; m < count; ++m) EXPECT_EQ(Curve(m), curves[m < deleted ? m - 1 : m]) << m;
        plat.messages.clear();
        if (to != deleted) {
          // The references follow the curve the background was fitted to.
          const int now = to < deleted ? to : to - 1;
          EXPECT_EQ(References(), Renamed(atOpen, to, now));
          EXPECT_EQ(Curve(now), curves[to - 1]);
          plat.answerUnscripted = true;
          Chart("mnuProcessNet")->trigger();
          plat.answerUnscripted = false;
          EXPECT_FALSE(Told("No action"));
          EXPECT_TRUE(Values(Net) == net) << "the net intensity is made of another curve";
        } else {
          // The deleted memory is no memory now: the net intensity refuses it in words.
          EXPECT_EQ(References(), Gone(atOpen, to));
          const std::string stores = work();
          plat.answerUnscripted = true;
          Chart("mnuProcessNet")->trigger();
          plat.answerUnscripted = false;
          EXPECT_TRUE(Told("that has been deleted since")) << "refused without a word";
          EXPECT_EQ(StoreTextDifferences(work(), stores), "");
        }
        // Saved and opened again: the same references and the same curves.
        const std::string references = References();
        Saved(reopened);
        Open(reopened);
        EXPECT_EQ(References(), references);
        EXPECT_EQ(NCompareMemories, count - 1);
        for (int m = 1; m < count; ++m) EXPECT_EQ(Curve(m), curves[m < deleted ? m - 1 : m]) << m;
      }
    }
    Open(base);
  }
}

// A fit made to memory 3 of 3: memory 1 deleted, the fit target, its memory number and the
// target of the last fit name memory 2, which holds the curve, and Continue goes on with it;
// the project saved opens so without a note. An options window open at a deletion offers the
// memories left, and its Cancel puts back the target as the deletion renamed it. The target's
// own memory deleted, Fit and Continue are refused with every store as it was.
TEST_F(DeletedMemoryReferences, TheFitTargetFollowsItsCurveThroughFitContinueAndTheOptionsWindow) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  for (int factor = 1; factor <= 3; ++factor) LoadScaledGross(factor);
  ASSERT_EQ(NCompareMemories, 3);
  const std::vector<double> third = Curve(3);
  ChooseFitTarget("Memory 3");
  if (HasFatalFailure()) return;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  ASSERT_EQ(FitMeasuredTarget, "Memory 3");
  const std::vector<double> measured = Values(FitMeasuredArray);

  fChart->MenuEntry("mnuCompareDeleteIndividual", 1)->trigger();
  EXPECT_EQ(References(), "BKGSource=Memory 2\nNetSource=Gross\nQiQSource=Memory 2\nPeakSearchedDistr=Memory 2\n"
                          "FitTo=Memory 2\nFitToMemoryNumber=2\nFitMeasuredTarget=Memory 2\n");
  EXPECT_EQ(Curve(2), third);
  plat.messages.clear();
  QuantifyCommand("mnuQuantifyContinue");
  EXPECT_FALSE(Told("The last fit was made to"));
  EXPECT_FALSE(Told("seems to be empty"));
  EXPECT_TRUE(FitResultsExist);
  EXPECT_TRUE(Values(FitMeasuredArray) == measured) << "the fit reads another curve";
  const std::string references = References();
  const std::string project = TempDir() + "fit-followed.qve";
  Saved(project);
  plat.messages.clear();
  Open(project);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  // The source of Q*i(Q) is kept without a Q*i(Q) too.
  EXPECT_EQ(References(), references);

  // The options window open while memory 1 is deleted: the list offers Memory 1 alone, the
  // target chosen follows its curve, and the Cancel leaves the target as the deletion named it.
  Item("mnuQuantifyFitOptions")->trigger();
  frmOptions* o = LoadedInstance<frmOptions>();
  ASSERT_NE(o, nullptr);
  o->SelectOptionsTab(4);
  fChart->MenuEntry("mnuCompareDeleteIndividual", 1)->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  EXPECT_TRUE(o->LstFitTo->findItems("Memory 2", Qt::MatchExactly).isEmpty());
  ASSERT_FALSE(o->LstFitTo->findItems("Memory 1", Qt::MatchExactly).isEmpty());
  ASSERT_NE(o->LstFitTo->currentItem(), nullptr);
  EXPECT_EQ(o->LstFitTo->currentItem()->text().toStdString(), "Memory 1");
  EXPECT_EQ(FitTo, "Memory 1");
  o->CmdCancelFitParameters->click();
  EXPECT_EQ(FitTo, "Memory 1");
  EXPECT_EQ(FitToMemoryNumber, 1);
  EXPECT_EQ(BKGSource, "Memory 1");
  EXPECT_EQ(Curve(1), third);

  // The target's own memory deleted: Fit and Continue refuse it, the work as it was.
  fChart->MenuEntry("mnuCompareDeleteIndividual", 1)->trigger();
  ASSERT_EQ(NCompareMemories, 0);
  ExpectFitAndContinueRefused();
}

// A frame of the distribution window open while memories are deleted through the Compare menu
// (one memory of 1 to 3, each in turn, or all), then left by its Cancel: the frame puts back
// what its picking changed and nothing of the deletion, so that every store and the project
// saved are those of the deletion alone; no legend of a memory deleted stays, and the memories
// are not shown when none is left.
TEST_F(DeletedMemoryReferences, AFrameCancelledAfterADeletionLeavesTheDeletion) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  const std::vector<Frame> frames = PickingFrames();
  const std::string project = TempDir() + "frames.qve", alone = TempDir() + "deleted.qve";
  for (int count = 1; count <= 3; ++count) {
    LoadScaledGross(count);
    ASSERT_EQ(NCompareMemories, count);
    Saved(project);
    // 0: "Delete All".
    for (int deleted = 0; deleted <= count; ++deleted) {
      const auto deletion = [deleted] {
        if (deleted == 0) fChart->MenuEntry("mnuCompareDeleteAll")->trigger();
        else fChart->MenuEntry("mnuCompareDeleteIndividual", deleted)->trigger();
      };
      Open(project);
      deletion();
      const std::string stores = FrameWork(), file = Saved(alone);
      for (const Frame& f : frames) {
        SCOPED_TRACE(std::string(f.command) + ", memories " + std::to_string(count) + ", " +
                     (deleted ? "memory " + std::to_string(deleted) + " deleted" : "all deleted"));
        FrameCancelledAfter(
            project, f,
            [&] {
              ASSERT_TRUE(fChart->MenuEntry("mnuCompare")->isEnabled());
              deletion();
            },
            stores, alone, file);
        if (HasFatalFailure()) return;
      }
    }
    Open(project);
  }
}

// One, three and five memories, the background (and with it the fit target, Q*i(Q)'s and
// the peak search's source) fitted to the first or the last and the net intensity made of it,
// then through the Compare menu "Delete All", the last memory, the memory referenced or
// another deleted, and as many memories copied again as there were: a reference to a memory
// deleted names no memory, and Net and Fit refuse it in words with every store as
// it was, whatever the memories copied later hold; a reference to a memory kept names its
// curve, and Net gives the same intensity. Each project saved so opens with the same
// references, and those of five memories in a freshly started program as here.
TEST_F(DeletedMemoryReferences, AReferenceToADeletedMemoryNamesNoMemoryWhateverIsCopiedLater) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer"}); };
  std::vector<std::string> projects;
  constexpr int kAll = 0;  // "Delete All"
  for (int count = 1; count <= 5; ++count) {
    LoadScaledGross(count);
    ASSERT_EQ(NCompareMemories, count);
    // One, three and five memories, the first and the last referenced.
    if (count % 2 == 0) continue;
    const std::string base = TempDir() + "memories" + std::to_string(count) + ".qve";
    Saved(base);
    for (const int to : count == 1 ? std::vector<int>{1} : std::vector<int>{1, count}) {
      // Deleted: every memory, the last one, the one referenced, another one.
      std::vector<int> deletions{kAll, count};
      if (to != count) deletions.push_back(to);
      for (const int other : {1, 2})
        if (other != to && other < count) {
          deletions.push_back(other);
          break;
        }
      for (const int deleted : deletions) {
        const std::string what = deleted == kAll ? "all" : std::to_string(deleted);
        SCOPED_TRACE("memories " + std::to_string(count) + ", background fitted to memory " + std::to_string(to) +
                     ", deleted " + what);
        Open(base);
        FitBackgroundTo(to);
        if (HasFatalFailure()) return;
        plat.answerUnscripted = true;
        Chart("mnuProcessNet")->trigger();
        plat.answerUnscripted = false;
        ASSERT_EQ(NetSource, "Memory " + std::to_string(to));
        const std::vector<double> net = Values(Net), curve = Curve(to);
        const std::string atOpen = References();
        if (deleted == kAll) Chart("mnuCompareDeleteAll")->trigger();
        else fChart->MenuEntry("mnuCompareDeleteIndividual", deleted)->trigger();
        ASSERT_EQ(NCompareMemories, deleted == kAll ? 0 : count - 1);
        // Memories copied again, each a curve of its own: the slot deleted is held again.
        while (NCompareMemories < count) LoadScaledGross(10 + NCompareMemories);
        ASSERT_EQ(NCompareMemories, count);
        plat.messages.clear();
        if (deleted == kAll || deleted == to) {
          EXPECT_EQ(References(), Gone(atOpen, to));
          for (const char* command : {"mnuProcessNet", "mnuQuantifyFit"}) {
            SCOPED_TRACE(command);
            const std::string stores = work();
            plat.messages.clear();
            plat.answerUnscripted = true;
            (std::string(command) == "mnuProcessNet" ? Chart(command) : Item(command))->trigger();
            plat.answerUnscripted = false;
            if (std::string(command) == "mnuProcessNet") EXPECT_TRUE(Told("that has been deleted since"));
            else EXPECT_FALSE(plat.messages.empty()) << "refused without a word";
            EXPECT_EQ(StoreTextDifferences(work(), stores), "");
          }
        } else {
          const int now = to < deleted ? to : to - 1;
          EXPECT_EQ(References(), Renamed(atOpen, to, now));
          EXPECT_EQ(Curve(now), curve);
          plat.answerUnscripted = true;
          Chart("mnuProcessNet")->trigger();
          plat.answerUnscripted = false;
          EXPECT_FALSE(Told("No action"));
          EXPECT_TRUE(Values(Net) == net) << "the net intensity is made of another curve";
        }
        const std::string project =
            TempDir() + "c" + std::to_string(count) + "-m" + std::to_string(to) + "-d" + what + ".qve";
        // The references the file keeps without a fit or Q*i(Q): the background's, the net
        // intensity's and the peak search's.
        const auto kept = [] { return BKGSource + "|" + NetSource + "|" + PeakSearchedDistr; };
        const std::string references = kept();
        Saved(project);
        Open(project);
        EXPECT_EQ(kept(), references);
        if (count == 5) projects.push_back(project);
      }
    }
    Open(base);
  }
  SameAsInAFreshRun(projects);
}

// A fit made to the last of three memories, then that memory deleted (alone or with "Delete
// All") and memories copied until three are held again: the fit target and the target of the
// last fit name no memory, so that Fit and Continue refuse them with every store as it was;
// the project saved opens so, with no word, here and in a freshly started program.
TEST_F(DeletedMemoryReferences, AFitToADeletedMemoryIsNotContinuedOnAMemoryCopiedLater) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  for (int factor = 1; factor <= 3; ++factor) LoadScaledGross(factor);
  ChooseFitTarget("Memory 3");
  if (HasFatalFailure()) return;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  ASSERT_EQ(FitMeasuredTarget, "Memory 3");
  const std::string fitted = TempDir() + "fitted-to-3.qve";
  Saved(fitted);
  std::vector<std::string> projects;
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "Delete All" : "the last memory deleted");
    Open(fitted);
    ASSERT_EQ(FitTo, "Memory 3");
    if (all) Chart("mnuCompareDeleteAll")->trigger();
    else fChart->MenuEntry("mnuCompareDeleteIndividual", 3)->trigger();
    while (NCompareMemories < 3) LoadScaledGross(20 + NCompareMemories);
    EXPECT_EQ(FitTo, kDeletedMemory);
    EXPECT_EQ(FitMeasuredTarget, kDeletedMemory);
    EXPECT_EQ(FitToMemoryNumber, 0);
    ExpectFitAndContinueRefused();
    projects.push_back(TempDir() + (all ? "fit-all-deleted.qve" : "fit-last-deleted.qve"));
    Saved(projects.back());
    plat.messages.clear();
    Open(projects.back());
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    EXPECT_EQ(FitTo, kDeletedMemory);
    EXPECT_EQ(FitMeasuredTarget, kDeletedMemory);
  }
  SameAsInAFreshRun(projects);
}

// The target of the last fit in a project: one that names no distribution a fit is made to
// opens with a note naming its line; a memory that a file without memories does not hold is
// noted whatever project was in hand. Each opens here, over a project of three memories, as
// in a freshly started program, and saved again it opens the same.
TEST_F(DeletedMemoryReferences, AFitTargetNamingNothingOpensWithANoteNamingItsLine) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  for (int factor = 1; factor <= 2; ++factor) LoadScaledGross(factor);
  ChooseFitTarget("Memory 2");
  if (HasFatalFailure()) return;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  const std::string text = Saved(TempDir() + "fit-to-2.qve");
  // The line of the fit target in [Fitted]: after its thirteen flags and counts.
  const size_t block = text.find("\"[Fitted]\"\r\n");
  ASSERT_NE(block, std::string::npos);
  size_t at = block;
  for (int l = 0; l < 14; ++l) at = text.find("\r\n", at) + 2;
  const size_t end = text.find("\r\n", at);
  ASSERT_EQ(text.substr(at, end - at), "\"Memory 2\"");
  const long line = static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 1;
  // The memory number after it, and the block of the memories.
  const size_t number = end + 2, numberEnd = text.find("\r\n", number);
  ASSERT_EQ(text.substr(number, numberEnd - number), "2");
  const size_t memories = text.find("\"[Memories]\"\r\n"),
               memoriesEnd = text.find("\"[Memories End]\"\r\n") + std::string("\"[Memories End]\"\r\n").size();
  ASSERT_NE(memories, std::string::npos);
  struct Case {
    const char* name;
    std::string content;
    std::string note;  // a part of the note, at `line` of the file
    long line;
  };
  const auto target = [&](const std::string& item) {
    // A target that names no memory has no memory number after it.
    std::string t = text;
    t.replace(at, numberEnd + 2 - at, item + "\r\n");
    return t;
  };
  std::string withoutMemories = text;
  withoutMemories.erase(memories, memoriesEnd - memories);
  const std::string nothing = "which names no distribution a fit is made to";
  const std::vector<Case> cases = {
      {"memory-9", target("\"Memory 9\""), nothing, line},
      {"memory-0", target("\"Memory 0\""), nothing, line},
      {"garbage", target("\"Sums of ~ gold\""), nothing, line},
      {"empty", target("\"\""), "The target of the last fit is empty", line},
      {"no-memories", withoutMemories, "compare memory 2, and the project holds no compare memory", line + 1},
  };
  std::vector<std::string> projects;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    projects.push_back(TempDir() + c.name + ".qve");
    std::ofstream(projects.back(), std::ios::binary | std::ios::trunc) << c.content;
    // Opened over a project that holds three memories, each with points.
    LoadScaledGross(3);
    ASSERT_EQ(NCompareMemories, 3);
    plat.messages.clear();
    Open(projects.back());
    // The memories loaded are work not saved: the opening asks first whether to save it.
    ASSERT_EQ(plat.messages.size(), 2u) << ::testing::PrintToString(plat.messages);
    EXPECT_EQ(plat.messages.front(), kSaveProjectQuestion);
    const std::string& note = plat.messages.back();
    EXPECT_NE(note.find(projects.back() + ", line " + std::to_string(c.line) + ", block [Fitted]"), std::string::npos)
        << note;
    EXPECT_NE(note.find(c.note), std::string::npos) << note;
    EXPECT_TRUE(FitResultsExist);
    // Saved again, the same note at the same line.
    const std::string again = TempDir() + std::string(c.name) + "-saved.qve";
    Saved(again);
    plat.messages.clear();
    Open(again);
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_NE(plat.messages.front().find(c.note), std::string::npos);
    Open(TempDir() + "fit-to-2.qve");
  }
  SameAsInAFreshRun(projects);
}

// One, three and five memories, the first or the last referenced, by the background fitted
// to it through its frame or by the fit target picked in the options window (the fit, Q*i(Q)
// and the peak search follow either), then nothing deleted, "Delete All", the referenced or
// another memory deleted through the Compare menu: the project saved opens
// with the references in hand, here and in a freshly started program, and where they name the
// deleted memory, Net and Fit refuse the project opened in the words and with the stores they
// refused the project in hand with.
TEST_F(DeletedMemoryReferences, AProjectOpensWithTheDistributionsItsCommandsRead) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer"}); };
  // What a command says and what it changes.
  const auto run = [&](const std::string& command) {
    const std::string stores = work();
    plat.messages.clear();
    plat.answerUnscripted = true;
    (command == "mnuProcessNet" ? Chart(command.c_str()) : Item(command.c_str()))->trigger();
    plat.answerUnscripted = false;
    std::string seen;
    for (const std::string& m : plat.messages) seen += m + "\n--\n";
    return seen + StoreTextDifferences(work(), stores);
  };
  constexpr int kNone = -1, kAll = 0;
  std::vector<std::string> projects;
  for (int count = 1; count <= 5; ++count) {
    LoadScaledGross(count);
    ASSERT_EQ(NCompareMemories, count);
    if (count % 2 == 0) continue;
    const std::string base = TempDir() + "reopen-memories" + std::to_string(count) + ".qve";
    Saved(base);
    for (const int to : count == 1 ? std::vector<int>{1} : std::vector<int>{1, count})
      for (const bool frame : {true, false}) {
        std::vector<int> deletions{kNone, kAll, to};
        if (count > 1) deletions.push_back(to == 1 ? count : 1);
        for (const int deleted : deletions) {
          const std::string what = deleted == kNone ? "none" : deleted == kAll ? "all" : std::to_string(deleted);
          SCOPED_TRACE("memories " + std::to_string(count) + ", memory " + std::to_string(to) +
                       (frame ? " chosen for the background" : " chosen as fit target") + ", deleted " + what);
          Open(base);
          if (frame) FitBackgroundTo(to);
          else ChooseFitTarget(("Memory " + std::to_string(to)).c_str());
          if (HasFatalFailure()) return;
          if (deleted == kAll) Chart("mnuCompareDeleteAll")->trigger();
          else if (deleted != kNone) fChart->MenuEntry("mnuCompareDeleteIndividual", deleted)->trigger();
          const std::string references = References();
          const bool gone = deleted == kAll || deleted == to;
          EXPECT_EQ(references.find(kDeletedMemory) != std::string::npos, gone) << references;
          const std::vector<std::string> commands =
              gone ? std::vector<std::string>{"mnuProcessNet", "mnuQuantifyFit"} : std::vector<std::string>{};
          std::vector<std::string> said;
          for (const std::string& c : commands) said.push_back(run(c));
          const std::string project = TempDir() + "reopen-c" + std::to_string(count) + "-m" + std::to_string(to) +
                                      (frame ? "-frame" : "-options") + "-d" + what + ".qve";
          Saved(project);
          Open(project);
          EXPECT_EQ(References(), references);
          for (size_t c = 0; c < commands.size(); ++c) {
            SCOPED_TRACE(commands[c]);
            EXPECT_EQ(run(commands[c]), said[c]);
          }
          if (count == 5 && (to == 1 || to == 5)) projects.push_back(project);
        }
      }
    Open(base);
  }
  SameAsInAFreshRun(projects);
}

// The same frames open while a memory is loaded through the File menu, the memories not shown
// before: the load shows them, and the frame's Cancel leaves them shown (the calibration by a
// memory, which had shown them for its picking, hid them all again, the memory loaded with
// them), so that every store and the project saved are those of the load alone; so too when
// the memory loaded holds the curve of a memory there before (the same file loaded again).
TEST_F(DeletedMemoryReferences, AFrameCancelledAfterAMemoryLoadLeavesTheLoad) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  LoadScaledGross(1);
  ASSERT_EQ(NCompareMemories, 1);
  // The memories unticked in "Select which Curves to Show".
  HideTheMemories();
  if (HasFatalFailure()) return;
  const std::string project = TempDir() + "hidden.qve", alone = TempDir() + "loaded.qve";
  Saved(project);
  const std::vector<Frame> frames = PickingFrames();
  for (const int factor : {2, 1}) {
    SCOPED_TRACE("a memory of " + std::to_string(factor) + " times the gross distribution loaded");
    Open(project);
    LoadScaledGross(factor);
    ASSERT_EQ(NCompareMemories, 2);
    ASSERT_TRUE(ShowCompareMemories);
    const std::string stores = FrameWork(), file = Saved(alone);
    for (const Frame& f : frames) {
      SCOPED_TRACE(f.command);
      FrameCancelledAfter(
          project, f,
          [&] {
            LoadScaledGross(factor);
            ASSERT_EQ(NCompareMemories, 2);
          },
          stores, alone, file);
      if (HasFatalFailure()) return;
      EXPECT_TRUE(ShowCompareMemories);
    }
  }
}

// A project opened from the File menu while a pick frame of the distribution chart is open
// (the calibration by a memory or a marker, the amorphous definition, the background frame),
// a point picked in it: the frame goes with the project it was opened on, and the project
// opens as it opens without the frame. The frame left open over the project opened put back,
// at its Cancel, what it had kept from the project before.
TEST_F(DeletedMemoryReferences, APickFrameGoesWithTheProjectItWasOpenedOn) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  LoadScaledGross(2);
  const std::string project = TempDir() + "picked.qve", other = TempDir() + "other.qve";
  Saved(project);
  Chart("mnuShowSelect")->trigger();
  ASSERT_NE(fShow, nullptr);
  if (fShow->Check1[6]->isChecked()) fShow->Check1[6]->click();
  fShow->CmdOKShow->click();
  LoadScaledGross(3);
  Saved(other);
  Open(other);
  const std::string opened = work(), file = Saved(other);
  struct Frame {
    const char* command;
    QGroupBox* frmChart::*frame;
    const char* cancel;
    const char* curve;
    int channel;
  };
  const Frame frames[] = {
      {"mnuCalibrateByMemory", &frmChart::FrmSelect, "CmdCancelCalibrate", "Memory 1", 120},
      {"mnuCalibrateCamera", &frmChart::FrmSelect, "CmdCancelCalibrate", "Gross", 118},
      {"mnuQuantifyModelAmorphous", &frmChart::FrmAmorphousDefinition, "CmdCancelAmorphous", "Gross", 110},
      {"mnuProcessBackground", &frmChart::FrmBkg, "CmdCancelBkg", "Gross", 45},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.command);
    Open(project);
    plat.answerUnscripted = true;
    Chart(f.command)->trigger();
    ASSERT_TRUE((fChart->*f.frame)->isVisible());
    DoubleClickOnCurve(f.curve, f.channel);
    plat.answerUnscripted = false;
    Open(other);
    EXPECT_FALSE((fChart->*f.frame)->isVisible()) << "the frame outlived its project";
    plat.answerUnscripted = true;
    if ((fChart->*f.frame)->isVisible()) (fChart->*f.frame)->findChild<QPushButton*>(f.cancel)->click();
    plat.answerUnscripted = false;
    EXPECT_EQ(StoreTextDifferences(work(), opened), "");
    EXPECT_TRUE(Saved(other) == file) << "the project saved differs from the one opened";
  }
}

// Every frame, list and tool window that the distribution chart can leave open, opened over a
// rich project (two markers, a compare memory, a fitted background), then the project replaced
// on each road that replaces it by one without markers and memories (or by a new picture): what
// was open goes with the project it listed, what is left of it to press changes nothing, and
// the work is that of the same road taken with nothing open. Left open, the marker frame
// offered the old markers and its button answered with a developer's message; the source list
// of Q*i(Q) ran the calculation on the new project without its question.
TEST_F(DeletedMemoryReferences, NothingLeftOpenOutlivesTheProjectItListed) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  ASSERT_EQ(NMarkers, 2);
  LoadScaledGross(2);
  const std::string rich = TempDir() + "rich.qve", lean = TempDir() + "lean.qve", again = TempDir() + "again.qve";
  const std::string picture = WriteRingBmp();
  Saved(rich);
  Chart("mnuMarkerClear")->trigger();
  plat.answerUnscripted = true;
  Chart("mnuCompareDeleteAll")->trigger();
  plat.answerUnscripted = false;
  ASSERT_EQ(NMarkers, 0);
  ASSERT_EQ(NCompareMemories, 0);
  Saved(lean);
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  const auto chart = [] { return TheInstance<frmChart>(); };

  struct Road {
    const char* name;
    const char* command;
    std::string file;
    bool fromChart;
    bool saved;  // a project opened with its picture: it is saved again as it opened
  };
  const Road roads[] = {{"Load a new Project", "mnuFileOpenWorking", lean, false, true},
                        {"Speed-Load a new Project", "mnuFileSpeedLoad", lean, false, false},
                        {"Reset Project and Load a new picture", "mnuFileOpen", picture, false, false},
                        {"the chart's Load a new Project", "mnuFileOpenWorking", lean, true, true}};
  const auto replace = [&](const Road& r) {
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(r.file, 1, "Open");
    plat.answerUnscripted = true;
    (r.fromChart ? Chart(r.command) : Pattern(r.command))->trigger();
    plat.answerUnscripted = false;
  };

  struct Frame {
    const char* name;
    std::function<void()> open;
    std::function<bool()> shows;
    std::function<void()> press;  // what the user does with it left open
  };
  const auto frame = [&](QGroupBox* frmChart::*f) { return [&chart, f] { return !(chart()->*f)->isHidden(); }; };
  const auto window = [](auto* (*loaded)()) {
    return [loaded] { return loaded() && loaded()->IsShown(); };
  };
  const auto pick = [&](const char* command, const char* curve, int channel) {
    return [this, command, curve, channel] {
      Chart(command)->trigger();
      DoubleClickOnCurve(curve, channel);
    };
  };
  const auto click = [&](QPushButton* frmChart::*b) { return [&chart, b] { (chart()->*b)->click(); }; };
  const auto choose = [&](QListWidget* frmChart::*l) {
    return [&chart, l] {
      QListWidget* list = chart()->*l;
      for (int r = 0; r < list->count(); ++r) {
        list->setCurrentRow(r);
        list->item(r)->setSelected(true);
        emit list->itemClicked(list->item(r));
      }
    };
  };
  const Frame frames[] = {
      {"the marker to save", [&] { Chart("mnuMarkerSave")->trigger(); }, frame(&frmChart::FrmSelectMArker),
       [&] {
         chart()->LstSelectMarker->setCurrentRow(chart()->LstSelectMarker->count() - 1);
         chart()->LstSelectMarker->currentItem()->setSelected(true);
         chart()->CmdSaveSelectMarker->click();
       }},
      {"the source of Q*i(Q)",
       [&] {
         plat.AnswerMsgBox(MsgResult::Yes, "This operation may modify your original Gross");
         Chart("mnuProcessQiQ")->trigger();
       },
       frame(&frmChart::FrmSelectQiQSource), choose(&frmChart::LstQiQSource)},
      {"the source to merge", [&] { Chart("mnuMergeWith")->trigger(); }, frame(&frmChart::FrmMergeSource),
       choose(&frmChart::LstMergeSource)},
      {"the background points", pick("mnuProcessBackground", "Gross", 45), frame(&frmChart::FrmBkg),
       click(&frmChart::CmndOKBKG)},
      {"the calibration by a memory", pick("mnuCalibrateByMemory", "Memory 1", 120), frame(&frmChart::FrmSelect),
       click(&frmChart::CmdStartCalibrate)},
      {"the calibration by a marker", pick("mnuCalibrateCamera", "Gross", 118), frame(&frmChart::FrmSelect),
       click(&frmChart::CmdStartCalibrate)},
      {"the amorphous peaks", pick("mnuQuantifyModelAmorphous", "Gross", 110),
       frame(&frmChart::FrmAmorphousDefinition), click(&frmChart::CmdOKAmorphousDefinition)},
      {"the centre refinement's peak and valley", [&] { Chart("mnuProcessRefine")->trigger(); },
       frame(&frmChart::FrmPB), click(&frmChart::CmdRefine)},
      // The tool windows that list the curves and memories of the project.
      {"the choice of the curves shown",
       [&] {
         Chart("mnuShowSelect")->trigger();
         fShow->Check1[6]->click();
       },
       window(&LoadedInstance<frmShow>), [] { LoadedInstance<frmShow>()->CmdCancel->click(); }},
      {"the arithmetic window",
       [&] {
         Chart("mnuMath")->trigger();
         fMath->OptAdd->click();
       },
       window(&LoadedInstance<frmMath>),
       [] {
         frmMath* m = LoadedInstance<frmMath>();
         for (QListWidget* list : {m->LstDist1, m->LstDist2, m->LstResult}) list->setCurrentRow(list->count() - 1);
         m->CmdApplyMath->click();
       }},
      {"the peak search", [&] { Chart("mnuProcessFindPeaks")->trigger(); }, window(&LoadedInstance<frmFilter>),
       [] {
         frmFilter* f = LoadedInstance<frmFilter>();
         f->LstBasedOn->setCurrentRow(f->LstBasedOn->count() - 1);
         f->CmdSearch->click();
       }},
  };

  // What each road leaves with nothing open.
  std::vector<std::string> expected, expectedFile;
  for (const Road& r : roads) {
    Open(rich);
    replace(r);
    expected.push_back(work());
    expectedFile.push_back(r.saved ? Saved(again) : "");
  }
  for (const Frame& f : frames) {
    for (size_t k = 0; k < std::size(roads); ++k) {
      SCOPED_TRACE(std::string(f.name) + ", then " + roads[k].name);
      Open(rich);
      plat.answerUnscripted = true;
      f.open();
      plat.answerUnscripted = false;
      ASSERT_TRUE(f.shows()) << "not opened";
      // A frame that holds its window (and the others) leaves the road out of reach.
      const Road& r = roads[k];
      QWidget* from = r.fromChart ? static_cast<QWidget*>(fChart) : static_cast<QWidget*>(w);
      if (!from->isEnabled() || !(r.fromChart ? Chart(r.command) : Pattern(r.command))->isEnabled()) continue;
      replace(r);
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_FALSE(f.shows()) << "it outlived its project";
      if (chart()->IsShown()) EXPECT_TRUE(chart()->isEnabled()) << "the distribution window is left disabled";
      const size_t before = plat.messages.size();
      if (f.shows()) {
        plat.answerUnscripted = true;
        f.press();
        plat.answerUnscripted = false;
      }
      for (size_t m = before; m < plat.messages.size(); ++m) ADD_FAILURE() << "shown: " << plat.messages[m];
      EXPECT_EQ(StoreTextDifferences(work(), expected[k]), "");
      if (roads[k].saved) EXPECT_TRUE(Saved(again) == expectedFile[k]) << "the project saved differs";
    }
  }
}

// File > Save Project of either window that cannot write its file (a folder that does not
// exist, the name of a folder) or whose dialog is cancelled, while a pick frame or a list of
// the distribution chart is open with a point picked: the frame stays as it was, nothing is
// written and every store is as before the save. The background frame ended before the
// write (the memories and the background shown, the curves counted anew) and, from the
// distribution window's menu, before the dialog.
TEST_F(DeletedMemoryReferences, ASaveThatDoesNotWriteEndsNoFrame) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  LoadScaledGross(2);
  const std::string project = TempDir() + "frames.qve", folder = TempDir() + "afolder.qve";
  const std::string missing = TempDir() + "missing/x.qve";
  std::filesystem::create_directories(folder);
  Saved(project);
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  struct Frame {
    const char* name;
    std::function<void()> open;
    QGroupBox* frmChart::*frame;
  };
  const auto pick = [this](const char* command, const char* curve, int channel) {
    return [this, command, curve, channel] {
      Chart(command)->trigger();
      DoubleClickOnCurve(curve, channel);
    };
  };
  const Frame frames[] = {
      {"the background points", pick("mnuProcessBackground", "Gross", 45), &frmChart::FrmBkg},
      {"the calibration by a memory", pick("mnuCalibrateByMemory", "Memory 1", 120), &frmChart::FrmSelect},
      {"the amorphous peaks", pick("mnuQuantifyModelAmorphous", "Gross", 110), &frmChart::FrmAmorphousDefinition},
      {"the marker to save", [this] { Chart("mnuMarkerSave")->trigger(); }, &frmChart::FrmSelectMArker},
      {"the source to merge", [this] { Chart("mnuMergeWith")->trigger(); }, &frmChart::FrmMergeSource},
      {"the source of Q*i(Q)",
       [this] {
         plat.AnswerMsgBox(MsgResult::Yes, "This operation may modify your original Gross");
         Chart("mnuProcessQiQ")->trigger();
       },
       &frmChart::FrmSelectQiQSource},
  };
  struct Save {
    const char* name;
    std::string file;  // none: the dialog is cancelled
  };
  const Save saves[] = {{"into a folder that does not exist", missing},
                        {"under the name of a folder", folder},
                        {"its dialog cancelled", ""}};
  for (const Frame& f : frames)
    for (const Save& s : saves)
      for (const bool fromChart : {false, true}) {
        SCOPED_TRACE(std::string(f.name) + ", saved " + s.name + (fromChart ? " from the distribution window" : ""));
        Open(project);
        plat.answerUnscripted = true;
        f.open();
        plat.answerUnscripted = false;
        ASSERT_TRUE((fChart->*f.frame)->isVisible()) << "not opened";
        const std::string before = work();
        const size_t shown = plat.messages.size();
        if (s.file.empty())
          plat.CancelFile("Save As");
        else
          plat.AnswerFile(s.file, 1, "Save As");
        plat.answerUnscripted = true;  // the word on the file that cannot be written
        (fromChart ? Chart("mnuFileSaveWorking") : Pattern("mnuFileSaveWorking"))->trigger();
        plat.answerUnscripted = false;
        EXPECT_EQ(plat.PendingAnswers(), 0u);
        EXPECT_TRUE((fChart->*f.frame)->isVisible()) << "the save ended the frame";
        EXPECT_EQ(StoreTextDifferences(work(), before), "");
        EXPECT_FALSE(std::filesystem::exists(missing));
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        if (!s.file.empty()) {
          ASSERT_EQ(plat.messages.size(), shown + 1);
          EXPECT_NE(plat.messages.back().find(s.file), std::string::npos) << plat.messages.back();
        }
      }
}

// The same frames open while a memory is deleted from the Compare menu and its file loaded
// again, the memories not shown before (the background frame also with a memory chosen as
// its source, which shows them): the memories hold the same curves as at the frame's start,
// and the frame's Cancel took the load for none and hid the memories the load showed. Every
// store and the project saved are now those of the deletion and the load alone.
TEST_F(DeletedMemoryReferences, AFrameCancelledAfterAMemoryDeletedAndLoadedAgainLeavesBoth) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  LoadScaledGross(2);
  LoadScaledGross(3);
  ASSERT_EQ(NCompareMemories, 2);
  HideTheMemories();
  if (HasFatalFailure()) return;
  const std::string project = TempDir() + "two-hidden.qve", alone = TempDir() + "deleted-and-loaded.qve";
  Saved(project);
  // Memory 2 deleted and its file loaded again: the memories hold the curves they held.
  const auto deleteAndLoad = [this] {
    fChart->MenuEntry("mnuCompareDeleteIndividual", 2)->trigger();
    ASSERT_EQ(NCompareMemories, 1);
    LoadScaledGross(3);
    ASSERT_EQ(NCompareMemories, 2);
  };
  Open(project);
  deleteAndLoad();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ShowCompareMemories);
  const std::string stores = FrameWork(), file = Saved(alone);
  std::vector<Frame> frames = PickingFrames();
  frames.push_back({"mnuProcessBackground", &frmChart::FrmBkg, "CmdCancelBkg", nullptr, 0});
  for (const Frame& f : frames) {
    SCOPED_TRACE(std::string(f.command) + (f.curve ? " with a point of " + std::string(f.curve) : " on Memory 1"));
    FrameCancelledAfter(project, f, deleteAndLoad, stores, alone, file);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(ShowCompareMemories);
  }
}

// The background frame open on memory 1 as its source (which shows the memories, hidden
// before), a point of it picked, while the arithmetic window, opened before the frame, is
// asked to store the gross distribution times 2 over memory 1, which the points are picked on,
// and into memory 2: each is refused in words, the window staying open, and the frame's Cancel
// then, and the window's, leave every store and the project saved as the window opened and
// left alone leaves them (the memories hidden again).
TEST_F(DeletedMemoryReferences, TheArithmeticOpenBeforeABackgroundFrameOnAMemoryStoresNothingBesideIt) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  LoadScaledGross(2);
  ASSERT_EQ(NCompareMemories, 1);
  HideTheMemories();
  if (HasFatalFailure()) return;
  const std::string project = TempDir() + "one-hidden.qve", alone = TempDir() + "window.qve";
  Saved(project);
  Open(project);
  Chart("mnuMath")->trigger();
  ASSERT_NE(fMath, nullptr);
  fMath->CmdCancelMath->click();
  const std::string stores = FrameWork(), file = Saved(alone);

  Open(project);
  Chart("mnuMath")->trigger();
  ASSERT_NE(fMath, nullptr);
  Chart("mnuProcessBackground")->trigger();
  ASSERT_TRUE(fChart->FrmBkg->isVisible());
  Choose(fChart->LstFitBKGTo, "Memory 1");
  ASSERT_TRUE(ShowCompareMemories);
  DoubleClickOnCurve("Memory 1", 60);
  ASSERT_EQ(fChart->LstBKGX->count(), 1);
  for (const char* result : {"Memory 1: ", "Memory 2"}) {
    SCOPED_TRACE(result);
    fMath->OptScale->click();
    fMath->TxtScaleFactor->setText("2");
    fMath->LstDist1->setCurrentRow(0);
    const auto chosen = fMath->LstResult->findItems(result, Qt::MatchStartsWith);
    ASSERT_FALSE(chosen.isEmpty());
    fMath->LstResult->setCurrentItem(chosen.first());
    plat.AnswerMsgBox(MsgResult::OK, "The background points wait on the chart: end them with OK or Cancel first.");
    fMath->CmdApplyMath->click();
    EXPECT_EQ(plat.PendingAnswers(), 0u) << "not refused";
    EXPECT_EQ(NCompareMemories, 1);
    EXPECT_TRUE(fMath->IsShown());
    ASSERT_TRUE(fChart->FrmBkg->isVisible()) << "the arithmetic ended the frame";
  }
  fChart->CmdCancelBkg->click();
  fMath->CmdCancelMath->click();
  EXPECT_FALSE(ShowCompareMemories);
  EXPECT_EQ(StoreTextDifferences(FrameWork(), stores), "");
  EXPECT_TRUE(Saved(alone) == file) << "the project saved differs from the window's alone";
}

// The background frame open on memory 1 as its source (which shows the hidden memories alone,
// each in a series of its own) or with a point of Gross, while the memories are deleted, copied
// (into a free memory and into a full list) or left alone (the arithmetic window stores
// nothing while background points are picked),
// then its Cancel, once or twice: every store and the project saved are those of the command
// beside alone. The Cancel left the memories' records with the series the source was drawn
// in, which the project saves, though the memories were hidden again.
TEST_F(DeletedMemoryReferences, TheBackgroundFrameCancelledLeavesWhatEachMemoryCommandBesideDid) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  const auto hideMemories = [this] {
    Chart("mnuShowSelect")->trigger();
    ASSERT_NE(fShow, nullptr);
    if (fShow->Check1[6]->isChecked()) fShow->Check1[6]->click();
    fShow->CmdOKShow->click();
    ASSERT_FALSE(ShowCompareMemories);
  };
  LoadScaledGross(2);
  LoadScaledGross(3);
  hideMemories();
  const std::string two = TempDir() + "two.qve", five = TempDir() + "five.qve", alone = TempDir() + "alone.qve";
  Saved(two);
  for (int factor : {4, 5, 6}) LoadScaledGross(factor);
  hideMemories();
  Saved(five);
  const struct {
    const char* name;
    const std::string* project;
    std::function<void()> run;
  } besides[] = {
      {"nothing beside", &two, [] {}},
      {"memory 1 deleted", &two, [this] { fChart->MenuEntry("mnuCompareDeleteIndividual", 1)->trigger(); }},
      {"memory 2 deleted", &two, [this] { fChart->MenuEntry("mnuCompareDeleteIndividual", 2)->trigger(); }},
      {"all deleted, then Gross copied", &two,
       [this] {
         Chart("mnuCompareDeleteAll")->trigger();
         Chart("mnuDistributionGross")->trigger();
       }},
      {"Gross copied", &two, [this] { Chart("mnuDistributionGross")->trigger(); }},
      {"Gross copied into a full list", &five, [this] { Chart("mnuDistributionGross")->trigger(); }},
  };
  for (const auto& b : besides)
    for (const bool onMemory : {true, false})
      for (const int cancels : {1, 2}) {
        SCOPED_TRACE(std::string(b.name) + (onMemory ? ", Memory 1 as the source" : ", a point of Gross") +
                     (cancels == 2 ? ", Cancel twice" : ""));
        Open(*b.project);
        plat.answerUnscripted = true;
        b.run();
        plat.answerUnscripted = false;
        if (HasFatalFailure()) return;
        const std::string stores = work(), file = Saved(alone);

        Open(*b.project);
        plat.answerUnscripted = true;
        Chart("mnuProcessBackground")->trigger();
        ASSERT_TRUE(fChart->FrmBkg->isVisible());
        if (onMemory) {
          Choose(fChart->LstFitBKGTo, "Memory 1");
          ASSERT_TRUE(ShowCompareMemories);
        } else {
          DoubleClickOnCurve("Gross", 45);
        }
        b.run();
        for (int k = 0; k < cancels; ++k) fChart->CmdCancelBkg->click();
        plat.answerUnscripted = false;
        if (HasFatalFailure()) return;
        EXPECT_FALSE(fChart->FrmBkg->isVisible());
        EXPECT_EQ(StoreTextDifferences(work(), stores), "");
        EXPECT_TRUE(Saved(alone) == file) << "the project saved differs from the command's alone";
      }
}

// A project whose fit target, as its options keep it, names no distribution of the project
// (edited by hand: another name, an empty line, a memory number beyond five or one the file
// does not hold) opens with a note and the background's source as its fit target. One whose
// fit target is a memory deleted since it was chosen opens so, and amorphous points
// double-clicked through the definition frame are each refused in words, none read from the
// gross distribution in its place and no developer's message, and the frame's OK defines no
// peak.
TEST_F(DeletedMemoryReferences, AFitTargetNamingNoDistributionGivesNoAmorphousPoint) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  LoadScaledGross(1);
  const std::string text = Saved(TempDir() + "target.qve");
  // The fit target is the third line before the end of the options.
  const size_t end = text.find("\r\n\"[ControlOptions End]");
  ASSERT_NE(end, std::string::npos);
  size_t line = end;
  for (int k = 0; k < 3; ++k) line = text.rfind("\r\n", line - 1);
  const size_t from = line + 2, to = text.find("\r\n", from);
  ASSERT_EQ(text.substr(from, to - from), "\"Gross\"");
  for (const std::string target :
       {"Something", "", "Memory 0", "Memory 9", "Memory 3", "Memory-1", "gross", "Deleted Memory"}) {
    SCOPED_TRACE("fit target \"" + target + "\"");
    const std::string damaged = TempDir() + "target-damaged.qve";
    std::ofstream(damaged, std::ios::binary) << text.substr(0, from) << '"' << target << '"' << text.substr(to);
    plat.messages.clear();
    Open(damaged);
    if (target != "Deleted Memory") {
      EXPECT_TRUE(Told(", block [ControlOptions]:\r\nThe fit target is "));
      EXPECT_EQ(FitTo, "Gross");
      continue;
    }
    ASSERT_EQ(FitTo, target);
    plat.messages.clear();
    plat.answerUnscripted = true;
    Item("mnuQuantifyModelAmorphous")->trigger();
    ASSERT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
    for (int c : {110, 130, 150}) DoubleClickOnCurve("Gross", c);
    EXPECT_EQ(AmorphousPointCount, 0);
    fChart->CmdOKAmorphousDefinition->click();
    plat.answerUnscripted = false;
    EXPECT_TRUE(Told("The point is not taken.")) << (plat.messages.empty() ? "" : plat.messages.front());
    EXPECT_FALSE(Told("Inform Program Developer"));
    EXPECT_FALSE(Told("Error in"));
    EXPECT_EQ(NAmorphousPeaks, 0);
  }
}

// A fit made to one distribution, then another chosen as the fit target (in the options
// window, or as the background frame's source): the project saved keeps the last fit as made
// to the distribution it measured, with that distribution's values, and the target chosen
// since in the options. Opened here and in a freshly started program, "Continue" refuses to go
// on with the last fit's data under the other name, and the partial model is drawn over the
// distribution it was fitted to. Every pair of the gross distribution and two memories, by
// either road.
TEST_F(DeletedMemoryReferences, TheLastFitKeepsTheDistributionItMeasured) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  LoadScaledGross(2);
  LoadScaledGross(3);
  ASSERT_EQ(NCompareMemories, 2);
  // The places the options window checks at its "OK".
  CurrentPictureInfo.EnvironmentFile.Path = TempDir();
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  const std::string base = TempDir() + "two-memories.qve";
  Saved(base);
  const std::string targets[] = {"Gross", "Memory 1", "Memory 2"};
  std::vector<std::string> projects;
  for (const std::string& fitted : targets)
    for (const std::string& chosen : targets)
      for (const bool frame : {true, false}) {
        if (fitted == chosen) continue;
        SCOPED_TRACE("fitted to " + fitted + ", then " + chosen + (frame ? " by the background frame" : " in the options"));
        Open(base);
        FitBackgroundToSource(fitted);
        if (HasFatalFailure()) return;
        QuantifyCommand("mnuQuantifyFit");
        ASSERT_TRUE(FitResultsExist);
        ASSERT_EQ(FitMeasuredTarget, fitted);
        const std::vector<double> measured = Values(FitMeasuredArray);
        if (frame)
          FitBackgroundToSource(chosen);
        else
          ChooseFitTarget(chosen.c_str());
        if (HasFatalFailure()) return;
        const std::string project = TempDir() + "fitted-" + std::to_string(projects.size()) + ".qve";
        projects.push_back(project);
        const std::string text = Saved(project);
        // The target is the fourteenth line of the fit's block.
        size_t at = text.find("\"[Fitted]\"\r\n");
        ASSERT_NE(at, std::string::npos);
        for (int k = 0; k < 14; ++k) at = text.find("\r\n", at) + 2;
        EXPECT_EQ(text.substr(at, text.find("\r\n", at) - at), '"' + fitted + '"');

        Open(project);
        EXPECT_EQ(FitMeasuredTarget, fitted);
        EXPECT_EQ(FitTo, chosen);
        EXPECT_EQ(BKGSource, chosen);
        EXPECT_EQ(Values(FitMeasuredArray), measured);
        const std::string stores = WorkStoresBut();
        plat.messages.clear();
        QuantifyCommand("mnuQuantifyContinue");
        ASSERT_EQ(plat.messages.size(), 1u);
        EXPECT_EQ(plat.messages[0].rfind("The last fit was made to " + fitted + ", and the fit target is now " + chosen +
                                             ":",
                                         0),
                  0u)
            << plat.messages[0];
        EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), stores), "");
        // The partial model of the first phase, drawn over the distribution fitted.
        Item("mnuCopyPartialN")->trigger();
        fChart->LstSelectMarker->setCurrentRow(0);
        plat.answerUnscripted = true;
        fChart->CmdSaveSelectMarker->click();
        plat.answerUnscripted = false;
        EXPECT_EQ(ShowGross, fitted == "Gross");
        EXPECT_EQ(ShowCompareMemories, fitted != "Gross");
      }
  SameAsInAFreshRun(projects);
}

// The four choices of a distribution that the options keep on their last lines (the
// background's source, the fit target, the source of Q*i(Q), the distribution searched for
// peaks), each set to every name the program's lists hold, to every compare-memory name of
// either spelling from 0 to 9 (the project holds memories 1 and 2) and to a damaged copy of
// each name: a name a command can choose opens as it stands without a note, any other with a
// note naming the file, line, block and value and the distribution put in its place (the
// background's source for the fit target, "Gross" for the others; the background's own block
// decides its source). Opened here and in a freshly started program alike, and the copy saved
// then reopens the same without a note.
TEST_F(DeletedMemoryReferences, EachChoiceOfADistributionOpensKnownOrWithANote) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  LoadScaledGross(2);
  LoadScaledGross(3);
  ASSERT_EQ(NCompareMemories, 2);
  const std::string text = Saved(TempDir() + "choices.qve");
  // The line numbers and places of the four last lines of the options.
  const size_t end = text.find("\r\n\"[ControlOptions End]");
  ASSERT_NE(end, std::string::npos);
  std::vector<size_t> from(4), to(4);
  size_t at = end;
  for (int k = 3; k >= 0; --k) {
    to[size_t(k)] = at;
    at = text.rfind("\r\n", at - 1);
    from[size_t(k)] = at + 2;
  }
  const long endLine = std::count(text.begin(), text.begin() + static_cast<long>(end), '\n') + 1;
  // The list of Q*i(Q) spells a memory "Memory-k", and the fit target chosen is its source too.
  enum Kind { FitTarget, Other, QiQ };
  struct Line {
    const char* what;
    std::string* store;
    Kind kind;
  };
  const Line choice[] = {{"distribution the background is fitted to", &BKGSource, Other},
                         {"fit target", &FitTo, FitTarget},
                         {"distribution Q*i(Q) is calculated from", &QiQSource, QiQ},
                         {"distribution searched for peaks", &PeakSearchedDistr, Other}};
  for (size_t k = 0; k < 4; ++k) ASSERT_EQ(text.substr(from[k], to[k] - from[k]), "\"Gross\"");

  const std::vector<std::string> fitTargets = FitTargetNames();
  const std::vector<std::string> values = ListedNamesAndDamagedCopies();
  const auto known = [&](const std::string& v, Kind kind) {
    if (std::find(fitTargets.begin(), fitTargets.end(), v) != fitTargets.end()) return true;
    // The background's frame makes the minimal values along the rings the fit target too.
    if (v == "Minimal Values Along Rings") return true;
    for (int m = 1; m <= 2; ++m)
      if (v == "Memory " + std::to_string(m) || (kind == QiQ && v == "Memory-" + std::to_string(m))) return true;
    return false;
  };
  std::vector<std::string> projects;
  for (size_t k = 0; k < 4; ++k)
    for (const std::string& v : values) {
      SCOPED_TRACE(std::string(choice[k].what) + " \"" + v + "\"");
      const std::string damaged = TempDir() + "choice-" + std::to_string(projects.size()) + ".qve";
      projects.push_back(damaged);
      std::ofstream(damaged, std::ios::binary) << text.substr(0, from[k]) << '"' << v << '"' << text.substr(to[k]);
      const std::string notes = NotesOfOpening(damaged);
      const bool taken = known(v, choice[k].kind);
      // The background's block names its source; every other choice opens as its line says
      // ([Peaks] names the distribution the integration's search found its peaks on, not the
      // one the next search takes).
      const std::string expected = k == 0 || !taken ? "Gross" : v;
      EXPECT_EQ(*choice[k].store, expected);
      if (taken) EXPECT_EQ(notes, "");
      else
        ExpectNotTaken(notes, damaged, endLine - 3 + long(k), "[ControlOptions]", choice[k].what, v, "Gross",
                       MemoriesCountLine(text));
      ExpectTheCopyReopensTheSame(damaged);
    }
  SameAsInAFreshRun(projects);
}

// A project of an older layout, whose options end before the four choices of a distribution,
// with its background fitted to the gross distribution or a memory: it opens with the fit
// target the background's source, with and without the last fit, and "Fit" from the Quantify
// menu fits that distribution with the background where it was. A project whose options name
// another fit target than the background's source (edited by hand) opens as it says, and "Fit"
// refuses it in words with every store as it was; the same in a freshly started program.
TEST_F(DeletedMemoryReferences, TheFitTargetOfAnOlderProjectIsTheBackgroundsSource) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  LoadScaledGross(2);
  LoadScaledGross(3);
  const std::string base = TempDir() + "older-base.qve";
  Saved(base);
  std::vector<std::string> projects;
  for (const std::string source : {"Memory 1", "Gross", "Memory 2"})
    for (const bool withFit : {false, true}) {
      SCOPED_TRACE("background fitted to " + source + (withFit ? ", with a fit" : ""));
      Open(base);
      FitBackgroundToSource(source);
      if (HasFatalFailure()) return;
      if (withFit) {
        QuantifyCommand("mnuQuantifyFit");
        ASSERT_TRUE(FitResultsExist);
      }
      const std::string text = WithoutTheFourChoices(Saved(TempDir() + "older-new.qve"));
      const std::string older = TempDir() + "older-" + std::to_string(projects.size()) + ".qve";
      projects.push_back(older);
      std::ofstream(older, std::ios::binary) << text;
      plat.messages.clear();
      Open(older);
      for (const std::string& m : plat.messages) EXPECT_EQ(m, kSaveProjectQuestion);
      EXPECT_EQ(FitTo, source);
      EXPECT_EQ(BKGSource, source);
      QuantifyCommand("mnuQuantifyFit");
      EXPECT_TRUE(FitResultsExist);
      EXPECT_EQ(FitMeasuredTarget, source);
      EXPECT_EQ(BKGSource, source);
      EXPECT_FALSE(plat.SawMessage("Contradiction"));
    }
  // The options name the gross distribution as the fit target, the background was fitted to
  // memory 1.
  Open(base);
  FitBackgroundToSource("Memory 1");
  if (HasFatalFailure()) return;
  std::string text = Saved(TempDir() + "contradiction-new.qve");
  const size_t end = text.find("\r\n\"[ControlOptions End]");
  size_t target = end;
  for (int k = 0; k < 3; ++k) target = text.rfind("\r\n", target - 1);
  ASSERT_EQ(text.substr(target, 12), "\r\n\"Memory 1\"");
  text.replace(target + 2, 10, "\"Gross\"");
  const std::string contradiction = TempDir() + "contradiction.qve";
  std::ofstream(contradiction, std::ios::binary) << text;
  plat.messages.clear();
  Open(contradiction);
  for (const std::string& m : plat.messages) EXPECT_EQ(m, kSaveProjectQuestion);
  EXPECT_EQ(FitTo, "Gross");
  EXPECT_EQ(BKGSource, "Memory 1");
  const std::string stores = WorkStoresBut();
  plat.messages.clear();
  QuantifyCommand("mnuQuantifyFit");
  EXPECT_EQ(plat.messages, std::vector<std::string>{"Contradiction\r\nBackground was fitted to Memory 1\r\nwhile you "
                                                    "requested fitting peaks to Gross"});
  EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), stores), "");
  projects.push_back(contradiction);
  SameAsInAFreshRun(projects);
}

// The background fitted through its frame to each distribution the frame lists once the
// distributions of the rings, the gross integral and two memories are made from the menus: the
// fit target follows it, and the project saved opens with both as they stood and without a
// word, its options cut to the older layout without the four choices too, here and in a
// freshly started program. "Fit" then fits that distribution with the background where it
// was; the minimal values along the rings, which the background takes but the fit options do
// not list, are refused in words with the choices as they were.
TEST_F(DeletedMemoryReferences, EveryBackgroundSourceOpensAsTheFitTargetItMade) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  plat.answerUnscripted = true;
  for (const char* item : {"mnuProcessMaxOfRing", "mnuProcessMinOfRing", "mnuProcessGrossAboveAverage",
                           "mnuProcessConvertToGrossIntegral"})
    Chart(item)->trigger();
  plat.answerUnscripted = false;
  LoadScaledGross(2);
  LoadScaledGross(3);
  const std::string base = TempDir() + "sources-base.qve";
  Saved(base);
  // The sources the frame lists in the project opened.
  Open(base);
  const std::vector<std::string> sources = BackgroundSources();
  ASSERT_NE(std::find(sources.begin(), sources.end(), "Minimal Values Along Rings"), sources.end());
  std::vector<std::string> projects;
  for (const std::string& source : sources) {
    SCOPED_TRACE("background fitted to " + source);
    Open(base);
    FitBackgroundToSource(source);
    if (HasFatalFailure()) return;
    const std::string saved = TempDir() + "source-" + std::to_string(projects.size()) + ".qve";
    // The same without the options' last four lines.
    const std::string text = WithoutTheFourChoices(Saved(saved));
    const std::string older = TempDir() + "source-older-" + std::to_string(projects.size()) + ".qve";
    std::ofstream(older, std::ios::binary) << text;
    for (const std::string& project : {saved, older}) {
      SCOPED_TRACE(project);
      projects.push_back(project);
      plat.messages.clear();
      Open(project);
      for (const std::string& m : plat.messages) EXPECT_EQ(m, kSaveProjectQuestion);
      EXPECT_EQ(FitTo, source);
      EXPECT_EQ(BKGSource, source);
    }
    plat.messages.clear();
    QuantifyCommand("mnuQuantifyFit");
    EXPECT_FALSE(plat.SawMessage("Contradiction"));
    EXPECT_EQ(FitTo, source);
    EXPECT_EQ(BKGSource, source);
    if (source == "Minimal Values Along Rings") {
      EXPECT_FALSE(FitResultsExist);
      EXPECT_EQ(plat.messages, std::vector<std::string>{"Select which distribution is to be used for fitting"});
    } else {
      EXPECT_TRUE(FitResultsExist);
      EXPECT_EQ(FitMeasuredTarget, source);
    }
  }
  SameAsInAFreshRun(projects);
}

// A fit made to a compare memory, then that memory deleted (the first or the last of two,
// alone or with "Delete All"): the partial model of each phase and of all phases, chosen from
// the distribution window's menu, is drawn without a developer's message and without a
// memory drawn as the distribution fitted, which is gone.
TEST_F(DeletedMemoryReferences, ThePartialModelOfAFitToADeletedMemoryIsDrawnWithoutIt) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  LoadScaledGross(2);
  LoadScaledGross(3);
  const std::string base = TempDir() + "partial-base.qve";
  Saved(base);
  for (int fitted = 1; fitted <= 2; ++fitted)
    for (const bool all : {false, true}) {
      SCOPED_TRACE("a fit to memory " + std::to_string(fitted) + (all ? ", Delete All" : ", that memory deleted"));
      Open(base);
      FitBackgroundTo(fitted);
      if (HasFatalFailure()) return;
      QuantifyCommand("mnuQuantifyFit");
      ASSERT_TRUE(FitResultsExist);
      if (all) Chart("mnuCompareDeleteAll")->trigger();
      else fChart->MenuEntry("mnuCompareDeleteIndividual", fitted)->trigger();
      ASSERT_EQ(FitMeasuredTarget, kDeletedMemory);
      for (int row = 0; row <= NMarkers; ++row) {
        SCOPED_TRACE("partial row " + std::to_string(row));
        plat.messages.clear();
        Item("mnuCopyPartialN")->trigger();
        fChart->LstSelectMarker->setCurrentRow(row);
        plat.answerUnscripted = true;
        fChart->CmdSaveSelectMarker->click();
        plat.answerUnscripted = false;
        for (const std::string& m : plat.messages) {
          EXPECT_EQ(m.find("Inform"), std::string::npos) << m;
          EXPECT_EQ(m.find("Unexpected"), std::string::npos) << m;
        }
        EXPECT_TRUE(Told("Wilson-weight for"));
        EXPECT_TRUE(ShowModelledFlag);
        EXPECT_FALSE(ShowCompareMemories);
      }
    }
}

// A fit to a compare memory whose number of points is not the number of channels (fewer,
// one fewer, as many, one more, about twice as many, and beginning above the first channel):
// the fit measures the memory at the channels' Q, and the project saved keeps the measured
// value of every channel. Opened here and in a freshly started program, it holds the values
// the fit measured, without a note, and "Continue" goes on from them as it goes on in the
// session the fit was made in. A project of the older layout, which counted the values by the
// memory's points, opens with the channels it holds; short of the channels with a note naming
// the line of the count.
TEST_F(DeletedMemoryReferences, AFitToAMemoryOfAnotherLengthKeepsEveryChannel) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  const std::string base = TempDir() + "lengths-base.qve";
  Saved(base);
  const long channels = Rdim;
  struct Grid {
    long points, from;
  };
  const Grid grids[] = {{channels / 3, 1},      {channels - 1, 1},     {channels, 1},
                        {channels + 1, 1},      {2 * channels - 1, 1}, {channels - 30, 31}};
  std::vector<std::string> projects;
  for (const Grid& g : grids) {
    SCOPED_TRACE(std::to_string(g.points) + " points from channel " + std::to_string(g.from));
    Open(base);
    LoadGrossOnOwnGrid(g.points, g.from);
    ASSERT_EQ(NCompareMemories, 1);
    ASSERT_EQ(NPointsInMemory(1), g.points);
    // A straight background through the memory's points at about channels 40, 60 and 250.
    Item("mnuProcessBackground")->trigger();
    Choose(fChart->LstBKGShape, "Polinomial");
    fChart->LstN_orderBKG->setCurrentRow(0);
    Choose(fChart->LstFitBKGTo, "Memory 1");
    for (long c : {40L, 60L, 250L})
      DoubleClickOnCurve("Memory 1", static_cast<int>((c - g.from) * (g.points - 1) / (channels - g.from)));
    plat.answerUnscripted = true;
    fChart->CmndOKBKG->click();
    plat.answerUnscripted = false;
    ASSERT_FALSE(fChart->FrmBkg->isVisible());
    ASSERT_EQ(BKGSource, "Memory 1");
    QuantifyCommand("mnuQuantifyFit");
    ASSERT_TRUE(FitResultsExist);
    ASSERT_EQ(FitMeasuredTarget, "Memory 1");
    const std::vector<double> measured = Values(FitMeasuredArray);
    ASSERT_GE(measured.size(), size_t(channels));
    const std::string project = TempDir() + "lengths-" + std::to_string(projects.size()) + ".qve";
    projects.push_back(project);
    const std::string text = Saved(project);
    QuantifyCommand("mnuQuantifyContinue");
    const std::vector<double> continued = Values(FittedDistribution);

    plat.messages.clear();
    Open(project);
    for (const std::string& m : plat.messages) EXPECT_EQ(m, kSaveProjectQuestion);
    EXPECT_EQ(Values(FitMeasuredArray), std::vector<double>(measured.begin(), measured.begin() + channels));
    QuantifyCommand("mnuQuantifyContinue");
    EXPECT_EQ(Values(FittedDistribution), continued);

    // The older layout: as many values as the memory's points, those past the channels 0.
    size_t at = text.find("\"[Fitted]\"\r\n");
    ASSERT_NE(at, std::string::npos);
    for (int k = 0; k < 16; ++k) at = text.find("\r\n", at) + 2;
    const long countLine = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
    const size_t valuesFrom = text.find("\r\n", at) + 2;
    ASSERT_EQ(text.substr(at, valuesFrom - 2 - at), std::to_string(channels));
    size_t valuesTo = valuesFrom;
    for (long i = 0; i < channels; ++i) valuesTo = text.find("\r\n", valuesTo) + 2;
    std::string older = text.substr(0, at) + std::to_string(g.points) + "\r\n";
    size_t v = valuesFrom;
    for (long i = 1; i <= g.points; ++i) {
      if (i <= channels) {
        const size_t next = text.find("\r\n", v) + 2;
        older += text.substr(v, next - v);
        v = next;
      } else {
        older += "0\r\n";
      }
    }
    older += text.substr(valuesTo);
    const std::string olderFile = TempDir() + "lengths-older-" + std::to_string(projects.size()) + ".qve";
    std::ofstream(olderFile, std::ios::binary) << older;
    plat.messages.clear();
    Open(olderFile);
    std::string notes;
    for (const std::string& m : plat.messages)
      if (m != kSaveProjectQuestion) notes += m;
    std::vector<double> expected(measured.begin(), measured.begin() + channels);
    if (g.points < channels) {
      EXPECT_NE(notes.find(olderFile + ", line " + std::to_string(countLine) + ", block [Fitted]:\r\n"), std::string::npos)
          << notes;
      std::fill(expected.begin() + g.points, expected.end(), 0.0);
    } else {
      EXPECT_EQ(notes, "");
    }
    EXPECT_EQ(Values(FitMeasuredArray), expected);
    EXPECT_TRUE(FitResultsExist);
  }
  SameAsInAFreshRun(projects);
}


// The peaks searched on a compare memory (the fit's estimate of the phases' scale searches the
// memory fitted) and Q*i(Q) calculated from another memory: the project saved names the memory the peaks were
// found on in [Peaks] (the options name the one the next search takes), and [QiQ] the source
// of Q*i(Q) and what it was calculated from. Each of these three names of the blocks set to
// every name of the program's lists, every compare-memory name of either spelling from 0 to 9
// (the project holds memories 1 and 2), a damaged copy of each and nothing: a name a command
// can choose opens as it stands (for what Q*i(Q) was calculated from, a distribution the list
// of Q*i(Q) offers: "Net" opened so, and the base line then showed "Illegal value for
// QiQSource: Net"; the source of Q*i(Q) in force over the options' line), without a note; any
// other opens with a note naming the file, line, block and value and the options' choice in
// its place (for what Q*i(Q) was calculated from, the source [QiQ] names), or "Gross" where the
// options' line is damaged alike. Opened here and in a freshly started program alike; the copy
// saved reopens the same without a note.
TEST_F(DeletedMemoryReferences, TheNamesOfThePeaksAndQiQBlocksOpenKnownOrWithANote) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  LoadScaledGross(2);
  LoadScaledGross(3);
  ASSERT_EQ(NCompareMemories, 2);
  FitBackgroundTo(1);
  if (HasFatalFailure()) return;
  ASSERT_EQ(NPeaksFound, 0);
  // A phase analysis: the fit estimates the phases' scale on the memory's own valleys.
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  ASSERT_EQ(PeakSearchedDistr, "Memory 1");
  ASSERT_EQ(PeaksFoundOn, "Memory 1");
  ASSERT_GT(IdentifiedPeakCount, 0);
  // Q*i(Q) of memory 2 through "Calculate Q*i(Q)", its list of sources and the structure
  // window's composition.
  plat.AnswerMsgBox(MsgResult::Yes, "Calculate QiQ");
  Chart("mnuProcessQiQ")->trigger();
  ASSERT_TRUE(fChart->FrmSelectQiQSource->isVisibleTo(fChart));
  const auto found = fChart->LstQiQSource->findItems("Memory-2", Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty());
  plat.AnswerMsgBox(MsgResult::OK, "OK: specify the composition");
  fChart->LstQiQSource->setCurrentItem(found.first());
  ASSERT_NE(fStructureDef, nullptr);
  IronComposition(fStructureDef);
  if (HasFatalFailure()) return;
  plat.AnswerInput(std::to_string(Rdim / 2), "Specify lowest point for normalizing f");
  plat.AnswerInput(std::to_string(Rdim), "Specify highest point for normalizing f");
  plat.AnswerMsgBox(MsgResult::OK, "Memory-2 begins at Q = ");
  plat.AnswerMsgBox(MsgResult::No, "Do you want to subtract it ?");
  fStructureDef->CmdScatter->click();
  ASSERT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_TRUE(QiQCurve.Present);
  if (fChart->FrmDecayWindow->isVisibleTo(fChart)) fChart->CmdCancelDecay->click();
  ASSERT_EQ(QiQSource, "Memory-2");
  ASSERT_EQ(QiQMadeOf.Source, "Memory-2");

  const std::string text = Saved(TempDir() + "block-names.qve");
  const auto lineAt = [&text](size_t at) { return std::count(text.begin(), text.begin() + long(at), '\n') + 1; };
  const auto valueAt = [&text](size_t at) { return text.substr(at, text.find("\r\n", at) - at); };
  // The options' last lines: the source of Q*i(Q), then the distribution searched for peaks.
  size_t options = text.find("\r\n\"[ControlOptions End]");
  ASSERT_NE(options, std::string::npos);
  const size_t peakOption = text.rfind("\r\n", options - 1) + 2;
  const size_t qiqOption = text.rfind("\r\n", peakOption - 3) + 2;
  ASSERT_EQ(valueAt(peakOption), "\"Memory 1\"");
  ASSERT_EQ(valueAt(qiqOption), "\"Memory-2\"");
  // The name of [Peaks] is its second line, the source of [QiQ] its first, and what its
  // Q*i(Q) was made of the third line before its end.
  size_t peaks = text.find("\r\n\"[Peaks]\"\r\n");
  ASSERT_NE(peaks, std::string::npos);
  peaks = text.find("\r\n", peaks + 2) + 2;
  peaks = text.find("\r\n", peaks) + 2;
  const size_t qiq = text.find("\r\n\"[QiQ]\"\r\n") + 11;
  size_t madeOf = text.find("\r\n\"[QiQ End]\"");
  for (int k = 0; k < 3; ++k) madeOf = text.rfind("\r\n", madeOf - 1);
  madeOf += 2;
  ASSERT_EQ(valueAt(peaks), "\"Memory 1\"");
  ASSERT_EQ(valueAt(qiq), "\"Memory-2\"");
  ASSERT_EQ(valueAt(madeOf), "\"Memory-2\"");

  enum Kind { Other, QiQ };
  struct Name {
    const char* block;
    const char* what;
    size_t at;
    size_t option;  // the options' line of the same choice, or 0
    Kind kind;
    std::string* store;
    std::string instead;  // what the options' line gives
  };
  const Name names[] = {
      {"[Peaks]", "distribution searched for peaks", peaks, peakOption, Other, &PeaksFoundOn, "Memory 1"},
      {"[QiQ]", "distribution Q*i(Q) is calculated from", qiq, qiqOption, QiQ, &QiQSource, "Memory-2"},
      {"[QiQ]", "distribution the Q*i(Q) was calculated from", madeOf, 0, QiQ, &QiQMadeOf.Source, "Memory-2"},
  };
  const std::vector<std::string> fitTargets = FitTargetNames();
  const std::vector<std::string> values = ListedNamesAndDamagedCopies();
  // Q*i(Q) is calculated from the distributions its list offers (and the gross from the
  // points above average, which older versions offered).
  const std::vector<std::string> madeOfNames = {"Gross", "Gross from Corrected", "Gross Above Average", "Merged",
                                                "Deleted Memory"};
  const auto known = [&](const std::string& v, const Name& n) {
    if (n.option == 0 && !v.empty() && !v.starts_with("Memory"))
      return std::find(madeOfNames.begin(), madeOfNames.end(), v) != madeOfNames.end();
    if (std::find(fitTargets.begin(), fitTargets.end(), v) != fitTargets.end() || v == "Minimal Values Along Rings")
      return true;
    for (int m = 1; m <= 2; ++m)
      if (v == "Memory " + std::to_string(m) || (n.kind == QiQ && v == "Memory-" + std::to_string(m))) return true;
    // What Q*i(Q) was calculated from is nothing where the arithmetic window stored it.
    return v.empty() && n.option == 0;
  };
  std::vector<std::string> projects;
  for (const Name& n : names)
    for (const std::string& v : values)
      for (const bool optionDamaged : {false, true}) {
        const bool taken = known(v, n);
        if (optionDamaged && (taken || n.option == 0)) continue;
        SCOPED_TRACE(std::string(n.block) + " " + n.what + " \"" + v + "\"" +
                     (optionDamaged ? ", the options' line alike" : ""));
        std::string damaged = text;
        const size_t end = text.find("\r\n", n.at);
        damaged.replace(n.at, end - n.at, '"' + v + '"');
        if (optionDamaged) {
          // The options stand before the blocks: their line keeps its place.
          const size_t optionEnd = damaged.find("\r\n", n.option);
          damaged.replace(n.option, optionEnd - n.option, '"' + v + '"');
        }
        const std::string file = TempDir() + "block-name-" + std::to_string(projects.size()) + ".qve";
        projects.push_back(file);
        std::ofstream(file, std::ios::binary) << damaged;
        const std::string notes = NotesOfOpening(file);
        const std::string instead = optionDamaged ? "Gross" : n.instead;
        EXPECT_EQ(*n.store, taken ? v : instead);
        if (taken) {
          EXPECT_EQ(notes, "");
        } else {
          ExpectNotTaken(notes, file, lineAt(n.at), n.block, n.what, v, instead, MemoriesCountLine(damaged));
          if (optionDamaged) {
            const bool ofMemories = notes.find("it names compare memory ") != std::string::npos;
            EXPECT_NE(notes.find(NoteHead(file, lineAt(n.option), "[ControlOptions]", ofMemories,
                                          MemoriesCountLine(damaged))),
                      std::string::npos)
                << notes;
          }
        }
        ExpectTheCopyReopensTheSame(file);
      }
  SameAsInAFreshRun(projects);
}


// A fit target or a target of the last fit that names no distribution of the project, on
// every road that reads it. The target of the last fit in a file set to nothing, to a
// compare-memory name of either spelling from 0 to 9 that the project does not hold (it holds
// memories 1 and 2), to "Deleted Memory" and to a damaged copy of every name of the list of
// fit targets (each opens with its note); the fit target's memory deleted after it was chosen
// in the options window or as the background's source, before a fit and after one; a memory
// of nothing above 0 chosen in the options window. Then "Fit" and "Continue" of the Quantify
// menu, a phase added on the fly (its scale estimated on the regions between the minima of the
// fit target) and the partial model of the first phase: no developer's message on any road,
// "Continue" refused in words with every store as before wherever the last fit's distribution
// is not there, "Fit" refused so for a target without data, and no regions formed from the
// minima of another distribution in the target's place.
TEST_F(DeletedMemoryReferences, ATargetNamingNoDistributionIsRefusedInWordsOnEveryRoad) {
  // The developer's suffix as the started program has it, so that its messages are told apart.
  struct Suffix {
    std::string before = InformDeveloperText;
    Suffix() { InformDeveloperText = " Inform Program Developer!"; }
    ~Suffix() { InformDeveloperText = before; }
  } suffix;
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  LoadScaledGross(2);
  LoadScaledGross(3);
  ASSERT_EQ(NCompareMemories, 2);
  ASSERT_EQ(NPeaksFound, 0);
  const std::string base = TempDir() + "roads-base.qve";
  Saved(base);
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer"}); };
  const auto developerWords = [this] {
    for (const std::string& m : plat.messages)
      for (const char* word : {"Inform Program Developer", "Unexpected", "Error in"})
        if (m.find(word) != std::string::npos) return m;
    return std::string();
  };
  enum Road { Fit, Continue, AddPhase, Partial };
  const char* const roadNames[] = {"Fit", "Continue", "a phase added on the fly", "the partial model"};
  // Runs the road on the project `project` opened; `refused` says whether the road must leave
  // every store as it was with a message, `named` whether the fit target in force names a
  // distribution with data.
  const auto drive = [&](const std::string& project, Road road, bool refused, bool named) {
    SCOPED_TRACE(roadNames[road]);
    Open(project);
    const std::string stores = work();
    const std::string searched = PeakSearchedDistr;
    const int16_t regions = NPeaksFound;
    plat.messages.clear();
    switch (road) {
      case Fit: QuantifyCommand("mnuQuantifyFit"); break;
      case Continue:
        // (Without a fit there is nothing to continue: the item is not offered.)
        if (!Item("mnuQuantifyContinue")->isEnabled()) return;
        QuantifyCommand("mnuQuantifyContinue");
        break;
      case AddPhase:
        plat.answerUnscripted = true;
        AddOnTheFly("Au");
        plat.answerUnscripted = false;
        // No regions between minima of another distribution in the target's place.
        if (regions == 0 && !named) {
          EXPECT_EQ(NPeaksFound, 0);
          EXPECT_EQ(PeakSearchedDistr, searched);
        }
        break;
      case Partial:
        if (!ModelledDistributionExists) return;
        Item("mnuCopyPartialN")->trigger();
        fChart->LstSelectMarker->setCurrentRow(0);
        plat.answerUnscripted = true;
        fChart->CmdSaveSelectMarker->click();
        plat.answerUnscripted = false;
        break;
    }
    EXPECT_EQ(developerWords(), "");
    if (refused) {
      EXPECT_FALSE(plat.messages.empty()) << "refused without a word";
      EXPECT_EQ(StoreTextDifferences(work(), stores), "");
    }
  };

  // The last fit made to the gross distribution, its target in the file then named otherwise.
  Open(base);
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  const std::string text = Saved(TempDir() + "roads-fitted.qve");
  size_t at = text.find("\"[Fitted]\"\r\n");
  ASSERT_NE(at, std::string::npos);
  for (int l = 0; l < 14; ++l) at = text.find("\r\n", at) + 2;
  const size_t end = text.find("\r\n", at);
  ASSERT_EQ(text.substr(at, end - at), "\"Gross\"");
  std::vector<std::string> names = {"", kDeletedMemory};
  for (int m = 0; m <= 9; ++m)
    for (const char* spelling : {"Memory ", "Memory-"})
      if (m < 1 || m > 2 || spelling[6] == '-') names.push_back(spelling + std::to_string(m));
  for (std::string v : {"Gross", "Gross from Corrected", "Gross Above Average", "Maximal Values Along Rings", "Merged",
                        "Gross Integral", "Gross from Corrected Integral", "Net", "Net Above Average", "Memory 1"}) {
    names.push_back(v + ' ');
    names.push_back(v.substr(0, v.size() - 1));
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
    names.push_back(v);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE("the last fit made to \"" + name + "\"");
    // A memory 1 to 5 is followed by its number.
    const bool numbered = name.size() == 8 && name.rfind("Memory ", 0) == 0 && name[7] >= '1' && name[7] <= '5';
    const std::string file = TempDir() + "roads-target.qve";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << text.substr(0, at) << '"' << name << '"' << (numbered ? "\r\n" + name.substr(7) : "") << text.substr(end);
    for (const Road road : {Fit, Continue, AddPhase, Partial}) drive(file, road, road == Continue, true);
  }

  // The fit target's memory deleted after it was chosen, before and after a fit to it.
  for (const int memory : {1, 2})
    for (const bool frame : {false, true})
      for (const bool fitted : {false, true}) {
        SCOPED_TRACE("memory " + std::to_string(memory) + (frame ? " the background's source" : " chosen as fit target") +
                     (fitted ? ", fitted," : "") + " then deleted");
        Open(base);
        if (frame) FitBackgroundTo(memory);
        else ChooseFitTarget(("Memory " + std::to_string(memory)).c_str());
        if (HasFatalFailure()) return;
        if (fitted) {
          QuantifyCommand("mnuQuantifyFit");
          ASSERT_TRUE(FitResultsExist);
        }
        fChart->MenuEntry("mnuCompareDeleteIndividual", memory)->trigger();
        ASSERT_EQ(FitTo, kDeletedMemory);
        const std::string file = TempDir() + "roads-deleted.qve";
        Saved(file);
        for (const Road road : {Fit, Continue, AddPhase, Partial})
          drive(file, road, road == Fit || road == Continue, false);
      }

  // A memory of nothing above 0 chosen in the options window.
  Open(base);
  LoadScaledGross(0);
  ASSERT_EQ(NCompareMemories, 3);
  ChooseFitTarget("Memory 3");
  if (HasFatalFailure()) return;
  const std::string zero = TempDir() + "roads-zero.qve";
  Saved(zero);
  for (const Road road : {Fit, AddPhase}) drive(zero, road, road == Fit, false);
  Open(zero);
  plat.messages.clear();
  QuantifyCommand("mnuQuantifyFit");
  EXPECT_TRUE(Told("\"Memory 3\" holds no value above 0."));
}

// The sources of the net intensity and of the merged distribution as a project keeps them,
// made through the menus (the net intensity of a background fitted to memory 1, the merged
// distribution begun from "Memory-1"), set in the file to a name no command gives, to a memory
// the project does not hold, to a distribution the merging does not take and to names a
// command gives: File > Open Project opens each known name as it stands without a note, any
// other with the note naming the file, line, block and value and the name put in its place;
// the copy saved opens the same without a note, here and in a freshly started program.
TEST_F(DeletedMemoryReferences, TheSourcesOfTheNetAndTheMergedDistributionOpenKnownOrWithANote) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  LoadScaledGross(2);
  ASSERT_EQ(NCompareMemories, 1);
  FitBackgroundTo(1);
  if (HasFatalFailure()) return;
  plat.answerUnscripted = true;
  Chart("mnuProcessNet")->trigger();
  Chart("mnuMergeWith")->trigger();
  ASSERT_TRUE(fChart->FrmMergeSource->isVisible());
  const auto found = fChart->LstMergeSource->findItems("Memory-1", Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty());
  fChart->LstMergeSource->scrollToItem(found.first());
  QTest::mouseClick(fChart->LstMergeSource->viewport(), Qt::LeftButton, {},
                    fChart->LstMergeSource->visualItemRect(found.first()).center());
  plat.answerUnscripted = false;
  ASSERT_TRUE(NetExistFlag);
  ASSERT_TRUE(MergedExistFlag);
  ASSERT_EQ(NetSource, "Memory 1");
  ASSERT_EQ(MergeSource, "Memory-1");
  const std::string text = Saved(TempDir() + "net-merged.qve");
  const size_t net = text.find("\r\n\"[Net]\"\r\n"), merged = text.find("\r\n\"[Merged]\"\r\n");
  ASSERT_NE(net, std::string::npos);
  ASSERT_NE(merged, std::string::npos);
  const size_t netSource = text.find("\r\n", net + 11) + 2, mergedSource = merged + 14;
  ASSERT_EQ(text.substr(netSource, 12), "\"Memory 1\"\r\n");
  ASSERT_EQ(text.substr(mergedSource, 12), "\"Memory-1\"\r\n");
  struct Case {
    const char* block;
    const char* what;
    size_t at;
    std::string* store;
    std::string value, instead;  // instead: empty where the value is taken
  };
  const Case cases[] = {
      {"[Net]", "distribution the net intensity was calculated from", netSource, &NetSource, "Something", "Memory 1"},
      {"[Net]", "distribution the net intensity was calculated from", netSource, &NetSource, "Memory 2", "Memory 1"},
      {"[Net]", "distribution the net intensity was calculated from", netSource, &NetSource, "Gross", ""},
      {"[Merged]", "distribution merged last", mergedSource, &MergeSource, "Something", "Gross"},
      {"[Merged]", "distribution merged last", mergedSource, &MergeSource, "Memory-2", "Gross"},
      {"[Merged]", "distribution merged last", mergedSource, &MergeSource, "Net", "Gross"},
      {"[Merged]", "distribution merged last", mergedSource, &MergeSource, "Gross from Corrected", ""},
  };
  std::vector<std::string> projects;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.block) + " \"" + c.value + "\"");
    std::string damaged = text;
    damaged.replace(c.at, text.find("\r\n", c.at) - c.at, '"' + c.value + '"');
    const std::string file = TempDir() + "net-merged-" + std::to_string(projects.size()) + ".qve";
    projects.push_back(file);
    std::ofstream(file, std::ios::binary) << damaged;
    plat.messages.clear();
    Open(file);
    std::string notes;
    for (const std::string& m : plat.messages)
      if (m != kSaveProjectQuestion) notes += m;
    EXPECT_TRUE(NetExistFlag);
    EXPECT_TRUE(MergedExistFlag);
    if (c.instead.empty()) {
      EXPECT_EQ(notes, "");
      EXPECT_EQ(*c.store, c.value);
    } else {
      const long line = std::count(damaged.begin(), damaged.begin() + long(c.at), '\n') + 1;
      // A memory the project does not hold is weighed against the count of the memories.
      const bool memory = c.value == "Memory 2" || c.value == "Memory-2";
      const long count =
          std::count(damaged.begin(), damaged.begin() + long(damaged.find("\"[Memories]\"\r\n")), '\n') + 3;
      const std::string lines = memory ? "lines " + std::to_string(std::min(line, count)) + " and " +
                                             std::to_string(std::max(line, count))
                                       : "line " + std::to_string(line);
      EXPECT_EQ(notes, file + ", " + lines + ", block " + c.block + ":\r\nThe " + c.what + " is \"" +
                           c.value + "\", and it is not taken: " +
                           (memory
                                ? "it names compare memory 2, and the project holds compare memories 1 to 1 "
                                  "([Memories], line " + std::to_string(count) + ")"
                            : c.block == std::string("[Merged]")
                                ? "it names no distribution the merging takes (\"Gross\", \"Gross from Corrected\" "
                                  "or a compare memory)"
                                : "it names no distribution of the project") +
                           ". The project opens with \"" + c.instead + "\" in its place.");
      EXPECT_EQ(*c.store, c.instead);
    }
    // Saved, the copy opens the same without a note.
    const std::string stores = WorkOfTheCurves(StoresText({StoreKind::Project}));
    Saved(Again(file));
    plat.messages.clear();
    Open(Again(file));
    for (const std::string& m : plat.messages) EXPECT_EQ(m, kSaveProjectQuestion);
    EXPECT_EQ(StoreTextDifferences(WorkOfTheCurves(StoresText({StoreKind::Project})), stores), "");
  }
  SameAsInAFreshRun(projects);
}

// "Convert Gross to Gross Integral" from the Process menu, with and without the gross from the
// corrected pattern: the background frame lists the integrals as sources, and the project
// saved through the File menu opens with them as they were (values, largest value, shown)
// and the frame listing them again, here and in a freshly started program; saved again, the
// same file.
TEST_F(DeletedMemoryReferences, TheGrossIntegralsOpenAsSaved) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  const auto listed = [this] {
    Item("mnuProcessBackground")->trigger();
    std::vector<std::string> v;
    for (int r = 0; r < fChart->LstFitBKGTo->count(); ++r)
      v.push_back(fChart->LstFitBKGTo->item(r)->text().toStdString());
    fChart->CmdCancelBkg->click();
    return v;
  };
  const auto has = [](const std::vector<std::string>& v, const char* name) {
    return std::find(v.begin(), v.end(), name) != v.end();
  };
  ASSERT_FALSE(has(listed(), "Gross Integral"));
  std::vector<std::string> projects;
  for (const bool corrected : {false, true}) {
    SCOPED_TRACE(corrected ? "with the gross from the corrected pattern" : "the gross distribution alone");
    plat.answerUnscripted = true;
    if (corrected) {
      Chart("mnuProcessCorrectPAtternForBKG")->trigger();
      Chart("mnuProcessRecalculateGrossFromCorrected")->trigger();
      ASSERT_TRUE(GrossFromCorrectedExistFlag);
    }
    Chart("mnuProcessConvertToGrossIntegral")->trigger();
    plat.answerUnscripted = false;
    ASSERT_TRUE(GrossIntegralExistFlag);
    ASSERT_EQ(GrossFromCorrectedIntegralExistFlag, corrected);
    const std::vector<std::string> sources = listed();
    ASSERT_TRUE(has(sources, "Gross Integral"));
    const std::vector<double> integral = Values(GrossIntegral), correctedIntegral = Values(GrossFromCorrectedIntegral);
    const double max = GrossIntegralMax, correctedMax = GrossFromCorrectedIntegralMax;
    const std::string file = TempDir() + "integrals-" + std::to_string(projects.size()) + ".qve";
    projects.push_back(file);
    const std::string text = Saved(file);
    plat.messages.clear();
    Open(file);
    // (The corrected pattern itself is not kept, and the opening says so.)
    for (const std::string& m : plat.messages)
      if (m.rfind("The corrected pattern", 0) != 0) EXPECT_EQ(m, kSaveProjectQuestion);
    EXPECT_TRUE(GrossIntegralExistFlag);
    EXPECT_TRUE(ShowGrossIntegralFlag);
    EXPECT_EQ(Values(GrossIntegral), integral);
    EXPECT_EQ(GrossIntegralMax, max);
    EXPECT_EQ(GrossFromCorrectedIntegralExistFlag, corrected);
    if (corrected) {
      EXPECT_EQ(Values(GrossFromCorrectedIntegral), correctedIntegral);
      EXPECT_EQ(GrossFromCorrectedIntegralMax, correctedMax);
    }
    EXPECT_EQ(listed(), sources);
    // Saved again, the block that keeps them the same.
    const auto gross = [](const std::string& t) {
      const size_t from = t.find("\"[Gross]\""), to = t.find("\"[Gross End]\"");
      return from == std::string::npos || to == std::string::npos ? std::string() : t.substr(from, to - from);
    };
    EXPECT_NE(gross(text).find("\"Gross Integral\""), std::string::npos);
    EXPECT_TRUE(gross(Saved(Again(file))) == gross(text));
  }
  SameAsInAFreshRun(projects);
}

}  // namespace
}  // namespace qv::test
