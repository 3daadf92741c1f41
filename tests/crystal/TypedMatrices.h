// Places of atoms as gemmi lists them (an element and x y z a line), and structures of
// hexagonal R lattices and matrices P typed to four or six decimals, with gemmi's new cell and
// positions (tests/data/crystal/typed.txt, written by tools/gen_transformation_expected.py
// typed).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "StructureFixture.h"
#include "crystal/SpaceGroupSymbols.h"

namespace qv::test {

using Place = std::pair<std::string, std::array<double, 3>>;

struct TypedMatrixCase {
  std::string name;
  CrystalStructure original;  // its sites and their orbits
  std::vector<Place> cell0;   // gemmi's positions of the original cell
  std::string typed[3][3];    // the P boxes as typed, [i][j] = P(i, j)
  std::string shown[3][3];    // what they show once P is taken
  double cell[6] = {};        // gemmi's new cell
  std::vector<Place> expected;
};

// Sorted by element and place, so that two lists compare entry by entry.
inline std::vector<Place> SortedPlaces(std::vector<Place> v) {
  auto key = [](const Place& p) {
    return std::make_pair(p.first, std::array<long long, 3>{std::llround(p.second[0] * 1e8),
                                                            std::llround(p.second[1] * 1e8),
                                                            std::llround(p.second[2] * 1e8)});
  };
  std::sort(v.begin(), v.end(), [&](const Place& a, const Place& b) { return key(a) < key(b); });
  return v;
}

inline std::vector<Place> PlacesOf(const CrystalStructure& s) {
  std::vector<Place> out;
  for (long i = 1; i <= s.NPositions; ++i) out.push_back({s.AtomSymbol(i), {s.xPos(i), s.yPos(i), s.zPos(i)}});
  return SortedPlaces(out);
}

// Two lists of SortedPlaces, entry by entry: the same elements at the same places.
inline void ExpectSamePlaces(const std::vector<Place>& got, const std::vector<Place>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first) << i;
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[i].second[k], expected[i].second[k], 1e-9) << i << " " << k;
  }
}

// The next n lines of places ("Fe 0 0.5 0.5"), in the file's order.
inline std::vector<Place> ReadPlaces(std::istream& in, size_t n) {
  std::vector<Place> v;
  std::string line;
  for (size_t k = 0; k < n && std::getline(in, line); ++k) {
    std::istringstream row(line);
    Place p;
    row >> p.first >> p.second[0] >> p.second[1] >> p.second[2];
    v.push_back(p);
  }
  return v;
}

inline std::vector<TypedMatrixCase> ReadTypedMatrixCases() {
  std::vector<TypedMatrixCase> cases;
  const char* data = std::getenv("QV_TEST_DATA");
  std::ifstream in(std::string(data ? data : "../../tests/data") + "/crystal/typed.txt");
  EXPECT_TRUE(in) << "tests/data/crystal/typed.txt";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("case ", 0) != 0) continue;
    TypedMatrixCase c;
    std::istringstream head(line.substr(5));
    int sg = 0;
    double cell[6];
    size_t before = 0, after = 0;
    head >> c.name >> sg;
    for (double& v : cell) head >> v;
    head >> before >> after;
    std::string typed, shown, newCell, sites, word;
    std::getline(in, typed);
    std::getline(in, shown);
    std::getline(in, newCell);
    std::getline(in, sites);
    std::istringstream t(typed), s(shown), n(newCell), h(sites);
    int nSites = 0;
    t >> word;
    s >> word;
    n >> word;
    h >> word >> nSites;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) t >> c.typed[i][j], s >> c.shown[i][j];
    for (double& v : c.cell) n >> v;
    EXPECT_TRUE(head && t && s && n && h) << line;
    c.original = MakeStructure(kTrigonal, cell[0], cell[1], cell[2], cell[3], cell[4], cell[5],
                               static_cast<int16_t>(sg), SpaceGroupSymbol(static_cast<int16_t>(sg)).c_str());
    c.original.Name = c.name.substr(0, c.name.find('-'));
    for (int k = 1; k <= nSites; ++k) {
      std::string site;
      std::getline(in, site);
      std::istringstream row(site);
      std::string symbol, multiplicity, letter;
      int z = 0;
      double x[3];
      row >> symbol >> z >> multiplicity >> letter >> x[0] >> x[1] >> x[2];
      EXPECT_TRUE(row) << site;
      const std::string wyckoff = multiplicity + " " + letter;
      AddOrbit(c.original, {k, symbol.c_str(), z, 1, wyckoff.c_str(), x[0], x[1], x[2]});
    }
    c.cell0 = SortedPlaces(ReadPlaces(in, before));
    c.expected = SortedPlaces(ReadPlaces(in, after));
    cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace qv::test
