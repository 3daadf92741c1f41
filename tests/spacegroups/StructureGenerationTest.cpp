// The space-group generator as the structure subsystem reaches it: the Wyckoff labels and the
// orbit of the selected site land in the structure record, also when a structure file loads.
#include <gtest/gtest.h>

#include "common/CommonState.h"
#include "crystal/StructureFile.h"
#include "crystal/StructureFixture.h"
#include "spacegroups/SpaceGroups.h"
#include "spacegroups/StructureGeneration.h"
#include "state/OptionsState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::AddSite;
using test::MakeStructure;

class StructureGeneration : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    SpaceGroupServices = {};
    InstallSpaceGroupServices();
    ErrorOccurred = false;
  }
  void TearDown() override {
    SpaceGroupServices = {};
    ScriptedTest::TearDown();
  }
  // Copper: F m -3 m with one site at the origin.
  static CrystalStructure Copper() {
    auto s = MakeStructure(kCubic, 3.615, 3.615, 3.615, 90, 90, 90, 225, "F m -3 m");
    AddSite(s, {1, "Cu", 29, 1, "4 a", 0, 0, 0});
    s.SelectedLongindex = 1;
    return s;
  }
};

TEST_F(StructureGeneration, LabelsAndOrbitOfTheSelectedSite) {
  CrystalStructure s = Copper();
  SpaceGroupServices.GenerateEquivalentPositions(s);
  EXPECT_FALSE(ErrorOccurred);
  ASSERT_EQ(s.NWyckoff, 12);  // a to l
  EXPECT_EQ(s.WyckoffLabels(1), "192 l");
  EXPECT_EQ(s.WyckoffLabels(12), "4 a");
  ASSERT_EQ(s.NGenerated, 192);  // 48 operations times four centring translations
  // Thinned in the cell, the origin keeps exactly its Wyckoff multiplicity.
  SpaceGroupRecord rec;
  rec.NEquivalentPositions = s.NGenerated;
  rec.EquivalentPositions = s.GeneratedPositions;
  ReduceToUnitCell(rec);
  RemoveDuplicatePositions(rec);
  EXPECT_EQ(rec.NEquivalentPositions, 4);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(StructureGeneration, TheWindowListIsRefilledForTheCurrentStructureOnceItHoldsItsLabels) {
  int calls = 0;
  int16_t seen = 0;
  FillWyckoffListHook = [&] {
    ++calls;
    seen = CurrentStructure.NWyckoff;
  };
  CurrentStructure = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 195, "P 2 3");
  CurrentStructure.FillWyckoffListFlag = true;
  SpaceGroupServices.GenerateEquivalentPositions(CurrentStructure);
  ASSERT_EQ(calls, 1);
  const int16_t labels195 = CurrentStructure.NWyckoff;
  EXPECT_EQ(seen, labels195);
  CurrentStructure.SGNumber = 225;
  SpaceGroupServices.GenerateEquivalentPositions(CurrentStructure);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(seen, 12);  // the labels of F m -3 m, not those of the group before

  // Another record, or the flag clear: the window's list is left alone.
  CrystalStructure other = Copper();
  other.FillWyckoffListFlag = true;
  SpaceGroupServices.GenerateEquivalentPositions(other);
  EXPECT_TRUE(SpaceGroupServices.GenerateDistinctPositions(other));
  CurrentStructure.FillWyckoffListFlag = false;
  SpaceGroupServices.GenerateEquivalentPositions(CurrentStructure);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(other.NGenerated, 4);  // the distinct positions of the site at the origin
  FillWyckoffListHook = nullptr;
  CurrentStructure = CrystalStructure{};
}

TEST_F(StructureGeneration, UnavailableSettingClearsAndReportsANumberOutsideTheTablesChangesNothing) {
  CrystalStructure s = Copper();
  SpaceGroupServices.GenerateEquivalentPositions(s);
  ASSERT_EQ(s.NWyckoff, 12);
  // No group chosen (0) or none of the tables: nothing changes, nothing is said.
  for (int16_t number : {0, -3, 231}) {
    CrystalStructure bad = s;
    bad.SGNumber = number;
    ErrorOccurred = false;
    SpaceGroupServices.GenerateEquivalentPositions(bad);
    EXPECT_FALSE(ErrorOccurred);
    EXPECT_TRUE(plat.messages.empty());
    EXPECT_EQ(bad.NWyckoff, 12);
    EXPECT_EQ(bad.NGenerated, 192);
  }

  CrystalStructure second = s;
  second.SGNumber = 48;  // P n n n, whose second origin is not available
  second.OriginChoiceFlag = -1;
  plat.AnswerMsgBox(MsgResult::OK, OriginChoice2Text);
  SpaceGroupServices.GenerateEquivalentPositions(second);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(second.NWyckoff, 0);
  EXPECT_EQ(second.NGenerated, 0);
}

// A loaded structure file gets the labels of its group at once, without a message.
TEST_F(StructureGeneration, OpeningAStructureFileFillsTheLabels) {
  const std::string dir = TempDir();
  CrystalStructure s = Copper();
  s.Name = "Copper";
  // The file holds the whole orbit of the site, as the structure window stores it.
  AddSite(s, {1, "Cu", 29, 1, "4 a", 0, 0.5, 0.5});
  AddSite(s, {1, "Cu", 29, 1, "4 a", 0.5, 0, 0.5});
  AddSite(s, {1, "Cu", 29, 1, "4 a", 0.5, 0.5, 0});
  WriteStructureFile(dir + "cu.str", s);
  SelectStructureFileInDialog = false;
  StructureFileForRefinement = dir + "cu.str";
  CrystalStructure back;
  OpenStructure(back);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_EQ(back.NWyckoff, 12);
  EXPECT_EQ(back.WyckoffLabels(1), "192 l");
}

}  // namespace
}  // namespace qv
