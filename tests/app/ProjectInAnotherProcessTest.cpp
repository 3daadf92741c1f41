// A project that holds every block, saved by one run of the program and opened by another
// that has just started (or that has integrated a smaller picture first): the second run
// opens it without a message and saves it again to the same text. The second run is this
// test program started once more with the project named in its environment.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/ProgramStores.h"
#include "app/RichProjectFixture.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartControlModel.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmAxis.h"
#include "chart/frmChart.h"
#include "state/ChartState.h"
#include "common/NumberText.h"
#include "distribution/CompareMemories.h"
#include "indexing/IndexingWindows.h"
#include "indexing/frmCrystCalc.h"
#include "pattern/PatternLabels.h"
#include "pattern/frmSampleInfo.h"
#include "phases/MarkerList.h"
#include "project/ProjectPhaseBlocks.h"
#include "state/BackgroundState.h"
#include "state/CrystCalcState.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/FitResultState.h"
#include "state/FittingState.h"
#include "state/KikuchiListState.h"
#include "state/MarkerState.h"
#include "state/PatternState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOpenVariable = "QV_TEST_OPEN_PROJECT";        // the project the second run opens
constexpr const char* kSaveVariable = "QV_TEST_SAVE_PROJECT_TO";     // where it saves it again
constexpr const char* kSmallerVariable = "QV_TEST_INTEGRATE_SMALLER";  // integrate a smaller picture first
constexpr const char* kChildTest = "ProjectOpenedByAFreshRun.OpensAndSavesTheProject";
constexpr const char* kNewPictureVariable = "QV_TEST_NEW_PICTURE";  // the picture a fresh run integrates
constexpr const char* kFreshChildTest = "ProjectBegunByAFreshRun.BeginsAndSavesAProject";
constexpr const char* kStoresVariable = "QV_TEST_STORES_TO";  // where the fresh run writes its stores
constexpr const char* kReopenVariable = "QV_TEST_REOPEN";  // the projects a fresh run opens and saves, one a line
constexpr const char* kRoadVariable = "QV_TEST_REOPEN_ROAD";  // the pattern window's command that opens them
constexpr const char* kReopenChildTest = "ProjectsReopenedByAFreshRun.OpensAndSavesEach";
constexpr const char* kMessagesApart = "\n--\n";  // between the messages a fresh run saw

std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The first line where two project texts differ, with its number and the block it is in;
// empty when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l, m, block;
  for (int n = 1;; ++n) {
    const bool more = static_cast<bool>(std::getline(x, l)), moreToo = static_cast<bool>(std::getline(y, m));
    if (!more && !moreToo) return "";
    if (more && l.size() > 1 && l[0] == '"' && l[1] == '[') block = l;
    if (!more || !moreToo || l != m)
      return "line " + std::to_string(n) + " in " + block + ": \"" + (more ? l : "<end>") + "\" instead of \"" +
             (moreToo ? m : "<end>") + "\"";
  }
}

// Where a fresh run saves a project it opened again.
std::string Again(const std::string& project) { return project.substr(0, project.size() - 4) + "-again.qve"; }

// The scales the chart draws on its two axes, to the last bit.
std::string DrawnAxes(const ChartControlModel& chart) {
  char text[240];
  const ChartScale x = chart.ScaleInUse(ChartAxisX), y = chart.ScaleInUse(ChartAxisY);
  std::snprintf(text, sizeof text, "X %.17g .. %.17g / %d; Y %.17g .. %.17g / %d%s", x.Minimum, x.Maximum,
                x.MajorDivision, y.Minimum, y.Maximum, y.MajorDivision, y.Log ? " log" : "");
  return text;
}

class ProjectInAnotherProcessTest : public RichProjectTest {
 protected:
  // The ring picture integrated, its maxima along the rings taken and every block of the
  // project filled, drawn as a user sees the curves before saving them.
  void EveryBlockShown() {
    OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
    Chart("mnuProcessMaxOfRing");
    FillEveryBlock();
    if (HasFatalFailure()) return;
    FillTomb();
    ShowTomb();
  }
  // True in the runs that this test program starts for a test.
  static bool Child() {
    return !Environment(kOpenVariable).empty() || !Environment(kNewPictureVariable).empty() ||
           !Environment(kReopenVariable).empty();
  }

  // The project saved again by a fresh run of this program; its output on a failure.
  std::string OpenedByAnotherRun(const std::string& project, bool integrateSmallerFirst, std::string& output) {
    const std::string again = TempDir() + (integrateSmallerFirst ? "again-smaller.qve" : "again.qve");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kOpenVariable, QString::fromStdString(project));
    env.insert(kSaveVariable, QString::fromStdString(again));
    if (integrateSmallerFirst) env.insert(kSmallerVariable, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + kChildTest});
    EXPECT_TRUE(child.waitForFinished(300000));
    output = child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output;
    return FileText(again);
  }

  // The project `project` opened here after the full project `full` (whose text is `text`)
  // is its file and nothing of the full one: the messages of the opening, the project saved
  // again and every store of the work are those a freshly started program makes of the same
  // file; a file refused leaves the full project in hand.
  void ExpectOpenedAfterAsByAFreshRun(const std::string& full, const std::string& text, const std::string& project) {
    for (const std::string& f : {project + ".messages", project + ".stores", Again(project)}) fs::remove(f);

    // The same file opened by a freshly started program.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kReopenVariable, QString::fromStdString(project + "\n"));
    env.insert(kRoadVariable, "mnuFileOpenWorking");
    env.insert(kStoresVariable, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + kReopenChildTest});
    EXPECT_TRUE(child.waitForFinished(300000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    // A project without a picture names the fresh run's own folder where this run names its own.
    std::string mine = TempDir();
    mine.pop_back();
    const std::string fresh = std::regex_replace(FileText(Again(project)),
                                                 std::regex(fs::temp_directory_path().string() +
                                                            "/qvtest_[0-9]+_[0-9]+_OpensAndSavesEach"),
                                                 mine);
    const std::string freshStores = FileText(project + ".stores"), freshMessages = FileText(project + ".messages");
    ASSERT_FALSE(fresh.empty()) << output;
    fs::remove(Again(project));

    // Here, after the full project.
    plat.AnswerFile(full, 1, "Open");
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    Pattern("mnuFileOpenWorking");
    ASSERT_EQ(NMarkers, 2);
    plat.messages.clear();
    plat.answerUnscripted = true;
    plat.AnswerFile(project, 1, "Open");
    Pattern("mnuFileOpenWorking");
    plat.answerUnscripted = false;
    std::string seen;
    for (const std::string& m : plat.messages) seen += (seen.empty() ? "" : kMessagesApart) + m;
    EXPECT_EQ(seen, freshMessages);
    plat.messages.clear();
    plat.AnswerFile(Again(project), 1, "Save As");
    Chart("mnuFileSaveWorking");
    const bool refused = freshMessages.find(kNothingOpenedText) != std::string::npos;
    if (refused) {
      // The full project stays: the fresh run saved its own empty work instead.
      EXPECT_EQ(FirstDifference(FileText(Again(project)), text), "");
      return;
    }
    EXPECT_EQ(FirstDifference(FileText(Again(project)), fresh), "");
    EXPECT_EQ(StoreTextDifferences(StoresText({StoreKind::Project}), freshStores), "");
  }
};

TEST_F(ProjectInAnotherProcessTest, EveryBlockOpensInAFreshlyStartedProgram) {
  if (Child()) GTEST_SKIP() << "the second run opens the project";
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  Chart("mnuProcessMaxOfRing");
  ASSERT_TRUE(MaxOfRingExistFlag);
  ASSERT_GT(Rdim, 38);
  FillEveryBlock();
  // Drawn, as a user sees the curves before saving them.
  FillTomb();
  ShowTomb();
  plat.messages.clear();
  const std::string project = TempDir() + "every.qve";
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  const std::string saved = FileText(project);
  for (const char* block :
       {"[Program]", "[File]", "[Experimental]", "[Distributions]", "[Gross]", "[MaxOfRing]", "[Background]",
        "[ControlOptions]", "[GraphAppearance]", "[Peaks]", "[ManualPeaksInFitting]", "[AmorphousPeaksInFitting]",
        "[Markers]", "[Fitted]", "[Memories]", "[QiQ]", "[f]", "[BaseLine]", "[DirectBeamCorrection]",
        "[StructureFactor]", "[DSMemories]", "[QiQPrime]", "[CrystCalc]", "[KikuchiList]"})
    EXPECT_NE(saved.find(std::string("\"") + block + "\""), std::string::npos) << block;

  for (const bool smallerFirst : {false, true}) {
    SCOPED_TRACE(smallerFirst ? "after a smaller integration" : "freshly started");
    std::string output;
    const std::string again = OpenedByAnotherRun(project, smallerFirst, output);
    EXPECT_EQ(FirstDifference(again, saved), "") << output;
  }
}

// A project begun with a new picture ("Reset Project and Load a new picture") and integrated,
// after a project that held every block, is the project a freshly started program makes of
// that picture: both, saved, are the same text, and every store of the work holds the same
// value in both. Only the folders of the two runs' own files differ, and the fresh run writes
// the first run's.
TEST_F(ProjectInAnotherProcessTest, ANewProjectAfterAFullOneIsTheOneAFreshStartBegins) {
  if (Child()) GTEST_SKIP() << "the second run begins the project";
  EveryBlockShown();
  if (HasFatalFailure()) return;
  ProjectChanged = true;
  plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  const std::string picture = RingBmp("next.bmp", 56, 44, 12);
  OpenAndIntegrate(picture);
  const std::string project = TempDir() + "next.qve";
  plat.AnswerFile(project, 1, "Save As");
  plat.messages.clear();
  Pattern("mnuFileSaveWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  const std::string stores = StoresText({StoreKind::Project});

  const std::string fresh = TempDir() + "fresh.qve", freshStores = TempDir() + "fresh.stores";
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kNewPictureVariable, QString::fromStdString(picture));
  env.insert(kSaveVariable, QString::fromStdString(fresh));
  env.insert(kStoresVariable, QString::fromStdString(freshStores));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + kFreshChildTest});
  EXPECT_TRUE(child.waitForFinished(300000));
  const std::string output = child.readAll().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_EQ(FirstDifference(FileText(project), FileText(fresh)), "") << output;
  ASSERT_TRUE(fs::exists(freshStores)) << output;
  // The project file of each run is its own.
  std::string freshText = FileText(freshStores);
  for (const auto& [theirs, mine] : {std::pair<std::string, std::string>{fresh, project}, {"\"fresh\"", "\"next\""}})
    for (size_t at = freshText.find(theirs); at != std::string::npos; at = freshText.find(theirs, at + mine.size()))
      freshText.replace(at, theirs.size(), mine);
  EXPECT_EQ(StoreTextDifferences(stores, freshText), "");
}

// The line after the first line `after` of the text (whose position it gives), replaced by
// `by`; false when the text has no such line.
bool ReplaceLineAfter(std::string& text, const std::string& after, const std::string& by, size_t* at = nullptr) {
  const size_t found = text.find(after);
  if (found == std::string::npos) return false;
  const size_t start = found + after.size(), end = text.find("\r\n", start);
  if (end == std::string::npos) return false;
  text.replace(start, end - start, by);
  if (at) *at = start;
  return true;
}

// The line number of a position of a text.
long LineAt(const std::string& text, size_t at) {
  return std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
}

// The text without its blocks `block` (from its block line to its end line).
std::string WithoutBlock(std::string text, const std::string& block) {
  const size_t from = text.find("\"" + block + "\"\r\n");
  const std::string end = "\"" + block.substr(0, block.size() - 1) + " End]\"\r\n";
  const size_t to = text.find(end, from);
  if (from != std::string::npos && to != std::string::npos) text.erase(from, to + end.size() - from);
  return text;
}
// The text with block `block` holding no value line.
std::string EmptyBlock(std::string text, const std::string& block) {
  const std::string begin = "\"" + block + "\"\r\n";
  const size_t from = text.find(begin);
  const size_t to = text.find("\"" + block.substr(0, block.size() - 1) + " End]\"", from);
  if (from != std::string::npos && to != std::string::npos) text.erase(from + begin.size(), to - from - begin.size());
  return text;
}

// A project opened after a project that held every block is its file and nothing of the
// project before: saved again it is the text, and every store of the work holds the value,
// that a freshly started program makes of the same file, and a file such a program refuses is
// refused with the same message, the work in hand staying. The files: a project the program
// wrote of another picture (no peaks, markers, fit, memories, pair-correlation curves or
// Kikuchi pairs), the full project without its base line, direct-beam correction, structure
// factor and Q i(Q)' curves, the full project with its [Memories], [Peaks] and [KikuchiList]
// blocks empty, and the full project without [Markers], whose fit names the markers' lines.
TEST_F(ProjectInAnotherProcessTest, AProjectOpenedAfterAFullOneHoldsOnlyItsFile) {
  if (Child()) GTEST_SKIP() << "the fresh runs open the projects";
  OpenAndIntegrate(RingBmp("other.bmp", 56, 44, 12));
  const std::string other = TempDir() + "other.qve";
  plat.AnswerFile(other, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  EveryBlockShown();
  if (HasFatalFailure()) return;
  const std::string full = TempDir() + "full.qve";
  plat.AnswerFile(full, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  const std::string text = FileText(full);

  std::string withoutCurves = text;
  for (const char* block : {"[BaseLine]", "[DirectBeamCorrection]", "[StructureFactor]", "[QiQPrime]"})
    withoutCurves = WithoutBlock(withoutCurves, block);
  std::string empty = text;
  for (const char* block : {"[Memories]", "[Peaks]", "[KikuchiList]"}) empty = EmptyBlock(empty, block);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"other", FileText(other)},
      {"without-pair-curves", withoutCurves},
      {"empty-blocks", empty},
      {"without-markers", WithoutBlock(text, "[Markers]")}};
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name);
    ASSERT_NE(content, text);
    const std::string project = TempDir() + name + ".qve";
    if (name != "other") std::ofstream(project, std::ios::binary | std::ios::trunc) << content;
    ExpectOpenedAfterAsByAFreshRun(full, text, project);
    if (HasFatalFailure()) return;
  }
}

// Every block of a project, each place where one begins and where its end line ends; a block
// within another (a phase's) among them.
std::vector<std::pair<size_t, size_t>> BlocksOf(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> blocks;
  for (size_t at = text.find("\"["); at != std::string::npos; at = text.find("\"[", at + 1)) {
    if (at != 0 && text[at - 1] != '\n') continue;
    const size_t close = text.find("]\"\r\n", at);
    if (close == std::string::npos || text.find('\n', at) < close) continue;
    const std::string name = text.substr(at + 2, close - at - 2);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, " End") == 0) continue;
    const std::string end = "\"[" + name + " End]\"\r\n";
    const size_t to = text.find(end, close);
    if (to == std::string::npos) continue;
    blocks.emplace_back(at, to + end.size());
  }
  return blocks;
}

// A project opened after the full one, written by the program, is its file and nothing of the
// full one, whatever block the file lacks: the full project without each of its blocks in turn,
// and with each of its blocks holding no value line, opened here after the full project, gives
// the messages, the project saved again and every store that a freshly started program makes
// of the same file (or is refused as there, the full project staying).
TEST_F(ProjectInAnotherProcessTest, AProjectWithoutAnyOneOfItsBlocksOpenedAfterAFullOneHoldsOnlyItsFile) {
  if (Child()) GTEST_SKIP() << "the fresh runs open the projects";
  EveryBlockShown();
  if (HasFatalFailure()) return;
  const std::string full = TempDir() + "full.qve";
  plat.AnswerFile(full, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  const std::string text = FileText(full);
  const auto blocks = BlocksOf(text);
  ASSERT_GT(blocks.size(), 20u);
  for (size_t i = 0; i < blocks.size(); ++i)
    for (const bool emptied : {false, true}) {
      const auto [from, to] = blocks[i];
      const size_t head = text.find('\n', from) + 1, tail = text.rfind("\"[", to - 1);
      std::string content = text;
      if (emptied) {
        if (tail <= head) continue;  // holds no value line as it is
        content.erase(head, tail - head);
      } else {
        content.erase(from, to - from);
      }
      const std::string name = text.substr(from, head - from - 2);
      SCOPED_TRACE((emptied ? "emptied " : "without ") + name + " (block " + std::to_string(i + 1) + ")");
      const std::string project = TempDir() + (emptied ? "emptied-" : "without-") + std::to_string(i + 1) + ".qve";
      std::ofstream(project, std::ios::binary | std::ios::trunc) << content;
      ExpectOpenedAfterAsByAFreshRun(full, text, project);
      if (HasFatalFailure()) return;
    }
}

// Edits of a saved project, each as a hand, another editor or an older version may have left
// it, or as damage does.
struct ProjectEdit {
  std::string what;
  // The edit of the file; it also gives the line the note or the refusal names (0: none).
  std::function<bool(std::string& text, long& line)> edit;
  // The same project as a run that opened the edited file saves it, made from the saved
  // original (empty: as edited).
  std::function<bool(std::string& text)> expected;
  std::vector<std::string> note;  // what the one note names; empty: the file opens without a word
  // What the one refusal names; the file is then not opened, and the work in hand (the file
  // opened before) is what is saved.
  std::vector<std::string> refusal = {};
  // The value lines (block, line 1 on) of the values the edited one is weighed against, which the
  // note names with it.
  std::vector<std::pair<std::string, int>> weighedAgainst = {};
};

// How a message names lines at its head: "line 5", "lines 5 and 7", "lines 5, 6 and 7".
std::string NamedLines(std::vector<long> lines) {
  std::sort(lines.begin(), lines.end());
  std::string s = lines.size() == 1 ? "line " : "lines ";
  for (size_t i = 0; i < lines.size(); ++i)
    s += (i == 0 ? "" : i + 1 == lines.size() ? " and " : ", ") + std::to_string(lines[i]);
  return s;
}

// The density line of the direct-space block.
const char* const kDensityAfter = "\"[DSMemories]\"\r\n0.1\r\n";

ProjectEdit DensityEdit(const std::string& item, const std::string& shown) {
  ProjectEdit e;
  e.what = "density " + item;
  e.edit = [item](std::string& text, long& line) {
    size_t at = 0;
    if (!ReplaceLineAfter(text, kDensityAfter, item, &at)) return false;
    line = LineAt(text, at);
    return true;
  };
  if (shown.empty()) {
    e.expected = [item](std::string& text) { return ReplaceLineAfter(text, kDensityAfter, item); };
  } else {
    e.expected = [](std::string& text) { return ReplaceLineAfter(text, kDensityAfter, "50"); };
    e.note = {"block [DSMemories]", "The atomic density of the direct-space memories is " + shown,
              "a density must be a number above 0 and at most 10000 atom/nm3", "opens with 50 atom/nm3 in its place"};
  }
  return e;
}

// Where value line n (1 on) of the first block `block` begins; npos when there is none.
size_t BlockLine(const std::string& text, const std::string& block, int n) {
  size_t at = text.find("\"" + block + "\"\r\n");
  if (at == std::string::npos) return at;
  for (int k = 0; k < n; ++k) {
    at = text.find("\r\n", at);
    if (at == std::string::npos) return at;
    at += 2;
  }
  return at;
}

// Value line n of `block` replaced by `by`.
bool ReplaceBlockLine(std::string& text, const std::string& block, int n, const std::string& by, long* line = nullptr) {
  const size_t at = BlockLine(text, block, n);
  if (at == std::string::npos) return false;
  text.replace(at, text.find("\r\n", at) - at, by);
  if (line) *line = LineAt(text, at);
  return true;
}

// A value of `block` replaced, the note naming it and the value that takes its place.
ProjectEdit ValueEdit(const std::string& block, int n, const std::string& value, const std::string& instead,
                      std::vector<std::string> note) {
  if (!note.empty()) note.insert(note.begin(), "block " + block);
  return {block + " line " + std::to_string(n) + " " + value,
          [=](std::string& text, long& line) { return ReplaceBlockLine(text, block, n, value, &line); },
          [=](std::string& text) { return instead.empty() || ReplaceBlockLine(text, block, n, instead); }, note};
}

// `block` cut after `keep` of its value lines, its end line following at once: a list longer
// than the lines the block holds, whose count stands on value line `count`, which the refusal
// names.
ProjectEdit ShortBlock(const std::string& block, int keep, int count, const std::string& refusal) {
  // (`refusal`: what the message says of the list)
  return {block + " cut short",
          [=](std::string& text, long& line) {
            const size_t from = BlockLine(text, block, keep + 1);
            const size_t end = text.find("\"" + block.substr(0, block.size() - 1) + " End]\"", from);
            if (from == std::string::npos || end == std::string::npos) return false;
            text.erase(from, end - from);
            line = LineAt(text, BlockLine(text, block, count));
            return true;
          },
          {}, {}, {"block " + block, refusal}};
}

// A whole project of other line ends, or with a byte-order mark: the same project.
ProjectEdit LineEnds(const std::string& what, const std::string& mark, const std::string& end) {
  return {what,
          [=](std::string& text, long&) {
            std::string other = mark;
            for (size_t at = 0, next; at < text.size(); at = next + 2) {
              next = text.find("\r\n", at);
              if (next == std::string::npos) return false;
              other += text.substr(at, next - at) + end;
            }
            text = other;
            return true;
          },
          [](std::string&) { return true; }, {}};
}

// Opened by a fresh run, through "Load a new Project together with its picture(s)" and through
// "Speed-Load a new Project without its picture(s)", a project that holds every block, and
// copies of it as damage, a hand, another editor or an older version left them:
// - a value no project can hold (a centre, a length, a size or a density that is not finite
//   or outside what it can be, a computed marker's structure without a name, a version that
//   is no number) is refused alone: the project opens whole with one note that names the
//   file, the line, the block, the value and what holds its place, and saved again it is the
//   project saved before but for that value;
// - damage that leaves no sound project (a list of a curve, of points or of calculations
//   cut short, a text where a number stands, a file cut off, the markers of this version's
//   file in an older version's layout) refuses the file with one message in the user's words
//   that names the file, the line and the block and what was expected there, and the work in
//   hand stays as it was;
// - other line ends, a byte-order mark and values that matter has open as they are, without
//   a word.
// What a copy opened as is opened a second time by the same run and saved again: the same
// text, without a word.
TEST_F(ProjectInAnotherProcessTest, DamagedCopiesOpenWithANoteOrAreRefusedAndReopenTheSame) {
  if (Child()) GTEST_SKIP() << "the fresh runs open the projects";
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  Chart("mnuProcessMaxOfRing");
  FillEveryBlock();
  if (HasFatalFailure()) return;
  RoNull = 61.5;  // not the density a project opens with in place of one it does not take
  Markers[1].GrainSize = 150;  // not the grain size a marker without one gets
  auto& info = CurrentPictureInfo;
  info.MaskCountA = 1;
  info.MaskPartsA.ReDim(1, 1);
  info.MaskPartsA[1] = {.X = 2, .Y = 3, .Width = 4, .Height = 5};
  FillTomb();
  ShowTomb();
  plat.messages.clear();
  const std::string project = TempDir() + "values.qve";
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
  const std::string saved = FileText(project);
  ASSERT_NE(saved.find(std::string(kDensityAfter) + "61.5\r\n"), std::string::npos);

  std::vector<ProjectEdit> edits;
  for (const char* item : {"250", "2.33", "200.5", "4.9", "332"}) edits.push_back(DensityEdit(item, ""));
  for (const auto& [item, shown] : std::vector<std::pair<std::string, std::string>>{
           {"nan", "\"nan\", which is not a number"}, {"NaN", "NaN atom/nm3"}, {"-1", "-1 atom/nm3"},
           {"0", "0 atom/nm3"}, {"1e300", "1e300 atom/nm3"}, {"fifty", "\"fifty\", which is not a number"}})
    edits.push_back(DensityEdit(item, shown));
  // The computed marker (the second) whose structure lost its name: named after the marker.
  const auto markerName = [](const std::string& name) {
    return [name](std::string& text, long& line) {
      const size_t markers = text.find("\"[Markers]\"");
      if (markers == std::string::npos) return false;
      const size_t second = text.find("\"[Structure]\"\r\n", text.find("\"[Structure]\"", markers) + 1);
      if (second == std::string::npos) return false;
      const size_t start = second + std::string("\"[Structure]\"\r\n").size();
      text.replace(start, text.find("\r\n", start) - start, ItemText(name));
      line = LineAt(text, start);
      return true;
    };
  };
  edits.push_back({"a computed marker's structure without a name", markerName(""),
                   [markerName](std::string& text) {
                     long line = 0;
                     return markerName("Au_Random")(text, line);
                   },
                   {"block [Markers]", "The structure of marker 2", "has no name",
                    "opens with the structure named \"Au_Random\""}});
  // Four background points, the last deleted.
  edits.push_back({"a background of three points",
                   [](std::string& text, long&) {
                     const size_t points = text.find("\r\n4\r\n4\r\n#FALSE#\r\n", text.find("\"[Background]\""));
                     if (points == std::string::npos) return false;
                     text.replace(points, 6, "\r\n4\r\n3");
                     // The fourth point line is the last of the four after the edited flag line.
                     size_t at = points + std::string("\r\n4\r\n3\r\n#FALSE#\r\n").size();
                     for (int k = 0; k < 3; ++k) at = text.find("\r\n", at) + 2;
                     text.erase(at, text.find("\r\n", at) + 2 - at);
                     return true;
                   },
                   {}, {}});
  edits.push_back({"a version that is no number",
                   [](std::string& text, long& line) {
                     size_t at = 0;
                     if (!ReplaceLineAfter(text, "\"[Program]\"\r\n\"Quorvane\"\r\n", "x", &at)) return false;
                     line = LineAt(text, at);  // the line of the major number
                     return true;
                   },
                   [](std::string&) { return true; }, {"block [Program]", "\"x.", "is not a version number"}});

  // Values no picture can hold, each refused alone.
  const std::string picturePlace = "it is not taken: a place on a picture lies within 65534 pixels of its corner";
  edits.push_back(ValueEdit("[File]", 18, "NaN", "32.5",
                            {"The pattern centre X is NaN, and " + picturePlace,
                             "The project opens with 32.5, the middle of the picture in its place."}));
  edits.push_back(ValueEdit("[File]", 42, "-Inf", "24.5",
                            {"The integration centre Y is -Inf, and " + picturePlace,
                             "The project opens with 24.5, the pattern centre Y in its place."}));
  edits.push_back(ValueEdit("[File]", 21, "0", "1",
                            {"The axis ratio of the ring ellipse is 0, and it is not taken: the ratio of the short axis "
                             "to the long lies above 0 and at most 1. The project opens with 1 (circles) in its place."}));
  edits.push_back(ValueEdit("[Experimental]", 18, "NaN", "",
                            {"The wavelength (Angstrom) is NaN, and it is not taken: it is the wavelength of the "
                             "accelerating voltage (200 kV). The project opens with 0.0250699496421221, the "
                             "wavelength of the voltage in its place."}));
  edits.push_back(ValueEdit("[Experimental]", 28, "-1", "0",
                            {"The thickness for dynamical markers (Angstrom) is -1, and it is not taken: a thickness lies "
                             "from 0 (not given) to 1E+9 Angstrom. The project opens with 0 (not given)"}));
  edits.push_back(ValueEdit("[DSMemories]", 1, "Inf", "0.1",
                            {"The smallest atomic distance of the linear start (nm) is Inf", "opens with 0.1"}));
  // A calibration that a flag says is in force while its quantity is 0 or no quantity of a
  // pattern: the quantity that the program makes of the others in the file takes its place (the
  // resolution of the pixel size, the camera constant of the camera length and the wavelength),
  // or else the flag is cleared. The zeros that mean "not given" open as they are where nothing
  // says they are given.
  const auto shortest = [](double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  };
  const std::string constant = shortest(1000 * 0.025069949642122145);
  // 0, the value not given, is weighed against the flag: the note names the flag's line too.
  for (const std::string value : {"0", "1E-300"}) {
    const bool zero = value == "0";
    edits.push_back(ValueEdit("[File]", 16, value, "254",
                              {"The scanner resolution (pixels per inch) is " + value +
                                   (zero ? "" : ", which a number of single precision holds as 0 (the smallest "
                                                "above 0 is 1.401298E-45)") +
                                   ", but the project says the resolution is given" + (zero ? " (line " : ""),
                               ", and it is not taken: a resolution in use lies above 0 and at most 1E+9 pixels per "
                               "inch. The project opens with 254, the resolution of the pixel size (100 microns), in "
                               "its place."}));
    if (zero) edits.back().weighedAgainst = {{"[File]", 15}};
    edits.push_back(ValueEdit("[Experimental]", 26, value, constant,
                              {"The camera constant (mm Angstrom) is " + value +
                                   ", but the project says the pattern is calibrated by it" + (zero ? " (line " : ""),
                               ", and it is not taken: a camera constant in use lies from 0.001 to 1E+9 mm Angstrom. "
                               "The project opens with " + NumText(1000 * 0.025069949642122145) +
                                   ", the camera constant of the camera length (1000 mm) and the wavelength "
                                   "(0.0250699496421221 Angstrom), in its place."}));
    if (zero) edits.back().weighedAgainst = {{"[Experimental]", 23}};
  }
  // The voltage whose wavelength the project holds: the 200 kV it was made with.
  edits.push_back(ValueEdit("[Experimental]", 17, "0", "200",
                            {"The accelerating voltage (kV) is 0, but the project says it is given (line ",
                             ", and it is not taken: a voltage in use lies from 1 to 3000 kV. The project opens with "
                             "200, the voltage of the wavelength (0.025069949642122145 Angstrom), in its place."}));
  edits.back().weighedAgainst = {{"[Experimental]", 16}};
  edits.push_back({"a magnification of 0 said to be given",
                   [](std::string& text, long& line) {
                     return ReplaceBlockLine(text, "[Experimental]", 21, "#TRUE#") &&
                            ReplaceBlockLine(text, "[Experimental]", 22, "0", &line);
                   },
                   [](std::string&) { return true; },
                   {"block [Experimental]",
                    "The magnification is 0, but the project says the magnification is given (line ",
                    ", and it is not taken: a magnification in use lies above 0 and at most 1E+12. The project opens "
                    "with the magnification not given."},
                   {},
                   {{"[Experimental]", 21}}});
  edits.push_back(ValueEdit("[File]", 17, "0", "0", {}));  // a resolution given without a pixel size, as a film's
  edits.push_back(ValueEdit("[Experimental]", 24, "0", "0", {}));  // the constant given, the camera length not
  edits.push_back(ValueEdit("[Experimental]", 18, "32767", "0.025069949642122145",
                            {"The wavelength (Angstrom) is 32767, and it is not taken: it is the wavelength of the "
                             "accelerating voltage (200 kV)."}));
  // Values no ellipse, centre or chart can be drawn with.
  edits.push_back(ValueEdit("[File]", 38, "7", "0",
                            {"The eccentricity of the ring ellipse is 7, and it is not taken: an eccentricity lies "
                             "from 0 up to below 1. The project opens with 0 (circles) in its place."}));
  edits.push_back(ValueEdit("[File]", 41, "-32768", "32.5",
                            {"The integration centre (X -32768, Y 24.5) lies farther than 32767 pixels from a corner "
                             "of the 64 x 48 picture, and it is not taken",
                             "The project opens with the pattern centre (32.5, 24.5) in its place."}));
  // The centre is weighed against the picture's size: the note names the lines of both.
  edits.back().weighedAgainst = {{"[File]", 7}, {"[File]", 8}, {"[File]", 42}};
  edits.push_back(ValueEdit("[GraphAppearance]", 15, "0", "18",
                            {"The font size of the chart title is 0, and it is not taken: a font size lies from 1 to "
                             "1000 points. The project opens with 18 in its place."}));
  edits.push_back(ValueEdit("[PropertiesOfACurve]", 3, "-1", "1",
                            {"block [PropertiesOfACurve] in [Gross]:\r\nThe line style of the curve is -1, and it is "
                             "not taken: it is one of the 9 line styles, 0 to 8. The project opens with 1 (a solid "
                             "line) in its place."}));
  // The manual ends of the chart's axes, as an older version or a hand left them: an end the
  // chart draws (within 1E+30 either side) opens as it stands, one it draws no axis for opens
  // with a note and the end a new chart takes, as the axis dialog and the navigation buttons
  // refuse it.
  const char* const axisEnds[] = {"lower end of the intensity axis set by hand",
                                  "upper end of the intensity axis set by hand",
                                  "lower end of the channel axis",
                                  "upper end of the channel axis",
                                  "lower end of the Q axis",
                                  "upper end of the Q axis",
                                  "lower end of the 2Theta axis",
                                  "upper end of the 2Theta axis"};
  for (int k = 0; k < 8; ++k) {
    const int n = 6 + k;  // the axis ends stand on value lines 6 to 13
    const std::string instead = k == 1 ? "10" : "0";
    edits.push_back(ValueEdit("[GraphAppearance]", n, "-9.999999999999999E+29", "", {}));
    edits.back().expected = [n](std::string& text) {
      return ReplaceBlockLine(text, "[GraphAppearance]", n, "-9.999999999999999E+29");
    };
    for (const char* beyond : {"1E+30", "-3.4E+38"})
      edits.push_back(ValueEdit("[GraphAppearance]", n, beyond, instead,
                                {std::string("The ") + axisEnds[k] + " is " + beyond +
                                 ", and it is not taken: an end of the chart's axis lies within +-1E+30, where the "
                                 "chart draws it. The project opens with " + instead + " in its place."}));
  }
  // The numbers of divisions, as an older version kept them: one the chart draws (up to 100)
  // opens as it stands, one beyond it with a note and the count a new chart takes.
  const char* const divisions[] = {"X axis", "Y axis", "channel axis", "Q axis", "2Theta axis"};
  for (int k = 0; k < 5; ++k) {
    const int n = 19 + k;  // the division counts stand on value lines 19 to 23
    edits.push_back(ValueEdit("[GraphAppearance]", n, "100", "", {}));
    edits.back().expected = [n](std::string& text) { return ReplaceBlockLine(text, "[GraphAppearance]", n, "100"); };
    for (const char* beyond : {"101", "32767"})
      edits.push_back(ValueEdit("[GraphAppearance]", n, beyond, "5",
                                {std::string("The number of divisions of the ") + divisions[k] + " is " + beyond +
                                 ", and it is not taken: a number of divisions lies from 1 to 100, the most the "
                                 "chart draws, or is 0 where not given. The project opens with 5 in its place."}));
  }
  // A mask rectangle of a corner no picture has is left out of the mask.
  edits.push_back({"a mask rectangle at NaN",
                   [](std::string& text, long& line) {
                     const size_t at = text.find("\r\n1\r\n2\r\n4\r\n3\r\n5\r\n0\r\n", text.find("\"[File]\""));
                     if (at == std::string::npos) return false;
                     text.replace(at, 7, "\r\n1\r\nNaN");
                     line = LineAt(text, at + 5);
                     return true;
                   },
                   [](std::string& text) {
                     const std::string mask = "\r\n1\r\n2\r\n4\r\n3\r\n5\r\n0\r\n";
                     const size_t at = text.find(mask, text.find("\"[File]\""));
                     if (at == std::string::npos) return false;
                     text.replace(at, mask.size(), "\r\n0\r\n0\r\n");
                     return true;
                   },
                   {"block [File]", "Mask rectangle 1 (X NaN, Width 4, Y 3, Height 5) is not taken",
                    "The project opens with the mask without it."}});

  const std::string markerLine = "\"EDM\"\r\n0\r\n0\r\n0\r\n1\r\n2\r\n5\r\n19.950041968285756\r\n";
  // A value of a marker's line, which no other can stand in for, refuses the file.
  edits.push_back({"a marker line's spacing at Inf",
                   [markerLine](std::string& text, long& line) {
                     size_t at = 0;
                     if (!ReplaceLineAfter(text, markerLine, "Inf", &at)) return false;
                     line = LineAt(text, at);
                     return true;
                   },
                   {}, {},
                   {"block [Markers]", "The spacing d of line 1 of marker 1 is Inf, which it cannot be: a spacing lies "
                                       "from 0 (not given) to 1E+6 Angstrom"}});
  const std::string grainSizes = "\r\n150\r\n200\r\n0\r\n0\r\n-1\r\n-1\r\n0\r\n\"[Markers End]\"";
  edits.push_back({"a grain size at NaN",
                   [grainSizes](std::string& text, long& line) {
                     const size_t at = text.find(grainSizes);
                     if (at == std::string::npos) return false;
                     text.replace(at + 7, 3, "NaN");
                     line = LineAt(text, at + 7);
                     return true;
                   },
                   [](std::string&) { return true; },
                   {"block [Markers]", "The grain size of marker 2 (Angstrom) is NaN, and it is not taken: a grain "
                                       "size lies above 0 and at most 1E+9 Angstrom, or is 0 where it was not given. "
                                       "The project opens with 200, the grain size of a new marker in its place."}});
  // The layout of an older version in a file of this one: the markers end before their grain
  // sizes, Gauss weights and tables. This version writes them all, and a block with counts
  // that ends early has a count that does not match its list: refused at the end line, naming
  // the counts (an older version's file opens, see the project tests).
  edits.push_back({"markers of the older layout",
                   [grainSizes](std::string& text, long& line) {
                     const size_t at = text.find(grainSizes);
                     if (at == std::string::npos) return false;
                     text.erase(at + 2, grainSizes.size() - 2 - std::string("\"[Markers End]\"").size());
                     line = LineAt(text, at + 2);
                     return true;
                   },
                   {}, {},
                   {"The end line of the block stands where more of its values are expected (or the count on line "}});
  edits.push_back({"a Kikuchi point at NaN",
                   [](std::string& text, long& line) {
                     size_t at = text.find("\r\n10,0\r\n", text.find("\"[KikuchiList]\""));
                     if (at == std::string::npos) return false;
                     text.replace(at + 2, 4, "NaN,0");
                     line = LineAt(text, at + 2);
                     return true;
                   },
                   [](std::string& text) {
                     size_t at = text.find("\r\n10,0\r\n", text.find("\"[KikuchiList]\""));
                     if (at == std::string::npos) return false;
                     text.replace(at + 2, 4, "0,0");
                     return true;
                   },
                   {"block [KikuchiList]", "The point X of line pair 1 is NaN, and it is not taken: a place or "
                                           "vector of the pattern lies within +-1E+15 pixels. The project opens with 0 "
                                           "in its place."}});

  // Damage that leaves no sound project: the file is refused, naming the place.
  edits.push_back({"a centre that is text",
                   [](std::string& text, long& line) { return ReplaceBlockLine(text, "[File]", 18, "abc", &line); },
                   {}, {}, {"block [File]", "A number is expected here; the line holds \"abc\""}});
  // Curves that end before their count of channels.
  const std::string channels = std::to_string(Rdim);
  // The count's line named: "... the count announces n <list>, but the end line (line e) stands after m".
  for (const auto& [block, keep, count, list, read] :
       std::vector<std::tuple<std::string, int, int, std::string, int>>{{"[MaxOfRing]", 20, 1, "channel values", 19},
                                                                       {"[QiQPrime]", 5, 1, "channel values", 4},
                                                                       {"[Memories]", 16, 8, "points of memory 1", 3},
                                                                       {"[Fitted]", 25, 15, "measured values", 10}}) {
    edits.push_back(ShortBlock(block, keep, count, "The count on this line announces " + channels + " " + list +
                                                       ", but the end line of the block (line "));
    edits.back().refusal.push_back(") stands after " + std::to_string(read) + " of them");
  }
  edits.push_back({"background points cut short",
                   [](std::string& text, long& line) {
                     const std::string points = "\r\n4\r\n4\r\n#FALSE#\r\n";
                     size_t at = text.find(points, text.find("\"[Background]\""));
                     if (at == std::string::npos) return false;
                     line = LineAt(text, at + 5);  // the second 4: the count of the points
                     at += points.size();
                     for (int k = 0; k < 2; ++k) at = text.find("\r\n", at) + 2;
                     text.erase(at, text.find("\"[Background End]\"", at) - at);
                     return true;
                   },
                   {}, {},
                   {"block [Background]", "The count on this line announces 4 background points, but the end line of the "
                                          "block (line ", ") stands after 2 of them"}});
  edits.push_back({"a calculator count of two with one calculator",
                   [](std::string& text, long& line) {
                     if (!ReplaceLineAfter(text, "\"[CrystCalc]\"\r\n", "2")) return false;
                     line = LineAt(text, text.find("\"[CrystCalc]\"")) + 1;
                     return true;
                   },
                   {}, {},
                   {"block [CrystCalc]",
                    "The count on this line announces 2 calculations, but the end line of the block (line ",
                    ") stands after 1 of them, where as many as the count are expected"}});
  edits.push_back({"a file cut off",
                   [](std::string& text, long& line) {
                     text = text.substr(0, text.find("\"[DSMemories]\"") + 2000);
                     text = text.substr(0, text.rfind("\r\n") + 2);
                     line = std::count(text.begin(), text.end(), '\n');
                     return true;
                   },
                   {}, {},
                   {"block [DSMemories]", "The file ends inside the block [DSMemories]; more of its lines and its end "
                                          "line \"[DSMemories End]\" were expected"}});

  // Other editors' files.
  edits.push_back(LineEnds("lines ended by CR alone", "", "\r"));
  edits.push_back(LineEnds("lines ended by LF alone", "", "\n"));
  edits.push_back(LineEnds("a byte-order mark", "\xEF\xBB\xBF", "\r\n"));

  // The files: the saved project first, then one edited copy per edit.
  std::vector<std::string> files = {project}, texts = {saved};
  std::vector<long> lines = {0};
  std::vector<std::string> heads = {""};  // the lines the message names, as its head names them
  for (size_t k = 0; k < edits.size(); ++k) {
    std::string text = saved;
    long line = 0;
    ASSERT_TRUE(edits[k].edit(text, line)) << edits[k].what;
    ASSERT_NE(text, saved) << edits[k].what;
    files.push_back(TempDir() + "values-" + std::to_string(k) + ".qve");
    std::ofstream(files.back(), std::ios::binary) << text;
    texts.push_back(text);
    lines.push_back(line);
    std::vector<long> named = {line};
    for (const auto& [block, n] : edits[k].weighedAgainst) {
      const size_t at = BlockLine(text, block, n);
      ASSERT_NE(at, std::string::npos) << edits[k].what;
      named.push_back(LineAt(text, at));
    }
    heads.push_back(NamedLines(named));
  }
  // Each copy that opened is opened again, as it was saved.
  std::string list;
  for (const std::string& f : files) list += f + "\n";
  for (size_t k = 0; k < edits.size(); ++k)
    if (edits[k].refusal.empty()) list += Again(files[k + 1]) + "\n";

  for (const char* road : {"mnuFileOpenWorking", "mnuFileSpeedLoad"}) {
    SCOPED_TRACE(road);
    for (const std::string& f : files) {
      fs::remove(Again(f));
      fs::remove(Again(Again(f)));
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kReopenVariable, QString::fromStdString(list));
    env.insert(kRoadVariable, road);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + kReopenChildTest});
    EXPECT_TRUE(child.waitForFinished(600000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    // The saved project as this road opens and saves it: the edits are measured against it.
    const std::string baseline = FileText(Again(project));
    ASSERT_FALSE(baseline.empty()) << output;
    EXPECT_EQ(FileText(project + ".messages"), "") << output;
    std::string inHand = baseline;  // what the run holds: the last file it opened
    for (size_t k = 0; k < edits.size(); ++k) {
      const ProjectEdit& e = edits[k];
      SCOPED_TRACE(e.what);
      const std::string& file = files[k + 1];
      const std::string messages = FileText(file + ".messages");
      const std::string again = FileText(Again(file));
      EXPECT_EQ(messages.find(kMessagesApart), std::string::npos) << messages;  // one message at most
      for (const char* internal : {"RoNull", "Exit", "Invalid data", "occurred in", "Decode", "Inform Program Developer"})
        EXPECT_EQ(messages.find(internal), std::string::npos) << messages;
      if (!e.refusal.empty()) {
        // Refused: the work in hand stays as it was, and is what the run saves.
        EXPECT_EQ(FirstDifference(again, inHand), "") << output;
        std::vector<std::string> parts = e.refusal;
        parts.push_back("Nothing was opened; the work in hand stays as it was.");
        for (const std::string& part : parts) EXPECT_NE(messages.find(part), std::string::npos) << part << " in " << messages;
        // Its head names the line (with the counts before it whose lists may be what is wrong).
        const size_t head = messages.find(file + ", line"), block = messages.find(", block ", head);
        std::set<size_t> named;
        if (head != std::string::npos && block != std::string::npos) {
          const std::string numbers = messages.substr(head + file.size(), block - head - file.size());
          static const std::regex number("[0-9]+");
          for (auto m = std::sregex_iterator(numbers.begin(), numbers.end(), number); m != std::sregex_iterator(); ++m)
            named.insert(std::stoul(m->str()));
        }
        EXPECT_EQ(named.count(lines[k + 1]), 1u) << "line " << lines[k + 1] << " in " << messages;
        continue;
      }
      inHand = again;
      std::string expected = baseline;
      if (e.expected) {
        ASSERT_TRUE(e.expected(expected));
      } else {
        long line = 0;
        ASSERT_TRUE(e.edit(expected, line));
      }
      EXPECT_EQ(FirstDifference(again, expected), "") << output;
      // Opened a second time, the project is the same, without a word.
      EXPECT_EQ(FileText(Again(file) + ".messages"), "");
      EXPECT_EQ(FirstDifference(FileText(Again(Again(file))), again), "") << output;
      if (e.note.empty()) {
        EXPECT_EQ(messages, "");
        continue;
      }
      std::vector<std::string> parts = e.note;
      parts.push_back(file + ", " + heads[k + 1] + ", ");
      for (const std::string& part : parts) EXPECT_NE(messages.find(part), std::string::npos) << part << " in " << messages;
    }
  }
}

// The projects of `list` (one a line) opened by a freshly started program through the pattern
// window's command `road`, each saved again beside it ("<file>-again.qve") with the stores of
// the work after the save ("<file>.stores"), the messages the opening showed
// ("<file>.messages") and the axes its chart drew ("<file>.drawn"); the output of that run.
std::string ReopenedByAFreshRun(const std::vector<std::string>& projects, const char* road) {
  std::string list;
  for (const std::string& f : projects) {
    list += f + "\n";
    for (const std::string& old : {f + ".messages", f + ".stores", f + ".drawn", Again(f)}) fs::remove(old);
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kReopenVariable, QString::fromStdString(list));
  env.insert(kRoadVariable, road);
  env.insert(kStoresVariable, "1");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + kReopenChildTest});
  EXPECT_TRUE(child.waitForFinished(600000));
  const std::string output = child.readAll().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output;
  return output;
}

// The value lines of the first block `block` of a project text.
std::vector<std::string> BlockLines(const std::string& text, const std::string& block) {
  std::vector<std::string> lines;
  const size_t from = text.find("\"" + block + "\"\r\n");
  if (from == std::string::npos) return lines;
  const std::string end = "\"" + block.substr(0, block.size() - 1) + " End]\"";
  for (size_t at = text.find("\r\n", from) + 2; at < text.size();) {
    const size_t next = text.find("\r\n", at);
    const std::string line = text.substr(at, next - at);
    if (line == end || next == std::string::npos) break;
    lines.push_back(line);
    at = next + 2;
  }
  return lines;
}

// The lines of a text of the stores whose store is (`keep`) or is not (not `keep`) one of `names`.
std::string StoreLines(const std::string& stores, const std::vector<std::string>& names, bool keep) {
  std::istringstream all(stores);
  std::string kept;
  for (std::string line; std::getline(all, line);) {
    const std::string name = line.substr(0, line.find(" = "));
    if ((std::find(names.begin(), names.end(), name) != names.end()) == keep) kept += line + "\n";
  }
  return kept;
}

// A picture opened and saved as a project before it is integrated: its project holds no
// distribution, and a freshly started program opens it with the channels of its picture, as
// the picture opened anew has them (not 0, which left the chart and the integration without
// channels), so that every store of the work is the same in both runs and the project saved
// again is the same text. Pictures of every size from 20 to 72 pixels, the height above and
// below the width, odd and even; each opened again here after another one, through the File
// menu of the pattern, the distribution and the calculator window, and integrated: the
// distribution of the picture opened anew.
TEST_F(ProjectInAnotherProcessTest, APictureSavedBeforeItsIntegrationOpensWithItsOwnChannels) {
  if (Child()) GTEST_SKIP() << "the fresh runs open the projects";
  struct Saved {
    std::string picture, project, stores;
    int16_t rdim = 0;
  };
  std::vector<Saved> saved;
  for (int width = 20; width <= 72; width += 17)
    for (int height = 21; height <= 72; height += 17) {
      Saved s;
      const std::string name = "p" + std::to_string(width) + "x" + std::to_string(height);
      s.picture = RingBmp(name + ".bmp", width, height, std::min(width, height) / 3);
      if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
      plat.AnswerFile(s.picture, 1, "Open");
      Pattern("mnuFileOpen");
      s.rdim = Rdim;
      ASSERT_EQ(Rdim, std::nearbyint(std::min(width, height) / 2.0 + 1)) << name;
      s.project = TempDir() + name + ".qve";
      plat.AnswerFile(s.project, 1, "Save As");
      Pattern("mnuFileSaveWorking");
      ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
      s.stores = StoresText({StoreKind::Project});
      saved.push_back(s);
    }
  std::vector<std::string> projects;
  for (const Saved& s : saved) projects.push_back(s.project);
  const std::string output = ReopenedByAFreshRun(projects, "mnuFileOpenWorking");
  for (const Saved& s : saved) {
    SCOPED_TRACE(s.project);
    EXPECT_EQ(FileText(s.project + ".messages"), "");
    EXPECT_EQ(FirstDifference(FileText(Again(s.project)), FileText(s.project)), "") << output;
    // But the command it was opened by and the names of its files.
    const std::vector<std::string> road = {"OpenWorkingMode", "CurrentPictureInfo"};
    EXPECT_EQ(StoreTextDifferences(StoreLines(FileText(s.project + ".stores"), road, false),
                                   StoreLines(s.stores, road, false)),
              "");
  }

  // Here, after another project, through the File menu of each window; then integrated.
  const std::vector<std::pair<const char*, std::function<void()>>> roads = {
      {"pattern window", [&] { Pattern("mnuFileOpenWorking"); }},
      {"distribution window", [&] { Chart("mnuFileOpenWorking"); }},
      {"calculator window",
       [&] {
         if (NCrystCalc < 1) Pattern("mnuCrystCalc");
         ASSERT_GE(NCrystCalc, 1);
         MenuItem(CrystCalcWindows[NCrystCalc], "mnuFileOpenWorking")->trigger();
       }}};
  for (size_t k = 0; k < saved.size(); ++k) {
    const Saved& s = saved[k];
    const auto& [roadName, road] = roads[k % roads.size()];
    SCOPED_TRACE(s.project + " through the " + roadName);
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(saved[(k + 1) % saved.size()].project, 1, "Open");
    Pattern("mnuFileOpenWorking");
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(s.project, 1, "Open");
    plat.messages.clear();
    road();
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    plat.messages.clear();
    EXPECT_EQ(Rdim, s.rdim);
    // Saved again as the fresh run saved it: the same work.
    plat.AnswerFile(Again(s.project), 1, "Save As");
    Pattern("mnuFileSaveWorking");
    EXPECT_EQ(StoreTextDifferences(StoresText({StoreKind::Project}), FileText(s.project + ".stores")), "");
    if (k % 5 != 0) continue;
    // Integrated: the distribution the picture opened anew gives.
    Pattern("mnuProcessRadial");
    ASSERT_TRUE(GrossExistFlag);
    const auto opened = std::make_tuple(Rdim, CompareRdim, RautoMax, Gross.Vector());
    plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(s.picture, 1, "Open");
    Pattern("mnuFileOpen");
    Pattern("mnuProcessRadial");
    ASSERT_TRUE(GrossExistFlag);
    EXPECT_TRUE(opened == std::make_tuple(Rdim, CompareRdim, RautoMax, Gross.Vector()))
        << std::get<0>(opened) << " channels instead of " << Rdim;
  }
}

// The channels, the curves of a picture and what the project keeps beside them.
const std::vector<std::string> kPictureCurveStores = {
    "Rdim", "CompareRdim", "UpperChannel", "RautoMax", "ChartInUseFlag", "QAxis", "TwoThetaAxis", "GrossExistFlag",
    "ShowGross", "Gross", "GrossNPoints", "GrossSigma", "GrossMin", "GrossMaxAlt", "GrossMax", "MaxOfRingExistFlag",
    "ShowMaxOfRingFlag", "IdentifiedPeakCount", "PeaksIdentified", "BKGExistFlag", "NetExistFlag", "FitResultsExist",
    "NCompareMemories", "NextCompareMemory", "CompareMemoryFree", "ShowCompareMemories", "NPointsInMemory",
    "CompareX", "CompareI", "CompareSigma", "MemoryTitle", "MemoryName", "MemoryMax", "MemoryMin"};

// A picture loaded into the project in hand ("Keep present Project and Load a new picture into
// it", of the pattern, the distribution and the calculator window) keeps what the project
// holds beside the picture (here a compare memory, or nothing), not the curves of the picture
// before: the project saved before the new picture is integrated held the gross distribution
// of the picture before under the new picture's name, and reopened it as the new one's. Its
// gross block now holds the channels and their Q without a pixel or a value, the other curves
// of the picture before are not written, and a freshly started program opens it to the same
// channels, curves and memories and saves the same text; integrated, the new picture's
// distribution is saved.
TEST_F(ProjectInAnotherProcessTest, APictureLoadedIntoTheProjectIsSavedWithoutTheCurvesOfThePictureBefore) {
  if (Child()) GTEST_SKIP() << "the fresh run opens the projects";
  const std::string before = RingBmp("before.bmp", 64, 48, 15), next = RingBmp("next.bmp", 40, 30, 10);
  const std::vector<std::pair<const char*, std::function<void()>>> roads = {
      {"pattern window", [&] { Pattern("mnuFileLoadInto"); }},
      {"distribution window", [&] { Chart("mnuFileLoadInto"); }},
      {"calculator window", [&] { MenuItem(CrystCalcWindows[NCrystCalc], "mnuFileLoadInto")->trigger(); }}};
  struct Saved {
    std::string project, stores;
    bool memory = false;
  };
  std::vector<Saved> saved;
  for (const auto& [roadName, road] : roads)
    for (const bool memory : {true, false}) {
      Saved s;
      s.memory = memory;
      s.project = TempDir() + std::string(roadName).substr(0, 4) + (memory ? "-memory" : "-alone") + ".qve";
      SCOPED_TRACE(s.project);
      if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
      OpenAndIntegrate(before);
      Chart("mnuProcessMaxOfRing");
      ASSERT_TRUE(MaxOfRingExistFlag);
      const int16_t channels = Rdim;
      if (memory) {
        Chart("mnuDistributionGross");
        ASSERT_EQ(NCompareMemories, 1);
      }
      if (std::string(roadName) == "calculator window") {
        Pattern("mnuCrystCalc");
        ASSERT_GE(NCrystCalc, 1);
      }
      plat.messages.clear();
      plat.AnswerFile(next, 1, "Open");
      road();
      EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
      EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "next");
      EXPECT_FALSE(GrossExistFlag);
      EXPECT_FALSE(MaxOfRingExistFlag);
      EXPECT_EQ(ChartInUseFlag, memory);
      // The channels stay the project's while its memory is shown; without one they are the
      // new picture's own.
      EXPECT_EQ(Rdim, memory ? channels : 16);
      plat.AnswerFile(s.project, 1, "Save As");
      Pattern("mnuFileSaveWorking");
      EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
      s.stores = StoreLines(StoresText({StoreKind::Project}), kPictureCurveStores, true);
      const std::string text = FileText(s.project);
      EXPECT_EQ(text.find("\"[MaxOfRing]\""), std::string::npos);
      if (memory) {
        EXPECT_NE(text.find("\"[Memories]\""), std::string::npos);
        const std::vector<std::string> gross = BlockLines(text, "[Gross]");
        ASSERT_GT(gross.size(), static_cast<size_t>(channels));
        EXPECT_EQ(gross[0], std::to_string(channels));
        for (long i = 1; i <= channels; ++i) {
          const std::string& line = gross[static_cast<size_t>(i)];
          EXPECT_EQ(line.substr(line.rfind(',', line.rfind(',') - 1)), ",0,0") << "channel " << i << ": " << line;
        }
      } else {
        EXPECT_EQ(text.find("\"[Distributions]\""), std::string::npos);
      }
      saved.push_back(s);
    }

  std::vector<std::string> projects;
  for (const Saved& s : saved) projects.push_back(s.project);
  const std::string output = ReopenedByAFreshRun(projects, "mnuFileOpenWorking");
  for (const Saved& s : saved) {
    SCOPED_TRACE(s.project);
    EXPECT_EQ(FileText(s.project + ".messages"), "");
    EXPECT_EQ(FirstDifference(FileText(Again(s.project)), FileText(s.project)), "") << output;
    EXPECT_EQ(StoreTextDifferences(StoreLines(FileText(s.project + ".stores"), kPictureCurveStores, true), s.stores),
              "");
  }

  // The new picture integrated after all: its own distribution is saved, beside the memory.
  plat.AnswerFile(saved.front().project, 1, "Open");
  if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  Pattern("mnuFileOpenWorking");
  ASSERT_EQ(NCompareMemories, 1);
  Pattern("mnuProcessRadial");
  ASSERT_TRUE(GrossExistFlag);
  const std::string integrated = TempDir() + "integrated.qve";
  plat.AnswerFile(integrated, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  const std::string text = FileText(integrated);
  EXPECT_NE(text.find("\"[Memories]\""), std::string::npos);
  const std::vector<std::string> gross = BlockLines(text, "[Gross]");
  ASSERT_GT(gross.size(), static_cast<size_t>(Rdim));
  for (long i = 1; i <= Rdim; ++i) {
    const std::string& line = gross[static_cast<size_t>(i)];
    EXPECT_NE(line.substr(line.rfind(',')), ",0") << "channel " << i << ": " << line;
  }
}

// A run that another test starts with `variable` set; in any other run its tests start nothing.
class FreshRun : public ProjectInAnotherProcessTest {
 protected:
  FreshRun(const char* variable, const char* startedBy) : variable_(variable), startedBy_(startedBy) {}
  void SetUp() override {
    if (Environment(variable_).empty()) {
      skipped_ = true;
      GTEST_SKIP() << "run by " << startedBy_;
    }
    ProjectInAnotherProcessTest::SetUp();
  }
  void TearDown() override {
    if (!skipped_) ProjectInAnotherProcessTest::TearDown();
  }

 private:
  const char* variable_;
  const char* startedBy_;
  bool skipped_ = false;
};

// The fresh run of the test above: started with a picture's name, it begins a project with it,
// integrates it and saves the project, with its own folder written as the first run's.
class ProjectBegunByAFreshRun : public FreshRun {
 protected:
  ProjectBegunByAFreshRun() : FreshRun(kNewPictureVariable, "ANewProjectAfterAFullOneIsTheOneAFreshStartBegins") {}
};

TEST_F(ProjectBegunByAFreshRun, BeginsAndSavesAProject) {
  const std::string picture = Environment(kNewPictureVariable), project = Environment(kSaveVariable);
  OpenAndIntegrate(picture);
  plat.messages.clear();
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  const std::string stores = StoresText({StoreKind::Project});
  // The folders of this run's own files (its home folder among them), written as the first run's.
  std::string mine = TempDir(), first = fs::path(picture).parent_path().string();
  if (!mine.empty() && mine.back() == '/') mine.pop_back();
  const auto asFirst = [&](std::string text) {
    for (size_t at = text.find(mine); at != std::string::npos; at = text.find(mine, at + first.size()))
      text.replace(at, mine.size(), first);
    return text;
  };
  const std::string text = asFirst(FileText(project));
  std::ofstream(project, std::ios::binary | std::ios::trunc) << text;
  std::ofstream(Environment(kStoresVariable), std::ios::binary | std::ios::trunc) << asFirst(stores);
}

// The distribution window's axes widened by "Horizontal Compress" and "V-Compress" click after
// click over Q, saved after a generated range of clicks up to past the farthest the chart
// draws, and opened by a freshly started program: each opens with the ends it was saved with
// (beyond the last channel too), without a word. Past 1E+30 a click is refused in words and
// leaves the axis as it was. (A project opens in the unit of its calibration, Q here.)
TEST_F(ProjectInAnotherProcessTest, TheAxesWidenedByTheirButtonsReopenAsSaved) {
  if (Child()) GTEST_SKIP() << "the second run opens the projects";
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  const std::string refusal = AxisEndsRefusal();
  std::vector<std::string> projects;
  std::vector<std::array<double, 4>> ends;  // X and Y ends as saved
  for (int unit : {2}) {
    SCOPED_TRACE(unit);
    ASSERT_EQ(ChartXUnit, unit);
    plat.messages.clear();
    QtChartControl* c = fChart->Chart();
    int refusedX = 0, refusedY = 0;
    for (int click = 1; click <= 110; ++click) {
      for (QPushButton* b : {fChart->CmdHCompress, fChart->CmdVCompress}) {
        const int axis = b == fChart->CmdHCompress ? ChartAxisX : ChartAxisY;
        const double lo = c->Minimum(axis), hi = c->Maximum(axis);
        plat.answerUnscripted = true;
        b->click();
        plat.answerUnscripted = false;
        if (!plat.messages.empty()) {
          EXPECT_EQ(plat.messages, std::vector<std::string>{refusal}) << click;
          plat.messages.clear();
          EXPECT_EQ(c->Minimum(axis), lo);
          EXPECT_EQ(c->Maximum(axis), hi);
          ++(axis == ChartAxisX ? refusedX : refusedY);
        } else {
          EXPECT_EQ((axis == ChartAxisX ? refusedX : refusedY), 0) << "a click after a refusal was taken";
          EXPECT_GT(c->Maximum(axis), hi);
        }
        EXPECT_TRUE(DrawableAxisEnd(c->Minimum(axis)) && DrawableAxisEnd(c->Maximum(axis)));
      }
      // Saved after a generated range of clicks: the first ones, every ninth, and about the
      // farthest end.
      if (click > 4 && click % 9 != 0 && (click < 88 || click > 100)) continue;
      const std::string project = TempDir() + "axis-" + std::to_string(unit) + "-" + std::to_string(click) + ".qve";
      plat.AnswerFile(project, 1, "Save As");
      Pattern("mnuFileSaveWorking");
      ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
      projects.push_back(project);
      ends.push_back({c->Minimum(ChartAxisX), c->Maximum(ChartAxisX), c->Minimum(ChartAxisY), c->Maximum(ChartAxisY)});
      // The ends shown are the ends kept.
      const double keptMax = unit == 1 ? XMaxR : unit == 2 ? XMaxQ : XMax2Theta;
      EXPECT_EQ(keptMax, ends.back()[1]) << click;
      EXPECT_EQ(YMaxManual, ends.back()[3]) << click;
    }
    EXPECT_GT(refusedX, 0);
    EXPECT_GT(refusedY, 0);
  }
  const std::string output = ReopenedByAFreshRun(projects, "mnuFileOpenWorking");
  for (size_t k = 0; k < projects.size(); ++k) {
    SCOPED_TRACE(projects[k]);
    EXPECT_EQ(FileText(projects[k] + ".messages"), "") << output;
    EXPECT_EQ(FirstDifference(FileText(Again(projects[k])), FileText(projects[k])), "") << output;
  }
}

// The distribution chart's axes as the user sets them through the axis dialog (opened by a
// double-click on an axis) and the navigation buttons: after every sequence of one or two of
// the options (X or Y manual or automatic, the logarithmic or linear Y axis), ends typed and
// applied (above 0, at or below it, equal, or typed over an automatic axis), and clicks of the
// buttons (each up to 40 times in a row), the stores say what the chart draws: a manual axis
// draws the ends kept, an automatic one what a redraw from the stores draws, and the dialog's
// options follow the stores. A step that would not keep it so, or a click that would change
// nothing, is refused in words with every store as it was. Each state is saved and opened by
// a freshly started program without a word and saved again the same.
TEST_F(ProjectInAnotherProcessTest, TheAxesKeptAreTheAxesDrawn) {
  if (Child()) GTEST_SKIP() << "the fresh run opens the projects";
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  const std::string start = TempDir() + "axes-start.qve";
  plat.AnswerFile(start, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  QtChartControl* chart = fChart->Chart();
  const auto drawn = [&chart] {
    char text[200];
    const ChartScale x = chart->ScaleInUse(ChartAxisX), y = chart->ScaleInUse(ChartAxisY);
    std::snprintf(text, sizeof text, "X %.17g .. %.17g / %d; Y %.17g .. %.17g / %d%s", x.Minimum, x.Maximum,
                  x.MajorDivision, y.Minimum, y.Maximum, y.MajorDivision, y.Log ? " log" : "");
    return std::string(text);
  };
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  std::string beforeLast;  // the stores before the last click of a step
  const auto typed = [&](bool manual, QLineEdit* frmAxis::*lo, QLineEdit* frmAxis::*hi, const char* loText,
                         const char* hiText) {
    return [&, manual, lo, hi, loText, hiText] {
      if (manual) (lo == &frmAxis::TxtYMin ? fAxis->OptYmanual : fAxis->OptXmanual)->click();
      (fAxis->*lo)->setText(loText);
      (fAxis->*hi)->setText(hiText);
      beforeLast = work();
      fAxis->CmdApply->click();
    };
  };
  const auto option = [&](QRadioButton* frmAxis::*o) {
    return [&, o] {
      beforeLast = work();
      (fAxis->*o)->click();
    };
  };
  // A button clicked until it is refused, 40 times at most: every click taken changes the axis.
  const auto clicks = [&](QPushButton* frmChart::*button) {
    return [&, button] {
      for (int k = 0; k < 40 && plat.messages.empty(); ++k) {
        beforeLast = work();
        const std::string was = drawn();
        (fChart->*button)->click();
        if (plat.messages.empty()) {
          EXPECT_NE(drawn(), was) << "click " << k + 1 << " changed nothing, without a word";
        }
      }
    };
  };
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"X manual", option(&frmAxis::OptXmanual)},
      {"X automatic", option(&frmAxis::OptXauto)},
      {"Y manual", option(&frmAxis::OptYmanual)},
      {"Y automatic", option(&frmAxis::OptYauto)},
      {"log", option(&frmAxis::OptLog)},
      {"linear", option(&frmAxis::OptLin)},
      {"Y 2 to 3000 applied", typed(true, &frmAxis::TxtYMin, &frmAxis::TxtYMax, "2", "3000")},
      {"Y -50 to -5 applied", typed(true, &frmAxis::TxtYMin, &frmAxis::TxtYMax, "-50", "-5")},
      {"Y 7 to 7 applied", typed(true, &frmAxis::TxtYMin, &frmAxis::TxtYMax, "7", "7")},
      {"Y 1 to 90 applied as it stands", typed(false, &frmAxis::TxtYMin, &frmAxis::TxtYMax, "1", "90")},
      {"X 3 to 12 applied as it stands", typed(false, &frmAxis::TxtXMin, &frmAxis::TxtXMax, "3", "12")},
      {"Up", clicks(&frmChart::CmdUp)},
      {"Down", clicks(&frmChart::CmdDown)},
      {"V-Stretch", clicks(&frmChart::CmdVStretch)},
      {"H-Stretch", clicks(&frmChart::CmdHStretch)},
      {"Left", clicks(&frmChart::CmdLeft)},
  };
  std::vector<std::vector<size_t>> sequences;
  for (size_t a = 0; a < steps.size(); ++a) {
    sequences.push_back({a});
    for (size_t b = 0; b < steps.size(); ++b) sequences.push_back({a, b});
  }
  std::vector<std::string> projects;
  int refused = 0;
  for (const auto& sequence : sequences) {
    std::string trace = "steps:";
    for (size_t k : sequence) trace += " " + steps[k].first + ";";
    SCOPED_TRACE(trace);
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(start, 1, "Open");
    Pattern("mnuFileOpenWorking");
    chart = fChart->Chart();
    ASSERT_EQ(chart->AxisScaleType(ChartAxisY), ChartScaleLinear) << "the opening begins with a linear Y axis";
    ASSERT_EQ(ChartXUnit, 2) << "the project opens in Q";
    bool cancel = false;
    emit chart->AxisActivated(0, 1, 0, cancel);
    ASSERT_NE(fAxis, nullptr);
    ASSERT_TRUE(fAxis->isVisible());
    bool anyRefused = false;
    for (size_t k : sequence) {
      SCOPED_TRACE(steps[k].first);
      plat.messages.clear();
      plat.answerUnscripted = true;
      steps[k].second();
      plat.answerUnscripted = false;
      if (!plat.messages.empty()) {
        // Refused in words, with every store as before the refused click.
        ++refused;
        anyRefused = true;
        EXPECT_EQ(plat.messages.size(), 1u) << ::testing::PrintToString(plat.messages);
        EXPECT_NE(plat.messages.back().find("The axis stays as it is."), std::string::npos) << plat.messages.back();
        EXPECT_EQ(StoreTextDifferences(work(), beforeLast), "");
      }
      // The stores say what the chart draws: a manual axis its ends, and drawn anew from the
      // stores the chart draws the same; the dialog's options are the stores'.
      const std::string shown = drawn();
      const ChartScale x = chart->ScaleInUse(ChartAxisX), y = chart->ScaleInUse(ChartAxisY);
      if (!XAxisAuto) {
        EXPECT_EQ(x.Minimum, std::min(XMinQ, XMaxQ)) << shown;
        EXPECT_EQ(x.Maximum, std::max(XMinQ, XMaxQ)) << shown;
      }
      if (!YAxisAuto) {
        EXPECT_EQ(y.Minimum, std::min(YMinManual, YMaxManual)) << shown;
        EXPECT_EQ(y.Maximum, std::max(YMinManual, YMaxManual)) << shown;
      }
      EXPECT_EQ(fAxis->OptXauto->isChecked(), XAxisAuto);
      EXPECT_EQ(fAxis->OptYauto->isChecked(), YAxisAuto);
      EXPECT_EQ(fAxis->OptLog->isChecked(), y.Log);
      ErrorOccurred = false;
      FillTomb();
      ShowTomb();
      EXPECT_EQ(drawn(), shown);
    }
    // OK takes the boxes as the steps left them: unless they hold an end refused, it closes
    // the dialog without a word and with the stores as they were.
    const std::string before = work();
    plat.messages.clear();
    plat.answerUnscripted = true;
    fAxis->CmdOK->click();
    plat.answerUnscripted = false;
    if (!anyRefused) {
      EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
      EXPECT_FALSE(fAxis->isVisible());
      EXPECT_EQ(StoreTextDifferences(work(), before), "");
    }
    const std::string project = TempDir() + "axes-" + std::to_string(projects.size()) + ".qve";
    plat.messages.clear();
    plat.AnswerFile(project, 1, "Save As");
    Pattern("mnuFileSaveWorking");
    ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
    projects.push_back(project);
  }
  EXPECT_GT(refused, 10);
  const std::string output = ReopenedByAFreshRun(projects, "mnuFileOpenWorking");
  for (const std::string& project : projects) {
    SCOPED_TRACE(project);
    EXPECT_EQ(FileText(project + ".messages"), "") << output;
    EXPECT_EQ(FirstDifference(FileText(Again(project)), FileText(project)), "") << output;
  }
}

// Manual axes set through the axis dialog (opened by a double-click on an axis) in each unit
// of the X axis: ends between the ticks, below 0, a range of thousandths far from 0, one of
// millionths, and divisions from the fewest to the most the chart draws. The chart draws what
// was typed; a freshly started program opens each project saved drawing the same, without a
// word, and saves it again the same.
TEST_F(ProjectInAnotherProcessTest, TheManualAxesReopenDrawnAsTyped) {
  if (Child()) GTEST_SKIP() << "the fresh run opens the projects";
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  QtChartControl* chart = fChart->Chart();
  bool cancel = false;
  emit chart->AxisActivated(0, 1, 0, cancel);
  ASSERT_NE(fAxis, nullptr);
  struct Case {
    int unit;
    const char* boxes[6];  // X minimum, maximum, divisions; Y the same
  };
  const Case cases[] = {
      {1, {"0", "37", "7", "-3.7", "37", "100"}},       {1, {"12.5", "12.503", "1", "1000", "1000.5", "3"}},
      {2, {"0.2", "0.7", "100", "0", "37", "9"}},       {2, {"-37", "-3.7", "3", "1E-6", "3E-6", "1"}},
      {3, {"0", "3", "6", "-1E6", "1E6", "11"}},        {3, {"1.25", "4.75", "13", "37", "123", "99"}},
  };
  std::vector<std::string> projects, drawn;
  for (const Case& c : cases) {
    SCOPED_TRACE("unit " + std::to_string(c.unit) + ": X " + c.boxes[1] + ", Y " + c.boxes[4]);
    if (ChartXUnit != c.unit) fAxis->OptXunit[static_cast<size_t>(c.unit)]->click();
    ASSERT_EQ(ChartXUnit, c.unit);
    QLineEdit* boxes[6] = {fAxis->TxtXMin, fAxis->TxtXMax, fAxis->TxtXNumDiv,
                           fAxis->TxtYMin, fAxis->TxtYMax, fAxis->TxtYNumDiv};
    for (int k = 0; k < 6; ++k) boxes[k]->setText(c.boxes[k]);
    plat.messages.clear();
    fAxis->CmdApply->click();
    ASSERT_EQ(plat.messages, std::vector<std::string>{});
    const ChartScale x = chart->ScaleInUse(ChartAxisX), y = chart->ScaleInUse(ChartAxisY);
    const double typed[6] = {std::strtod(c.boxes[0], nullptr), std::strtod(c.boxes[1], nullptr),
                             std::strtod(c.boxes[2], nullptr), std::strtod(c.boxes[3], nullptr),
                             std::strtod(c.boxes[4], nullptr), std::strtod(c.boxes[5], nullptr)};
    const double shown[6] = {x.Minimum, x.Maximum, double(x.MajorDivision), y.Minimum, y.Maximum,
                             double(y.MajorDivision)};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(shown[k], typed[k]) << "box " << k;
    const std::string project = TempDir() + "typed-axes-" + std::to_string(projects.size()) + ".qve";
    plat.AnswerFile(project, 1, "Save As");
    Pattern("mnuFileSaveWorking");
    ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
    projects.push_back(project);
    drawn.push_back(DrawnAxes(*chart));
  }
  const std::string output = ReopenedByAFreshRun(projects, "mnuFileOpenWorking");
  for (size_t k = 0; k < projects.size(); ++k) {
    SCOPED_TRACE(projects[k]);
    EXPECT_EQ(FileText(projects[k] + ".messages"), "") << output;
    EXPECT_EQ(FileText(projects[k] + ".drawn"), drawn[k]) << output;
    EXPECT_EQ(FirstDifference(FileText(Again(projects[k])), FileText(projects[k])), "") << output;
  }
}

// The second run: started with the project's name, it opens the project from the pattern
// window and saves it again. In any other run it starts nothing.
class ProjectOpenedByAFreshRun : public FreshRun {
 protected:
  ProjectOpenedByAFreshRun() : FreshRun(kOpenVariable, "EveryBlockOpensInAFreshlyStartedProgram") {}
};

TEST_F(ProjectOpenedByAFreshRun, OpensAndSavesTheProject) {
  const std::string project = Environment(kOpenVariable), again = Environment(kSaveVariable);
  if (!Environment(kSmallerVariable).empty()) {
    OpenAndIntegrate(RingBmp("small.bmp", 56, 44, 12));
    ASSERT_LT(Rdim, 38);
  }
  plat.messages.clear();
  const bool ask = ProjectChanged;  // the smaller integration is unsaved work
  if (ask) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  EXPECT_EQ(plat.messages.size(), ask ? 1u : 0u) << ::testing::PrintToString(plat.messages);
  plat.messages.clear();
  plat.AnswerFile(again, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
}

// The fresh run of DamagedCopiesOpenWithANoteOrAreRefusedAndReopenTheSame: started with a
// list of projects and a command, it opens each with that command of the pattern window and
// saves it again beside it ("<file>-again.qve"), with the messages the opening showed, answered with their default
// ("<file>.messages"). In any other run it starts nothing.
class ProjectsReopenedByAFreshRun : public FreshRun {
 protected:
  ProjectsReopenedByAFreshRun() : FreshRun(kReopenVariable, "DamagedCopiesOpenWithANoteOrAreRefusedAndReopenTheSame") {}
};

TEST_F(ProjectsReopenedByAFreshRun, OpensAndSavesEach) {
  const std::string road = Environment(kRoadVariable);
  plat.answerUnscripted = true;  // what the openings show is written down and compared by the first run
  std::istringstream list(Environment(kReopenVariable));
  for (std::string project; std::getline(list, project);) {
    if (project.empty()) continue;
    SCOPED_TRACE(project);
    plat.messages.clear();
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(project, 1, "Open");
    Pattern(road.c_str());
    std::string seen;
    for (const std::string& m : plat.messages)
      if (m != kSaveProjectQuestion) seen += (seen.empty() ? "" : kMessagesApart) + m;
    std::ofstream(project + ".messages", std::ios::binary | std::ios::trunc) << seen;
    if (fChart && ChartInUseFlag) std::ofstream(project + ".drawn", std::ios::binary | std::ios::trunc) << DrawnAxes(*fChart->Chart());
    plat.messages.clear();
    plat.AnswerFile(Again(project), 1, "Save As");
    Chart("mnuFileSaveWorking");
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    // The stores of the work, when asked for, with this run's own folder written as the
    // folder of the projects.
    if (!Environment(kStoresVariable).empty()) {
      std::string stores = StoresText({StoreKind::Project});
      std::string mine = TempDir();
      if (!mine.empty() && mine.back() == '/') mine.pop_back();
      const std::string first = fs::path(project).parent_path().string();
      for (size_t at = stores.find(mine); at != std::string::npos; at = stores.find(mine, at + first.size()))
        stores.replace(at, mine.size(), first);
      std::ofstream(project + ".stores", std::ios::binary | std::ios::trunc) << stores;
    }
  }
}

}  // namespace
}  // namespace qv::test

