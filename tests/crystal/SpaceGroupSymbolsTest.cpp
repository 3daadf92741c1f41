#include <gtest/gtest.h>

#include <gemmi/symmetry.hpp>
#include <map>
#include <string>

#include "crystal/SpaceGroupSymbols.h"

namespace qv {
namespace {

std::string WithoutBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

// The short symbols against gemmi's table of the standard settings. Five groups keep the
// older letter of their double glide plane where gemmi writes "e".
TEST(SpaceGroupSymbols, ShortSymbolsAgreeWithGemmi) {
  InitSpaceGroupSymbols();
  const std::map<int, std::string> olderLetters = {
      {39, "Abm2"}, {41, "Aba2"}, {64, "Cmca"}, {67, "Cmma"}, {68, "Ccca"}};
  EXPECT_EQ(SpaceGroupSymbol(0), "");
  EXPECT_EQ(SpaceGroupFullSymbol(0), "");
  for (int n = 1; n <= 230; ++n) {
    const gemmi::SpaceGroup* g = gemmi::find_spacegroup_by_number(n);
    ASSERT_NE(g, nullptr) << n;
    std::string expected = g->short_name();
    expected[0] = g->hm[0];  // rhombohedral groups: R, whatever the axes
    const auto older = olderLetters.find(n);
    if (older != olderLetters.end()) expected = older->second;
    EXPECT_EQ(WithoutBlanks(SpaceGroupSymbol(n)), expected) << n;
    EXPECT_EQ(CentringOfSpaceGroup(static_cast<int16_t>(n)), std::string(1, g->hm[0])) << n;
    EXPECT_FALSE(SpaceGroupFullSymbol(n).empty()) << n;
    EXPECT_EQ(SpaceGroupFullSymbol(n)[0], SpaceGroupSymbol(n)[0]) << n;
  }
  EXPECT_EQ(CentringOfSpaceGroup(0), " ");
  EXPECT_EQ(CentringOfSpaceGroup(231), " ");
}

TEST(SpaceGroupSymbols, FullSymbols) {
  InitSpaceGroupSymbols();
  const std::map<int, std::string> cases = {
      {1, "P 1"},          {4, "P 1 21 1"},        {14, "P 1 21/c 1 "},    {62, "P 21/n 21/m 21/a"},
      {91, "P 41 2 2 "},   {166, "R -3 2/m"},      {203, "F d -3"},       {225, "F 4/m -3 2/m"},
      {230, "I 41/a -3 2/d"}};
  for (const auto& [n, full] : cases) EXPECT_EQ(SpaceGroupFullSymbol(n), full) << n;
  // Monoclinic full symbols are those of unique axis b: gemmi's standard settings.
  for (int n = 3; n <= 15; ++n)
    EXPECT_EQ(WithoutBlanks(SpaceGroupFullSymbol(n)), WithoutBlanks(gemmi::find_spacegroup_by_number(n)->hm)) << n;
}

}  // namespace
}  // namespace qv
