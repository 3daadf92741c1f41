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
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramStores.h"
#include "app/ProjectWindowsFixture.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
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

class ProjectInAnotherProcessTest : public ProjectWindowsTest {
 protected:
  void TearDown() override {
    NMarkers = 0;
    ShowMarkers = false;
    BKGExistFlag = false;
    NBKGPoints = 0;
    Markers = VbArray<MarkerRecord>(1, kMaxMarkers);
    MarkerStructures = VbArray<CrystalStructure>(1, kMaxMarkers);
    MultiCompClear();
    IdentifiedPeakCount = 0;
    NAmorphousPeaks = 0;
    FitResultsExist = FitValidFlag = false;
    for (DistributionCurve* c :
         {&QiQCurve, &BaseLineCurve, &DirectBeamCorrectionCurve, &StructureFactorCurve, &QiQPrimeCurve})
      *c = DistributionCurve{};
    InterferenceFunction.Erase();
    fMeanSq.Erase();
    fSqMean.Erase();
    fExistFlag = false;
    DSMemoriesExist = false;
    OverlayKikuchiFlag = false;
    KikuchiList = KikuchiListRecord{};
    ProjectWindowsTest::TearDown();
    CrystCalcHooks = {};
    LabelledCrystCalc = 0;
  }

  static void Fill(DistributionCurve& c, double base) {
    c.Present = true;
    c.Values.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) c.Values[i] = base + 0.1 * static_cast<double>(i) + 1e-17;
    c.Extreme1 = base;
    c.Extreme2 = base + 0.1 * Rdim;
    c.Shown = true;
  }

  // Everything a project keeps beside the distributions of the integration: background,
  // peaks, manual and amorphous peaks, markers with a fit, a compare memory, the six
  // pair-correlation curves, the direct-space memories, a calculator and Kikuchi pairs.
  void FillEveryBlock() {
    const long n = Rdim;
    BKGExistFlag = true;
    for (long i = 1; i <= n; ++i) BKGFitted(i) = 5 + 0.1 * static_cast<double>(i);
    BKGShape = "log-Normal";
    NBKGPoints = 4;
    BKGPointsX.ReDim(1, 4);
    BKGPointsY.ReDim(1, 4);
    for (long p = 1; p <= 4; ++p) {
      BKGPointsX(p) = 1 + (n - 1) * (p - 1) / 3;
      BKGPointsY(p) = BKGFitted(static_cast<long>(BKGPointsX(p)));
    }
    IdentifiedPeakCount = 2;
    PeakTable[2] = 15.25;
    PeakTable[5] = 20.5;
    ManualPeakPositions.ReDim(1, 2);
    ManualPeakWidths.ReDim(1, 2);
    ManualPeakValues.ReDim(1, 2);
    ManualPeakIncludeFlags.ReDim(1, 2);
    ManualPeakPositions[2] = 20.5;
    ManualPeakIncludeFlags[2] = true;
    NAmorphousPeaks = 1;
    AmorphousPeakPositions.ReDim(1, 1);
    AmorphousPeakWidths.ReDim(1, 1);
    AmorphousPeakAreas.ReDim(1, 1);
    AmorphousPeakIncludeFlags.ReDim(1, 1);
    AmorphousPeakPositions[1] = 9.5;
    AmorphousPeakWidths[1] = 4;

    NMarkers = 2;
    for (int m = 1; m <= 2; ++m) {
      MarkerRecord& r = Markers[m];
      r.Name = m == 1 ? "[Al2O3], \"corundum\"" : "Au_Random";
      r.Source = m == 1 ? "EDM" : "OnTheFly";
      r.GrainSize = 200;
      ResizePhaseArrays(r, 2);
      r.DIndexMax = 2;
      for (int k = 1; k <= 2; ++k) {
        r.Position[k] = 8.5 * k + m;
        r.Intensity[k] = 100.0 / k;
        r.d[k] = 2.0 / k;
        r.Q1pernm[k] = 10.0 / r.d[k];
        r.Label[k] = "(0 1 " + std::to_string(k) + ")";
        r.x0[k] = r.Position[k];
        r.WGauss[k] = r.WLorentz[k] = 1.5;
        r.APseudoVoigt[k] = r.Intensity[k];
        r.IncludePeakFlag[k] = k == 1;
      }
    }
    // The lines stand where the calibration puts them, as a calculated marker's do.
    if (ImageFilesHooks.RefreshMarkerRSpace) ImageFilesHooks.RefreshMarkerRSpace();
    MarkerStructures[2].Name = "Au";
    MarkerStructures[2].SGNumber = 225;
    ShowMarkers = true;
    ResizeMarkerFitArrays(NMarkers);
    FitResultsExist = FitValidFlag = true;
    FitTo = "Gross";
    FitCycleCount = 3;
    for (auto* a : {&FitMeasuredArray, &FittedDistribution, &DifferenceForFitted}) a->ReDim(1, n);
    for (long i = 1; i <= n; ++i) {
      FitMeasuredArray(i) = Gross(i);
      FittedDistribution(i) = Gross(i) + 0.5;
      DifferenceForFitted(i) = -0.5;
    }

    Chart("mnuDistributionGross");
    ASSERT_EQ(NCompareMemories, 1);

    Fill(QiQCurve, 1);
    Fill(BaseLineCurve, 2);
    Fill(DirectBeamCorrectionCurve, 3);
    Fill(StructureFactorCurve, 4);
    Fill(QiQPrimeCurve, 5);
    for (DistributionCurve* c : {&QiQCurve, &QiQPrimeCurve}) std::swap(c->Extreme1, c->Extreme2);
    QiQSource = "Gross";
    InterferenceFunction.ReDim(1, n);
    fMeanSq.ReDim(1, n);
    fSqMean.ReDim(1, n);
    for (long i = 1; i <= n; ++i) {
      InterferenceFunction[i] = 0.5 - 0.01 * static_cast<double>(i);
      fMeanSq[i] = 2.0 / static_cast<double>(i);
      fSqMean[i] = 3.0 / static_cast<double>(i);
    }
    WindowLeftChannel = 2;
    WindowRightChannel = static_cast<int16_t>(n - 1);
    fExistFlag = true;
    fCurvesMax = 3;
    fStructure.Name = "Si";
    DirectBeamCorrectionLastChannel = 4;

    DSMemoriesExist = true;
    for (long p = 1; p <= kDSPoints; p += 97) DSMemoryValues(p, 1) = 0.25 * static_cast<double>(p % 7);
    DSMemoryNames[1] = "G(r)";
    DSMemoryUsed[1] = true;
    DSMemoryRStep[1] = 0.01;
    // Shown in the direct-space window, as the commands that fill a memory do.
    for (auto* hook : {&DirectSpaceChart.ShowDSChart, &DirectSpaceChart.FillDSTomb, &DirectSpaceChart.ShowDSTomb})
      if (*hook) (*hook)();

    Pattern("mnuCrystCalc");
    ASSERT_EQ(NCrystCalc, 1);
    CrystCalcPictureInfo(1).Measuredd1 = 0.1 + 0.2;

    KikuchiList.PatternFile = CurrentPictureInfo.InputFile.Name + CurrentPictureInfo.InputFile.Ext;
    KikuchiList.NKikuchiLines = 4;
    OverlayKikuchiFlag = true;  // as marking the lines in the Kikuchi-line window leaves it
    for (int p = 0; p < 3; ++p) {
      KikuchiList.Pairs[p].BandX = 10.0f + static_cast<float>(p);
      KikuchiList.Pairs[p].d = 2.5f - 0.25f * static_cast<float>(p);
    }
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
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  Chart("mnuProcessMaxOfRing");
  FillEveryBlock();
  if (HasFatalFailure()) return;
  FillTomb();
  ShowTomb();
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

// Where a fresh run saves a project it opened again.
std::string Again(const std::string& project) { return project.substr(0, project.size() - 4) + "-again.qve"; }

// The line number of a position of a text.
long LineAt(const std::string& text, size_t at) {
  return std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
}

// Edits of a saved project, each as a hand or an older version may have left it.
struct ProjectEdit {
  std::string what;
  // The edit of the file; it also gives the line the note names (0: none).
  std::function<bool(std::string& text, long& line)> edit;
  // The same project as a run that opened the edited file saves it, made from the saved
  // original (empty: as edited).
  std::function<bool(std::string& text)> expected;
  std::vector<std::string> note;  // what the one note names; empty: the file opens without a word
};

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

// Opened by a fresh run, through "Load a new Project together with its picture(s)" and through
// "Speed-Load a new Project without its picture(s)", a project that holds every block opens
// whole when one of its values is one no project can hold: the atomic density of the
// direct-space memories (not a number, not finite, 0 or below, absurdly large), the name of a
// computed marker's structure (empty) or the version of the program that wrote it (no
// number). Only that value is refused, with one note that names it, its line and block, what
// it must be and what the project holds in its place, and saved again the project is the one
// saved before but for that value. Values that matter has (a compressed hydride's density,
// one an older version took in g/cm3) and a background whose points the window deleted below
// what its shape needs open as they are, without a word.
TEST_F(ProjectInAnotherProcessTest, AValueNoProjectHoldsIsRefusedAloneAndTheProjectOpensWhole) {
  if (Child()) GTEST_SKIP() << "the fresh runs open the projects";
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  Chart("mnuProcessMaxOfRing");
  FillEveryBlock();
  if (HasFatalFailure()) return;
  RoNull = 61.5;  // not the density a project opens with in place of one it does not take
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
                     line = LineAt(text, at) + 2;  // the note comes once the revision is read
                     return true;
                   },
                   [](std::string&) { return true; }, {"block [Program]", "\"x.", "is not a version number"}});

  // The files: the saved project first, then one edited copy per edit.
  std::vector<std::string> files = {project}, texts = {saved};
  std::vector<long> lines = {0};
  for (size_t k = 0; k < edits.size(); ++k) {
    std::string text = saved;
    long line = 0;
    ASSERT_TRUE(edits[k].edit(text, line)) << edits[k].what;
    ASSERT_NE(text, saved) << edits[k].what;
    files.push_back(TempDir() + "values-" + std::to_string(k) + ".qve");
    std::ofstream(files.back(), std::ios::binary) << text;
    texts.push_back(text);
    lines.push_back(line);
  }
  std::string list;
  for (const std::string& f : files) list += f + "\n";

  for (const char* road : {"mnuFileOpenWorking", "mnuFileSpeedLoad"}) {
    SCOPED_TRACE(road);
    for (const std::string& f : files) fs::remove(Again(f));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kReopenVariable, QString::fromStdString(list));
    env.insert(kRoadVariable, road);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + kReopenChildTest});
    EXPECT_TRUE(child.waitForFinished(300000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    // The saved project as this road opens and saves it: the edits are measured against it.
    const std::string baseline = FileText(Again(project));
    ASSERT_FALSE(baseline.empty()) << output;
    EXPECT_EQ(FileText(project + ".messages"), "") << output;
    for (size_t k = 0; k < edits.size(); ++k) {
      const ProjectEdit& e = edits[k];
      SCOPED_TRACE(e.what);
      const std::string& file = files[k + 1];
      std::string expected = baseline;
      if (e.expected) {
        ASSERT_TRUE(e.expected(expected));
      } else {
        long line = 0;
        ASSERT_TRUE(e.edit(expected, line));
      }
      EXPECT_EQ(FirstDifference(FileText(Again(file)), expected), "") << output;
      const std::string messages = FileText(file + ".messages");
      if (e.note.empty()) {
        EXPECT_EQ(messages, "");
        continue;
      }
      EXPECT_EQ(messages.find(kMessagesApart), std::string::npos) << messages;  // one message
      std::vector<std::string> parts = e.note;
      parts.push_back(file + ", line " + std::to_string(lines[k + 1]) + ", ");
      for (const std::string& part : parts) EXPECT_NE(messages.find(part), std::string::npos) << part << " in " << messages;
      for (const char* internal : {"RoNull", "Exit", "Invalid data"})
        EXPECT_EQ(messages.find(internal), std::string::npos) << messages;
    }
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

// The fresh run of AValueNoProjectHoldsIsRefusedAloneAndTheProjectOpensWhole: started with a
// list of projects and a command, it opens each with that command of the pattern window and
// saves it again beside it ("<file>-again.qve"), with the messages the opening showed, answered with their default
// ("<file>.messages"). In any other run it starts nothing.
class ProjectsReopenedByAFreshRun : public FreshRun {
 protected:
  ProjectsReopenedByAFreshRun() : FreshRun(kReopenVariable, "AValueNoProjectHoldsIsRefusedAloneAndTheProjectOpensWhole") {}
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
    plat.messages.clear();
    plat.AnswerFile(Again(project), 1, "Save As");
    Chart("mnuFileSaveWorking");
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  }
}

}  // namespace
}  // namespace qv::test
