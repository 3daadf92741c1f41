// Structures typed site by site, saved to a .str file and loaded again: the line list of a
// marker computed on the fly is the same before and after (count, spacing, multiplicity,
// intensity), although the file keeps four decimals of every coordinate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PhasesFixture.h"
#include "crystal/Structure.h"
#include "crystal/StructureEditing.h"
#include "crystal/StructureFile.h"
#include "phases/MarkerCalculation.h"
#include "spacegroups/StructureGeneration.h"
#include "state/CrystalState.h"

namespace qv {
namespace {

struct Site {
  const char* symbol;
  int z;
  const char* wyckoff;
  double x, y, zz;
};

struct Phase {
  const char* name;
  int16_t system;
  int16_t sg;
  const char* symbol;
  double a, c;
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
    InstallSpaceGroupServices();
    Drive_structure = "";
    Path_structure = TempDir();
    SelectStructureFileInDialog = true;
  }
  void TearDown() override {
    SpaceGroupServices = saved;
    PhasesTest::TearDown();
  }
  // The structure as the structure window builds it: cell and group, then each site typed
  // into the working entry and added with its whole orbit.
  static CrystalStructure Typed(const Phase& p) {
    CrystalStructure s;
    InitStructure(s);
    s.Name = p.name;
    s.CrystalSystem = p.system;
    s.BravaisName = CrystalSystemName(p.system);
    s.SGMin = SGMinOfCrystalSystem(p.system);
    s.SGNumber = p.sg;
    s.SGSymbol = p.symbol;
    s.Centering = std::string(1, p.symbol[0]);
    const double cell[6] = {p.a, p.a, p.c, 90, 90, 120};
    for (int i = 1; i <= 6; ++i) s.aCell(i) = cell[i - 1];
    CalcMetricMatrix(s);
    for (const Site& site : p.sites) {
      const long w = s.SelectedLongindex;
      s.AtomSymbol(w) = site.symbol;
      s.AtomZ(w) = static_cast<int16_t>(site.z);
      s.EleComboIndex(w) = static_cast<int16_t>(site.z - 1);
      s.Occupancy(w) = 1;
      s.u2Atom(w) = 0.005;
      s.uAtom(w) = std::sqrt(0.005);
      s.WyckoffLabel(w) = site.wyckoff;
      s.xPos(w) = SnapToTwentyFourths(site.x);
      s.yPos(w) = SnapToTwentyFourths(site.y);
      s.zPos(w) = SnapToTwentyFourths(site.zz);
      EXPECT_EQ(AddWorkingSite(s, false), std::stoi(site.wyckoff)) << site.symbol;
    }
    UpdateAtFractions(s);
    s.StructureDefined = true;
    return s;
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
      {"Corundum", kTrigonal, 167, "R -3 c H", 4.7589, 12.991,
       {{"Al", 13, "12 c", 0, 0, 0.35216}, {"O ", 8, "18 e", 0.30624, 0, 0.25}}},
      // Wurtzite ZnO: both atoms on 2 b, typed with four decimals.
      {"ZnO", kHexagonal, 186, "P 63 m c", 3.2498, 5.2066,
       {{"Zn", 30, "2 b", 0.3333, 0.6667, 0}, {"O ", 8, "2 b", 0.3333, 0.6667, 0.3825}}},
      // alpha-quartz, P 32 2 1: Si on 3 a, O general.
      {"Quartz", kTrigonal, 154, "P 32 2 1", 4.9134, 5.4052,
       {{"Si", 14, "3 a", 0.4697, 0, 0.6667}, {"O ", 8, "6 c", 0.4135, 0.2669, 0.7858}}},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.name);
    CrystalStructure s = Typed(p);
    const std::vector<Line> before = LinesOf(s);
    ASSERT_FALSE(before.empty());

    // "Save" and "Load" through their file dialogs.
    const std::string file = TempDir() + p.name + ".str";
    plat.AnswerFile(file, 2);
    SaveStructure(s);
    ASSERT_FALSE(ErrorOccurred);
    CrystalStructure loaded;
    InitStructure(loaded);
    plat.AnswerFile(file);
    OpenStructure(loaded);
    ASSERT_FALSE(ErrorOccurred);
    ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
    ASSERT_EQ(loaded.NPositions, s.NPositions);

    const std::vector<Line> after = LinesOf(loaded);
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
