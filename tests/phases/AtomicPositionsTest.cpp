// A structure rebuilt around one refined coordinate: positions deleted, orbits appended,
// a refined coordinate put in place.
#include <gtest/gtest.h>

#include <set>

#include "PhasesFixture.h"
#include "phases/AtomicPositions.h"

namespace qv {
namespace {

class AtomicPositions : public test::PhasesTest {
 protected:
  // F m -3 m, a = 5, no entry yet; the working entry is entry 1.
  static CrystalStructure Empty() {
    CrystalStructure s;
    InitStructure(s);
    s.Name = "S";
    s.BravaisName = "Cubic";
    s.CrystalSystem = 6;
    s.SGNumber = 225;
    for (int i = 1; i <= 3; ++i) s.aCell(i) = 5, s.aCell(i + 3) = 90;
    CalcMetricMatrix(s);
    ReDimStructureLongIndex(s, 1);
    s.NPositions = 0;
    s.SelectedLongindex = 1;
    return s;
  }
  // Sets the working entry and appends its orbit.
  static void Add(CrystalStructure& s, const char* symbol, int z, const char* wyckoff, double x, double y, double zz,
                  double occupancy = 1) {
    const long w = s.SelectedLongindex;
    s.AtomSymbol(w) = symbol;
    s.AtomZ(w) = static_cast<int16_t>(z);
    s.WyckoffLabel(w) = wyckoff;
    s.Multiplicity(w) = static_cast<int16_t>(std::stoi(wyckoff));
    s.Occupancy(w) = occupancy;
    s.u2Atom(w) = 0.01;
    s.xPos(w) = x;
    s.yPos(w) = y;
    s.zPos(w) = zz;
    ErrorOccurred = false;
    AddPositionToStructure(s);
  }
  static std::vector<int> Counters(const CrystalStructure& s) {
    std::vector<int> out;
    for (long j = 1; j <= s.NPositions; ++j) out.push_back(s.AtomNumber(j));
    return out;
  }
  void TearDown() override {
    RefinementSelectedPositionNumber = 0;
    RefinementSelectedCoordinateType = 0;
    RefinedCoordinateValue = 0;
    PhasesTest::TearDown();
  }
};

TEST_F(AtomicPositions, DeleteAndAdd) {
  CrystalStructure s = Empty();
  Add(s, "Au", 79, "4 a", 0, 0, 0);
  Add(s, "O", 8, "8 c", 0.25, 0.25, 0.25);
  Add(s, "Cl", 17, "4 b", 0.5, 0.5, 0.5);
  ASSERT_EQ(s.NPositions, 16);
  EXPECT_EQ(s.SelectedLongindex, 17);
  DeletePositionInStructure(s, 2);
  EXPECT_EQ(s.NPositions, 8);
  EXPECT_EQ(Counters(s), (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));
  EXPECT_EQ(s.AtomSymbol(5), "Cl");
  EXPECT_EQ(s.SelectedLongindex, 9);
  EXPECT_EQ(s.AtomSymbol(9), "Cl");
  EXPECT_EQ(s.xPos(9), s.xPos(8));

  // (0 0 0) has 4 images, not the 8 its label claims: refused, nothing appended.
  const long w = s.SelectedLongindex;
  s.xPos(w) = s.yPos(w) = s.zPos(w) = 0;
  s.Multiplicity(w) = 8;
  plat.AnswerMsgBox(MsgResult::OK, "conflict with the selected Multiplicity + Wyckoff symbol 4  8");
  ErrorOccurred = false;
  AddPositionToStructure(s);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(s.NPositions, 8);

  // The last position deleted as well: the structure is reset.
  DeletePositionInStructure(s, 2);
  DeletePositionInStructure(s, 1);
  EXPECT_EQ(s.NPositions, 0);
}

TEST_F(AtomicPositions, RefinedCoordinateRegeneratesItsOrbit) {
  CrystalStructure s = Empty();
  Add(s, "Au", 79, "4 a", 0, 0, 0);
  Add(s, "O", 8, "24 e", 0.2, 0, 0, 0.5);
  Add(s, "Cl", 17, "4 b", 0.5, 0.5, 0.5);
  ASSERT_EQ(s.NPositions, 32);
  RefinementSelectedPositionNumber = 2;
  RefinementSelectedCoordinateType = 1;
  RefinedCoordinateValue = 0.1f;
  SetRedifinedAtomicPositionsInArrays(s);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(RefinementSelectedPositionNumber, 3);
  ASSERT_EQ(s.NPositions, 32);
  std::set<long> xs;
  for (long j = 9; j <= 32; ++j) {
    EXPECT_EQ(s.AtomNumber(j), 3);
    EXPECT_EQ(s.AtomSymbol(j), "O");
    EXPECT_EQ(s.Occupancy(j), 0.5);
    EXPECT_EQ(s.WyckoffLabel(j), "24 e");
    xs.insert(std::lround(s.xPos(j) * 1000));
  }
  // x = 0.1 with the F centring: 0.1, 0.9, 0.4, 0.6; the old 0.2 gave 0.2, 0.8, 0.3, 0.7.
  EXPECT_TRUE(xs.count(100));
  EXPECT_TRUE(xs.count(900));
  EXPECT_FALSE(xs.count(200));
  EXPECT_FALSE(xs.count(300));
  EXPECT_EQ(s.AtomSymbol(5), "Cl");
  EXPECT_TRUE(s.RefinementChangedFlag);
  EXPECT_TRUE(s.PositionsRefinedFlag);

  // A value that breaks the site (x = 0 makes 24 e collapse onto 4 a) is refused whole.
  RefinementSelectedPositionNumber = 3;
  RefinedCoordinateValue = 0;
  const CrystalStructure before = s;
  plat.AnswerMsgBox(MsgResult::OK, "conflict");
  SetRedifinedAtomicPositionsInArrays(s);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(s.NPositions, before.NPositions);
  EXPECT_EQ(s.xPos(9), before.xPos(9));
}

TEST_F(AtomicPositions, OnlyPositionKeepsCellAndGroup) {
  CrystalStructure s = Empty();
  Add(s, "O", 8, "24 e", 0.2, 0, 0);
  RefinementSelectedPositionNumber = 1;
  RefinementSelectedCoordinateType = 1;
  RefinedCoordinateValue = 0.25f;
  SetRedifinedAtomicPositionsInArrays(s);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(s.SGNumber, 225);
  EXPECT_EQ(s.aCell(1), 5);
  ASSERT_EQ(s.NPositions, 24);
  EXPECT_EQ(RefinementSelectedPositionNumber, 1);
  EXPECT_NEAR(s.xPos(1), 0.25, 1e-12);

  // An unexpected coordinate type: the message, the position keeps its coordinates.
  RefinementSelectedCoordinateType = 4;
  RefinedCoordinateValue = 0.1f;
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected value for RefinementSelectedCoordinateType");
  SetRedifinedAtomicPositionsInArrays(s);
  EXPECT_NEAR(s.xPos(1), 0.25, 1e-12);
}

}  // namespace
}  // namespace qv
