// Editing a structure without its window: the number parsers, the element list, the lattice
// ties, the site list, adding a site with its orbit, deleting one, and the links to markers
// and refinement options.
#include <gtest/gtest.h>

#include <gemmi/elem.hpp>

#include <algorithm>
#include <cmath>

#include "StructureFixture.h"
#include "common/CommonState.h"
#include "common/RuntimeError.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/StructureEditing.h"
#include "spacegroups/StructureGeneration.h"
#include "state/MarkerState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::AddSite;
using test::MakeStructure;

TEST(StructureNumbers, DecimalsAndRatios) {
  struct Case {
    const char* text;
    double value;
    int error;
  };
  const Case cases[] = {
      {"", 0, 0},        {"1/3", 1.0 / 3.0, 0}, {"2.5", 2.5, 0},  {"2,5", 2.5, 0},   {".5", 0.5, 0},
      {"5.", 5, 0},      {"/4", 0, 0},          {"0.57", 0.57, 0}, {"007", 7, 0},    {"3/0", 0, 1},
      {"3/", 0, 1},      {"1.2.3", 0, 1},       {"1/2/3", 0, 1},  {"1.5/2", 0, 1},   {"1/2.5", 0, 1},
      {"-1", 0, 2},      {"1e3", 0, 2},         {" 1", 0, 2},     {"1 ", 0, 2},      {"abc", 0, 2},
  };
  for (const Case& c : cases) {
    const ParsedNumber p = ParseDecRatio(c.text);
    EXPECT_EQ(p.error, c.error) << c.text;
    EXPECT_EQ(p.value, c.value) << c.text;  // exact: 0.57 is the double nearest 0.57
  }
  EXPECT_EQ(ParseWarningText(1), "Incorrect character in a number. Please correct");
  EXPECT_EQ(ParseWarningText(2), "Incorrect character. Either a positive number\r\nor a ratio of two integers is anticipated");
}

TEST(StructureNumbers, PositiveIntegers) {
  EXPECT_TRUE(ParseIntNumber("").ok);
  EXPECT_EQ(ParseIntNumber("").value, 0);
  EXPECT_EQ(ParseIntNumber("007").value, 7);
  EXPECT_EQ(ParseIntNumber("32767").value, 32767);
  for (const char* bad : {"12a", "-3", "3.0", "32768", "99999999999"}) {
    EXPECT_FALSE(ParseIntNumber(bad).ok) << bad;
    EXPECT_EQ(ParseIntNumber(bad).value, 0) << bad;
  }
}

TEST(StructureElements, SymbolsAndComboItems) {
  EXPECT_EQ(Getsym(1), "H ");
  EXPECT_EQ(Getsym(26), "Fe");
  EXPECT_EQ(Getsym(98), "Cf");
  EXPECT_EQ(Getsym(0), "");
  EXPECT_EQ(Getsym(99), "");

  const std::vector<std::string>& items = ElementComboItems();
  ASSERT_EQ(items.size(), 98u);
  EXPECT_EQ(items.front(), "Ac 89");
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
    auto sym = [](const std::string& s) { return s.substr(0, s[1] == ' ' ? 1 : 2); };
    return sym(a) < sym(b);
  }));
  // Every item names its element and atomic number as an independent table does.
  for (const std::string& item : items) {
    const int16_t z = AtomicNumberOfItem(item);
    ASSERT_GE(z, 1) << item;
    std::string symbol = item.substr(0, 2);
    if (symbol[1] == ' ') symbol.pop_back();
    EXPECT_EQ(symbol, gemmi::element_name(static_cast<gemmi::El>(z))) << item;
  }
  EXPECT_EQ(AtomicNumberOfItem("I  53"), 53);
  EXPECT_EQ(AtomicNumberOfItem("B 5"), 5);
}

TEST(StructureCell, EditableBoxesAndTies) {
  using Boxes = std::array<bool, 6>;
  EXPECT_EQ(EditableLatticeBoxes(kTriclinic, false), (Boxes{true, true, true, true, true, true}));
  EXPECT_EQ(EditableLatticeBoxes(kMonoclinic, false), (Boxes{true, true, true, false, true, false}));
  EXPECT_EQ(EditableLatticeBoxes(kTetragonal, false), (Boxes{true, false, true, false, false, false}));
  EXPECT_EQ(EditableLatticeBoxes(kTrigonal, true), (Boxes{true, false, false, true, false, false}));
  EXPECT_EQ(EditableLatticeBoxes(kTrigonal, false), (Boxes{true, false, true, false, false, false}));
  EXPECT_EQ(EditableLatticeBoxes(kCubic, false), (Boxes{true, false, false, false, false, false}));
  EXPECT_EQ(LatticeValuesOfSystem(kHexagonal), (std::array<double, 6>{0, 0, 0, 90, 90, 120}));

  struct Case {
    int16_t system;
    bool rhombohedral;
    std::array<double, 6> after;
  };
  const Case cases[] = {
      {kOrthorhombic, false, {3, 4, 5, 60, 70, 80}},  {kTetragonal, false, {3, 3, 5, 60, 70, 80}},
      {kTrigonal, false, {3, 3, 5, 60, 70, 80}},      {kTrigonal, true, {3, 3, 3, 60, 60, 60}},
      {kHexagonal, false, {3, 3, 5, 60, 70, 80}},     {kCubic, false, {3, 3, 3, 60, 70, 80}},
  };
  for (const Case& c : cases) {
    CrystalStructure s = MakeStructure(c.system, 3, 4, 5, 60, 70, 80);
    s.RhombohedralCellFlag = c.rhombohedral;
    ApplyLatticeTies(s);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.aCell(i + 1), c.after[static_cast<size_t>(i)]) << c.system << " " << i;
  }

  InitSpaceGroupSymbols();
  EXPECT_EQ(SpaceGroupItemText(3), "3  " + SpaceGroupFullSymbol(3) + "  (P 2)");
  EXPECT_EQ(FirstSGNumberOf(kTrigonal), 143);
}

// Two sites of 4 and 8 positions.
CrystalStructure TwoSites() {
  CrystalStructure s = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 225, "F m -3 m");
  for (int k = 0; k < 4; ++k) AddSite(s, {1, "Fe", 26, 1, "4 a", 0.5 * (k % 2), 0.5 * (k / 2), 0});
  for (int k = 0; k < 8; ++k) AddSite(s, {2, "O ", 8, 0.5, "8 c", 1.0 / 3.0, 0.25, 0.125 * k});
  return s;
}

TEST(StructureSiteList, LinesRowsAndSites) {
  CrystalStructure s = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90);
  AddSite(s, {1, "Fe", 26, 1, "2 a", 0, 0, 0});
  EXPECT_EQ(SiteLine(s, 1, false), " 1 Fe 1 2 a 0 0 0 0.01");
  EXPECT_EQ(SiteLine(s, 1, true), " 1 Fe 1 2 a 0.0000 0.0000 0.0000 0.01");

  s = TwoSites();
  const auto shortList = SiteListLines(s, true);
  ASSERT_EQ(shortList.size(), 2u);
  EXPECT_EQ(shortList[1], " 2 O  0.5 8 c 0.3333 0.2500 0.0000 0.01");
  EXPECT_EQ(SiteListLines(s, false).size(), 12u);
  EXPECT_EQ(SiteOfRow(s, 1, true), 2);
  EXPECT_EQ(SiteOfRow(s, 2, true), 0);
  EXPECT_EQ(SiteOfRow(s, 3, false), 1);
  EXPECT_EQ(SiteOfRow(s, 4, false), 2);
  EXPECT_EQ(SiteOfRow(s, 12, false), 0);
  EXPECT_EQ(SiteOfRow(s, -1, true), 0);
  EXPECT_EQ(FirstEntryOfSite(s, 2), 5);
  EXPECT_TRUE(SiteListLines(MakeStructure(kCubic, 4, 4, 4, 90, 90, 90), true).empty());
}

class SiteOrbits : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    saved = SpaceGroupServices;
    SpaceGroupServices = {};
    InstallSpaceGroupServices();
    ErrorOccurred = false;
  }
  void TearDown() override {
    SpaceGroupServices = saved;
    ScriptedTest::TearDown();
  }
  // The working entry of s set to one site; returns what the add reports.
  static int Add(CrystalStructure& s, const char* label, double x, double y, double z, double occupancy = 1,
                 const char* symbol = "Cu") {
    const long w = s.SelectedLongindex;
    s.AtomSymbol(w) = symbol;
    s.AtomZ(w) = 29;
    s.Occupancy(w) = occupancy;
    s.u2Atom(w) = 0.01;
    s.WyckoffLabel(w) = label;
    s.xPos(w) = x;
    s.yPos(w) = y;
    s.zPos(w) = z;
    return AddWorkingSite(s, false);
  }
  SpaceGroupHooks saved;
};

TEST_F(SiteOrbits, SpecialPositionsGetTheirMultiplicity) {
  CrystalStructure s = MakeStructure(kCubic, 3.615, 3.615, 3.615, 90, 90, 90, 225, "F m -3 m");
  EXPECT_EQ(Add(s, "4 a", 0, 0, 0), 4);
  EXPECT_EQ(Add(s, "8 c", 0.25, 0.25, 0.25), 8);
  EXPECT_EQ(Add(s, "192 l", 0.13, 0.27, 0.41), 192);
  EXPECT_EQ(s.NPositions, 204);
  EXPECT_EQ(s.SelectedLongindex, 205);
  EXPECT_TRUE(plat.messages.empty());
  // Sites numbered in order, each run contiguous, the typed position first.
  EXPECT_EQ(s.AtomNumber(4), 1);
  EXPECT_EQ(s.AtomNumber(5), 2);
  EXPECT_EQ(s.AtomNumber(13), 3);
  EXPECT_EQ(s.AtomNumber(204), 3);
  EXPECT_DOUBLE_EQ(s.xPos(13), 0.13);
  EXPECT_EQ(s.Multiplicity(13), 192);
  // The working entry carries the last site's number, so the next site is numbered 4.
  EXPECT_EQ(s.AtomNumber(205), 3);
  for (long i = 1; i <= s.NPositions; ++i) {
    for (double v : {s.xPos(i), s.yPos(i), s.zPos(i)}) {
      EXPECT_GE(v, 0.0);
      EXPECT_LT(v, 1.0);
    }
  }

  // Hexagonal: 2c of P 63/m m c typed with four decimals.
  CrystalStructure h = MakeStructure(kHexagonal, 3.21, 3.21, 5.21, 90, 90, 120, 194, "P 63/m m c");
  EXPECT_EQ(Add(h, "2 c", 0.3333, 0.6667, 0.25), 2);
  // Monoclinic, unique axis b: P 1 21/c 1.
  CrystalStructure m = MakeStructure(kMonoclinic, 5, 6, 7, 90, 100, 90, 14, "P 21/c");
  EXPECT_EQ(Add(m, "2 a", 0, 0, 0), 2);
  EXPECT_EQ(Add(m, "4 e", 0.1, 0.2, 0.3), 4);
}

TEST_F(SiteOrbits, RefusalsAddNothing) {
  CrystalStructure s = MakeStructure(kTriclinic, 4, 5, 6, 80, 85, 95, 2, "P -1");
  // A special position under the general label.
  plat.AnswerMsgBox(MsgResult::OK,
                    "FrmStructureDef CmdAddToList The specified atomic coordinates are in conflict with the selected "
                    "Multiplicity + Wyckoff symbol 1  2");
  EXPECT_EQ(Add(s, "2 i", 0, 0, 0), 0);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(s.NPositions, 0);
  EXPECT_EQ(plat.beeps, 1);
  // Quiet, as with the options window open: no message, the flag alone.
  ErrorOccurred = false;
  const long w = s.SelectedLongindex;
  s.WyckoffLabel(w) = "2 i";
  EXPECT_EQ(AddWorkingSite(s, true), 0);
  EXPECT_TRUE(ErrorOccurred);

  ErrorOccurred = false;
  EXPECT_EQ(Add(s, "1 a", 0, 0, 0, 0.5, "Fe"), 1);
  EXPECT_EQ(Add(s, "1 a", 0, 0, 0, 0.5, "Ni"), 1);
  plat.AnswerMsgBox(MsgResult::OK, "Summed occupancies exceed 1 (=1.2)   => not added");
  EXPECT_EQ(Add(s, "1 a", 0, 0, 0, 0.2, "Co"), 0);
  EXPECT_FALSE(ErrorOccurred);
  // 1e-5 away is another position.
  EXPECT_EQ(Add(s, "1 a", 1e-5, 0, 0, 0.2, "Co"), 1);
  EXPECT_EQ(s.NPositions, 3);

  // A setting without a generator (origin choice 2) refuses the entry and leaves no labels.
  CrystalStructure o = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 227, "F d -3 m");
  o.OriginChoiceFlag = 1;
  plat.AnswerMsgBox(MsgResult::OK, "Alternative Origins");
  EXPECT_EQ(Add(o, "8 a", 0, 0, 0), 0);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(o.NPositions, 0);
  EXPECT_EQ(o.NWyckoff, 0);
  // Nor for unique axis c (a structure file may carry the flag).
  CrystalStructure c = MakeStructure(kMonoclinic, 5, 6, 7, 90, 90, 100, 14, "P 21/c");
  c.UniqueAxisFlag = 1;
  ErrorOccurred = false;
  plat.AnswerMsgBox(MsgResult::OK, "Unique axis c is not yet ready");
  EXPECT_EQ(Add(c, "4 e", 0.1, 0.2, 0.3), 0);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(c.NPositions, 0);
}

TEST(StructureSites, DeleteRenumbersTheSitesBehind) {
  CrystalStructure s = TwoSites();
  AddSite(s, {3, "Ni", 28, 1, "1 a", 0.7, 0.7, 0.7});
  ASSERT_EQ(s.NPositions, 13);
  EXPECT_FALSE(DeleteSite(s, 4));
  EXPECT_EQ(s.NPositions, 13);

  ASSERT_TRUE(DeleteSite(s, 2));
  EXPECT_EQ(s.NPositions, 5);
  EXPECT_EQ(s.SelectedLongindex, 6);
  EXPECT_EQ(s.AtomNumber(4), 1);
  EXPECT_EQ(s.AtomNumber(5), 2);
  EXPECT_EQ(s.AtomSymbol(5), "Ni");
  EXPECT_DOUBLE_EQ(s.xPos(5), 0.7);
  // The working entry copies the last kept entry, its site number included.
  EXPECT_EQ(s.AtomNumber(6), 2);
  EXPECT_EQ(s.AtomSymbol(6), "Ni");

  ASSERT_TRUE(DeleteSite(s, 1));
  ASSERT_TRUE(DeleteSite(s, 1));
  EXPECT_EQ(s.NPositions, 0);
  EXPECT_EQ(s.AtomNumber(1), 0);
}

class MarkerLinks : public test::ScriptedTest {};

TEST_F(MarkerLinks, MarkerRenamedAfterItsStructure) {
  MarkerNames m{"Fe_Random_Kin", {"110:Fe_Random_Kin", "200:Fe_Random_Kin", "Fe_Random_Kin"}};
  ASSERT_TRUE(UpdateMarkerNameForChangedStructure(1, m, "Fe-refined"));
  EXPECT_EQ(m.Name, "Fe-refined_Random_Kin");
  EXPECT_EQ(m.Labels[0], "110:Fe-refined_Random_Kin");
  EXPECT_EQ(m.Labels[2], "Fe-refined_Random_Kin");

  MarkerNames both{"X_Texture_Random", {}};
  ASSERT_TRUE(UpdateMarkerNameForChangedStructure(1, both, "Y"));
  EXPECT_EQ(both.Name, "Y_Random");

  // A label without a suffix: nothing is renamed, neither the name nor the labels before it.
  MarkerNames bad{"Cu_Texture", {"111:Cu_Texture", "200:Cu"}};
  plat.AnswerMsgBox(MsgResult::OK, "Problem in UpdateMarkerNameForChangedStructure: Name of Marker(2)=Cu_Texture\r\n"
                                   "did NOT contain _Random or _Texture");
  EXPECT_FALSE(UpdateMarkerNameForChangedStructure(2, bad, "Cu2"));
  EXPECT_EQ(bad.Name, "Cu_Texture");
  EXPECT_EQ(bad.Labels[0], "111:Cu_Texture");

  MarkerNames none{"Cu", {}};
  plat.AnswerMsgBox(MsgResult::OK, "Problem in UpdateMarkerNameForChangedStructure");
  EXPECT_FALSE(UpdateMarkerNameForChangedStructure(3, none, "Cu2"));
}

TEST_F(MarkerLinks, MarkerOfTheListRenamedWholeOrNotAtAll) {
  auto set = [](int16_t m, const std::string& name, const std::vector<std::string>& labels) {
    MarkerRecord& r = Markers(m);
    r.Name = name;
    r.DIndexMax = static_cast<int16_t>(labels.size());
    r.Label.ReDim(1, std::max<long>(1, static_cast<long>(labels.size())));
    for (size_t j = 0; j < labels.size(); ++j) r.Label(static_cast<long>(j + 1)) = labels[j];
  };
  set(1, "Fe_Random_Kin", {"110:Fe_Random_Kin"});
  set(2, "Al_Texture", {"111:Al_Texture", "200:Al"});
  NMarkers = 2;
  EXPECT_TRUE(UpdateMarkerNameForChangedStructure(1, "Fe2"));
  EXPECT_EQ(Markers(1).Name, "Fe2_Random_Kin");
  EXPECT_EQ(Markers(1).Label(1), "110:Fe2_Random_Kin");
  // A label without a suffix: neither the name nor the labels before it change.
  plat.AnswerMsgBox(MsgResult::OK, "Problem in UpdateMarkerNameForChangedStructure: Name of Marker(2)=Al_Texture");
  EXPECT_FALSE(UpdateMarkerNameForChangedStructure(2, "Al2"));
  EXPECT_EQ(Markers(2).Name, "Al_Texture");
  EXPECT_EQ(Markers(2).Label(1), "111:Al_Texture");
  EXPECT_FALSE(UpdateMarkerNameForChangedStructure(3, "X"));  // no third marker
  NMarkers = 0;
  Markers(1) = Markers(2) = MarkerRecord{};
}

TEST(RefinementLinks, PositionListAndCellParameters) {
  CrystalStructure s = MakeStructure(kMonoclinic, 5, 6, 7, 90, 100, 90, 14, "P 21/c");
  for (int k = 0; k < 4; ++k) AddSite(s, {1, "Fe", 26, 1, "4 e", 0.1 * k, 0.2, 0.3});
  for (int k = 0; k < 2; ++k) AddSite(s, {2, "O ", 8, 0.5, "2 a", 0.5 * k, 0, 0});
  for (int k = 0; k < 8; ++k) AddSite(s, {3, "C ", 6, 1, "8 x", 0.05 * k, 0.1, 0.1});
  const auto lines = ShortListOfPositions(s);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "1Fe14 e00.20.30.01");
  EXPECT_EQ(lines[1], "2O 0.52 a0000.01");
  EXPECT_EQ(lines[2], "3C 18 x00.10.10.01");
  EXPECT_TRUE(ShortListOfPositions(MakeStructure(kCubic, 4, 4, 4, 90, 90, 90)).empty());

  using Boxes = std::array<bool, 6>;
  EXPECT_EQ(RefinableCellParameters(s), (Boxes{true, true, true, false, true, false}));
  s.CrystalSystem = kTrigonal;
  s.RhombohedralCellFlag = true;
  EXPECT_EQ(RefinableCellParameters(s), (Boxes{true, false, false, true, false, false}));
  s.CrystalSystem = -1;
  EXPECT_EQ(RefinableCellParameters(s), (Boxes{true, true, true, true, true, true}));
}

}  // namespace
}  // namespace qv
