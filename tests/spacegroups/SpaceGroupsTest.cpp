// Space-group generation against reference values: the worked images of the Tables, the
// orbits of gemmi and the Wyckoff positions of cctbx (tests/data/spacegroups/expected.txt,
// written by tools/gen_spacegroup_expected.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "spacegroups/SpaceGroups.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using Triple = std::array<double, 3>;

class SpaceGroupsTest : public test::ScriptedTest {
 protected:
  SpaceGroupRecord Record(int number, double x, double y, double z) {
    SpaceGroupRecord r;
    r.SpaceGroupNumber = static_cast<short>(number);
    r.xPos(1) = x;
    r.yPos(1) = y;
    r.zPos(1) = z;
    return r;
  }
  static std::vector<Triple> Positions(const SpaceGroupRecord& r) {
    std::vector<Triple> out;
    for (int k = 1; k <= r.NEquivalentPositions; ++k)
      out.push_back({r.EquivalentPositions(1, k), r.EquivalentPositions(2, k), r.EquivalentPositions(3, k)});
    return out;
  }
  static std::vector<std::string> Labels(const SpaceGroupRecord& r) {
    std::vector<std::string> out;
    for (int i = 1; i <= r.NWyckoff; ++i) out.push_back(r.WyckoffLabels(i));
    return out;
  }
  // The distinct positions of the entry: generation, reduction and thinning.
  static int Thinned(SpaceGroupRecord& r) {
    EXPECT_TRUE(GenerateEquivalentPositions(r));
    ReduceToUnitCell(r);
    RemoveDuplicatePositions(r);
    return r.NEquivalentPositions;
  }
};

// Worked images, unreduced and in the order of the Tables.
TEST_F(SpaceGroupsTest, WorkedImagesMatchTheTablesExactly) {
  struct Case {
    int number;
    Triple entry;
    std::vector<std::pair<int, Triple>> expected;  // position, coordinates
    short rhombohedral = 0;
  };
  const double h = 0.5, q = 0.25;
  const Case cases[] = {
      {15, {0.1, 0.2, 0.3},
       {{1, {0.1, 0.2, 0.3}}, {2, {-0.1, 0.2, -0.3 + h}}, {3, {-0.1, -0.2, -0.3}}, {4, {0.1, -0.2, 0.3 + h}},
        {5, {0.1 + h, 0.2 + h, 0.3}}, {6, {-0.1 + h, 0.2 + h, -0.3 + h}}, {7, {-0.1 + h, -0.2 + h, -0.3}},
        {8, {0.1 + h, -0.2 + h, (0.3 + h)}}}},
      {4, {0.3, 0.9, 0.2}, {{2, {-0.3, 0.9 + h, -0.2}}}},
      {5, {0.75, 0.3, 0.2}, {{3, {1.25, 0.8, 0.2}}}},
      {24, {0, 0, 0},
       {{2, {h, -0.0, h}}, {3, {-0.0, h, h}}, {4, {h, h, -0.0}}, {5, {h, h, h}}, {6, {1, h, 1}}, {7, {h, 1, 1}},
        {8, {1, 1, h}}}},
      {22, {q, q, q}, {{2, {-q, -q, q}}, {8, {q, q, q}}, {11, {q, q, q}}, {13, {0.75, 0.75, q}}, {14, {q, q, q}}}},
      {39, {0, 0, 0}, {{7, {0, 1, h}}, {8, {-0.0, 1, h}}}},
      {41, {0.1, 0.2, 0.3}, {{7, {0.1 + h, (-0.2 + h) + h, 0.3 + h}}, {8, {-0.1 + h, (0.2 + h) + h, 0.3 + h}}}},
      {43, {0, 0, 0}, {{3, {q, q, q}}, {7, {q, 0.75, 0.75}}, {11, {0.75, q, 0.75}}, {15, {0.75, 0.75, q}}}},
      {169, {0.1, 0.2, 0.9}, {{2, {-0.2, 0.1 - 0.2, 0.9 + 1.0 / 3.0}}, {5, {0.2, -0.1 + 0.2, 0.9 + 5.0 / 6.0}}}},
      {146, {0.1, 0.2, 0.3}, {{4, {0.1 + 2.0 / 3.0, 0.2 + 1.0 / 3.0, 0.3 + 1.0 / 3.0}},
                              {9, {(-0.1 + 0.2) + 1.0 / 3.0, -0.1 + 2.0 / 3.0, 0.3 + 2.0 / 3.0}}}},
      {216, {0.75, 0.75, 0.75}, {{2, {-0.75, -0.75, 0.75}}, {25, {0.75, 1.25, 1.25}}}},
      {217, {0.25, 0.5, 0}, {{25, {0.75, 1, 0.5}}}},
      {227, {0.1, 0.2, 0.3}, {{13, {0.2 + 0.75, 0.1 + q, -0.3 + 0.75}}, {25, {-0.1 + q, -0.2 + q, -0.3 + q}},
                              {26, {0.1 + q, 0.2 + 0.75, -0.3 + 0.75}}, {38, {0.2, 0.1, 0.3}},
                              {50, {-0.1, (-0.2 + h) + h, (0.3 + h) + h}}, {61, {0.2 + 0.75, (0.1 + q) + h, (-0.3 + 0.75) + h}},
                              {192, {0.3 + h, 0.2 + h, 0.1}}}},
      {228, {0.1, 0.2, 0.3}, {{25, {-0.1 + 0.75, -0.2 + 0.75, -0.3 + 0.75}}, {26, {0.1 + 0.75, 0.2 + q, -0.3 + q}},
                              {38, {0.2 + h, 0.1 + h, 0.3 + h}}}},
      {206, {0.1, 0.2, 0.3}, {{2, {-0.1 + h, -0.2, 0.3 + h}}, {14, {0.1 + h, 0.2, -0.3 + h}},
                              {26, {(-0.1 + h) + h, -0.2 + h, (0.3 + h) + h}}}},
      {203, {0.1, 0.2, 0.3}, {{13, {-0.1 + q, -0.2 + q, -0.3 + q}}, {37, {-0.1 + q, (-0.2 + q) + h, (-0.3 + q) + h}}}},
      {210, {0.1, 0.2, 0.3}, {{2, {-0.1, -0.2 + h, 0.3 + h}}, {13, {0.2 + 0.75, 0.1 + q, -0.3 + 0.75}},
                              {37, {0.2 + 0.75, (0.1 + q) + h, (-0.3 + 0.75) + h}}}},
      {214, {0.1, 0.2, 0.3}, {{13, {0.2 + 0.75, 0.1 + q, -0.3 + q}}, {37, {(0.2 + 0.75) + h, (0.1 + q) + h, (-0.3 + q) + h}}}},
      {226, {0.1, 0.2, 0.3}, {{13, {0.2 + h, 0.1 + h, -0.3 + h}}, {24, {-0.3 + h, -0.2 + h, -0.1 + h}},
                              {25, {-0.1, -0.2, -0.3}}, {36, {0.2, 0.3, -0.1}}, {37, {-0.2 + h, -0.1 + h, 0.3 + h}}}},
      {80, {0.1, 0.2, 0.3}, {{2, {-0.1 + h, -0.2 + h, 0.3 + h}}, {4, {0.2 + h, -0.1, 0.3 + 0.75}}}},
      {122, {0.1, 0.2, 0.3}, {{7, {-0.2 + h, -0.1, 0.3 + 0.75}}, {8, {0.2 + h, 0.1, 0.3 + 0.75}}}},
      {45, {0.1, 0.2, 0.3}, {{3, {0.1 + h, -0.2 + h, 0.3}}, {7, {(0.1 + h) + h, (-0.2 + h) + h, 0.3 + h}}}},
      {64, {0.1, 0.2, 0.3}, {{2, {-0.1, -0.2 + h, 0.3 + h}}, {6, {0.1, 0.2 + h, -0.3 + h}}}},
      {68, {0.1, 0.2, 0.3}, {{2, {-0.1 + h, -0.2 + h, 0.3}}, {5, {-0.1, -0.2 + h, -0.3 + h}}}},
      {73, {0.1, 0.2, 0.3}, {{2, {-0.1 + h, -0.2, 0.3 + h}}, {8, {-0.1 + h, 0.2 + h, 0.3}}}},
      {160, {0.2, 0.2, 0.7}, {{4, {0.2, 0.2, 0.7}}, {5, {0.2, 0.7, 0.2}}, {6, {0.7, 0.2, 0.2}}}, -1},
      {161, {0.125, 0.25, 0.25}, {{16, {-0.25 + 1.0 / 3.0, -0.125 + 2.0 / 3.0, (0.25 + h) + 2.0 / 3.0}}}},
      {218, {0.1, 0.2, 0.3}, {{13, {0.2 + h, 0.1 + h, 0.3 + h}}}},
      {219, {0.1, 0.2, 0.3}, {{13, {0.2 + h, 0.1 + h, 0.3 + h}}, {24, {-0.3 + h, -0.2 + h, 0.1 + h}},
                              {37, {(0.2 + h), (0.1 + h) + h, (0.3 + h) + h}}}},
      {220, {0.375, 0, 0.25}, {{2, {-0.375 + h, -0.0, 0.25 + h}}, {13, {0 + q, 0.375 + q, 0.25 + q}},
                               {37, {0 + 0.75, 0.375 + 0.75, 0.25 + 0.75}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("group " + std::to_string(c.number));
    SpaceGroupRecord r = Record(c.number, c.entry[0], c.entry[1], c.entry[2]);
    r.RhombohedralCellFlag = c.rhombohedral;
    ASSERT_TRUE(GenerateEquivalentPositions(r));
    for (const auto& [k, xyz] : c.expected)
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.EquivalentPositions(i + 1, k), xyz[static_cast<size_t>(i)]) << "position " << k << " coordinate " << i + 1;
  }
}

TEST_F(SpaceGroupsTest, LabelsAndCountsOfTheTables) {
  struct Case {
    int number;
    short rhombohedral;
    int n;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {1, 0, 1, {"1 a"}},
      {5, 0, 4, {"4 c", "2 b", "2 a"}},
      {15, 0, 8, {"8 f", "4 e", "4 d", "4 c", "4 b", "4 a"}},
      {45, 0, 8, {"4 a", "4 b", "8 c"}},
      {79, 0, 8, {"8c", "4b", "2a"}},
      {146, 0, 9, {"9 b", "3 a"}},
      {146, -1, 3, {"3 b", "1 a"}},
      {166, -1, 12, {"12 i", "6 h", "6 g", "6 f", "3 e", "3 d", "2 c", "1 b", "1 a"}},
  };
  for (const Case& c : cases) {
    SpaceGroupRecord r = Record(c.number, 0.1, 0.2, 0.3);
    r.RhombohedralCellFlag = c.rhombohedral;
    ASSERT_TRUE(GenerateEquivalentPositions(r));
    EXPECT_EQ(r.NEquivalentPositions, c.n) << c.number;
    EXPECT_EQ(Labels(r), c.labels) << c.number;
    EXPECT_EQ(r.WyckoffLabels(0), "");
    EXPECT_EQ(r.EquivalentPositions(0, 1), 0.0);
  }
  SpaceGroupRecord r = Record(47, 0.1, 0.2, 0.3);
  ASSERT_TRUE(GenerateEquivalentPositions(r));
  EXPECT_EQ(r.WyckoffLabels(1), "8 alpha");
  EXPECT_EQ(r.NWyckoff, 27);
}

struct Expected {
  std::vector<std::string> labels;
  Triple general{};
  std::vector<Triple> orbit;
  std::vector<std::pair<std::string, Triple>> wyckoff, typed;
};

std::map<std::string, Expected> ReadExpected() {
  const char* dir = std::getenv("QV_TEST_DATA");
  std::ifstream in(std::string(dir ? dir : "../../tests/data") + "/spacegroups/expected.txt");
  EXPECT_TRUE(in.good()) << "expected.txt";
  std::map<std::string, Expected> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream is(line);
    std::string kind, setting;
    int number = 0;
    is >> kind >> number >> setting;
    Expected& e = out[std::to_string(number) + setting];
    if (kind == "G") {
      int n = 0;
      std::string rest, item;
      is >> n;
      std::getline(is, rest);
      std::istringstream ls(rest.substr(1));
      while (std::getline(ls, item, ';')) e.labels.push_back(item);
    } else if (kind == "O") {
      int n = 0;
      is >> e.general[0] >> e.general[1] >> e.general[2] >> n;
      for (int i = 0; i < n; ++i) {
        Triple t;
        is >> t[0] >> t[1] >> t[2];
        e.orbit.push_back(t);
      }
    } else {
      std::string label;
      Triple t;
      is >> label >> t[0] >> t[1] >> t[2];
      std::replace(label.begin(), label.end(), '_', ' ');
      (kind == "W" ? e.wyckoff : e.typed).push_back({label, t});
    }
  }
  return out;
}

bool SameModuloOne(const Triple& a, const Triple& b) {
  for (int i = 0; i < 3; ++i) {
    double d = std::fabs(a[static_cast<size_t>(i)] - b[static_cast<size_t>(i)]);
    d = std::min(d, 1.0 - d);
    if (d > 1e-7) return false;
  }
  return true;
}

// Every group in every supported setting: the general orbit equals gemmi's as a set, and a point
// on each Wyckoff position thins to that position's multiplicity (also typed with four decimals).
TEST_F(SpaceGroupsTest, EveryGroupAgreesWithTheReferenceLibraries) {
  const std::map<std::string, Expected> expected = ReadExpected();
  ASSERT_EQ(expected.size(), 237u);
  for (const auto& [key, e] : expected) {
    SCOPED_TRACE("group " + key);
    const int number = std::stoi(key);
    const short rh = key.back() == 'R' ? -1 : 0;

    SpaceGroupRecord r = Record(number, e.general[0], e.general[1], e.general[2]);
    r.RhombohedralCellFlag = rh;
    std::vector<std::string> labels = e.labels;
    if (number == 45 || number == 46) std::reverse(labels.begin(), labels.end());
    if (number == 79)
      for (std::string& l : labels) l.erase(std::remove(l.begin(), l.end(), ' '), l.end());
    ASSERT_EQ(Thinned(r), static_cast<int>(e.orbit.size()));
    EXPECT_EQ(Labels(r), labels);
    EXPECT_EQ(LabelMultiplicity(r.WyckoffLabels(1 + (number == 45 || number == 46 ? 2 : 0))),
              static_cast<int>(e.orbit.size()));
    for (const Triple& p : Positions(r)) {
      const bool found = std::any_of(e.orbit.begin(), e.orbit.end(), [&](const Triple& o) { return SameModuloOne(p, o); });
      EXPECT_TRUE(found) << p[0] << " " << p[1] << " " << p[2];
    }

    for (const auto* list : {&e.wyckoff, &e.typed}) {
      for (const auto& [label, xyz] : *list) {
        SpaceGroupRecord w = Record(number, xyz[0], xyz[1], xyz[2]);
        w.RhombohedralCellFlag = rh;
        EXPECT_EQ(Thinned(w), LabelMultiplicity(label)) << label << " at " << xyz[0] << " " << xyz[1] << " " << xyz[2];
      }
    }
  }
}

TEST_F(SpaceGroupsTest, ReduceToUnitCellGivesValuesInTheCell) {
  const std::pair<double, double> cases[] = {{-0.25, 0.75}, {1.0, 0.0}, {2.5, 0.5}, {-1.0, 0.0},
                                             {-1.5, 0.5},   {-1e-17, 0.0}, {0.3, 0.3}, {1.2, 1.2 - 1.0}};
  for (const auto& [v, want] : cases) EXPECT_EQ(ReduceCoordinate(v), want) << v;
  SpaceGroupRecord r = Record(1, 1.2, -1e-17, 0.5);
  ASSERT_TRUE(GenerateEquivalentPositions(r));
  ReduceToUnitCell(r);
  EXPECT_EQ(r.EquivalentPositions(1, 1), 1.2 - 1.0);  // row 1 is reduced too
  EXPECT_EQ(r.EquivalentPositions(2, 1), 0.0);
}

TEST_F(SpaceGroupsTest, CoincidentPositionsAreThinnedModuloOne) {
  struct Case {
    int number;
    Triple entry;
    int n;
  };
  const Case cases[] = {
      {40, {0.1, 0.2, 0.3}, 8},     {40, {0, 0, 0.3}, 4},       {40, {0.25, 0.1, 0.3}, 4},
      {40, {0.2501, 0.1, 0.3}, 8},  {40, {0.25004, 0.1, 0.3}, 4}, {40, {0.24996, 0.1, 0.3}, 4},
      {40, {0.00003, 0, 0.3}, 4},   {40, {0.99998, 0, 0.3}, 4},  {47, {0.2, 0, 0}, 2},
      {47, {1.2, 0, 0}, 2},         {47, {-0.2, 0, 0}, 2},       {47, {1.2, 0.3, 0.4}, 8},
      {10, {0.2, 0, 0.7}, 2},       {2, {0, 0, 0}, 1},           {79, {0, 0.5, 0.3}, 4},       {191, {0.3333, 0.6667, 0}, 2},
      {191, {1.0 / 3, 2.0 / 3, 0}, 2}, {227, {0.5, 0.5, 0.5}, 8}, {225, {0.11, 0.23, 0.37}, 192},
  };
  for (const Case& c : cases) {
    SpaceGroupRecord r = Record(c.number, c.entry[0], c.entry[1], c.entry[2]);
    EXPECT_EQ(Thinned(r), c.n) << c.number << " " << c.entry[0] << " " << c.entry[1] << " " << c.entry[2];
  }
}

// A general entry keeps its images in generation order, the entry first.
TEST_F(SpaceGroupsTest, ThinnedImagesKeepTheOrderOfTheTables) {
  struct Case {
    int number;
    Triple entry;
    std::vector<Triple> want;
  };
  const Case cases[] = {
      {47, {0.2, 0.3, 0.4},
       {{0.2, 0.3, 0.4}, {0.8, 0.7, 0.4}, {0.8, 0.3, 0.6}, {0.2, 0.7, 0.6}, {0.8, 0.7, 0.6}, {0.2, 0.3, 0.6},
        {0.2, 0.7, 0.4}, {0.8, 0.3, 0.4}}},
      {48, {0.1, 0.2, 0.3},
       {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.3}, {0.9, 0.2, 0.7}, {0.1, 0.8, 0.7}, {0.4, 0.3, 0.2}, {0.6, 0.7, 0.2},
        {0.6, 0.3, 0.8}, {0.4, 0.7, 0.8}}},
      {50, {0.1, 0.2, 0.3},
       {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.3}, {0.9, 0.2, 0.7}, {0.1, 0.8, 0.7}, {0.4, 0.3, 0.7}, {0.6, 0.7, 0.7},
        {0.6, 0.3, 0.3}, {0.4, 0.7, 0.3}}},
      {41, {0.1, 0.2, 0.3},
       {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.3}, {0.6, 0.3, 0.3}, {0.4, 0.7, 0.3}, {0.1, 0.7, 0.8}, {0.9, 0.3, 0.8},
        {0.6, 0.8, 0.8}, {0.4, 0.2, 0.8}}},
      {43, {0, 0, 0},
       {{0, 0, 0}, {0.25, 0.25, 0.25}, {0, 0.5, 0.5}, {0.25, 0.75, 0.75}, {0.5, 0, 0.5}, {0.75, 0.25, 0.75},
        {0.5, 0.5, 0}, {0.75, 0.75, 0.25}}},
      {88, {0, 0, 0}, {{0, 0, 0}, {0.5, 0.5, 0.5}, {0, 0.5, 0.25}, {0.5, 0, 0.75}}},
      {76, {0, 0, 0}, {{0, 0, 0}, {0, 0, 0.5}, {0, 0, 0.25}, {0, 0, 0.75}}},
      {156, {0.25, 0.75, 0.125}, {{0.25, 0.75, 0.125}, {0.25, 0.5, 0.125}, {0.5, 0.75, 0.125}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("group " + std::to_string(c.number));
    SpaceGroupRecord r = Record(c.number, c.entry[0], c.entry[1], c.entry[2]);
    Thinned(r);
    const std::vector<Triple> got = Positions(r);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t k = 0; k < c.want.size(); ++k) EXPECT_TRUE(SameModuloOne(got[k], c.want[k])) << k;
  }
}

TEST_F(SpaceGroupsTest, UnsupportedSettingsClearTheRecordAndReportFailure) {
  struct Case {
    int number;
    short uniqueAxis, origin;
    std::string message;
  };
  const Case cases[] = {{5, 1, 0, UniqueAxisCText}, {15, -1, 0, UniqueAxisCText}, {48, 0, 1, OriginChoice2Text},
                        {227, 0, 2, OriginChoice2Text}, {142, 0, 1, OriginChoice2Text}};
  for (const Case& c : cases) {
    SpaceGroupRecord r = Record(47, 0.1, 0.2, 0.3);
    ASSERT_TRUE(GenerateEquivalentPositions(r));
    r.SpaceGroupNumber = static_cast<short>(c.number);
    r.UniqueAxisFlag = c.uniqueAxis;
    r.OriginChoiceFlag = c.origin;
    ErrorOccurred = false;
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    EXPECT_FALSE(GenerateEquivalentPositions(r));
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_TRUE(r.GenerationFailed);
    EXPECT_EQ(r.NWyckoff, 0);
    EXPECT_EQ(r.NEquivalentPositions, 0);
    EXPECT_THROW(RemoveDuplicatePositions(r), RuntimeError);
  }
  // Flags outside their rows have no effect.
  SpaceGroupRecord r = Record(47, 0.1, 0.2, 0.3);
  r.OriginChoiceFlag = 1;
  r.UniqueAxisFlag = 1;
  EXPECT_TRUE(GenerateEquivalentPositions(r));
  EXPECT_EQ(r.NEquivalentPositions, 8);
  r = Record(166, 0.1, 0.2, 0.3);
  r.UniqueAxisFlag = 1;
  r.RhombohedralCellFlag = 1;
  EXPECT_TRUE(GenerateEquivalentPositions(r));
  EXPECT_EQ(r.NEquivalentPositions, 36);
}

TEST_F(SpaceGroupsTest, FailingCallsLeaveTheRecordAsItWas) {
  SpaceGroupRecord r = Record(15, 0.1, 0.2, 0.3);
  ASSERT_TRUE(GenerateEquivalentPositions(r));
  const std::vector<Triple> before = Positions(r);
  for (int bad : {0, -5, 231}) {
    r.SpaceGroupNumber = static_cast<short>(bad);
    plat.AnswerMsgBox(MsgResult::OK, "outside 1 to 230");
    EXPECT_FALSE(GenerateEquivalentPositions(r));
    EXPECT_EQ(r.NWyckoff, 6);
    EXPECT_EQ(Positions(r), before);
  }
  r.SpaceGroupNumber = 230;
  r.SelectedLongindex = 2;  // outside the entries
  EXPECT_THROW(GenerateEquivalentPositions(r), RuntimeError);
  EXPECT_EQ(r.NWyckoff, 6);
  EXPECT_EQ(Positions(r), before);

  r.SelectedLongindex = 1;
  r.xPos(1) = std::nan("");  // a coordinate that is no number
  EXPECT_THROW(GenerateEquivalentPositions(r), RuntimeError);
  EXPECT_EQ(r.NWyckoff, 6);
  EXPECT_EQ(Positions(r), before);
  r.xPos(1) = 0.1;

  // A refill of the window that fails leaves the old labels too.
  r.SelectedLongindex = 1;
  r.FillWyckoffListFlag = -1;
  int calls = 0;
  FillWyckoffListHook = [&] {
    ++calls;
    Raise(ErrInvalidCall);
  };
  EXPECT_THROW(GenerateEquivalentPositions(r), RuntimeError);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.NWyckoff, 6);
  EXPECT_EQ(r.WyckoffLabels(1), "8 f");
  EXPECT_EQ(Positions(r), before);
  r.FillWyckoffListFlag = 1;  // only -1 refills
  EXPECT_TRUE(GenerateEquivalentPositions(r));
  EXPECT_EQ(calls, 1);
  FillWyckoffListHook = nullptr;

  // A second call leaves no trace of the first.
  r = Record(167, 0.1, 0.2, 0.3);
  ASSERT_TRUE(GenerateEquivalentPositions(r));
  r.SpaceGroupNumber = 146;
  r.RhombohedralCellFlag = -1;
  ASSERT_TRUE(GenerateEquivalentPositions(r));
  EXPECT_EQ(r.NWyckoff, 2);
  EXPECT_EQ(r.WyckoffLabels.UBound(), 2);
  EXPECT_EQ(r.EquivalentPositions.UBound(2), 3);
}

}  // namespace
}  // namespace qv
