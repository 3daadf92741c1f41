// The complex structure's core: the integer reduction of triplets, the geometry of a
// layer's cell in the Descartian frame, the stack's bookkeeping and the orientation by
// Euler angles (against scipy's rotations, tests/data/sample/euler.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "SampleFixture.h"
#include "common/CommonState.h"
#include "common/NumberText.h"
#include "sample/ComplexStructure.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::CubicStructure;
using test::MakeLayer;
using test::MakeStructure;

class ComplexStructureTest : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    test::ResetComplexStructure();
  }
};

Vec3 V(double a, double b, double c) { return Vec3{{a, b, c}}; }

void ExpectVec(const Vec3& v, double a, double b, double c, double tol = 1e-9) {
  EXPECT_NEAR(v(1), a, tol);
  EXPECT_NEAR(v(2), b, tol);
  EXPECT_NEAR(v(3), c, tol);
}

TEST_F(ComplexStructureTest, TripletsReduceToTheFirstMultiplierThatFits) {
  struct Case {
    Vec3 in;
    double tol;
    int16_t maxIndex;
    Vec3 out;
  } cases[] = {
      {V(1, 2, 3), 0.01, 100, V(1, 2, 3)},
      {V(0.3333, 0.6667, 1.0), 0.01, 100, V(1, 2, 3)},
      {V(-0.5, 0.75, 0.25), 0.01, 100, V(-2, 3, 1)},
      {V(0.2, -0.6, 0.4), 0.01, 100, V(1, -3, 2)},
      {V(0.25, 0.5, 0.5), 0.01, 100, V(1, 2, 2)},
      {V(0.5, 0.25, 0.25), 0.01, 100, V(2, 1, 1)},
      {V(0.5, 0.25, 0), 0.01, 100, V(2, 1, 0)},
      {V(0.6, 0.4, 0), 0.01, 100, V(3, 2, 0)},
      {V(2, 3, 0.004), 0.01, 100, V(2, 3, 0.004)},
      {V(0.7071, 0.7071, 0), 0.01, 100, V(1, 1, 0)},
      {V(0.7071, 0.7071, 0.005), 0.01, 100, V(1, 1, 0.005)},
      {V(0, 0, -0.3), 0.01, 100, V(0, 0, -1)},
      {V(0.01, 0.005, 0.003), 0.01, 100, V(1, 0, 0)},
      {V(1, 1.4142136, 0), 0.01, 100, V(70, 99, 0)},
      {V(1, 1.4142136, 0), 0.0001, 100, V(100, 141.42136, 0)},
      {V(1, std::sqrt(2.0), std::sqrt(3.0)), 0.01, 100, V(100, 100 * std::sqrt(2.0), 100 * std::sqrt(3.0))},
      {V(0.3, 0.7, 0.9), 0.01, 0, V(0.3, 0.7, 0.9)},
  };
  for (const Case& c : cases) {
    Vec3 v = c.in;
    ConvertNumbersToIntegers(v, c.tol, c.maxIndex);
    ExpectVec(v, c.out(1), c.out(2), c.out(3), 1e-6);
  }
  EXPECT_TRUE(plat.messages.empty());
  plat.AnswerMsgBox(MsgResult::OK, "0,0,0 appeared in ConvertNumbersToIntegers");
  Vec3 small = V(0.001, 0.002, 0.003);
  ConvertNumbersToIntegers(small, 0.01, 100);
  ExpectVec(small, 0.001, 0.002, 0.003, 0);
}

TEST_F(ComplexStructureTest, CellsDecomposeWithAAlongXAndCStarAlongZ) {
  DescartesBase cube;
  ASSERT_TRUE(GetDescartesOfOriginalS(CubicStructure(4), cube));
  EXPECT_EQ(cube.A(1), 4);
  EXPECT_EQ(cube.A(2), 0);
  ExpectVec(cube.B, 0, 4, 0, 1e-13);
  ExpectVec(cube.C, 0, 0, 4, 1e-13);
  EXPECT_GT(cube.B(1), 0);  // the 15-digit pi: cos 90 degrees is not 0

  DescartesBase hex;
  ASSERT_TRUE(GetDescartesOfOriginalS(MakeStructure(5, 3, 3, 5, 90, 90, 120), hex));
  ExpectVec(hex.B, -1.5, 1.5 * std::sqrt(3.0), 0, 1e-12);
  DescartesBase reciprocal;
  ASSERT_TRUE(GetReciprocalBaseInDescartes(hex, reciprocal, MakeStructure(5, 3, 3, 5, 90, 90, 120).Volume));
  EXPECT_EQ(reciprocal.B(1), 0);
  ExpectVec(reciprocal.C, 0, 0, 0.2, 1e-14);

  // An impossible cell is refused: no layer with a stale third vector.
  plat.AnswerMsgBox(MsgResult::OK, "Illegal value in Descartian decomposition");
  CrystallineLayer bad;
  bad.Structure = MakeStructure(0, 4, 4, 4, 90, 90, 90);
  bad.Structure.aCell(4) = bad.Structure.aCell(5) = 30;
  EXPECT_FALSE(SetUpNewLayer(bad));
  plat.AnswerMsgBox(MsgResult::OK, "Volume of the unit cell = 0");
  DescartesBase untouched;
  untouched.A(1) = 7;
  EXPECT_FALSE(GetReciprocalBaseInDescartes(cube, untouched, 0));
  EXPECT_EQ(untouched.A(1), 7);
}

TEST_F(ComplexStructureTest, AnglesSnapWithinTheCosineLimit) {
  EXPECT_EQ(AngleBetweenDescartesVectors(V(1, 0, 0), V(1, 0.004, 0)), 0);
  EXPECT_NEAR(AngleBetweenDescartesVectors(V(1, 0, 0), V(1, 0.006, 0)), std::atan(0.006) * 180 / M_PI, 1e-9);
  EXPECT_EQ(AngleBetweenDescartesVectors(V(1, 0, 0), V(-1, 0, 0)), 180);
  EXPECT_NEAR(AngleBetweenDescartesVectors(V(1, 0, 0), V(1, 1, 0)), 45, 1e-9);
}

TEST_F(ComplexStructureTest, CellExtentsAlongDirections) {
  const CrystalStructure s = CubicStructure(4);
  EXPECT_NEAR(SizeOfCellInSpecifiedDirection(s, 0, 0, 1), 4, 1e-12);
  EXPECT_NEAR(SizeOfCellInSpecifiedDirection(s, 1, 1, 0), 4 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(SizeOfCellInSpecifiedDirection(s, 1, 1, 1), 4 * std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(SizeOfCellInSpecifiedDirection(s, 1, -1, 0), 4 * std::sqrt(2.0), 1e-12);
  plat.AnswerMsgBox(MsgResult::OK);
  EXPECT_EQ(SizeOfCellInSpecifiedDirection(s, 0, 0, 0), 0);
  EXPECT_EQ(plat.messages.back(), "Error in SizeOfCellInSpecifiedDirection: Length of vector 0,0,0=0");
}

TEST_F(ComplexStructureTest, NewLayersStartUnrotatedWithTheirNormalAndRepetition) {
  const CrystallineLayer cube = MakeLayer(CubicStructure(4));
  ExpectVec(cube.EulerToDescartes, 0, 0, 0, 0);
  EXPECT_NEAR(cube.Qnd(1, 1), 4, 1e-12);
  EXPECT_NEAR(cube.Pnd(2, 2), 0.25, 1e-12);
  EXPECT_EQ(cube.NormInd(3), 1);
  EXPECT_EQ(cube.ParallelPlaneIndex(3), 1);
  EXPECT_NEAR(cube.ParallelPlaneSpacing, 4, 1e-12);
  EXPECT_NEAR(cube.RepetitionDistance, 4, 1e-12);
  EXPECT_EQ(cube.MotifKind, "SingleCrystal");
  EXPECT_EQ(cube.MotifMode, "Fixed");

  const CrystallineLayer hex = MakeLayer(MakeStructure(5, 3, 3, 5, 90, 90, 120));
  EXPECT_EQ(hex.NormInd(1), 0);
  EXPECT_EQ(hex.NormInd(3), 1);
  EXPECT_NEAR(hex.ParallelPlaneSpacing, 5, 1e-12);
  EXPECT_NEAR(hex.RepetitionDistance, 5, 1e-12);

  // A cell longer than 100 A along the normal still gives whole indices and a spacing.
  const CrystallineLayer tall = MakeLayer(MakeStructure(3, 5, 5, 150, 90, 90, 90));
  EXPECT_EQ(tall.NormInd(1), 0);
  EXPECT_EQ(tall.NormInd(2), 0);
  EXPECT_EQ(tall.NormInd(3), 1);
  EXPECT_EQ(tall.ParallelPlaneIndex(3), 1);
  EXPECT_NEAR(tall.ParallelPlaneSpacing, 150, 1e-9);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(ComplexStructureTest, ATurnedCubeShowsItsNormalPlaneAndRepetition) {
  CrystallineLayer cube = MakeLayer(CubicStructure(4));
  // ksi 45, theta 90: [1 1 0] along z.
  ASSERT_TRUE(OrientLayerByEuler(cube, V(0, 90, 45)));
  EXPECT_EQ(cube.NormInd(1), 1);
  EXPECT_EQ(cube.NormInd(2), 1);
  EXPECT_EQ(cube.NormInd(3), 0);
  EXPECT_EQ(cube.ParallelPlaneIndex(1), 1);
  EXPECT_EQ(cube.ParallelPlaneIndex(2), 1);
  EXPECT_NEAR(cube.RepetitionDistance, 4 * std::sqrt(2.0), 1e-9);
}

// Layers of oblique cells, as added and turned by Euler angles, against numpy
// (tests/data/sample/oblique.txt): the turned base, the height of the cell along the layer
// normal, the direction along the normal and the plane parallel to the layer. No triplet
// overflows a 16-bit index, whatever the cell.
TEST_F(ComplexStructureTest, ObliqueLayersAgainstNumpy) {
  std::ifstream in(std::string(std::getenv("QV_TEST_DATA")) + "/sample/oblique.txt");
  ASSERT_TRUE(in) << "tests/data/sample/oblique.txt";
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    double cell[6], B[3][3], height, direction[3], plane[3];
    Vec3 e;
    for (double& v : cell) row >> v;
    row >> e(1) >> e(2) >> e(3);
    for (auto& r : B) row >> r[0] >> r[1] >> r[2];
    row >> height;
    for (double& v : direction) row >> v;
    for (double& v : plane) row >> v;
    ASSERT_TRUE(row) << line;
    SCOPED_TRACE(line.substr(0, 60));
    CrystallineLayer L = MakeLayer(MakeStructure(0, cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]));
    const bool turned = e(1) != 0 || e(2) != 0 || e(3) != 0;
    if (turned) {
      ASSERT_TRUE(OrientLayerByEuler(L, e));
    }
    const DescartesBase& b = L.RealBaseInDescartes;
    const Vec3* axes[3] = {&b.A, &b.B, &b.C};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) EXPECT_NEAR((*axes[j])(i + 1), B[i][j], 1e-9 * cell[2]) << i << j;
    EXPECT_NEAR(L.RepetitionDistance, height, 1e-9 * height);

    // The normal: numpy's base takes its whole numbers to within 0.01 radian of z.
    double n[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) n[i] += B[i][j] * L.NormInd(j + 1);
    const double nLength = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    ASSERT_GT(nLength, 0);
    EXPECT_LT(std::sqrt(n[0] * n[0] + n[1] * n[1]) / nLength, 0.01);
    EXPECT_GT(n[2], 0);
    // ... and follow numpy's direction along z in sign and order of size.
    int largest = 0;
    for (int i = 1; i < 3; ++i)
      if (std::fabs(direction[i]) > std::fabs(direction[largest])) largest = i;
    EXPECT_GT(L.NormInd(largest + 1) * direction[largest], 0);

    // The plane: its normal g = (B^-1)^T (h k l) within 0.0001 radian of z, the plane (0 0 1)
    // of an unturned layer, its spacing 1/|g|.
    const double det = B[0][0] * (B[1][1] * B[2][2] - B[1][2] * B[2][1]) -
                       B[0][1] * (B[1][0] * B[2][2] - B[1][2] * B[2][0]) +
                       B[0][2] * (B[1][0] * B[2][1] - B[1][1] * B[2][0]);
    double star[3][3];  // star[i][k]: component k of reciprocal axis i (row i of B^-1)
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        star[i][k] = (B[k1][i1] * B[k2][i2] - B[k1][i2] * B[k2][i1]) / det;
      }
    double g[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) g[k] += L.ParallelPlaneIndex(i + 1) * star[i][k];
    const double gLength = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    ASSERT_GT(gLength, 0);
    // Whole numbers up to 10000 resolve the plane of the 800 A cell turned to 0.00012 radian.
    EXPECT_LT(std::sqrt(g[0] * g[0] + g[1] * g[1]) / gLength, cell[2] < 500 ? 1e-4 : 2e-4);
    EXPECT_GT(g[2], 0);
    EXPECT_NEAR(L.ParallelPlaneSpacing, 1 / gLength, 1e-9 / gLength);
    if (!turned) {
      EXPECT_EQ(L.ParallelPlaneIndex(1), 0);
      EXPECT_EQ(L.ParallelPlaneIndex(2), 0);
      EXPECT_EQ(L.ParallelPlaneIndex(3), 1);
      EXPECT_NEAR(L.ParallelPlaneSpacing, height, 1e-9 * height);
    }
    // The signs of numpy's plane.
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(plane[i]) > 1e-3) {
        EXPECT_GT(L.ParallelPlaneIndex(i + 1) * plane[i], 0) << i;
      }
    }
    ++cases;
  }
  EXPECT_EQ(cases, 16);
  EXPECT_TRUE(plat.messages.empty());
}

// Whole numbers along a triplet: exact ones at their smallest multiplier, the others within
// the angle, none beyond the largest index.
TEST_F(ComplexStructureTest, WholeIndicesAlongADirection) {
  struct Case {
    Vec3 in;
    double tol;
    int16_t maxIndex;
    Vec3 out;
  } cases[] = {
      {V(1, 2, 3), 1e-4, 10000, V(1, 2, 3)},
      {V(0.25, 0.5, -0.75), 1e-4, 10000, V(1, 2, -3)},
      {V(0, 0, 7.15), 1e-4, 10000, V(0, 0, 1)},
      {V(1e-7, 0, 7.15), 1e-4, 10000, V(0, 0, 1)},
      {V(0, -0.3, 0), 1e-4, 10000, V(0, -1, 0)},
      // sqrt(2): 99/70 is 7e-5 off; 10000 allows no closer first fit.
      {V(1, std::sqrt(2.0), 0), 1e-4, 10000, V(70, 99, 0)},
      // Not within the angle below 5: the closest of the five.
      {V(1, std::sqrt(2.0), 0), 1e-4, 5, V(2, 3, 0)},
      {V(0, 0, 0), 1e-4, 10000, V(0, 0, 0)},
  };
  for (const Case& c : cases) {
    Vec3 v = c.in;
    WholeIndicesAlong(v, c.tol, c.maxIndex);
    ExpectVec(v, c.out(1), c.out(2), c.out(3), 0);
  }
  // An irrational direction: within the angle and far below 16 bits.
  Vec3 v = V(1, std::sqrt(2.0), std::sqrt(3.0));
  WholeIndicesAlong(v, 1e-4, 10000);
  const Vec3 u = V(1, std::sqrt(2.0), std::sqrt(3.0));
  Vec3 c;
  CrossProductOfDescartesVectors(u, v, c);
  EXPECT_LT(std::sqrt(Dot(c, c) / (Dot(u, u) * Dot(v, v))), 1e-4);
  EXPECT_LE(std::fabs(v(3)), 10000);
  EXPECT_EQ(v(3), std::nearbyint(v(3)));
}

TEST_F(ComplexStructureTest, EulerRotationsEqualScipysZXZ) {
  std::ifstream in(std::string(std::getenv("QV_TEST_DATA")) + "/sample/euler.txt");
  ASSERT_TRUE(in) << "tests/data/sample/euler.txt";
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    Vec3 e;
    row >> e(1) >> e(2) >> e(3);
    Mat3 z1, x, z2, R;
    CalcRotationMatrixFromEuler(z1, x, z2, R, e);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        double expected;
        row >> expected;
        EXPECT_NEAR(R(i, j), expected, 1e-12) << line;
      }
    ++cases;
  }
  EXPECT_GE(cases, 8);
  // theta = 0: one turn about z by ksi + phi.
  Mat3 a, b, c, R1, R2;
  CalcRotationMatrixFromEuler(a, b, c, R1, V(30, 0, 0));
  CalcRotationMatrixFromEuler(a, b, c, R2, V(0, 0, 30));
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(R1(i, j), R2(i, j), 1e-15);
}

TEST_F(ComplexStructureTest, ASingularOrientationKeepsTheOldMatrices) {
  CrystallineLayer L = MakeLayer(CubicStructure(4));
  L.OriginalRealBaseInDescartes.C = L.OriginalRealBaseInDescartes.A;  // degenerate
  const Mat3 before = L.Pnd;
  plat.AnswerMsgBox(MsgResult::OK, "Singular matrix");
  EXPECT_FALSE(OrientLayerByEuler(L, V(10, 20, 30)));
  EXPECT_EQ(L.EulerToDescartes(1), 0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(L.Pnd(i, j), before(i, j));
}

TEST_F(ComplexStructureTest, TheStackKeepsItsRowsAndInterfaces) {
  EXPECT_EQ(NLayers, 0);
  EXPECT_EQ(Layers.UBound(), 0);
  EXPECT_EQ(Layers(0).NormInd(3), 1);
  EXPECT_EQ(Layers(0).RealBaseInDescartes.B(2), 1);
  for (const char* name : {"Al", "Cu", "Si"}) AppendLayer(MakeLayer(CubicStructure(4, name)));
  EXPECT_EQ(NInterfaces, 2);
  EXPECT_EQ(LayerListRows(), (std::vector<std::string>{"L 3: Si", "Interface 2", "L 2: Cu", "Interface 1", "L 1: Al"}));
  EXPECT_EQ(ChooseLayerRow(5, 2).layer, 2);
  EXPECT_EQ(ChooseLayerRow(5, 3).interface, 1);
  EXPECT_EQ(ChooseLayerRow(5, 0).layer, 3);
  EXPECT_EQ(ChooseLayerRow(1, 0).layer, 1);
  Layers(1).Thickness = 25;
  EXPECT_EQ(FormatNumber(TopOfPreviousLayer(2), "###0.000"), "25.000");
  DeleteLayerRecord(1);
  EXPECT_EQ(NLayers, 2);
  EXPECT_EQ(NInterfaces, 1);
  EXPECT_EQ(Layers(1).Structure.Name, "Cu");
  DeleteComplexStructure();
  EXPECT_EQ(NLayers, 0);
  EXPECT_EQ(NInterfaces, 0);
  EXPECT_EQ(Layers.UBound(), 0);
}

TEST_F(ComplexStructureTest, StripNumberReadsTheWantedSignedInteger) {
  EXPECT_EQ(StripNumber("1  -2  3", 2), "-2");
  EXPECT_EQ(StripNumber("12 5", 1), "12");
  EXPECT_EQ(StripNumber("7", 2), "0");
  EXPECT_EQ(StripNumber("1-2", 1), "-12");
  EXPECT_EQ(StripNumber("-9  -9  0", 3), "0");
  EXPECT_EQ(StripNumber("4  -3  10", 3), "10");
}

TEST_F(ComplexStructureTest, RelativeOrientationOfATurnedCube) {
  CrystallineLayer L = MakeLayer(CubicStructure(4));
  ASSERT_TRUE(OrientLayerByEuler(L, V(90, 0, 0)));
  ExpectVec(RelativeOrientationOf(L, 0, 0).output, 0, 1, 0);
  ExpectVec(RelativeOrientationOf(L, 1, 0).output, 0, -1, 0);
  ExpectVec(RelativeOrientationOf(L, 2, 0).output, 0, 1, 0);
  ExpectVec(RelativeOrientationOf(L, 3, 0).output, 0, -1, 0);
  // A tetragonal cell: the reduction removes the common length.
  const CrystallineLayer t = MakeLayer(MakeStructure(3, 4, 4, 8, 90, 90, 90));
  ExpectVec(RelativeOrientationOf(t, 0, 2).output, 0, 0, 1);
  ExpectVec(RelativeOrientationOf(t, 2, 2).output, 0, 0, 1);
}

// Every row of the relative-orientation window for 8 cells (long ones of 100 and 150 Angstrom
// among them) turned 6 ways, against numpy (tests/data/sample/orientation.txt): the whole
// numbers shown point within 0.6 degree of the true direction, measured in the Descartian
// system (Native indices through numpy's own base), none is larger than 10000 and no row stops
// with a message. Reduced by a tolerance on the bare components in 1/Angstrom, a* of the
// 100 Angstrom cell read [1 0 0], 30 degrees off, and turned cells showed "0,0,0".
TEST_F(ComplexStructureTest, RelativeOrientationRowsPointAlongNumpysDirections) {
  std::ifstream in(std::string(std::getenv("QV_TEST_DATA")) + "/sample/orientation.txt");
  ASSERT_TRUE(in) << "tests/data/sample/orientation.txt";
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream numbers(line);
    double cell[6], B[3][3], along[4][3][3];
    Vec3 e;
    for (double& v : cell) numbers >> v;
    numbers >> e(1) >> e(2) >> e(3);
    for (auto& r : B) numbers >> r[0] >> r[1] >> r[2];
    for (auto& f : along)
      for (auto& r : f) numbers >> r[0] >> r[1] >> r[2];
    ASSERT_TRUE(numbers) << line;
    SCOPED_TRACE(line.substr(0, 80));
    CrystallineLayer L = MakeLayer(MakeStructure(0, cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]));
    ASSERT_TRUE(OrientLayerByEuler(L, e));
    // Row i of numpy's B^-1: the reciprocal axis i.
    const double det = B[0][0] * (B[1][1] * B[2][2] - B[1][2] * B[2][1]) -
                       B[0][1] * (B[1][0] * B[2][2] - B[1][2] * B[2][0]) +
                       B[0][2] * (B[1][0] * B[2][1] - B[1][1] * B[2][0]);
    double star[3][3];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        star[i][k] = (B[k1][i1] * B[k2][i2] - B[k1][i2] * B[k2][i1]) / det;
      }
    for (int f = 0; f < 4; ++f)
      for (int k = 0; k < 3; ++k) {
        const Vec3 shown = RelativeOrientationOf(L, f, k).output;
        double d[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
          EXPECT_EQ(shown(i + 1), std::nearbyint(shown(i + 1))) << f << k;
          EXPECT_LE(std::fabs(shown(i + 1)), 10000) << f << k;
          for (int j = 0; j < 3; ++j)
            d[i] += f == 1 ? B[i][j] * shown(j + 1) : f == 3 ? star[j][i] * shown(j + 1) : (i == j) * shown(j + 1);
        }
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        ASSERT_GT(length, 0) << f << k;
        double cosine = 0;
        for (int i = 0; i < 3; ++i) cosine += d[i] * along[f][k][i] / length;
        const double degrees = std::acos(std::min(1.0, cosine)) * 180 / kSamplePi;
        EXPECT_LT(degrees, 0.6) << "frame " << f << " row " << k << ": " << shown(1) << " " << shown(2) << " "
                                << shown(3);
        ++rows;
      }
  }
  EXPECT_EQ(rows, 576);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(ComplexStructureTest, PointFileRoundsDownToFiveDecimals) {
  const std::string path = TempDir() + "Pontok.dat";
  WritePointsFile(path, {});
  std::ifstream a(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), "0\r\n");
  WritePointsFile(path, {V(-1.234567, 1.234567, 2), V(0.5, 0, -0.000001)});
  std::ifstream b(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), "2\r\n-1.23457,1.23456,2\r\n0.5,0,-0.00001\r\n");
}

TEST_F(ComplexStructureTest, AHexagonalLayersQColumnsAreGemmisOrthogonalisation) {
  std::ifstream in(std::string(std::getenv("QV_TEST_DATA")) + "/sample/hexagonal.txt");
  std::string line;
  std::getline(in, line);
  double a, c;
  in >> a >> c;
  double orth[9];
  for (double& v : orth) in >> v;
  ASSERT_TRUE(in);
  const CrystallineLayer L = MakeLayer(MakeStructure(5, a, a, c, 90, 90, 120));
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(L.Qnd(i, j), orth[3 * (i - 1) + (j - 1)], 1e-12) << i << j;
}

}  // namespace
}  // namespace qv
