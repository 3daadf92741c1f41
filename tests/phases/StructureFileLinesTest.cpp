// Structures typed into the structure window, saved with its "Save Structure" and loaded
// again with its "Load Structure": the line list of a marker computed on the fly is the
// same before and after (count, spacing, multiplicity, intensity), although the file keeps
// four decimals of every coordinate.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "PhasesFixture.h"
#include "app/QtLayout.h"
#include "crystal/AtomicWeights.h"
#include "crystal/Structure.h"
#include "crystal/frmStructureDef.h"
#include "phases/MarkerCalculation.h"
#include "spacegroups/StructureGeneration.h"
#include "state/CrystalState.h"

namespace qv {
namespace {

struct Site {
  const char* element;
  const char* wyckoff;
  const char *x, *y, *z;
};

struct Phase {
  const char* name;
  const char* system;
  int16_t sg;
  const char *a, *c;
  std::vector<Site> sites;
};

struct Line {
  double d, intensity;
  int multiplicity;
};

class StructureFileLines : public test::PhasesTest {
 protected:
  void SetUp() override {
    PhasesTest::SetUp();
    saved = SpaceGroupServices;
    SpaceGroupServices = {};
    InstallSpaceGroupServices();  // as the program's start does
    Drive_structure = "";
    Path_structure = TempDir();
  }
  void TearDown() override {
    UnloadInstance<frmStructureDef>();
    CurrentStructure = CrystalStructure{};
    SpaceGroupServices = saved;
    PhasesTest::TearDown();
  }
  static void Pick(QComboBox* combo, const char* startOfText) {
    const int index = combo->findText(startOfText, Qt::MatchStartsWith);
    ASSERT_GE(index, 0) << startOfText;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  // The structure typed into a fresh structure window: name, system, group, cell, sites.
  frmStructureDef* Typed(const Phase& p) {
    UnloadInstance<frmStructureDef>();
    CurrentStructure = CrystalStructure{};
    InitStructure(CurrentStructure);
    frmStructureDef* w = TheInstance<frmStructureDef>();
    w->ShowWindow();
    w->TxtStructure->setText(p.name);
    Pick(w->CmbBravais, p.system);
    const int group = p.sg - CurrentStructure.SGMin;
    w->CmbSG->setCurrentIndex(group);
    emit w->CmbSG->activated(group);
    w->TxtLattice[0]->setText(p.a);
    w->TxtLattice[2]->setText(p.c);
    for (const Site& s : p.sites) {
      Pick(w->CmbElement, s.element);
      Pick(w->CmbWickoff, s.wyckoff);
      w->TxtPos[0]->setText(s.x);
      w->TxtPos[1]->setText(s.y);
      w->TxtPos[2]->setText(s.z);
      w->CmdAddToList->click();
    }
    return w;
  }
  static std::vector<Line> LinesOf(const CrystalStructure& s) {
    ClearMarkers();
    SetPhase(1, s);
    CalculateMarkerForPhase(1);
    EXPECT_FALSE(ErrorOccurred);
    std::vector<Line> out;
    const MarkerRecord& m = Markers(1);
    for (long i = 1; i <= m.DIndexMax; ++i) out.push_back({m.d(i), m.Intensity(i), m.Multiplicity(i)});
    return out;
  }
  SpaceGroupHooks saved;
};

TEST_F(StructureFileLines, SaveAndLoadKeepTheLineList) {
  const Phase phases[] = {
      // alpha-Al2O3, R -3 c on hexagonal axes: Al 12 c and O 18 e.
      {"Corundum", "Trigonal", 167, "4.7589", "12.991",
       {{"Al", "12 c", "0", "0", "0.35216"}, {"O", "18 e", "0.30624", "0", "0.25"}}},
      // Wurtzite ZnO: both atoms on 2 b, typed with four decimals.
      {"ZnO", "Hexagonal", 186, "3.2498", "5.2066",
       {{"Zn", "2 b", "0.3333", "0.6667", "0"}, {"O", "2 b", "0.3333", "0.6667", "0.3825"}}},
      // alpha-quartz, P 32 2 1: Si on 3 a, O general.
      {"Quartz", "Trigonal", 154, "4.9134", "5.4052",
       {{"Si", "3 a", "0.4697", "0", "2/3"}, {"O", "6 c", "0.4135", "0.2669", "0.7858"}}},
  };
  const int positions[] = {30, 4, 9};
  for (size_t n = 0; n < std::size(phases); ++n) {
    const Phase& p = phases[n];
    SCOPED_TRACE(p.name);
    frmStructureDef* w = Typed(p);
    ASSERT_EQ(CurrentStructure.NPositions, positions[n]);
    ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
    const std::vector<Line> before = LinesOf(CurrentStructure);
    ASSERT_FALSE(before.empty());

    const std::string file = TempDir() + p.name + ".str";
    plat.AnswerFile(file, 2, "Save as");
    MenuItem(w, "mnuSaveStructure")->trigger();
    ASSERT_FALSE(ErrorOccurred);
    plat.AnswerFile(file, 1, "Open");
    MenuItem(w, "mnuLoadStructure")->trigger();
    ASSERT_FALSE(ErrorOccurred);
    ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
    ASSERT_EQ(CurrentStructure.NPositions, positions[n]);

    const std::vector<Line> after = LinesOf(CurrentStructure);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_NEAR(after[i].d, before[i].d, 1e-9) << i;
      EXPECT_EQ(after[i].multiplicity, before[i].multiplicity) << i;
      // Four decimals move a site's first position by less than 1e-4 of the cell, which
      // changes an intensity (strongest line 100) by well under one percent.
      EXPECT_NEAR(after[i].intensity, before[i].intensity, 0.05 + 0.01 * before[i].intensity) << i;
    }
  }
}

}  // namespace
}  // namespace qv
