// Conversion into P 1: every position of the cell becomes a site of its own.
#include <gtest/gtest.h>

#include "StructureFixture.h"
#include "crystal/ConversionP1.h"
#include "crystal/SpaceGroupSymbols.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

// Copper with its site 4a expanded by the space-group generator.
CrystalStructure CopperFrom225() {
  auto s = MakeStructure(kCubic, 3.615, 3.615, 3.615, 90, 90, 90, 225, "F m -3 m");
  s.Name = "Cu";
  AddOrbit(s, {1, "Cu", 29, 1, "4 a", 0, 0, 0});
  return s;
}

class ConversionP1 : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitSpaceGroupSymbols();
  }
};

TEST_F(ConversionP1, Group225Site4aBecomesFourSitesInP1) {
  CrystalStructure s = CopperFrom225();
  ASSERT_EQ(s.NPositions, 4);
  const CrystalStructure old = s;
  ASSERT_TRUE(ConvertToP1(s));
  EXPECT_EQ(s.Name, "Cu_P1");
  EXPECT_EQ(s.CrystalSystem, kTriclinic);
  EXPECT_EQ(s.BravaisName, "Triclinic");
  EXPECT_EQ(s.SGNumber, 1);
  EXPECT_EQ(s.SGSymbol, "P 1");
  EXPECT_EQ(s.Centering, "P");
  EXPECT_TRUE(s.ConvertedToP1Flag);
  EXPECT_FALSE(s.StructureDefined);
  ASSERT_EQ(s.NPositions, 4);
  for (long i = 1; i <= 4; ++i) {
    EXPECT_EQ(s.AtomNumber(i), i);  // four sites
    EXPECT_EQ(s.Multiplicity(i), 1);
    EXPECT_EQ(s.WyckoffLabel(i), "1 a");
    EXPECT_EQ(s.AtomZ(i), 29);
    EXPECT_DOUBLE_EQ(s.xPos(i), old.xPos(i));
    EXPECT_DOUBLE_EQ(s.yPos(i), old.yPos(i));
    EXPECT_DOUBLE_EQ(s.zPos(i), old.zPos(i));
  }
  for (int i = 1; i <= 6; ++i) EXPECT_DOUBLE_EQ(s.aCell(i), old.aCell(i));
  EXPECT_DOUBLE_EQ(s.Volume, old.Volume);
  EXPECT_EQ(s.NElements, 1);
  EXPECT_FLOAT_EQ(s.CumulAt, 4);
  EXPECT_NEAR(s.AtomDensity, 4000 / old.Volume, 1e-9);

  // A second conversion appends a second "_P1".
  ASSERT_TRUE(ConvertToP1(s));
  EXPECT_EQ(s.Name, "Cu_P1_P1");
  EXPECT_EQ(s.NPositions, 4);
}

// A coordinate within 0.0002 Angstrom of the far face is the atom at 0; one further off
// keeps its place, whatever the length of the axis.
TEST_F(ConversionP1, CoordinatesKeepFullPrecisionAndWrapBelowOne) {
  auto s = MakeStructure(kHexagonal, 3, 3, 5, 90, 90, 120, 168, "P 6");
  s.Name = "mix";
  AddSite(s, {1, "Fe", 26, 0.5, "1 a", 1.0 / 3, 2.0 / 3, 0.99997, 0.02});  // 0.00015 A below c
  AddSite(s, {2, "Co", 27, 0.5, "1 a", 1.0 / 3, 2.0 / 3, 0.99997});
  AddSite(s, {3, "O", 8, 1, "1 a", 0.9999, 0, 0.5});  // 0.0003 A below a
  UpdateAtFractions(s);
  ASSERT_TRUE(ConvertToP1(s));
  ASSERT_EQ(s.NPositions, 3);
  EXPECT_DOUBLE_EQ(s.xPos(1), 1.0 / 3);
  EXPECT_DOUBLE_EQ(s.yPos(1), 2.0 / 3);
  EXPECT_EQ(s.zPos(1), 0.0);  // would show as 1.0000
  EXPECT_EQ(s.zPos(2), 0.0);
  EXPECT_DOUBLE_EQ(s.xPos(3), 0.9999);
  // The mixed site keeps both elements with their occupancies and <u^2>.
  EXPECT_DOUBLE_EQ(s.Occupancy(1), 0.5);
  EXPECT_DOUBLE_EQ(s.Occupancy(2), 0.5);
  EXPECT_DOUBLE_EQ(s.u2Atom(1), 0.02);
  EXPECT_EQ(s.NElements, 3);
}

TEST_F(ConversionP1, RefusedStructuresStayAsTheyWere) {
  CrystalStructure empty = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 221, "P m -3 m");
  plat.AnswerMsgBox(MsgResult::OK, "nothing to convert");
  EXPECT_FALSE(ConvertToP1(empty));
  EXPECT_EQ(empty.Name, "Fixture");
  EXPECT_EQ(empty.SGNumber, 221);
  EXPECT_TRUE(plat.SawMessage("there is nothing to convert into P1"));

  CrystalStructure noCell = CopperFrom225();
  noCell.aCell(2) = 0;
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, "Invalid lattive parameter");
  EXPECT_FALSE(ConvertToP1(noCell));
  EXPECT_EQ(plat.messages, std::vector<std::string>{"FrmStructureDef CmdAddToList Invalid lattive parameter"});
  EXPECT_EQ(noCell.Name, "Cu");
  EXPECT_EQ(noCell.SGNumber, 225);
  EXPECT_EQ(noCell.NPositions, 4);
}

}  // namespace
}  // namespace qv::test
