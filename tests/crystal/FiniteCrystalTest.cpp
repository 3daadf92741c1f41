// Finite crystals: the supercell and RMC lists of a unit cell repeated around the central one.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>

#include "StructureFixture.h"
#include "crystal/FiniteCrystal.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

CrystalStructure Copper() {
  auto s = MakeStructure(kCubic, 3.615, 3.615, 3.615, 90, 90, 90, 225, "F m -3 m");
  s.Name = "Cu";
  for (const auto& p : {std::array<double, 3>{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}})
    AddSite(s, {1, "Cu", 29, 1, "4 a", p[0], p[1], p[2]});
  UpdateAtFractions(s);
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class FiniteCrystal : public ScriptedTest {};

TEST_F(FiniteCrystal, CopperTwentySevenCellsInBothFormats) {
  const CrystalStructure s = Copper();
  const std::array<int16_t, 3> n{1, 1, 1};
  EXPECT_EQ(FiniteCrystalCells(n), 27);

  const CoordinateList rmc = BuildCoordinateList(s, n, "RMC", "", 0.1, nullptr);
  auto lines = Lines(rmc.header + rmc.atoms + rmc.tail);
  ASSERT_EQ(lines.size(), 5u + 1 + 108);
  EXPECT_EQ(lines[0], "1 108");
  EXPECT_EQ(lines[1], " 3.615000 3.615000 3.615000");
  EXPECT_EQ(lines[2], "1 1000 1");
  EXPECT_EQ(lines[4], "1 1000 1");
  EXPECT_EQ(lines[5], "");
  // Centred on the central cell: the first atom is at -a, -a, -a.
  EXPECT_EQ(lines[6], "0 0 -3.61500000 -3.61500000 -3.61500000");
  EXPECT_EQ(lines[7], "0 0 -1.80750000 -1.80750000 -3.61500000");

  const CoordinateList ems = BuildCoordinateList(s, n, "EMS", "cu.cel", 0.1, nullptr);
  lines = Lines(ems.header + ems.atoms + ems.tail);
  ASSERT_EQ(lines.size(), 2u + 108 + 1);
  EXPECT_EQ(lines[0], "cu.cel");
  EXPECT_EQ(lines[1], " 1   10.845  10.845  10.845");
  EXPECT_EQ(lines[2], " Cu  0.00000  0.00000  0.00000  0.01000  0.00400  0.00000  0.00000");
  EXPECT_EQ(lines[3], " Cu  0.16667  0.16667  0.00000  0.01000  0.00400  0.00000  0.00000");
  EXPECT_EQ(lines.back(), "*");

  const CoordinateList txt = BuildCoordinateList(s, n, "TXT", "cu.cel", 0.1, nullptr);
  EXPECT_EQ(Lines(txt.atoms)[1], " Cu  0.00000  0.00000  0.00000");
}

TEST_F(FiniteCrystal, OneCellListsTheCellItself) {
  const CrystalStructure s = Copper();
  const CoordinateList rmc = BuildCoordinateList(s, {0, 0, 0}, "RMC", "", 0.1, nullptr);
  const auto lines = Lines(rmc.header + rmc.atoms);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "1 4");
  EXPECT_EQ(lines[9], "0 0 0.00000000 1.80750000 1.80750000");
  const CoordinateList ems = BuildCoordinateList(s, {0, 0, 0}, "EMS", "x.cel", 0.1, nullptr);
  EXPECT_EQ(Lines(ems.header)[1], " 1   3.615  3.615  3.615");
}

TEST_F(FiniteCrystal, HexagonalSupercellWrapsXIntoTheSupercell) {
  auto s = MakeStructure(kHexagonal, 3, 3, 5, 90, 90, 120, 168, "P 6");
  AddSite(s, {1, "Zn", 30, 1, "1 a", 0.5, 0.5, 0});
  AddSite(s, {2, "Zn", 30, 1, "1 a", 0, 0.5, 0});
  // One cell: x' = 0.5 - 0.25, y' = 0.5 sqrt 3 / 2; and x' = -0.25 becomes 0.75.
  auto lines = Lines(BuildCoordinateList(s, {0, 0, 0}, "TXT", "zn.cel", 0.1, nullptr).atoms);
  EXPECT_EQ(lines[1], " Zn  0.25000  0.43301  0.00000");
  EXPECT_EQ(lines[2], " Zn  0.75000  0.43301  0.00000");
  // Three cells along each axis: every fractional x lies in the supercell, 0 <= X < 1, and
  // the cell (ix, iy) = (0, 2) puts x' = 0 + 0 - 1.25 at 3 - 1.25 = 1.75 cells, X = 0.58333.
  const CoordinateList list = BuildCoordinateList(s, {1, 1, 1}, "TXT", "zn.cel", 0.1, nullptr);
  lines = Lines(list.atoms);
  ASSERT_EQ(lines.size(), 1u + 2 * 27);
  for (size_t k = 1; k < lines.size(); ++k) {
    const double x = std::stod(lines[k].substr(5, 7));
    EXPECT_GE(x, 0.0) << lines[k];
    EXPECT_LT(x, 1.0) << lines[k];
  }
  // Cells in order x, y, z; entry 2 of cell (0, 2, 0) is line 1 + 2 * (2 * 3 + 0) + 1.
  EXPECT_EQ(lines[14], " Zn  0.58333  0.72169  0.00000");
}

TEST_F(FiniteCrystal, UnsupportedSystemsGiveTheHeaderAlone) {
  auto s = MakeStructure(kMonoclinic, 3, 4, 5, 90, 100, 90, 3, "P 2");
  AddSite(s, {1, "Fe", 26, 1, "1 a", 0, 0, 0});
  const CoordinateList list = BuildCoordinateList(s, {0, 0, 0}, "EMS", "m.cel", 0.1, nullptr);
  EXPECT_TRUE(list.unsupported);
  EXPECT_TRUE(list.atoms.empty());
  EXPECT_EQ(Lines(list.header)[0], "m.cel");
  auto rhombo = MakeStructure(kTrigonal, 3, 3, 3, 80, 80, 80, 146, "R 3");
  rhombo.RhombohedralCellFlag = true;
  AddSite(rhombo, {1, "Fe", 26, 1, "1 a", 0, 0, 0});
  EXPECT_FALSE(FiniteCrystalSupported(rhombo));
  rhombo.RhombohedralCellFlag = false;
  EXPECT_TRUE(FiniteCrystalSupported(rhombo));
}

TEST_F(FiniteCrystal, CountsAndNames) {
  EXPECT_EQ(ParseCellCount("007"), 7);
  EXPECT_EQ(ParseCellCount("0"), 0);
  for (const char* bad : {"", "-1", "1.5", "2a", " 3", "40000"}) EXPECT_FALSE(ParseCellCount(bad)) << bad;
  EXPECT_EQ(SupercellName("si"), "si.cel");
  EXPECT_EQ(SupercellName("si.cel"), "si.cel");
  EXPECT_EQ(SupercellName(""), ".cel");
  // A comma of the name is written as a point in the list.
  const CoordinateList list = BuildCoordinateList(Copper(), {0, 0, 0}, "TXT", "a,b.cel", 0.1, nullptr);
  EXPECT_EQ(Lines(list.header)[0], "a.b.cel");
}

}  // namespace
}  // namespace qv::test
