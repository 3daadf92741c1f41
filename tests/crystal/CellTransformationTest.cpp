// The change of unit cell without the window: new cells against gemmi, crystal system,
// handedness and lattice points, the proposal of P from a new c axis, indices, the
// structure expanded into the new cell and the conventional matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "StructureFixture.h"
#include "TypedMatrices.h"
#include "common/CommonState.h"
#include "crystal/CellTransformation.h"
#include "crystal/ConversionP1.h"
#include "crystal/SpaceGroupSymbols.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::AddOrbit;
using test::AddSite;
using test::MakeStructure;

class CellTransformationTest : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitSpaceGroupSymbols();
    t = CellTransformation{};
    ErrorOccurred = false;
  }
  void TearDown() override {
    TransformFromStructure = TransformToStructure = CurrentStructure = CrystalStructure{};
    ScriptedTest::TearDown();
  }
  void Original(const CrystalStructure& s) {
    TransformFromStructure = s;
    ExtractIndexingStructure(TransformFromStructure, TransformFromIndexingStructure);
  }
  void SetP(const std::array<double, 9>& p) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) t.P[i][j] = p[static_cast<size_t>(3 * i + j)];
  }
  CellTransformation t;
};

// P by rows: P[i][j] is old axis i in new axis j. Expected cells from
// tools/gen_transformation_expected.py (gemmi).
struct CellCase {
  const char* name;
  std::array<double, 6> cell;
  std::array<double, 9> p;
  std::array<double, 7> expected;  // a, b, c, alpha, beta, gamma, volume
};
const CellCase kCells[] = {
    {"unit matrix, monoclinic", {5.1, 6.2, 7.3, 90.0, 101.5, 90.0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {5.100000, 6.200000, 7.300000, 90.000000, 101.500000, 90.000000, 226.192100}},
    {"a' = b, b' = a", {3.0, 4.0, 5.0, 90.0, 90.0, 90.0}, {0, 1, 0, 1, 0, 0, 0, 0, 1}, {4.000000, 3.000000, 5.000000, 90.000000, 90.000000, 90.000000, 60.000000}},
    {"rhombohedral to hexagonal", {3.5, 3.5, 3.5, 80.0, 80.0, 80.0}, {1, 0, 1, -1, 1, 1, 0, -1, 1}, {4.499513, 4.499513, 7.036557, 90.000000, 90.000000, 120.000000, 123.373517}},
    {"cubic, c' = [111]", {4.0, 4.0, 4.0, 90.0, 90.0, 90.0}, {1, -1, 1, 0, 2, 1, -1, -1, 1}, {5.656854, 9.797959, 6.928203, 90.000000, 90.000000, 90.000000, 384.000000}},
    {"hexagonal to orthohexagonal", {3.0, 3.0, 5.0, 90.0, 90.0, 120.0}, {1, 1, 0, 0, 2, 0, 0, 0, 1}, {3.000000, 5.196152, 5.000000, 90.000000, 90.000000, 90.000000, 77.942286}},
    {"triclinic, b' = a + b, c' = 2c", {5.0, 6.0, 7.0, 80.0, 85.0, 95.0}, {1, 1, 0, 0, 1, 0, 0, 0, 2}, {5.000000, 7.467975, 14.000000, 78.587730, 85.000000, 53.165766, 409.799481}},
};

TEST_F(CellTransformationTest, NewCellsAgreeWithGemmi) {
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.name);
    const auto& x = c.cell;
    Original(MakeStructure(kTriclinic, x[0], x[1], x[2], x[3], x[4], x[5]));
    SetP(c.p);
    ASSERT_TRUE(CalculateNewLattice(t));
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(t.NewLattice[i], c.expected[static_cast<size_t>(i)], 1e-5) << i;
      EXPECT_NEAR(TransformToStructure.aCell(i + 1), c.expected[static_cast<size_t>(i)], 1e-5) << i;
    }
    EXPECT_NEAR(TransformToStructure.Volume, c.expected[6], 1e-4);
    EXPECT_NEAR(std::fabs(t.DetP) * TransformFromStructure.Volume, c.expected[6], 1e-4);
    // Q is the inverse of P.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double pq = 0;
        for (int k = 0; k < 3; ++k) pq += t.P[i][k] * t.Q[k][j];
        EXPECT_NEAR(pq, i == j ? 1 : 0, 1e-12);
      }
  }
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(CellTransformationTest, ReadOutsOfTheNewCell) {
  struct Case {
    const char* name;
    CrystalStructure original;
    bool rhombohedralAxes;
    std::array<double, 9> p;
    const char *detP, *handedness, *system, *points;
    bool nonInteger;
  };
  auto trigonal = [](bool rhombohedral) {
    auto s = rhombohedral ? MakeStructure(kTrigonal, 3.5, 3.5, 3.5, 80, 80, 80, 166, "R -3 m")
                          : MakeStructure(kTrigonal, 3, 3, 20, 90, 90, 120, 166, "R -3 m");
    s.RhombohedralCellFlag = rhombohedral;
    return s;
  };
  const double third = 1.0 / 3;
  const Case cases[] = {
      {"unit matrix, F", MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 225, "F m -3 m"), false,
       {1, 0, 0, 0, 1, 0, 0, 0, 1}, "1.00", "Preserved", "Cubic", "4", false},
      {"unit matrix, A-centred", MakeStructure(kOrthorhombic, 3, 4, 5, 90, 90, 90, 38, "A m m 2"), false,
       {1, 0, 0, 0, 1, 0, 0, 0, 1}, "1.00", "Preserved", "Orthorhombic", "2", false},
      {"a' = b, b' = a", MakeStructure(kTetragonal, 3, 3, 5, 90, 90, 90, 123, "P 4/m m m"), false,
       {0, 1, 0, 1, 0, 0, 0, 0, 1}, "-1.00", "Reversed", "Tetragonal", "1", false},
      // R on hexagonal axes has three lattice points per cell.
      {"R, hexagonal axes", trigonal(false), false, {1, 0, 0, 0, 1, 0, 0, 0, 1}, "1.00", "Preserved", "Hexagonal",
       "3", false},
      {"R to R1", trigonal(true), true, {1, 0, 1, -1, 1, 1, 0, -1, 1}, "3.00", "Preserved", "Hexagonal", "3", false},
      {"R1 to R", trigonal(false), false,
       {2 * third, -third, -third, third, third, -2 * third, third, third, third}, "0.33", "Preserved",
       "Rhombohedral", "1", true},
      {"a third of an I cell", MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 229, "I m -3 m"), false,
       {third, 0, 0, 0, 1, 0, 0, 0, 1}, "0.33", "Preserved", "Tetragonal", "0.67", true},
      // A determinant a hair below a whole number is a whole number.
      {"det 3 typed in decimals", MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 221, "P m -3 m"), false,
       {2.99999, 0, 0, 0, 1, 0, 0, 0, 1}, "3.00", "Preserved", "Tetragonal", "3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Original(c.original);
    SetP(c.p);
    plat.statusText = "Status";
    plat.beeps = 0;
    ASSERT_TRUE(CalculateNewLattice(t));
    const NewLatticeTexts r = ShowNewLatticeParameters(t);
    EXPECT_EQ(r.DetP, c.detP);
    EXPECT_EQ(r.Handedness, c.handedness);
    EXPECT_EQ(r.System, c.system);
    EXPECT_EQ(r.NLatticePoints, c.points);
    EXPECT_EQ(plat.statusText == "Volume of cell is changed by a non-integer factor.", c.nonInteger);
    EXPECT_EQ(plat.beeps, c.nonInteger ? 1 : 0);
  }
}

TEST_F(CellTransformationTest, CrystalSystemOfACell) {
  struct Case {
    std::array<double, 6> cell;
    const char* system;
  };
  const Case cases[] = {
      {{4, 4, 4, 90, 90, 90}, "Cubic"},          {{4, 4, 5, 90, 90, 90}, "Tetragonal"},
      {{4, 5, 4, 90, 90, 90}, "Tetragonal"},     {{3, 4, 5, 90, 90, 90}, "Orthorhombic"},
      {{3, 4, 5, 90, 90, 120}, "Hexagonal"},     {{3, 4, 5, 90, 100, 90}, "Monoclinic"},
      {{4, 4, 4, 80, 80, 80}, "Rhombohedral"},   {{4, 4, 4, 80, 80, 81}, "Triclinic"},
      {{4, 4, 4.0001, 80, 80, 80}, "Triclinic"}, {{3, 4, 5, 90, 80, 70}, "Triclinic"},
  };
  for (const Case& c : cases) {
    double l[6];
    for (int i = 0; i < 6; ++i) l[i] = c.cell[static_cast<size_t>(i)];
    EXPECT_EQ(DetermineNewBravais(l), c.system) << c.cell[0] << " " << c.cell[5];
  }
}

TEST_F(CellTransformationTest, SingularMatrixStopsTheCalculation) {
  Original(MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 221, "P m -3 m"));
  SetP({1, 1, 0, 1, 1, 0, 0, 0, 1});
  for (int i = 0; i < 3; ++i) plat.AnswerMsgBox(MsgResult::OK, SingularMatrixMessage);
  EXPECT_FALSE(CalculateNewLattice(t));
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(TransformToStructure.aCell(1), 0);
  // Neither the indices nor the structure are computed from a singular P.
  const std::string hkl[3] = {"1", "0", "0"}, pqr[3] = {"1", "0", "0"};
  IndexTexts r;
  EXPECT_FALSE(TransformIndices(t, hkl, pqr, r));
  EXPECT_FALSE(r.PlaneDone || r.DirectionDone);
  TransformFromStructure.Name = "Po";
  AddSite(TransformFromStructure, {1, "Po", 84, 1, "1 a", 0, 0, 0});
  EXPECT_FALSE(FillUpTransformToStructure(t));
  EXPECT_EQ(TransformToStructure.NPositions, 0);
  EXPECT_EQ(plat.messages.size(), 3u);
}

TEST_F(CellTransformationTest, NumberReaders) {
  struct Case {
    const char* text;
    double value;
    bool refused;
  };
  const Case decimals[] = {{"1/3", 1.0 / 3, false}, {"-1/3", -1.0 / 3, false}, {"2,5", 2.5, false},
                           {"0.25-", -0.25, false}, {"", 0, false},           {"--1", 0, true},
                           {"1a", 0, true},         {"1.2.3", 0, true},       {"1/2/3", 0, true}};
  for (const Case& c : decimals) {
    std::string warning;
    EXPECT_DOUBLE_EQ(SignedDecRatioNumberFromString(c.text, warning), c.value) << c.text;
    EXPECT_EQ(ErrorOccurred, c.refused) << c.text;
    EXPECT_EQ(warning.empty(), !c.refused) << c.text;
  }
  std::string warning;
  SignedDecRatioNumberFromString("1-2-", warning);
  EXPECT_EQ(warning, "Incorrect character. A minus sign can only appear once.");

  const Case indices[] = {{"-12", -12, false}, {"3", 3, false},   {"1-", -1, false}, {"", 0, false},
                          {"1.5", 0, true},    {"--1", 0, true}, {"40000", 0, true}};
  for (const Case& c : indices) {
    plat.beeps = 0;
    EXPECT_EQ(SignedIntNumberFromString(c.text), c.value) << c.text;
    EXPECT_EQ(ErrorOccurred, c.refused) << c.text;
    EXPECT_EQ(plat.beeps, c.refused ? 1 : 0) << c.text;
  }
}

// A P element typed as a decimal of three places or more that rounds a fraction of
// denominator up to 12 is that fraction; anything else is taken as typed.
TEST_F(CellTransformationTest, PElementsTypedAsDecimalsOfSimpleFractions) {
  struct Case {
    const char* text;
    double value;
    const char* fraction;  // shown in the box, or "" when the text stays
  };
  const Case cases[] = {
      {"0.6667", 2.0 / 3, "2/3"},
      {"-0.3333", -1.0 / 3, "-1/3"},
      {"0,3333", 1.0 / 3, "1/3"},
      {"0.3333-", -1.0 / 3, "-1/3"},
      {"1.3333", 4.0 / 3, "4/3"},
      {"-2.6667", -8.0 / 3, "-8/3"},
      {"0.1667", 1.0 / 6, "1/6"},
      {"0.8333", 5.0 / 6, "5/6"},
      {"0.0833", 1.0 / 12, "1/12"},
      {"0.4167", 5.0 / 12, "5/12"},
      {"0.1429", 1.0 / 7, "1/7"},
      {"0.0909", 1.0 / 11, "1/11"},
      {"0.667", 2.0 / 3, "2/3"},
      {"0.333333", 1.0 / 3, "1/3"},
      {"0.33333", 1.0 / 3, "1/3"},  // "Transform to Descartes" writes five places
      {"0.66667", 2.0 / 3, "2/3"},
      {"0.66666667", 2.0 / 3, "2/3"},
      // Decimals that are the fraction itself stay as typed.
      {"0.2500", 0.25, ""},
      {"0.125", 0.125, ""},
      {"1.0000", 1, ""},
      {"-0.5", -0.5, ""},
      // Near no such fraction within the places typed: the value as typed.
      {"0.6660", 0.666, ""},
      {"0.6670", 0.667, ""},
      {"0.66668", 0.66668, ""},
      {"0.0769", 0.0769, ""},  // 1/13
      {"0.19245", 0.19245, ""},
      {"2.99999", 2.99999, ""},
      // Fewer places do not single out a fraction: 0.33 is taken as typed.
      {"0.33", 0.33, ""},
      {"0.3", 0.3, ""},
      // A ratio is exact as typed.
      {"2/3", 2.0 / 3, ""},
      {"6667/10000", 0.6667, ""},
  };
  for (const Case& c : cases) {
    std::string warning, fraction = "stale";
    EXPECT_DOUBLE_EQ(PElementFromString(c.text, warning, fraction), c.value) << c.text;
    EXPECT_EQ(fraction, c.fraction) << c.text;
    EXPECT_TRUE(warning.empty()) << c.text;
  }
  // A refused text: 0 and its warning, as the plain reader gives.
  std::string warning, fraction;
  EXPECT_EQ(PElementFromString("0.6667a", warning, fraction), 0);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(warning, "Incorrect character. Either a decimal number\nor a ratio of two integers is anticipated");
  EXPECT_EQ(fraction, "");
}

TEST_F(CellTransformationTest, ProposalOfPFromANewCAxis) {
  Original(MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 221, "P m -3 m"));
  struct Case {
    std::array<float, 3> axis;
    std::array<int16_t, 9> abc;
  };
  const Case cases[] = {
      {{1, 1, 1}, {1, 0, -1, -1, 2, -1, 1, 1, 1}},
      // Typed as 2 2 0: c' keeps what was typed, a' and b' follow the reduced [1 1 0].
      {{2, 2, 0}, {0, 0, 1, 1, -1, 0, 2, 2, 0}},
      {{0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) t.NewCAxis[i] = c.axis[static_cast<size_t>(i)];
    PProposal p;
    ASSERT_TRUE(ProposePFromCAxis(t, TransformFromIndexingStructure, p));
    const int16_t got[9] = {p.a[0], p.a[1], p.a[2], p.b[0], p.b[1], p.b[2], p.c[0], p.c[1], p.c[2]};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(got[i], c.abc[i]) << c.axis[0] << c.axis[1] << c.axis[2] << " " << i;
    // The proposed axes form a right-handed cell.
    SetP({double(p.a[0]), double(p.b[0]), double(p.c[0]), double(p.a[1]), double(p.b[1]), double(p.c[1]),
          double(p.a[2]), double(p.b[2]), double(p.c[2])});
    EXPECT_GT(det(t.P), 0);
  }
  EXPECT_TRUE(plat.messages.empty());
  t.NewCAxis[0] = t.NewCAxis[1] = t.NewCAxis[2] = 0;
  PProposal p;
  plat.AnswerMsgBox(MsgResult::OK, "all 3 numbers are zero");
  EXPECT_FALSE(ProposePFromCAxis(t, TransformFromIndexingStructure, p));
  EXPECT_EQ(plat.messages.size(), 1u);
}

TEST_F(CellTransformationTest, IndicesOfParallelPlanesAndDirections) {
  Original(MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 221, "P m -3 m"));
  struct Case {
    const char* name;
    std::array<double, 9> p;
    const char* hkl[3];
    const char* pqr[3];
    std::array<const char*, 3> plane, direction;
    const char *dFrom, *dTo, *hFrom, *hTo;
    const char* message;  // part of the one message, or empty
  };
  const Case cases[] = {
      {"unit matrix", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {"2", "0", "0"}, {"2", "0", "0"}, {"2", "0", "0"},
       {"2", "0", "0"}, "2.0000", "2.0000", "0.125", "0.125", ""},
      {"a' = 2a", {2, 0, 0, 0, 1, 0, 0, 0, 1}, {"1", "0", "0"}, {"1", "0", "0"}, {"2", "0", "0"},
       {"1", "0", "0"}, "4.0000", "4.0000", "0.250", "0.125", "factor f 2\nTo [2 0 0]"},
      {"a' = a/2", {0.5, 0, 0, 0, 1, 0, 0, 0, 1}, {"1", "0", "0"}, {"1", "0", "0"}, {"1", "0", "0"},
       {"2", "0", "0"}, "4.0000", "2.0000", "0.250", "0.250", "factor of 2\nTo [2 0 0]"},
      {"cubic to [111] cell", {1, -1, 1, 0, 2, 1, -1, -1, 1}, {"1", "1", "1"}, {"1", "1", "1"}, {"0", "0", "3"},
       {"0", "0", "1"}, "2.3094", "2.3094", "0.144", "0.144", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetP(c.p);
    plat.messages.clear();
    if (*c.message) plat.AnswerMsgBox(MsgResult::OK, c.message);
    IndexTexts r;
    const std::string hkl[3] = {c.hkl[0], c.hkl[1], c.hkl[2]}, pqr[3] = {c.pqr[0], c.pqr[1], c.pqr[2]};
    ASSERT_TRUE(TransformIndices(t, hkl, pqr, r));
    ASSERT_TRUE(r.PlaneDone && r.DirectionDone);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(r.Plane[i], c.plane[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(r.Direction[i], c.direction[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(r.dFrom, c.dFrom);
    EXPECT_EQ(r.dTo, c.dTo);
    EXPECT_EQ(r.HStarFrom, c.hFrom);
    EXPECT_EQ(r.HStarTo, c.hTo);
    if (*c.message) {
      ASSERT_EQ(plat.messages.size(), 1u);
      EXPECT_NE(plat.messages[0].find(c.message), std::string::npos) << plat.messages[0];
    } else {
      EXPECT_TRUE(plat.messages.empty());
    }
  }
  // A box without a number leaves its half alone.
  SetP({1, 0, 0, 0, 1, 0, 0, 0, 1});
  const std::string hkl[3] = {"1", "1", ""}, pqr[3] = {"1", "1", "0"};
  IndexTexts r;
  ASSERT_TRUE(TransformIndices(t, hkl, pqr, r));
  EXPECT_FALSE(r.PlaneDone);
  EXPECT_TRUE(r.DirectionDone);
}

class StructureTransformation : public CellTransformationTest {
 protected:
  void Transform(const std::array<double, 9>& p, std::array<double, 3> q = {0, 0, 0}) {
    SetP(p);
    for (int i = 0; i < 3; ++i) t.OriginShiftQ[i] = q[static_cast<size_t>(i)];
    ASSERT_TRUE(FillUpTransformToStructure(t));
  }
  // A matrix P tried on a structure.
  struct MatrixCase {
    const char* what;
    const CrystalStructure& original;
    std::array<double, 9> p;
    long positions;    // stored, or 0 when refused
    const char* said;  // the refusal
  };
  // The new cell of the case: stored with its positions and no message, or refused with one
  // message that holds the refusal.
  void ExpectCase(const MatrixCase& c) {
    Original(c.original);
    SetP(c.p);
    plat.messages.clear();
    if (*c.said) plat.AnswerMsgBox(MsgResult::OK, c.said);
    EXPECT_EQ(FillUpTransformToStructure(t), c.positions > 0);
    EXPECT_EQ(TransformToStructure.NPositions, c.positions);
    EXPECT_EQ(plat.messages.size(), *c.said ? 1u : 0u);
  }
  // Positions as "symbol occupancy x y z" for comparison.
  static std::vector<std::string> Positions(const CrystalStructure& s) {
    std::vector<std::string> out;
    char line[96];
    for (long i = 1; i <= s.NPositions; ++i) {
      std::snprintf(line, sizeof line, "%s %.2f %.4f %.4f %.4f", s.AtomSymbol(i).c_str(), s.Occupancy(i), s.xPos(i),
                    s.yPos(i), s.zPos(i));
      out.emplace_back(line);
    }
    return out;
  }
};

TEST_F(StructureTransformation, UnitMatrixKeepsEveryPositionAsItsOwnSite) {
  auto s = MakeStructure(kCubic, 4.2, 4.2, 4.2, 90, 90, 90, 221, "P m -3 m");
  s.Name = "CsCl";
  AddSite(s, {1, "Cl", 17, 1, "1 a", 0, 0, 0});
  AddSite(s, {2, "Cs", 55, 1, "1 b", 0.5, 0.5, 0.5});
  Original(s);
  Transform({1, 0, 0, 0, 1, 0, 0, 0, 1});
  const CrystalStructure& r = TransformToStructure;
  EXPECT_EQ(r.Name, "TransformedFrom_CsCl");
  EXPECT_EQ(r.SGSymbol, "P 1");
  EXPECT_EQ(r.SGNumber, 1);
  EXPECT_EQ(r.BravaisName, "Triclinic");
  EXPECT_EQ(r.Centering, "P");
  EXPECT_EQ(Positions(r), (std::vector<std::string>{"Cl 1.00 0.0000 0.0000 0.0000", "Cs 1.00 0.5000 0.5000 0.5000"}));
  for (long i = 1; i <= 2; ++i) {
    EXPECT_EQ(r.AtomNumber(i), i);
    EXPECT_EQ(r.WyckoffLabel(i), "1 a");
    EXPECT_EQ(r.Multiplicity(i), 1);
  }
  EXPECT_EQ(r.SelectedLongindex, 3);
  EXPECT_EQ(r.NElements, 2);
  EXPECT_EQ(TransformedSiteLines(r)[1], "2 Cs 1.00 1 a 0.5000  0.5000 0.5000 0.0100");

  // Shifted by q = (0.5, 0, 0); a second run starts again from an empty result.
  Transform({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0});
  EXPECT_EQ(Positions(r), (std::vector<std::string>{"Cl 1.00 0.5000 0.0000 0.0000", "Cs 1.00 0.0000 0.5000 0.5000"}));
  Transform({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0});
  EXPECT_EQ(r.NPositions, 2);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(StructureTransformation, RhombohedralToHexagonalAndBack) {
  // Rhombohedral axes: one full site at the origin, one partly occupied site.
  auto s = MakeStructure(kTrigonal, 3.5, 3.5, 3.5, 80, 80, 80, 166, "R -3 m");
  s.RhombohedralCellFlag = true;
  s.Name = "R";
  AddSite(s, {1, "Bi", 83, 1, "1 a", 0, 0, 0});
  AddSite(s, {2, "Se", 34, 0.3, "1 b", 0.5, 0.5, 0.5});
  Original(s);
  Transform({1, 0, 1, -1, 1, 1, 0, -1, 1});
  EXPECT_DOUBLE_EQ(std::nearbyint(t.DetP), 3);
  const CrystalStructure& r = TransformToStructure;
  // Three lattice points of the hexagonal cell, each site once on each of them.
  std::vector<std::string> expected = {"Bi 1.00 0.0000 0.0000 0.0000", "Se 0.30 0.0000 0.0000 0.5000",
                                       "Bi 1.00 0.6667 0.3333 0.3333", "Se 0.30 0.6667 0.3333 0.8333",
                                       "Bi 1.00 0.3333 0.6667 0.6667", "Se 0.30 0.3333 0.6667 0.1667"};
  auto got = Positions(r);
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);

  // Back to the rhombohedral cell: the three images of each site are one atom.
  auto hex = r;
  hex.Name = "Hex";
  for (long i = 1; i <= hex.NPositions; ++i) hex.AtomNumber(i) = hex.AtomSymbol(i) == "Bi" ? 1 : 2;
  hex.Centering = "R";
  hex.SGNumber = 166;
  Original(hex);
  Transform({2.0 / 3, -1.0 / 3, -1.0 / 3, 1.0 / 3, 1.0 / 3, -2.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3});
  got = Positions(TransformToStructure);
  EXPECT_EQ(got, (std::vector<std::string>{"Bi 1.00 0.0000 0.0000 0.0000", "Se 0.30 0.5000 0.5000 0.5000"}));
}

TEST_F(StructureTransformation, PositionsSharedByTwoSitesUpToFullOccupancy) {
  auto s = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 221, "P m -3 m");
  s.Name = "Alloy";
  AddSite(s, {1, "Fe", 26, 0.5, "1 a", 0, 0, 0});
  AddSite(s, {2, "Ni", 28, 0.5, "1 a", 0, 0, 0});
  AddSite(s, {3, "Co", 27, 0.5, "1 a", 0, 0, 0});
  AddSite(s, {4, "Cu", 29, 1, "1 b", 0.9996, 0.5, 0.5});
  Original(s);
  // a' = 2a: two cells along a.
  Transform({2, 0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_EQ(Positions(TransformToStructure),
            (std::vector<std::string>{"Fe 0.50 0.0000 0.0000 0.0000", "Ni 0.50 0.0000 0.0000 0.0000",
                                      "Cu 1.00 0.4998 0.5000 0.5000", "Fe 0.50 0.5000 0.0000 0.0000",
                                      "Ni 0.50 0.5000 0.0000 0.0000", "Cu 1.00 0.9998 0.5000 0.5000"}));
  // Near the cell edge: 0.9996 is 0.0016 Angstrom from the face, an atom of its own place.
  Transform({1, 0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_EQ(Positions(TransformToStructure)[2], "Cu 1.00 0.9996 0.5000 0.5000");
}

// A new coordinate is folded into the cell by whole cells and taken as 0 only within a few
// ten-thousandths of an Angstrom of the far face, however large the new cell.
TEST_F(StructureTransformation, CoordinatesNearTheFarFaceKeepTheirPlace) {
  struct Case {
    const char* what;
    std::array<double, 3> site;
    std::array<double, 9> p;
    std::vector<std::array<double, 3>> expected;  // in the order of the translations
  };
  std::vector<std::array<double, 3>> tenfold;
  for (int j = 0; j < 10; ++j) tenfold.push_back({0.5, (0.99 + j) / 10, 0.5});
  const Case cases[] = {
      // b' = 10 b: the image at y' = 0.999 lies 0.3 Angstrom from the face of a 300 Angstrom axis.
      {"b' = 10 b", {0.5, 0.99, 0.5}, {1, 0, 0, 0, 10, 0, 0, 0, 1}, tenfold},
      // 0.021 Angstrom from the face of the 30 Angstrom cell.
      {"unit matrix, x = 0.9993", {0.9993, 0.5, 0.5}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {{0.9993, 0.5, 0.5}}},
      // 0.00003 Angstrom from the face, and a coordinate a whole cell out of range.
      {"unit matrix, x = 1 - 1E-6, z = -2.25", {1 - 1e-6, 0.5, -2.25}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {{0, 0.5, 0.75}}},
      // The rhombohedral cell of an R lattice on hexagonal axes: thirds that rounding leaves
      // just below 1.
      {"R on hexagonal axes to its rhombohedral cell", {1.0 / 3, 2.0 / 3, 2.0 / 3},
       {2.0 / 3, -1.0 / 3, -1.0 / 3, 1.0 / 3, 1.0 / 3, -2.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3}, {{0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = c.p[1] < 0 ? MakeStructure(kTrigonal, 30, 30, 30, 90, 90, 120, 146, "R 3")
                        : MakeStructure(kCubic, 30, 30, 30, 90, 90, 90, 1, "P 1");
    s.Name = "Cube";
    AddSite(s, {1, "Fe", 26, 1, "1 a", c.site[0], c.site[1], c.site[2]});
    Original(s);
    Transform(c.p);
    const CrystalStructure& r = TransformToStructure;
    ASSERT_EQ(r.NPositions, static_cast<long>(c.expected.size()));
    for (long i = 1; i <= r.NPositions; ++i) {
      const auto& e = c.expected[static_cast<size_t>(i - 1)];
      EXPECT_NEAR(r.xPos(i), e[0], 1e-12) << i;
      EXPECT_NEAR(r.yPos(i), e[1], 1e-12) << i;
      EXPECT_NEAR(r.zPos(i), e[2], 1e-12) << i;
    }
  }
}

// Only the position count of a structure (32766) refuses a cell; a large supercell of a
// small cell is filled, one translation of the original lattice for each of its |det P|
// lattice points.
TEST_F(StructureTransformation, OnlyThePositionLimitRefusesACell) {
  auto line = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 221, "P m -3 m");
  for (int i = 0; i < 400; ++i) AddSite(line, {i + 1, "Fe", 26, 1, "1 a", i / 400.0, 0, 0});
  auto po = MakeStructure(kCubic, 3.35, 3.35, 3.35, 90, 90, 90, 221, "P m -3 m");
  AddSite(po, {1, "Po", 84, 1, "1 a", 0, 0, 0});
  auto fe = MakeStructure(kCubic, 2.87, 2.87, 2.87, 90, 90, 90, 229, "I m -3 m");
  AddOrbit(fe, {1, "Fe", 26, 1, "2 a", 0, 0, 0});
  const MatrixCase cases[] = {
      {"100 cells of 400 positions", line, {100, 0, 0, 0, 1, 0, 0, 0, 1}, 0,
       "The new cell is 100 times as large as the original cell and would hold 40000 atomic positions: a "
       "structure holds at most 32766 positions."},
      {"301 cells along a", po, {301, 0, 0, 0, 1, 0, 0, 0, 1}, 301, ""},
      {"7 x 7 x 7 bcc Fe", fe, {7, 0, 0, 0, 7, 0, 0, 0, 7}, 686, ""},
      {"9 x 9 in the a-b plane", po, {9, 0, 0, 0, 9, 0, 0, 0, 1}, 81, ""},
      // 3 x 3 x 3 primitive cells of bcc Fe, a P of halves (det 13.5): 27 translations of the
      // cube bring its corner and centre, which meet, 27 atoms in all.
      {"27 primitive cells of bcc Fe", fe, {-1.5, 1.5, 1.5, 1.5, -1.5, 1.5, 1.5, 1.5, -1.5}, 27, ""},
      // A P typed in decimals a hair off whole numbers is the whole-number cell.
      {"det 3 typed in decimals", po, {2.99999, 0, 0, 0, 1, 0, 0, 0, 1}, 3, ""},
      // No whole number of original cells: refused before the images are followed.
      {"a' = sqrt(5) a", po, {std::sqrt(5.0), 0, 0, 0, 1, 0, 0, 0, 1}, 0, "is not a lattice vector of"},
  };
  for (const MatrixCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectCase(c);
  }
  // The 7 x 7 x 7 cell holds each bcc position once: corners and centres at multiples of 1/14.
  Original(fe);
  SetP({7, 0, 0, 0, 7, 0, 0, 0, 7});
  ASSERT_TRUE(FillUpTransformToStructure(t));
  std::set<std::array<long, 3>> places;
  for (long i = 1; i <= TransformToStructure.NPositions; ++i)
    places.insert({std::lround(TransformToStructure.xPos(i) * 14), std::lround(TransformToStructure.yPos(i) * 14),
                   std::lround(TransformToStructure.zPos(i) * 14)});
  EXPECT_EQ(places.size(), 686u);
}

// Silicon in a 10 x 10 x 10 cell and in an oblique cell of 36 cells: every position, against
// gemmi's positions of the cell placed by numpy (tests/data/crystal/supercells.txt from
// tools/gen_transformation_expected.py).
TEST_F(StructureTransformation, SupercellsOfSiliconEqualGemmi) {
  std::ifstream in(std::string(std::getenv("QV_TEST_DATA")) + "/crystal/supercells.txt");
  ASSERT_TRUE(in) << "tests/data/crystal/supercells.txt";
  auto si = MakeStructure(kCubic, 5.431, 5.431, 5.431, 90, 90, 90, 227, "F d -3 m");
  si.Name = "Si";
  AddOrbit(si, {1, "Si", 14, 1, "8 a", 0, 0, 0});
  ASSERT_EQ(si.NPositions, 8);
  Original(si);
  int cases = 0;
  std::string line;
  std::getline(in, line);
  while (in) {
    if (line.rfind("case ", 0) != 0) {
      std::getline(in, line);
      continue;
    }
    std::istringstream head(line.substr(5));
    std::string name;
    std::array<double, 9> p{};
    size_t count = 0;
    head >> name;
    for (double& v : p) head >> v;
    head >> count;
    std::vector<std::array<double, 3>> expected;
    while (std::getline(in, line) && line.rfind("case ", 0) != 0) {
      std::istringstream row(line);
      std::array<double, 3> x{};
      if (row >> x[0] >> x[1] >> x[2]) expected.push_back(x);
    }
    SCOPED_TRACE(name);
    ASSERT_EQ(expected.size(), count);
    Transform(p);
    const CrystalStructure& r = TransformToStructure;
    ASSERT_EQ(r.NPositions, static_cast<long>(count));
    std::vector<std::array<double, 3>> got;
    for (long i = 1; i <= r.NPositions; ++i) got.push_back({r.xPos(i), r.yPos(i), r.zPos(i)});
    // Sorted as the file is, by coordinates rounded far below their spacing.
    auto key = [](const std::array<double, 3>& x) {
      return std::array<long long, 3>{std::llround(x[0] * 1e8), std::llround(x[1] * 1e8), std::llround(x[2] * 1e8)};
    };
    std::sort(got.begin(), got.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    int off = 0;
    for (size_t i = 0; i < count; ++i)
      for (int k = 0; k < 3; ++k)
        if (std::fabs(got[i][static_cast<size_t>(k)] - expected[i][static_cast<size_t>(k)]) > 1e-9 && off++ < 5)
          ADD_FAILURE() << "position " << i << " axis " << k << ": " << got[i][static_cast<size_t>(k)] << " against "
                        << expected[i][static_cast<size_t>(k)];
    EXPECT_EQ(off, 0);
    EXPECT_FLOAT_EQ(r.CumulAt, static_cast<float>(count));
    ++cases;
  }
  EXPECT_EQ(cases, 2);
  EXPECT_TRUE(plat.messages.empty());
}

// A disordered split site: Fe at half occupancy, its two positions of P -1 at x = +-0.0003 of
// a 300 Angstrom cube, 0.18 Angstrom apart. Both halves are kept, on every road.
TEST_F(StructureTransformation, ASplitSiteKeepsBothHalves) {
  auto s = MakeStructure(kTriclinic, 300, 300, 300, 90, 90, 90, 2, "P -1");
  s.Name = "Split";
  AddOrbit(s, {1, "Fe", 26, 0.5, "2 i", 0.0003, 0, 0});
  ASSERT_EQ(s.NPositions, 2);
  Original(s);
  struct Case {
    std::array<double, 9> p;
    long positions;
    double iron;
  } cases[] = {{{1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 1}, {{2, 0, 0, 0, 1, 0, 0, 0, 1}, 4, 2}};
  for (const Case& c : cases) {
    Transform(c.p);
    const CrystalStructure& r = TransformToStructure;
    ASSERT_EQ(r.NPositions, c.positions);
    double occupancy = 0;
    for (long i = 1; i <= r.NPositions; ++i) occupancy += r.Occupancy(i);
    EXPECT_DOUBLE_EQ(occupancy, c.iron);
    EXPECT_NEAR(r.xPos(1), 0.0003 / c.p[0], 1e-12);
    EXPECT_NEAR(r.xPos(2), (1 - 0.0003) / c.p[0], 1e-12);
  }
  // A second image on the same place is still refused: the same site, or a full place.
  auto twice = s;
  AddSite(twice, {1, "Fe", 26, 0.5, "2 i", 0.0003 + 1e-7, 0, 0});  // 0.00003 A from the first
  AddSite(twice, {2, "Ni", 28, 0.6, "1 a", 0.0003, 0, 0});           // 0.5 + 0.6 > 1
  Original(twice);
  Transform({1, 0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_EQ(TransformToStructure.NPositions, 2);
  EXPECT_TRUE(plat.messages.empty());
}

// Structures of centred lattices carried into cells whose axes hold a centring translation
// (a' = 3/2 (a + b) of a C lattice, the primitive cells of C, I and F lattices, the
// rhombohedral cell of an R lattice on hexagonal axes): every position against gemmi's
// positions placed by numpy (tests/data/crystal/centred.txt).
TEST_F(StructureTransformation, CentredCellsEqualGemmi) {
  std::ifstream in(std::string(std::getenv("QV_TEST_DATA")) + "/crystal/centred.txt");
  ASSERT_TRUE(in) << "tests/data/crystal/centred.txt";
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("case ", 0) != 0) continue;
    std::istringstream head(line.substr(5));
    std::string name;
    int sg = 0;
    double cell[6];
    std::array<double, 9> p{};
    size_t before = 0, after = 0;
    head >> name >> sg;
    for (double& v : cell) head >> v;
    for (double& v : p) head >> v;
    head >> before >> after;
    ASSERT_TRUE(head) << line;
    SCOPED_TRACE(name);
    auto s = MakeStructure(cell[5] == 120 ? kTrigonal : kCubic, cell[0], cell[1], cell[2], cell[3], cell[4], cell[5],
                           static_cast<int16_t>(sg), SpaceGroupSymbol(static_cast<int16_t>(sg)).c_str());
    s.Name = name;
    std::vector<std::string> species;
    for (const test::Place& o : test::ReadPlaces(in, before)) {
      if (std::find(species.begin(), species.end(), o.first) == species.end()) species.push_back(o.first);
      const int site = static_cast<int>(std::find(species.begin(), species.end(), o.first) - species.begin()) + 1;
      AddSite(s, {site, o.first.c_str(), 26, 1, "1 a", o.second[0], o.second[1], o.second[2]});
    }
    Original(s);
    Transform(p);
    const std::vector<test::Place> expected = test::SortedPlaces(test::ReadPlaces(in, after));
    ASSERT_EQ(expected.size(), after);
    test::ExpectSamePlaces(test::PlacesOf(TransformToStructure), expected);
    ++cases;
  }
  EXPECT_EQ(cases, 5);
  EXPECT_TRUE(plat.messages.empty());
}

// Hexagonal R structures carried into cells of their lattice with P typed to four or six
// decimals (0.6667, -0.3333, 1.3333): P read as the boxes read it is the fractions, the cell
// is gemmi's and every position gemmi's, each image of a site merged into one atom (typed
// values used as typed left the images about 1E-3 Angstrom apart: three times the atoms).
// The cell of two lattice points (det P = 2/3) is smaller than the original, yet a Te atom
// of its ten is brought only by the original translated along c: it held nine.
TEST_F(StructureTransformation, PTypedToDecimalsGivesTheCellItMeans) {
  const std::vector<test::TypedMatrixCase> cases = test::ReadTypedMatrixCases();
  ASSERT_EQ(cases.size(), 3u);
  for (const test::TypedMatrixCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The orbits of the sites fill the cell as gemmi does.
    test::ExpectSamePlaces(test::PlacesOf(c.original), c.cell0);
    Original(c.original);
    std::array<double, 9> p{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        std::string warning, fraction;
        p[static_cast<size_t>(3 * i + j)] = PElementFromString(c.typed[i][j], warning, fraction);
        EXPECT_EQ(fraction.empty() ? c.typed[i][j] : fraction, c.shown[i][j]);
      }
    Transform(p);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(TransformToStructure.aCell(i + 1), c.cell[i], 1e-8) << i;
    test::ExpectSamePlaces(test::PlacesOf(TransformToStructure), c.expected);
  }
  EXPECT_TRUE(plat.messages.empty());
}

// A new axis that is not a lattice vector of the structure, centring translations counted,
// gives a cell that does not repeat it: the positions are not transformed and the message
// names the axis and the lattice. P = ((1.5, -1, 0), (1.5, 1, 0), (0, 0, 1)) on a primitive cell
// (det 3) once filled the cell with 6 translations, twice the atoms of a threefold cell.
TEST_F(StructureTransformation, AxesOffTheLatticeAreRefused) {
  auto po = MakeStructure(kCubic, 3.35, 3.35, 3.35, 90, 90, 90, 221, "P m -3 m");
  po.Name = "Po";
  AddSite(po, {1, "Po", 84, 1, "1 a", 0, 0, 0});
  auto fe = MakeStructure(kCubic, 2.87, 2.87, 2.87, 90, 90, 90, 229, "I m -3 m");
  fe.Name = "Fe";
  AddOrbit(fe, {1, "Fe", 26, 1, "2 a", 0, 0, 0});
  auto nacl = MakeStructure(kCubic, 5.64, 5.64, 5.64, 90, 90, 90, 225, "F m -3 m");
  nacl.Name = "NaCl";
  AddOrbit(nacl, {1, "Na", 11, 1, "4 a", 0, 0, 0});
  auto cmmm = MakeStructure(kOrthorhombic, 4, 6, 3.5, 90, 90, 90, 65, "C m m m");
  cmmm.Name = "Cmmm";
  AddOrbit(cmmm, {1, "Ni", 28, 1, "2 a", 0, 0, 0});
  auto rho = MakeStructure(kTrigonal, 3.5, 3.5, 3.5, 80, 80, 80, 166, "R -3 m");
  rho.RhombohedralCellFlag = true;
  rho.Name = "Rho";
  AddSite(rho, {1, "Bi", 83, 1, "1 a", 0, 0, 0});
  auto hex = MakeStructure(kTrigonal, 4.3, 4.3, 30, 90, 90, 120, 166, "R -3 m");
  hex.Name = "Hex";
  AddOrbit(hex, {1, "Bi", 83, 1, "3 a", 0, 0, 0});
  ASSERT_EQ(hex.NPositions, 3);
  const std::array<double, 9> issue = {1.5, -1, 0, 1.5, 1, 0, 0, 0, 1};
  const std::array<double, 9> toRhombohedral = {2.0 / 3, -1.0 / 3, -1.0 / 3, 1.0 / 3, 1.0 / 3, -2.0 / 3,
                                                1.0 / 3, 1.0 / 3,  1.0 / 3};
  const MatrixCase cases[] = {
      {"a' = 3/2 (a + b) of a primitive cell", po, issue, 0,
       "The new axis a' = [1.5 1.5 0] is not a lattice vector of Po (lattice P): a cell on these axes does not "
       "repeat the structure, so the atomic positions are not transformed.\n"
       "Each new axis must be a whole-number combination of a, b and c, or one with a centring translation of the "
       "lattice added."},
      {"the same on a C lattice", cmmm, issue, 6, ""},
      {"a' = a / 2 of a primitive cell", po, {0.5, 0, 0, 0, 1, 0, 0, 0, 1}, 0, "not a lattice vector of Po (lattice P)"},
      {"c' = (a + b) / 2 + c of an I lattice", fe, {1, 0, 0.5, 0, 1, 0.5, 0, 0, 1}, 0,
       "The new axis c' = [0.5 0.5 1] is not a lattice vector of Fe (lattice I)"},
      {"the primitive cell of an I lattice on an F lattice", nacl, {-0.5, 0.5, 0.5, 0.5, -0.5, 0.5, 0.5, 0.5, -0.5}, 0,
       "The new axis a' = [-0.5 0.5 0.5] is not a lattice vector of NaCl (lattice F)"},
      {"the primitive cell of an F lattice", nacl, {0, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 0.5, 0}, 1, ""},
      {"thirds on rhombohedral axes", rho, toRhombohedral, 0, "is not a lattice vector of Rho (lattice R)"},
      {"thirds on hexagonal axes", hex, toRhombohedral, 1, ""},
      {"whole numbers on any lattice", rho, {1, 0, 1, -1, 1, 1, 0, -1, 1}, 3, ""},
  };
  for (const MatrixCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectCase(c);
    ASSERT_EQ(plat.messages.size(), *c.said ? 1u : 0u);
    if (*c.said) {
      EXPECT_EQ(plat.messages[0].find("The new axis "), 0u) << plat.messages[0];
      EXPECT_NE(plat.messages[0].find(c.said), std::string::npos) << plat.messages[0];
      // The new cell itself is still calculated.
      EXPECT_GT(TransformToStructure.aCell(1), 0);
    }
  }
}

// Two positions closer than kSamePlaceDistance (0.0002 Angstrom) are one place wherever they
// fall in the new cell: pairs 0.98 of it apart merge, pairs 1.02 of it apart stay two, for
// pairs spread over an oblique cell (so that they straddle the boundaries of the place boxes
// in every way) and for pairs across each face of the new cell, after a transformation that
// doubles the cell (a' = a + b + c, b' = b, c' = 2c). The second atom of a merging pair is another element at full occupancy:
// the place is full and refuses it.
TEST_F(StructureTransformation, NearPairsMergeJustInsideTheToleranceOnly) {
  auto s = MakeStructure(kTriclinic, 5.1, 6.2, 7.3, 80, 85, 95, 1, "P 1");
  s.Name = "Pairs";
  // The Cartesian base of the cell (a along x, b in the x-y plane), to offset by lengths.
  const double pi = 3.14159265358979;
  const double ca = std::cos(80 * pi / 180), cb = std::cos(85 * pi / 180), cg = std::cos(95 * pi / 180),
               sg = std::sin(95 * pi / 180);
  const double M[3][3] = {{5.1, 6.2 * cg, 7.3 * cb},
                          {0, 6.2 * sg, 7.3 * (ca - cb * cg) / sg},
                          {0, 0, 7.3 * std::sqrt(1 - cb * cb - std::pow((ca - cb * cg) / sg, 2))}};
  double Minv[3][3];
  {
    const double det = M[0][0] * M[1][1] * M[2][2];
    Minv[0][0] = 1 / M[0][0];
    Minv[0][1] = -M[0][1] / (M[0][0] * M[1][1]);
    Minv[0][2] = (M[0][1] * M[1][2] - M[0][2] * M[1][1]) / det;
    Minv[1][0] = 0;
    Minv[1][1] = 1 / M[1][1];
    Minv[1][2] = -M[1][2] / (M[1][1] * M[2][2]);
    Minv[2][0] = Minv[2][1] = 0;
    Minv[2][2] = 1 / M[2][2];
  }
  // x + M^-1 d: the fractional place at the Cartesian offset d from x.
  auto offset = [&](const std::array<double, 3>& x, const std::array<double, 3>& d) {
    std::array<double, 3> y = x;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) y[static_cast<size_t>(i)] += Minv[i][j] * d[static_cast<size_t>(j)];
    return y;
  };
  std::mt19937 random(20261215);
  std::uniform_real_distribution<double> unit(0, 1), side(-1, 1);
  auto direction = [&] {
    std::array<double, 3> d;
    double n;
    do {
      d = {side(random), side(random), side(random)};
      n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    } while (n < 0.1 || n > 1);
    for (double& v : d) v /= n;
    return d;
  };
  int site = 0, merging = 0, apart = 0;
  auto pair = [&](const std::array<double, 3>& x, std::array<double, 3> d, double times) {
    for (double& v : d) v *= times * kSamePlaceDistance;
    const std::array<double, 3> y = offset(x, d);
    AddSite(s, {++site, "Fe", 26, 1, "1 a", x[0], x[1], x[2]});
    AddSite(s, {++site, "Ni", 28, 1, "1 a", y[0], y[1], y[2]});
    (times < 1 ? merging : apart) += 1;
  };
  for (int k = 0; k < 150; ++k) {
    const std::array<double, 3> x = {unit(random) * 0.98 + 0.01, unit(random) * 0.98 + 0.01, unit(random) * 0.98 + 0.01};
    pair(x, direction(), k % 2 == 0 ? 0.98 : 1.02);
  }
  // Across the faces of the new cell (a' = a + b + c, b' = b, c' = 2c: x' = x, y' = y - x,
  // z' = (z - x) / 2, so its faces are x = 0, y = x and z = x): the first atom a hair inside
  // a face, the second straight out through it, into the far side of the new cell. The new
  // axes lean 1.5 to 2.3 times their heights, so the second atom lies more than
  // kSamePlaceDistance from the face along its axis and keeps its place there: only the search
  // across the face finds its neighbour.
  for (int face = 0; face < 3; ++face)
    for (int k = 0; k < 8; ++k) {
        const double times = k < 4 ? 0.98 : 1.02;
        std::array<double, 3> x = {0.1 + 0.1 * k, 0.15 + 0.1 * k, 0.05 + 0.1 * k};
        std::array<double, 3> d;  // out of the cell: against the face's normal
        for (int j = 0; j < 3; ++j)  // rows of M^-1: a*, b*, c*
          d[static_cast<size_t>(j)] = -(face == 0 ? Minv[0][j] : Minv[face][j] - Minv[0][j]);
        if (face == 0) x[0] = 1e-9;
        else x[static_cast<size_t>(face)] = x[0] + 1e-9;
        const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (double& v : d) v /= n;
        pair(x, d, times);
      }
  s.NGenerated = s.NPositions;
  Original(s);
  Transform({1, 0, 0, 1, 1, 0, 1, 0, 2});
  // Each pair has two images; a merging pair is one atom on each (which of the two stays
  // depends on the order the images come in), a pair apart is two.
  const long expected = 2 * merging + 4 * apart;
  EXPECT_EQ(TransformToStructure.NPositions, expected)
      << "of " << merging << " merging pairs, " << (TransformToStructure.NPositions - expected) / 2
      << " were missed";
  EXPECT_TRUE(plat.messages.empty());
}

// The conversion to P 1 and the transformation place the same atom alike: 0.012 Angstrom
// below the far face of a 300 Angstrom axis it keeps its coordinate on both roads, 0.00015
// Angstrom below it is the atom at 0 on both.
TEST_F(StructureTransformation, TheConversionToP1FoldsAsTheTransformation) {
  for (const double x : {0.99996, 1 - 5e-7}) {
    SCOPED_TRACE(x);
    auto s = MakeStructure(kCubic, 300, 300, 300, 90, 90, 90, 1, "P 1");
    s.Name = "Edge";
    AddSite(s, {1, "Fe", 26, 1, "1 a", x, 0.5, 0.5});
    Original(s);
    Transform({1, 0, 0, 0, 1, 0, 0, 0, 1});
    ASSERT_EQ(TransformToStructure.NPositions, 1);
    auto p1 = s;
    ASSERT_TRUE(ConvertToP1(p1));
    EXPECT_EQ(p1.xPos(1), TransformToStructure.xPos(1));
    EXPECT_EQ(p1.xPos(1), x > 0.9999 && x < 0.99999 ? x : 0.0);
  }
}

TEST_F(StructureTransformation, SavingAnEmptyResultIsRefused) {
  InitStructure(TransformToStructure);
  plat.AnswerMsgBox(MsgResult::OK, "is empty");
  SaveTransformedStructure();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages[0].find("Your list of structure elements (positions) is empty."), std::string::npos);
  EXPECT_TRUE(plat.fileRequests.empty());
}

TEST_F(CellTransformationTest, ConventionalMatrices) {
  std::string boxes[3][3];
  // Group 225 is not rhombohedral: both commands refuse with the first two lines.
  CurrentStructure = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 225, "F m -3 m");
  plat.AnswerMsgBox(MsgResult::OK, "Rhombohedral cell is selected");
  plat.AnswerMsgBox(MsgResult::OK, "Hexagonal cell is selected");
  EXPECT_FALSE(ConventionalRToR1(boxes));
  EXPECT_FALSE(ConventionalR1ToR(boxes));
  ASSERT_EQ(plat.messages.size(), 2u);
  EXPECT_EQ(plat.messages[0],
            "This transformation would only be valid for Rhombohedral space-groups, when Rhombohedral cell is "
            "selected\nNo action is taken, since your selected spacegroup is F m -3 m");
  EXPECT_NE(plat.messages[1].find("when Hexagonal cell is selected\nNo action is taken"), std::string::npos);
  EXPECT_TRUE(boxes[0][0].empty());

  CurrentStructure = MakeStructure(kTrigonal, 3.5, 3.5, 3.5, 80, 80, 80, 166, "R -3 m");
  CurrentStructure.RhombohedralCellFlag = true;
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, "Your selected unit cell is Rhombohedral");
  EXPECT_FALSE(ConventionalR1ToR(boxes));
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages[0].find("R -3 m\nYour selected unit cell is Rhombohedral"), std::string::npos);
  ASSERT_TRUE(ConventionalRToR1(boxes));
  const char* r[3][3] = {{"1", "0", "1"}, {"-1", "1", "1"}, {"0", "-1", "1"}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(boxes[i][j], r[i][j]);

  struct Case {
    CrystalStructure cell;
    const char* p[3][3];
  };
  const Case descartes[] = {
      {MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 221, "P m -3 m"),
       {{"0.25000", "0.00000", "0.00000"}, {"0.00000", "0.25000", "0.00000"}, {"0.00000", "0.00000", "0.25000"}}},
      {MakeStructure(kHexagonal, 3, 3, 5, 90, 90, 120, 191, "P 6/m m m"),
       {{"0.33333", "0.19245", "0.00000"}, {"0.00000", "0.38490", "0.00000"}, {"0.00000", "0.00000", "0.20000"}}},
  };
  for (const Case& c : descartes) {
    IndexingStructure is;
    ExtractIndexingStructure(c.cell, is);
    ASSERT_TRUE(ConventionalToDescartes(is, boxes));
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(boxes[i][j], c.p[i][j]) << i << j;
  }
}

}  // namespace
}  // namespace qv
