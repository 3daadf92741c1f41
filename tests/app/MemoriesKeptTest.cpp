// Work held with no distribution in use, saved through the windows and opened again from the
// program's reset: the direct-space memories a structure's model RDF fills stand on an r axis
// of their own, and a project saved keeps them whole.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <functional>
#include <sstream>

#include "ProjectWindowsFixture.h"
#include "app/ProgramStores.h"
#include "crystal/CrystalWindows.h"
#include "crystal/StructureFile.h"
#include "crystal/frmStructureDef.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "sample/SampleFixture.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The stores of the direct-space memories and of the compare memories, one line each (not
// the channel count of the distributions, which a picture opened sets and its project does
// not hold while no distribution is in use).
std::string MemoryStores() {
  std::istringstream all(StoresText({StoreKind::Project}));
  std::string line, kept;
  while (std::getline(all, line)) {
    const std::string name = line.substr(0, line.find(' '));
    if (name.rfind("DSMemory", 0) == 0 || (name.rfind("DS", 0) == 0 && name.find("Memory") != std::string::npos) ||
        name == "RNull" || name == "RoNull" || name == "wGaussPar" || name == "NCompareMemories" ||
        (name.rfind("Compare", 0) == 0 && name != "CompareRdim") || name.rfind("Memory", 0) == 0 || name == "NPointsInMemory")
      kept += line + "\n";
  }
  return kept;
}

struct Road {
  const char* name;
  bool picture;  // a picture opened (not integrated) before the structure
  const char* wGauss;  // the Gauss width typed for the model RDF, or none (kept)
  bool gOfR;           // G(r) and g(r) of the model too
};

class MemoriesKeptTest : public ProjectWindowsTest, public ::testing::WithParamInterface<Road> {
 protected:
  void TearDown() override {
    DirectSpaceChart = {};
    ProjectWindowsTest::TearDown();
  }
  // Structure > Load Crystal Structure in the pattern window, then the structure window's
  // model RDF into direct-space memory 5 (and G(r), g(r) into 2 and 3).
  void ModelRdfFromAStructure(const Road& road) {
    Drive_structure.clear();
    Path_structure = TempDir();
    WriteStructureFile(Path_structure + "Cu.str", CubicStructure(3.615, "Cu"));
    plat.AnswerFile(Path_structure + "Cu.str", 1, "Open");
    Pattern("mnuStructureLoad");
    ASSERT_NE(fStructureDef, nullptr);
    if (road.wGauss) {
      plat.AnswerMsgBox(MsgResult::Yes, "wGaussPar");
      plat.AnswerInput(road.wGauss, "wGaussPar");
    } else {
      plat.AnswerMsgBox(MsgResult::No, "wGaussPar");
    }
    MenuItem(fStructureDef, "mnuCalcRDF")->trigger();
    if (road.gOfR) {
      MenuItem(fStructureDef, "mnuCalcGr")->trigger();
      MenuItem(fStructureDef, "mnuCalcg")->trigger();
    }
    plat.messages.clear();
  }
};

TEST_P(MemoriesKeptTest, ASavedProjectOpensWithTheDirectSpaceMemoriesItHeld) {
  const Road road = GetParam();
  if (road.picture) {
    plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
    Pattern("mnuFileOpen");
  }
  ModelRdfFromAStructure(road);
  ASSERT_TRUE(DSMemoriesExist);
  ASSERT_FALSE(ChartInUseFlag) << "no distribution in use";
  ASSERT_NE(fDSChart, nullptr);
  ASSERT_TRUE(fDSChart->IsShown());
  const std::string held = MemoryStores();
  ASSERT_NE(held.find("DSMemoryNames"), std::string::npos);

  // File > Save Project of the direct-space window.
  const std::string project = TempDir() + "model.qve";
  plat.AnswerFile(project, 1, "Save As");
  MenuItem(fDSChart, "mnuSaveWorking")->trigger();
  ASSERT_TRUE(fs::exists(project));
  const std::string first = FileText(project);
  EXPECT_NE(first.find("\"[DSMemories]\""), std::string::npos);
  EXPECT_EQ(first.find("\"[Distributions]\""), std::string::npos);

  // Another picture, a new project from the reset: the memories are gone from the stores.
  plat.AnswerFile(RingBmp("other.bmp", 40, 30, 10), 1, "Open");
  Pattern("mnuFileOpen");
  ASSERT_FALSE(DSMemoriesExist);
  ASSERT_NE(StoreTextDifferences(MemoryStores(), held), "");

  // File > Load a new Project: the memories as they were, shown in the direct-space window.
  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_TRUE(DSMemoriesExist);
  EXPECT_FALSE(ChartInUseFlag);
  EXPECT_EQ(StoreTextDifferences(MemoryStores(), held), "");
  ASSERT_NE(fDSChart, nullptr);
  EXPECT_TRUE(fDSChart->IsShown());
  for (int j = 1; j <= kDSMemories; ++j)
    EXPECT_EQ(fDSChart->CheckDSShow[j - 1]->isChecked(), DSMemoryUsed(j)) << "memory " << j;
  EXPECT_TRUE(DSMemoryUsed(5));

  // Saved again: the same bytes.
  const std::string again = TempDir() + "again.qve";
  plat.AnswerFile(again, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  EXPECT_TRUE(FileText(again) == first) << "the second save differs";
}

// A command that fills, clears or shows a direct-space memory changes the project: the work
// is offered for saving before an opening replaces it, as any other change of the project is.
// Each command of the structure window and of the direct-space window that writes into the
// memories, on a project just saved, then one of the opening commands of the pattern window:
// the question is asked, and its Cancel leaves every store of the work as it was. Before, the
// memories were replaced without a word.
TEST_F(MemoriesKeptTest, EveryChangeOfTheDirectSpaceMemoriesIsOfferedForSavingBeforeAnOpening) {
  const std::string other = TempDir() + "other.qve", project = TempDir() + "model.qve";
  plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
  Pattern("mnuFileOpen");
  plat.AnswerFile(other, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  ModelRdfFromAStructure(Road{"", true, nullptr, true});
  ASSERT_NE(fDSChart, nullptr);
  ASSERT_TRUE(DSMemoryUsed(2) && DSMemoryUsed(3));
  const auto item = [](QWidget* w, const char* name) {
    return [w, name] { MenuItem(w, name)->trigger(); };
  };
  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"the model RDF of another Gauss width",
       [&] {
         plat.AnswerMsgBox(MsgResult::Yes, "wGaussPar");
         plat.AnswerInput("0.02", "wGaussPar");
         MenuItem(fStructureDef, "mnuCalcRDF")->trigger();
       }},
      {"G(r) of the model", item(fStructureDef, "mnuCalcGr")},
      {"g(r) of the model", item(fStructureDef, "mnuCalcg")},
      {"G(r) damped",
       [&] {
         plat.AnswerMsgBox(MsgResult::OK, "Ready");
         MenuItem(fDSChart, "mnuDampD")->trigger();
       }},
      {"g(r) of memory 2", item(fDSChart, "mnuRDFg")},
      {"the RDF of memory 2", item(fDSChart, "mnuRDF")},
      {"g(r) copied to memory 5", item(fDSChart, "mnuCompareCopyg")},
      {"memory 6 cleared", item(fDSChart, "mnuClearMem6")},
      {"memory 3 shown no more", [&] { fDSChart->CheckDSShow[2]->click(); }},
      {"memory 3 shown again", [&] { fDSChart->CheckDSShow[2]->click(); }}};
  const std::vector<const char*> roads = {"mnuFileOpenWorking", "mnuFileSpeedLoad", "mnuFileOpen"};
  for (size_t k = 0; k < commands.size(); ++k) {
    const auto& [what, command] = commands[k];
    const char* road = roads[k % roads.size()];
    SCOPED_TRACE(std::string(what) + ", then " + road);
    plat.AnswerFile(project, 1, "Save As");
    MenuItem(fDSChart, "mnuSaveWorking")->trigger();
    ASSERT_FALSE(ProjectChanged);
    plat.messages.clear();
    const std::string saved = MemoryStores();
    command();
    ASSERT_NE(MemoryStores(), saved) << "the command changes the memories";
    // (UserAbort, which reports the Cancel, aside)
    const std::string before = WorkStoresBut({"UserAbort"});
    plat.messages.clear();
    plat.AnswerMsgBox(MsgResult::Cancel, kSaveProjectQuestion);
    Pattern(road);
    EXPECT_EQ(plat.messages, std::vector<std::string>{kSaveProjectQuestion});
    EXPECT_EQ(StoreTextDifferences(WorkStoresBut({"UserAbort"}), before), "");
    EXPECT_TRUE(DSMemoriesExist);
  }
  // Answered No, the opening goes on: the project opened holds its own memories (none).
  plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  plat.AnswerFile(other, 1, "Open");
  Pattern("mnuFileOpenWorking");
  EXPECT_FALSE(DSMemoriesExist);
}

INSTANTIATE_TEST_SUITE_P(Roads, MemoriesKeptTest,
                         ::testing::Values(Road{"ModelRdfOverAPicture", true, nullptr, false},
                                           Road{"ModelRdfGandLowercaseG", true, "0.01", true},
                                           Road{"ModelRdfWithoutAPicture", false, nullptr, true}),
                         [](const ::testing::TestParamInfo<Road>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qv::test
