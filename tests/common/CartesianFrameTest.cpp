#include <gtest/gtest.h>

#include <cmath>

#include "common/CartesianFrame.h"
#include "common/CommonState.h"
#include "CellFixture.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::Cell;
using test::ScriptedTest;
using CartesianFrame = ScriptedTest;

constexpr double Deg = 3.14159265358979 / 180;

void ExpectMatrix(const Mat3& M, const double (&expected)[3][3], double tol) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(M(i, j), expected[i - 1][j - 1], tol) << "(" << i << "," << j << ")";
}

TEST_F(CartesianFrame, MatricesOfSpecialCells) {
  Mat3 M, B;
  const auto cub = Cell(2, 2, 2, 90, 90, 90);
  GetTransfMatrToDescartes(cub, M);
  ExpectMatrix(M, {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, 1e-12);

  const auto hex = Cell(3, 3, 5, 90, 90, 120);
  GetTransfMatrToDescartes(hex, M);
  ExpectMatrix(M, {{3, -1.5, 0}, {0, 3 * std::sin(120 * Deg), 0}, {0, 0, 5}}, 1e-12);

  const auto mon = Cell(5, 6, 7, 90, 100, 90);
  GetTransfMatrToDescartes(mon, M);
  EXPECT_NEAR(M(1, 3), 7 * std::cos(100 * Deg), 1e-12);
  EXPECT_NEAR(M(1, 3), -1.216, 1e-3);
  EXPECT_NEAR(M(2, 3), 0, 1e-12);
  EXPECT_NEAR(M(3, 3), 6.894, 1e-3);
  GetDescartesOfRealBaseWithIndexingStructure(mon, B);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(B(i, j), M(i, j), 1e-12);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(CartesianFrame, TriclinicColumnsHaveTheCellLengthsAndAngles) {
  const auto s = Cell(5, 6, 7, 80, 95, 100);
  Mat3 M, B;
  GetTransfMatrToDescartes(s, M);
  GetDescartesOfRealBaseWithIndexingStructure(s, B);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(B(i, j), M(i, j), 1e-12);
  auto dot = [&](int p, int q) { return M(1, p) * M(1, q) + M(2, p) * M(2, q) + M(3, p) * M(3, q); };
  // The matrix reproduces the metric tensor: M^T M = G.
  for (int p = 1; p <= 3; ++p)
    for (int q = 1; q <= 3; ++q) EXPECT_NEAR(dot(p, q), s.MetricG(p, q), 1e-11);
  EXPECT_NEAR(std::sqrt(dot(1, 1)), 5, 1e-12);
  EXPECT_NEAR(std::acos(dot(2, 3) / std::sqrt(dot(2, 2) * dot(3, 3))), 80 * Deg, 1e-12);
  EXPECT_NEAR(std::acos(dot(1, 3) / std::sqrt(dot(1, 1) * dot(3, 3))), 95 * Deg, 1e-12);
  EXPECT_NEAR(std::acos(dot(1, 2) / std::sqrt(dot(1, 1) * dot(2, 2))), 100 * Deg, 1e-12);
  EXPECT_GT(M(3, 3), 0);  // right-handed
}

TEST_F(CartesianFrame, ImpossibleCellKeepsTheLastElement) {
  IndexingStructure s;
  const double v[] = {1, 1, 1, 60, 60, 150};
  for (int i = 1; i <= 6; ++i) s.Lattice(i) = v[i - 1];
  Mat3 B;
  B(3, 3) = 77;
  plat.AnswerMsgBox(MsgResult::OK);
  GetDescartesOfRealBaseWithIndexingStructure(s, B);
  EXPECT_EQ(plat.messages.at(0),
            "Illegal value in Descartian decomposition of transformed vectors in "
            "GetDescartesOfRealBaseWithIndexingStructure");
  EXPECT_EQ(B(3, 3), 77);
  EXPECT_FALSE(ErrorOccurred);
}

TEST_F(CartesianFrame, CrossProductInTheCrystalBase) {
  const auto cub = Cell(2, 2, 2, 90, 90, 90);
  float x = 9, y = 9, z = 9;
  CrossProductOfRealVectorsInNativeN(cub, 1, 0, 0, 0, 1, 0, x, y, z);
  EXPECT_NEAR(x, 0, 1e-6);
  EXPECT_NEAR(y, 0, 1e-6);
  EXPECT_NEAR(z, 2, 1e-6);
  CrossProductOfRealVectorsInNative(cub, 0, 1, 0, 1, 0, 0, x, y, z);
  EXPECT_NEAR(z, -2, 1e-6);

  // In a triclinic cell, checked through the metric: perpendicular to both directions,
  // with the length |u||v| sin(u, v).
  const auto tri = Cell(5, 6, 7, 80, 95, 100);
  CrossProductOfRealVectorsInNative(tri, 1, 2, 0, 0, 1, -1, x, y, z);
  auto g = [&](double p1, double p2, double p3, double q1, double q2, double q3) {
    const double p[] = {p1, p2, p3}, q[] = {q1, q2, q3};
    double s = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s += p[i] * tri.MetricG(i + 1, j + 1) * q[j];
    return s;
  };
  EXPECT_NEAR(g(x, y, z, 1, 2, 0), 0, 1e-3);
  EXPECT_NEAR(g(x, y, z, 0, 1, -1), 0, 1e-3);
  // |u x v|² = |u|²|v|² - (u·v)²
  const double uu = g(1, 2, 0, 1, 2, 0), vv = g(0, 1, -1, 0, 1, -1), uv = g(1, 2, 0, 0, 1, -1);
  EXPECT_NEAR(g(x, y, z, x, y, z), uu * vv - uv * uv, 1e-3 * uu * vv);
  EXPECT_TRUE(plat.messages.empty());
}

TEST(CartesianVectors, VectorProduct) {
  Vec3 a, b, c;
  a(1) = 1;
  a(2) = 2;
  a(3) = 3;
  b(1) = 4;
  b(2) = 5;
  b(3) = 6;
  GetVectorProductInDescartes(a, b, c);
  EXPECT_EQ(c(1), -3);
  EXPECT_EQ(c(2), 6);
  EXPECT_EQ(c(3), -3);
}

}  // namespace
}  // namespace qv
