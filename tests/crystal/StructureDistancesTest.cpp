// Interatomic distances: the close-pair check and the distance statistics, checked against
// neighbour counts known for simple lattices and against a brute-force count.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "StructureFixture.h"
#include "common/NumberText.h"
#include "crystal/StructureDistances.h"
#include "state/ResultDocuments.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

CrystalStructure FccCopper() {
  auto s = MakeStructure(kCubic, 3.615, 3.615, 3.615, 90, 90, 90, 225, "F m -3 m");
  s.Name = "Cu";
  for (const auto& p : {std::array<double, 3>{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}})
    AddSite(s, {1, "Cu", 29, 1, "4 a", p[0], p[1], p[2]});
  UpdateAtFractions(s);
  return s;
}

CrystalStructure CubicIron(double occupancy) {
  auto s = MakeStructure(kCubic, 3, 3, 3, 90, 90, 90, 221, "P m -3 m");
  s.Name = "Fe";
  AddSite(s, {1, "Fe", 26, occupancy, "1 a", 0, 0, 0});
  UpdateAtFractions(s);
  return s;
}

// Neighbours of every position within `limit`, by Cartesian coordinates over a generous
// block of cells, in bins of 0.01 A: bin -> neighbours per position.
std::map<long, double> BruteForceShells(const CrystalStructure& s, double limit) {
  const double ca = std::cos(s.aCell(4) * M_PI / 180), cb = std::cos(s.aCell(5) * M_PI / 180);
  const double cg = std::cos(s.aCell(6) * M_PI / 180), sg = std::sin(s.aCell(6) * M_PI / 180);
  const double a = s.aCell(1), b = s.aCell(2), c = s.aCell(3);
  const double cy = (ca - cb * cg) / sg, cz = std::sqrt(1 - cb * cb - cy * cy);
  auto cart = [&](double x, double y, double z) {
    return std::array<double, 3>{a * x + b * cg * y + c * cb * z, b * sg * y + c * cy * z, c * cz * z};
  };
  std::map<long, double> shells;
  const int r = 6;
  for (long p = 1; p <= s.NPositions; ++p)
    for (long q = 1; q <= s.NPositions; ++q)
      for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j)
          for (int k = -r; k <= r; ++k) {
            const auto u = cart(s.xPos(p), s.yPos(p), s.zPos(p));
            const auto v = cart(s.xPos(q) + i, s.yPos(q) + j, s.zPos(q) + k);
            const double d = std::hypot(u[0] - v[0], u[1] - v[1], u[2] - v[2]);
            if (d > 1e-9 && d <= limit) shells[static_cast<long>(std::floor(d / 0.01 + 0.5))] += 1.0 / s.NPositions;
          }
  return shells;
}

// The statistics as shells: bin distance -> neighbours per position, all element pairs.
std::map<long, double> StatisticsShells(const CrystalStructure& s, const DistanceStatistics& st) {
  std::map<long, double> shells;
  for (long b = 1; b <= st.nBins; ++b)
    for (int e1 = 1; e1 <= st.nElements; ++e1)
      for (int e2 = 1; e2 <= st.nElements; ++e2)
        if (st.At(e1, e2, b) > 0) shells[b] += st.At(e1, e2, b) / s.NPositions;
  return shells;
}

class StructureDistances : public ScriptedTest {};

TEST_F(StructureDistances, FccCopperHasTwelveNearestAndSixNextNeighbours) {
  const CrystalStructure s = FccCopper();
  const auto st = ComputeDistanceStatistics(s, 3.7f, nullptr);
  ASSERT_TRUE(st);
  const auto shells = StatisticsShells(s, *st);
  ASSERT_EQ(shells.size(), 2u);
  EXPECT_EQ(shells.begin()->first, 256);  // 3.615 / sqrt 2 = 2.556
  EXPECT_DOUBLE_EQ(shells.begin()->second, 12);
  EXPECT_NEAR(shells.rbegin()->first * 0.01, 3.615, 0.006);
  EXPECT_DOUBLE_EQ(shells.rbegin()->second, 6);
}

TEST_F(StructureDistances, StatisticsAgreeWithABruteForceCount) {
  // A monoclinic two-element cell, whose neighbour ranges differ along the three axes.
  auto s = MakeStructure(kMonoclinic, 3.1, 5.3, 7.7, 90, 104, 90, 3, "P 2");
  AddSite(s, {1, "Fe", 26, 1, "1 a", 0.1, 0.2, 0.3});
  AddSite(s, {2, "O", 8, 1, "1 a", 0.55, 0.4, 0.9});
  AddSite(s, {3, "O", 8, 1, "1 a", 0.8, 0.75, 0.05});
  UpdateAtFractions(s);
  const double limit = 9.0;
  const auto st = ComputeDistanceStatistics(s, static_cast<float>(limit), nullptr);
  ASSERT_TRUE(st);
  const std::map<long, double> expected = BruteForceShells(s, limit);
  double within = 0;
  for (const auto& shell : expected) within += shell.second;
  const auto got = StatisticsShells(s, *st);
  ASSERT_EQ(got.size(), expected.size());
  for (const auto& [b, n] : expected) {
    ASSERT_TRUE(got.count(b)) << b;
    EXPECT_NEAR(got.at(b), n, 1e-4) << b;
  }
  EXPECT_NEAR(static_cast<double>(st->pairsWithin) / s.NPositions, within, 1e-9);
}

TEST_F(StructureDistances, CubicIronReportListsBothShellsAndTheTotals) {
  struct Case {
    double occupancy;
    const char* first;
    const char* second;
  };
  for (const Case& c : {Case{1, "3.00 [A]  between Fe  and   Fe  : 6.00 times\r\n",
                             "4.24 [A]  between Fe  and   Fe  : 12.00 times\r\n"},
                        Case{0.5, "3.00 [A]  between Fe  and   Fe  : 1.50 times\r\n",
                             "4.24 [A]  between Fe  and   Fe  : 3.00 times\r\n"}}) {
    const CrystalStructure s = CubicIron(c.occupancy);
    const auto st = ComputeDistanceStatistics(s, 5, nullptr);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->cellRanges, (std::array<long, 3>{2, 2, 2}));
    EXPECT_EQ(DistanceStatisticsReport(s, *st),
              std::string("\r\nAtomic distances in structure Fe\r\n") + c.first + c.second +
                  "\r\nTotal number of pairs: 124\r\nNormalized number of pairs within limit : 18");
  }
}

TEST_F(StructureDistances, NeighbourRangesFollowEachAxisAndTheAngles) {
  // 5 A in a cell of a = 4, b = 2.5, c = 5: ranges 2, 2, 1.
  const auto ortho = MakeStructure(kOrthorhombic, 4, 2.5, 5, 90, 90, 90, 16, "P 2 2 2");
  EXPECT_EQ(NeighbourCellRanges(ortho, 5), (std::array<long, 3>{2, 2, 1}));
  // A short limit still searches one cell each way.
  EXPECT_EQ(NeighbourCellRanges(ortho, 0.5), (std::array<long, 3>{1, 1, 1}));
  // A flat hexagonal cell reaches further along a than 5 / a suggests: a* = 2 / (a sqrt 3).
  const auto hex = MakeStructure(kHexagonal, 3, 3, 5, 90, 90, 120, 168, "P 6");
  EXPECT_EQ(NeighbourCellRanges(hex, 5), (std::array<long, 3>{2, 2, 1}));
  EXPECT_EQ(NeighbourCellRanges(hex, 6.1), (std::array<long, 3>{3, 3, 2}));
}

TEST_F(StructureDistances, ClosePairsIncludeOwnImagesAndComeOncePerPair) {
  // One position in a 0.9 A cell: it is 0.9 A from its own images.
  auto tiny = MakeStructure(kCubic, 0.9, 0.9, 0.9, 90, 90, 90, 221, "P m -3 m");
  AddSite(tiny, {1, "Fe", 26, 1, "1 a", 0, 0, 0});
  auto pairs = FindClosePairs(tiny, 1.0f);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].a, 1);
  EXPECT_EQ(pairs[0].b, 1);
  EXPECT_EQ(ClosePairText(pairs[0]), "Atomic distance is 0.900 between atom 1 and atom 1 of cell -1,0,0");

  // Two positions 1 A apart across the cell face: reported once, at the nearest image.
  auto two = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 221, "P m -3 m");
  AddSite(two, {1, "Fe", 26, 1, "1 a", 0.125, 0.5, 0.5});
  AddSite(two, {2, "Fe", 26, 1, "1 a", 0.875, 0.5, 0.5});
  pairs = FindClosePairs(two, 1.2f);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(ClosePairText(pairs[0]), "Atomic distance is 1.000 between atom 1 and atom 2 of cell -1,0,0");
  // Exactly at the limit is not reported; 0.001 A closer it is.
  EXPECT_TRUE(FindClosePairs(two, 1.0f).empty());
  EXPECT_EQ(FindClosePairs(two, 1.001f).size(), 1u);
}

TEST_F(StructureDistances, QuickCheckAnswersInOneMessage) {
  const CrystalStructure copper = FccCopper();
  plat.AnswerMsgBox(MsgResult::OK);
  CheckAtomicDistances(copper, 1.0f);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "All distances are beyond the limit");

  // With the limit above the nearest-neighbour distance every one of the six pairs of the
  // cell is close, each listed once in a single message.
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, "Atomic distance is");
  CheckAtomicDistances(copper, 2.6f);
  ASSERT_EQ(plat.messages.size(), 1u);
  size_t lines = 1;
  for (char ch : plat.messages[0]) lines += ch == '\n';
  EXPECT_EQ(lines, 6u);
  EXPECT_NE(plat.messages[0].find("Atomic distance is 2.556 between atom 1 and atom 2 of cell"), std::string::npos);
}

TEST_F(StructureDistances, MissingElementIsReportedOnceAndStopsTheStatistics) {
  CrystalStructure s = CubicIron(1);
  s.EleZ(1) = 27;  // composition entered apart from the positions
  plat.AnswerMsgBox(MsgResult::OK, "not found in GetIndexOfEle");
  EXPECT_FALSE(ComputeDistanceStatistics(s, 5, nullptr));
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "Atomic number 26 not found in GetIndexOfEle");
}

}  // namespace
}  // namespace qv::test
