// Every road that opens a picture or a project, taken after a rich session (a fit, peaks, a
// background, a compare memory, two markers), leaves the work a freshly started program
// makes of the same file: the stores of the work are the same in both runs. A picture loaded
// into the project in hand keeps what its project holds beside the picture, nothing of the
// picture before: the project saved after it, opened by a freshly started program, holds
// every store as it stood.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramStores.h"
#include "crystal/frmStructureDef.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmDSChart.h"
#include "support/ProgramState.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmShow.h"
#include "chart/frmChart.h"
#include "options/frmOptions.h"
#include "phases/FitWindowFixture.h"
#include "phases/frmFilter.h"
#include "state/ProjectSaveQuestion.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRoadVariable = "QV_TEST_FRESH_ROAD";    // the File command of the fresh run
constexpr const char* kFileVariable = "QV_TEST_FRESH_FILE";    // the file it opens
constexpr const char* kStoresVariable = "QV_TEST_FRESH_STORES";  // where it writes the stores
constexpr const char* kSaveVariable = "QV_TEST_FRESH_SAVE";  // where it saves the project, if anywhere
constexpr const char* kFreshTest = "OpeningInAFreshRun.OpensTheFileAndWritesTheStores";

std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string TextOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The stores of the work, with the folder of this run's own files written as `folder`.
std::string StoresWithFolder(const std::string& mine, const std::string& folder) {
  std::string stores = StoresText({StoreKind::Project});
  for (size_t at = stores.find(mine); at != std::string::npos; at = stores.find(mine, at + folder.size()))
    stores.replace(at, mine.size(), folder);
  return stores;
}

// Every store that differs, by name, with its two values about the first difference.
std::string EveryDifference(const std::string& here, const std::string& fresh, const std::set<std::string>& road) {
  std::istringstream a(here), b(fresh);
  std::string x, y, out;
  while (std::getline(a, x) && std::getline(b, y)) {
    if (x == y) continue;
    const std::string name = x.substr(0, x.find(" = "));
    if (road.count(name)) continue;
    size_t at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
    const size_t from = at > 60 ? at - 60 : 0;
    out += "  " + name + ": ..." + x.substr(from, 160) + "\n    instead of ..." + y.substr(from, 160) + "\n";
  }
  return out;
}

// What the distribution window draws: each series drawn, its legend and its points, and
// whether the window is shown at all.
std::string ChartText() {
  if (!fChart || !fChart->isVisible()) return "no distribution window\n";
  std::string out;
  const QtChartControl* c = fChart->Chart();
  for (int s = 1; s <= c->SeriesCount(); s += 2)
    if (c->SeriesDrawn(s))
      out += c->Series(s).LegendText + ": " + std::to_string(c->SeriesPoints(s).X.size()) + " points\n";
  return out;
}

class OpeningRoads : public FitWindowFixture {
 protected:
  void TearDown() override {
    plat.answerUnscripted = false;
    FitWindowFixture::TearDown();
  }
  void Save(const std::string& project) {
    fs::remove(project);
    plat.AnswerFile(project, 1, "Save As");
    plat.answerUnscripted = true;
    Pattern("mnuFileSaveWorking")->trigger();
    plat.answerUnscripted = false;
    ASSERT_TRUE(fs::exists(project));
  }
  // The File command `road` of the pattern window (or of the distribution window) on `file`,
  // the work in hand not saved.
  void Open(const char* road, const std::string& file, bool fromChart = false) {
    if (ProjectChanged && std::string(road) != "mnuFileLoadInto") plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(file, 1, "Open");
    plat.answerUnscripted = true;
    (fromChart ? Chart(road) : Pattern(road))->trigger();
    plat.answerUnscripted = false;
  }
  // The stores a freshly started program holds after `road` on `file`; its output on a failure.
  // What it draws in its distribution window goes into `chart`.
  std::string InAFreshRun(const char* road, const std::string& file, const std::string& save, std::string& output,
                          std::string& chart) {
    const std::string stores = file + ".stores";
    fs::remove(stores);
    fs::remove(stores + ".chart");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRoadVariable, road);
    env.insert(kFileVariable, QString::fromStdString(file));
    env.insert(kStoresVariable, QString::fromStdString(stores));
    env.insert(kSaveVariable, QString::fromStdString(save));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + kFreshTest});
    EXPECT_TRUE(child.waitForFinished(600000));
    output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    chart = TextOf(stores + ".chart");
    return TextOf(stores);
  }
  // A session on a ring picture of gold and silicon: the picture integrated, its maximum of
  // the rings, a straight background and the fitting interval, a peak search, the gross
  // copied into a compare memory and a fit.
  void RichSession() {
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    const auto lines = GoldAndSiliconLines();
    plat.answerUnscripted = true;
    OpenIntoProject(Write("rings.bmp", MakeBmp(kFitSide, kFitSide, Rings(lines, 40), IdentityPalette())));
    CalibrateAndIntegrate();
    Chart("mnuProcessMaxOfRing")->trigger();
    plat.answerUnscripted = false;
    BackgroundAndFittingInterval();
    PeakSearchAndGrossMemories(1);
    if (HasFatalFailure()) return;
    QuantifyCommand("mnuQuantifyFit");
    ASSERT_TRUE(FitResultsExist);
  }
};

TEST_F(OpeningRoads, EachRoadAfterARichSessionLeavesWhatAFreshStartMakesOfTheFile) {
  if (!Environment(kRoadVariable).empty()) GTEST_SKIP() << "the fresh run opens the file";
  // Another picture, and a project of it: calibrated, integrated, its maximum of the rings.
  const std::string other = Write("other.bmp", MakeBmp(300, 260, Rings({{60, 1}, {100, 0.5}}), IdentityPalette()));
  OpenFromFileMenu(other);
  plat.answerUnscripted = true;
  CalibrateAndIntegrate("800");
  Chart("mnuProcessMaxOfRing")->trigger();
  plat.answerUnscripted = false;
  const std::string otherProject = TempDir() + "other.qve";
  Save(otherProject);
  ProjectChanged = false;

  struct Road {
    const char* command;
    std::string file;
    bool showKept = false;   // the compare memories and the markers ticked in the Show dialog
    bool fromChart = false;  // the distribution window's File menu
  };
  const std::vector<Road> roads = {{"mnuFileOpenWorking", otherProject},
                                   {"mnuFileSpeedLoad", otherProject},
                                   {"mnuFileOpen", other},
                                   {"mnuFileLoadInto", other},
                                   {"mnuFileLoadInto", other, false, true},
                                   {"mnuFileLoadInto", other, true},
                                   {"mnuFileLoadInto", other, true, true}};
  // The command that opened the work and its own flags.
  const std::set<std::string> theRoad = {"OpenWorkingMode", "LoadIntoMode", "SpeedLoadMode"};
  // What a picture loaded into the project keeps that its file does not hold, beside the
  // road: the window that has the front and the sample window loaded, the channels a project
  // read last held, the working values of the last calculation of a marker's lines (made anew
  // by each), the kind of the last marker added, and the room of the markers' structures
  // beyond their counts.
  std::set<std::string> keptByLoadInto = theRoad;
  for (const char* name : {"ChartActive", "SampleInfoLoadedFlag", "ProjectRdim", "WKCurrentA", "WKCurrentB", "ScatS",
                           "StructFactReal", "StructFactImag", "StructFactSquare", "MarkerSource", "MarkerStructures"})
    keptByLoadInto.insert(name);
  for (const Road& r : roads) {
    SCOPED_TRACE(std::string(r.command) + (r.fromChart ? " of the distribution window" : "") +
                 (r.showKept ? ", memories and markers shown" : ""));
    RichSession();
    if (HasFatalFailure()) return;
    if (r.showKept) {
      Chart("mnuShowSelect")->trigger();
      ASSERT_NE(fShow, nullptr);
      for (int box : {6, 7})
        if (!fShow->Check1[box]->isChecked()) fShow->Check1[box]->click();
      fShow->CmdOKShow->click();
    }
    Open(r.command, r.file, r.fromChart);
    // Saved, but the project opened without its picture, which cannot be.
    const bool speedLoad = std::string(r.command) == "mnuFileSpeedLoad";
    const std::string saved = speedLoad ? "" : TempDir() + "after-" + r.command + ".qve";
    if (!speedLoad) Save(saved);
    const bool loadInto = std::string(r.command) == "mnuFileLoadInto";
    // The picture came without a project file; the file it was saved to brings it.
    const bool cameWithItsProject = CurrentPictureInfo.EnvironmentFileFlag;
    if (loadInto) CurrentPictureInfo.EnvironmentFileFlag = true;
    const std::string here = StoresText({StoreKind::Project});
    CurrentPictureInfo.EnvironmentFileFlag = cameWithItsProject;
    const std::string chartHere = ChartText();
    if (r.showKept) EXPECT_NE(chartHere, "") << "the compare memory and the markers kept";
    std::string output, fresh, chart;
    if (std::string(r.command) == "mnuFileLoadInto") {
      // A picture loaded into the project: what the project saved after it holds.
      fresh = InAFreshRun("mnuFileOpenWorking", saved, saved, output, chart);
    } else {
      fresh = InAFreshRun(r.command, r.file, saved, output, chart);
    }
    ASSERT_FALSE(fresh.empty()) << output;
    EXPECT_EQ(EveryDifference(here, fresh, loadInto ? keptByLoadInto : theRoad), "") << output;
    // The distribution window draws what the stores hold, nothing of the picture before.
    EXPECT_EQ(chartHere, chart);
  }
}

// A window left open while another project or picture is opened, and used afterwards, writes
// nothing of the work before into the work opened: the options window (from the distribution
// window's "Fit Options" or the pattern window's Options) left open over each road, then its
// Cancel, its OK or its close box, leaves every store as the opening left it, and for a road
// that begins a new project as a freshly started program holds them after the same opening.
TEST_F(OpeningRoads, AWindowLeftOpenOverAnOpeningWritesNothingOfTheWorkBefore) {
  if (!Environment(kRoadVariable).empty()) GTEST_SKIP() << "the fresh run opens the file";
  const std::string other = Write("other.bmp", MakeBmp(300, 260, Rings({{60, 1}, {100, 0.5}}), IdentityPalette()));
  OpenFromFileMenu(other);
  plat.answerUnscripted = true;
  CalibrateAndIntegrate("800");
  Chart("mnuProcessMaxOfRing")->trigger();
  plat.answerUnscripted = false;
  const std::string otherProject = TempDir() + "other.qve";
  Save(otherProject);
  RichSession();
  if (HasFatalFailure()) return;
  const std::string rich = TempDir() + "rich.qve";
  Save(rich);

  const auto options = [] { return LoadedInstance<frmOptions>(); };
  struct Tool {
    const char* what;
    std::function<void()> open, use;
  };
  const auto fitOptions = [&] {
    Chart("mnuQuantifyFitOptions")->trigger();
    ASSERT_NE(options(), nullptr);
    ASSERT_TRUE(options()->IsShown());
  };
  const std::vector<Tool> tools = {
      {"the fit options, their Cancel", fitOptions, [&] { options()->CmdCancelFitParameters->click(); }},
      {"the fit options, their OK", fitOptions, [&] { options()->CmdOKFitParameters->click(); }},
      {"the fit options, the close box", fitOptions, [&] {
         if (options()->SubWindow()) options()->SubWindow()->close();
         else options()->close();
       }},
      {"the options of the pattern window, the Cancel of the file locations",
       [&] {
         Pattern("mnuOptions")->trigger();
         ASSERT_NE(options(), nullptr);
       },
       [&] { options()->cmdCancel->click(); }},
  };
  struct Road {
    const char* command;
    std::string file;
  };
  const std::vector<Road> roads = {{"mnuFileOpenWorking", otherProject},
                                   {"mnuFileSpeedLoad", otherProject},
                                   {"mnuFileOpen", other},
                                   {"mnuFileLoadInto", other}};
  const std::set<std::string> theRoad = {"OpenWorkingMode", "LoadIntoMode", "SpeedLoadMode"};
  // The window's own flags: it is open after the opening, and closed after its use.
  const std::set<std::string> theWindow = {"OptionsFormActive", "ActiveIndex"};
  for (const Road& r : roads) {
    const bool loadInto = std::string(r.command) == "mnuFileLoadInto";
    // Saved as the fresh run saves it (the file the project is on names its folder), but the
    // project opened without its picture, which cannot be.
    const std::string saved =
        std::string(r.command) == "mnuFileSpeedLoad" ? "" : TempDir() + "after-" + r.command + ".qve";
    std::string output, fresh, chart;
    if (!loadInto) {
      fresh = InAFreshRun(r.command, r.file, saved, output, chart);
      ASSERT_FALSE(fresh.empty()) << output;
    }
    for (const Tool& t : tools) {
      SCOPED_TRACE(std::string(r.command) + ", " + t.what);
      Open("mnuFileOpenWorking", rich);
      ASSERT_EQ(NMarkers, 2);
      t.open();
      if (HasFatalFailure()) return;
      Open(r.command, r.file);
      const std::string opened = StoresText({StoreKind::Project});
      plat.answerUnscripted = true;  // the window's notes on the file locations
      t.use();
      plat.answerUnscripted = false;
      if (frmOptions* o = options()) o->Unload();
      EXPECT_EQ(EveryDifference(StoresText({StoreKind::Project}), opened, theWindow), "");
      if (!saved.empty()) Save(saved);
      const std::string here = StoresText({StoreKind::Project});
      if (!loadInto) {
        EXPECT_EQ(EveryDifference(here, fresh, theRoad), "") << output;
      }
    }
  }
}

// The fresh run of the test above: started with a File command and a file, it opens the file
// by that command, saves the project over the file it names and writes the stores of the work.
class OpeningInAFreshRun : public OpeningRoads {};

TEST_F(OpeningInAFreshRun, OpensTheFileAndWritesTheStores) {
  const std::string road = Environment(kRoadVariable), file = Environment(kFileVariable);
  if (road.empty()) GTEST_SKIP() << "run by EachRoadAfterARichSessionLeavesWhatAFreshStartMakesOfTheFile";
  Open(road.c_str(), file);
  if (const std::string save = Environment(kSaveVariable); !save.empty()) Save(save);
  std::string mine = TempDir();
  mine.pop_back();
  std::ofstream(Environment(kStoresVariable), std::ios::binary) << StoresWithFolder(mine, fs::path(file).parent_path().string());
  std::ofstream(Environment(kStoresVariable) + ".chart", std::ios::binary) << ChartText();
}

// A picture loaded into the project after the pair-correlation road (Q*i(Q) of the gross
// distribution with its window, G(r), Q*i'(Q) and the direct-beam correction), from the
// pattern window's and the distribution window's File menus, or the picture integrated
// again: Q*i(Q) went with the distribution before, and with it its mode, its transmission
// window, what it was made of and the start of a polynomial fitted to it, which the project
// saved after it does not hold: they stand as the project opened again holds them.
class OpeningAfterThePairCorrelation : public QiQWindowsTest {};

TEST_F(OpeningAfterThePairCorrelation, APictureLoadedIntoTheProjectKeepsNothingOfQiQ) {
  if (!Environment(kRoadVariable).empty()) GTEST_SKIP() << "the fresh run opens the file";
  const std::string other = TempDir() + "other.bmp";
  fs::copy_file(WriteRingBmp(), other, fs::copy_options::overwrite_existing);
  // The stores of Q*i(Q) beside its curve, line by line.
  const auto qiq = [] {
    static const std::set<std::string> names = {"QiQModeFlag",     "QiQWindowFlag",    "WindowLeftChannel",
                                                "WindowRightChannel", "DecayLengthLeft", "DecayLengthRight",
                                                "QiQMadeOf", "PolyLeftBoundary"};
    std::istringstream all(StoresText({StoreKind::Project}));
    std::string line, out;
    while (std::getline(all, line))
      if (names.count(line.substr(0, line.find(" = ")))) out += line + "\n";
    return out;
  };
  // A picture loaded into the project from either File menu, or the same picture integrated again.
  for (int road : {0, 1, 2}) {
    SCOPED_TRACE(road == 0 ? "from the pattern window" : road == 1 ? "from the distribution window" : "integrated again");
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    plat.answerUnscripted = true;  // the memory's note
    Chart("mnuDistributionGross")->trigger();
    plat.answerUnscripted = false;
    // Q*i(Q) of the gross distribution, iron its composition, its window picked.
    QiQFrom("Gross", Rdim / 2, {});
    if (HasFatalFailure()) return;
    QiQPrime();
    if (HasFatalFailure()) return;
    Chart("mnuProcessDirect")->trigger();
    if (fChart->FrmSpline->isVisibleTo(fChart)) fChart->CmdOKSpline->click();
    ASSERT_TRUE(DirectBeamCorrectionCurve.Present);
    ASSERT_TRUE(QiQModeFlag);
    ASSERT_TRUE(QiQWindowFlag);

    plat.answerUnscripted = true;
    if (road < 2) {
      plat.AnswerFile(other, 1, "Open");
      (road == 1 ? Chart("mnuFileLoadInto") : Pattern("mnuFileLoadInto"))->trigger();
    } else {
      Pattern("mnuProcessRadial")->trigger();
    }
    plat.answerUnscripted = false;
    EXPECT_FALSE(QiQCurve.Present);
    const std::string saved = TempDir() + "after-pair-correlation.qve";
    Saved(saved);
    const std::string here = qiq();
    Open(saved);
    EXPECT_EQ(here, qiq());
  }
}

}  // namespace
}  // namespace qv::test
