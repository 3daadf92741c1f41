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

INSTANTIATE_TEST_SUITE_P(Roads, MemoriesKeptTest,
                         ::testing::Values(Road{"ModelRdfOverAPicture", true, nullptr, false},
                                           Road{"ModelRdfGandLowercaseG", true, "0.01", true},
                                           Road{"ModelRdfWithoutAPicture", false, nullptr, true}),
                         [](const ::testing::TestParamInfo<Road>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qv::test
