#include <gtest/gtest.h>

#include <cmath>

#include "StructureFixture.h"
#include "crystal/AtomicWeights.h"
#include "crystal/Structure.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::AddSite;
using test::MakeStructure;
using StructureRecord = test::ScriptedTest;

// Volume from the Cartesian edge vectors, a route independent of the metric formula.
double CartesianVolume(double a, double b, double c, double al, double be, double ga) {
  const double d = 3.14159265358979 / 180;
  const double cx = c * std::cos(be * d);
  const double cy = c * (std::cos(al * d) - std::cos(be * d) * std::cos(ga * d)) / std::sin(ga * d);
  const double cz = std::sqrt(c * c - cx * cx - cy * cy);
  return a * (b * std::sin(ga * d)) * cz;
}

TEST_F(StructureRecord, CellsGiveMetricVolumeAndReciprocalCell) {
  auto cubic = MakeStructure(kCubic, 4.05, 4.05, 4.05, 90, 90, 90);
  EXPECT_NEAR(cubic.MetricMatrix(1, 1), 16.4025, 1e-12);
  EXPECT_NEAR(cubic.MetricMatrix(1, 2), 0, 1e-13);
  EXPECT_NEAR(cubic.Volume, 66.430125, 1e-9);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(cubic.ReciprocalCell(i), 1 / 4.05, 1e-12);
    EXPECT_NEAR(cubic.ReciprocalCell(i + 3), 90, 1e-9);
  }

  auto hex = MakeStructure(kHexagonal, 3, 3, 5, 90, 90, 120);
  EXPECT_NEAR(hex.MetricMatrix(1, 2), -4.5, 1e-12);
  EXPECT_NEAR(hex.VolumeSquared, 1518.75, 1e-9);
  EXPECT_NEAR(hex.Volume, std::sqrt(1518.75), 1e-9);
  EXPECT_NEAR(hex.ReciprocalCell(6), 60, 1e-9);

  // A triclinic cell: the volume agrees with the Cartesian edges, G* is the inverse of G.
  auto tri = MakeStructure(kTriclinic, 5, 6, 7, 80, 95, 100);
  EXPECT_NEAR(tri.Volume, CartesianVolume(5, 6, 7, 80, 95, 100), 1e-9);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double sum = 0;
      for (int k = 1; k <= 3; ++k) sum += tri.MetricMatrix(i, k) * tri.InverseMetricMatrix(k, j);
      EXPECT_NEAR(sum, i == j ? 1 : 0, 1e-12);
    }
  // a* = b c sin(alpha) / V
  EXPECT_NEAR(tri.ReciprocalCell(1), 6 * 7 * std::sin(80 * 3.14159265358979 / 180) / tri.Volume, 1e-12);
  EXPECT_TRUE(plat.messages.empty());

  const Vec3 d{{1, 1, 0}};
  EXPECT_NEAR(DotProduct(d, d, hex), 9 + 9 - 9, 1e-12);  // |a + b|^2 for gamma = 120
}

TEST_F(StructureRecord, ImpossibleAnglesAreReportedNotThrown) {
  plat.AnswerMsgBox(MsgResult::OK, "Error in CalcMetricMatrix: 5 : Invalid procedure call or argument");
  auto s = MakeStructure(kTriclinic, 5, 5, 5, 10, 10, 170);
  EXPECT_LT(s.VolumeSquared, 0);
  EXPECT_EQ(plat.messages.size(), 1u);
}

TEST_F(StructureRecord, CountsAndComposition) {
  for (int z : {26, 29}) AtomicWeights[static_cast<size_t>(z)] = z == 26 ? 55.845f : 63.546f;
  auto s = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90);
  AddSite(s, {1, "Fe", 26, 1, "4 a", 0, 0, 0});
  AddSite(s, {1, "Fe", 26, 1, "4 a", 0.5, 0.5, 0});
  AddSite(s, {1, "Fe", 26, 1, "4 a", 0.5, 0, 0.5});
  AddSite(s, {1, "Fe", 26, 1, "4 a", 0, 0.5, 0.5});
  AddSite(s, {2, "Cu", 29, 0.5, "2 b", 0.25, 0.25, 0.25});
  AddSite(s, {2, "Cu", 29, 0.5, "2 b", 0.75, 0.75, 0.75});
  AddSite(s, {3, "Fe", 26, 0.25, "1 c", 0.5, 0.5, 0.5});
  EXPECT_FLOAT_EQ(AtomsInCell(s), 5.25f);
  EXPECT_FLOAT_EQ(AtomsInAsymmetric(s), 1.75f);

  UpdateAtFractions(s);
  EXPECT_FLOAT_EQ(s.CumulAt, 5.25f);
  ASSERT_EQ(s.NElements, 2);
  EXPECT_EQ(s.EleSymbol(1), "Fe");
  EXPECT_FLOAT_EQ(s.EleAtomsInCell(1), 4.25f);  // both Fe atoms in one element
  EXPECT_EQ(s.EleZ(2), 29);
  EXPECT_FLOAT_EQ(s.EleAtomsInCell(2), 1.0f);
  EXPECT_NEAR(s.CellMass, 4.25 * 55.845 + 63.546, 1e-3);

  // A one-letter symbol is padded to two characters.
  auto b = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90);
  AddSite(b, {1, "B", 5, 1, "1 a", 0, 0, 0});
  UpdateAtFractions(b);
  EXPECT_EQ(b.EleSymbol(1), "B ");

  // No positions: empty composition, the mass is left alone.
  auto e = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90);
  e.CellMass = 7;
  UpdateAtFractions(e);
  EXPECT_EQ(e.NElements, 0);
  EXPECT_EQ(e.CumulAt, 0);
  EXPECT_EQ(e.CellMass, 7);
  EXPECT_TRUE(plat.messages.empty());

  // An atomic number outside the weight table (beyond Cf, the last element the program
  // offers) is reported once the composition is built.
  auto x = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90);
  AddSite(x, {1, "Es", 99, 1, "1 a", 0, 0, 0});
  plat.AnswerMsgBox(MsgResult::OK, "Error in UpdateAtFractions: 9 : Subscript out of range");
  UpdateAtFractions(x);
  EXPECT_EQ(x.NElements, 1);
}

TEST_F(StructureRecord, SizingKeepsOrDropsContents) {
  CrystalStructure s;
  InitStructure(s);
  ReDimStructureEle(s, 3);
  s.EleZ(1) = 8;
  s.EleZ(3) = 9;
  ReDimStructureEle(s, 1);
  EXPECT_EQ(s.EleZ(1), 8);
  EXPECT_EQ(s.EleZ.UBound(), 1);
  ReDimStructureEle(s, 0);
  EXPECT_EQ(s.EleZ(1), 0);

  ReDimStructureLongIndex(s, 5);
  s.xPos(2) = 0.25;
  s.xPos(5) = 0.5;
  ReDimStructureLongIndex(s, 2);
  EXPECT_EQ(s.xPos(2), 0.25);
  EXPECT_EQ(s.Multiplicity.UBound(), 2);
  s.xPos(1) = 0.1;
  ReDimStructureLongIndex(s, 1);
  EXPECT_EQ(s.xPos(1), 0);

  plat.AnswerMsgBox(MsgResult::OK);
  plat.AnswerMsgBox(MsgResult::OK);
  ReDimStructureEle(s, -1);
  ReDimStructureLongIndex(s, 0);
  ASSERT_EQ(plat.messages.size(), 2u);
  EXPECT_EQ(plat.messages[0], "Error in ReDimStructureEle : Number of elements is -1");
  EXPECT_EQ(plat.messages[1], "Error in ReDimStructureLongIndex : MaxIndex is 0");
  EXPECT_EQ(s.xPos.UBound(), 1);
}

TEST_F(StructureRecord, InitKeepsNameAndEmptiesTheRest) {
  auto s = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 225, "F m -3 m");
  s.Name = "Copper";
  AddSite(s, {1, "Cu", 29, 1, "4 a", 0, 0, 0});
  s.StructureDefined = true;
  InitStructure(s);
  EXPECT_EQ(s.Name, "Copper");
  EXPECT_FALSE(s.DefinedFlag());
  EXPECT_EQ(s.NLongIndex(), 0);
  EXPECT_EQ(s.Centering, " ");
  EXPECT_EQ(s.aCell(1), 0);
  EXPECT_EQ(s.CellVolume(), 0);
  EXPECT_TRUE(s.EditedFlag);
  EXPECT_EQ(s.AtomNumber.UBound(), 1);
  EXPECT_EQ(s.AtomNumber(1), 0);
  EXPECT_NEAR(s.ReciprocalCell(1), 0.25, 1e-12);  // left as it was
}

TEST_F(StructureRecord, RefinedCellFollowsTheCrystalSystem) {
  struct Case {
    int16_t system;
    bool rhombo;
    double expected[6];
  } cases[] = {
      {kTriclinic, false, {4, 5, 6, 80, 85, 95}},
      {kTetragonal, false, {4, 4, 6, 80, 85, 95}},
      {kTrigonal, false, {4, 4, 6, 80, 85, 95}},
      {kTrigonal, true, {4, 4, 4, 80, 80, 80}},
      {kCubic, false, {4, 4, 4, 80, 85, 95}},
  };
  for (const auto& c : cases) {
    auto s = MakeStructure(c.system, 4, 5, 6, 80, 85, 95);
    s.RhombohedralCellFlag = c.rhombo;
    UpdateCellParametersFromRefinementBySymmetry(s);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.aCell(i), c.expected[i - 1]) << c.system << " " << i;
    EXPECT_TRUE(s.RefinementChangedFlag);
    EXPECT_TRUE(s.CellRefinedFlag);
    EXPECT_NEAR(s.MetricMatrix(2, 2), c.expected[1] * c.expected[1], 1e-12);
  }
}

TEST_F(StructureRecord, IndexingCopyCarriesTheCell) {
  auto s = MakeStructure(kHexagonal, 3, 3, 5, 90, 90, 120, 194, "P 63/m m c");
  s.CellChoiceFlag = 2;
  IndexingStructure is;
  ExtractIndexingStructure(s, is);
  EXPECT_EQ(is.BravaisName, "Hexagonal");
  EXPECT_EQ(is.BravaisIndex, kHexagonal);
  EXPECT_EQ(is.Centering, "P");
  EXPECT_EQ(is.Lattice(6), 120);
  EXPECT_EQ(is.MetricG(1, 2), s.MetricMatrix(1, 2));
  EXPECT_EQ(is.ReciprocalLattice(6), s.ReciprocalCell(6));
  EXPECT_EQ(is.CellChoice, 2);
  EXPECT_TRUE(is.ChangedFlag);
}

}  // namespace
}  // namespace qv
