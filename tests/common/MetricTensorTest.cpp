#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/CommonState.h"
#include "common/DirectionFromAngles.h"
#include "common/IndexingStructure.h"
#include "common/MetricTensor.h"
#include "CellFixture.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::Cell;
using test::ScriptedTest;
using MetricTensor = ScriptedTest;

constexpr double Pi = 3.14159265358979;

TEST_F(MetricTensor, CubicMetricAndReciprocalCell) {
  const auto s = Cell(4, 4, 4, 90, 90, 90);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(s.MetricG(i, j), i == j ? 16 : 0, 1e-13);
      EXPECT_NEAR(s.InvMetricG(i, j), i == j ? 1.0 / 16 : 0, 1e-15);
    }
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(s.ReciprocalLattice(i), 0.25, 1e-15);
    EXPECT_NEAR(s.ReciprocalLattice(i + 3), 90, 1e-12);
  }
  EXPECT_FALSE(ErrorOccurred);
}

TEST_F(MetricTensor, TriclinicInverseAndReciprocalAngles) {
  const auto s = Cell(5, 6, 7, 80, 95, 100);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double sum = 0;
      for (int k = 1; k <= 3; ++k) sum += s.InvMetricG(i, k) * s.MetricG(k, j);
      EXPECT_NEAR(sum, i == j ? 1 : 0, 1e-13);
      EXPECT_DOUBLE_EQ(s.MetricG(i, j), s.MetricG(j, i));
    }
  const double d = Pi / 180;
  const double al = 80 * d, be = 95 * d, ga = 100 * d;
  const double cosAlphaStar = (std::cos(be) * std::cos(ga) - std::cos(al)) / (std::sin(be) * std::sin(ga));
  const double cosBetaStar = (std::cos(al) * std::cos(ga) - std::cos(be)) / (std::sin(al) * std::sin(ga));
  const double cosGammaStar = (std::cos(al) * std::cos(be) - std::cos(ga)) / (std::sin(al) * std::sin(be));
  EXPECT_NEAR(std::cos(s.ReciprocalLattice(4) * d), cosAlphaStar, 1e-12);
  EXPECT_NEAR(std::cos(s.ReciprocalLattice(5) * d), cosBetaStar, 1e-12);
  EXPECT_NEAR(std::cos(s.ReciprocalLattice(6) * d), cosGammaStar, 1e-12);
}

TEST_F(MetricTensor, InvalidCellIsRefusedUnchanged) {
  for (int bad = 1; bad <= 6; ++bad) {
    auto s = Cell(4, 4, 4, 90, 90, 90);
    const double g11 = s.MetricG(1, 1);
    s.Lattice(bad) = bad == 4 ? 0 : -1;
    ErrorOccurred = false;
    plat.AnswerMsgBox(MsgResult::OK, "Invalid structure file");
    CalcMetricMatrixSingle(s);
    EXPECT_TRUE(ErrorOccurred) << bad;
    EXPECT_EQ(s.MetricG(1, 1), g11) << bad;
  }
}

TEST_F(MetricTensor, IndefiniteMetricLeavesTheReciprocalCell) {
  IndexingStructure s;
  s.ReciprocalLattice(1) = 42;
  s.ReciprocalLattice(6) = 43;
  InitIndexingStructure(s);
  EXPECT_EQ(s.BravaisIndex, -1);
  EXPECT_EQ(s.Centering, " ");
  EXPECT_EQ(s.ReciprocalLattice(1), 42);  // untouched by the clearing
  const double v[] = {1, 1, 1, 60, 60, 150};
  for (int i = 1; i <= 6; ++i) s.Lattice(i) = v[i - 1];
  plat.AnswerMsgBox(MsgResult::OK);
  CalcMetricMatrixSingle(s);
  ASSERT_EQ(plat.messages.size(), 1u);
  const std::string prefix = "Error: Diagonal element of Inverse Metric Matrix is non-positive: M(1,1)=-1.09";
  EXPECT_EQ(plat.messages[0].substr(0, prefix.size()), prefix);
  EXPECT_EQ(s.ReciprocalLattice(1), 42);
  EXPECT_EQ(s.ReciprocalLattice(6), 43);
}

TEST_F(MetricTensor, ClampedArcCosine) {
  EXPECT_NEAR(GetAngRadFromcosAng(0.5), Pi / 3, 1e-15);
  EXPECT_EQ(GetAngRadFromcosAng(1 + 5e-6), 0);
  EXPECT_EQ(GetAngRadFromcosAng(-1 + 5e-6), 3.14159265358979);
  plat.AnswerMsgBox(MsgResult::OK, "Error in GetAngRadFromcosAng: 5 : Invalid procedure call or argument");
  EXPECT_EQ(GetAngRadFromcosAng(1.001), 0);
}

TEST_F(MetricTensor, CubicLengthsAndSpacings) {
  const auto s = Cell(4, 4, 4, 90, 90, 90);
  EXPECT_NEAR(dFromSingleInvMetricG(s, 1, 1, 1), 4 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(LengthOfRealVectorFromSingleMetricG(s, 1, 1, 1), 48, 1e-12);
  EXPECT_NEAR(HStarFromSingleMetricG(s, 1, 1, 1), 1 / std::sqrt(48.0), 1e-15);
  EXPECT_EQ(HStarFromSingleMetricG(s, 0, 0, 0), 0);
  EXPECT_NEAR(ScalarProductWithMetricGIndexingStructSingle(s, 1, 0.5f, 0, 2, 2, 1), 48, 1e-5);
  EXPECT_NEAR(ScalarProductWithInvMetricGIndexingStructSingle(s, 4, 0, 0, 4, 4, 0), 1, 1e-6);
  EXPECT_FALSE(ErrorOccurred);

  plat.AnswerMsgBox(MsgResult::OK, "Error in dFromSingleInvMetricG: 11 : Division by zero");
  EXPECT_EQ(dFromSingleInvMetricG(s, 0, 0, 0), 0);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_GT(dFromSingleInvMetricG(s, 1, 0, 0), 0);
  EXPECT_FALSE(ErrorOccurred);  // cleared on entry
}

TEST_F(MetricTensor, Angles) {
  const auto s = Cell(4, 4, 4, 90, 90, 90);
  EXPECT_NEAR(AngleFromSingleMetricG(s, 1, 0, 0, 1, 1, 0), Pi / 4, 1e-12);
  EXPECT_EQ(AngleFromSingleMetricG(s, 1, 0, 0, -2, 0, 0), 3.14159265358979);
  EXPECT_EQ(AngleFromSingleMetricG(s, 1, 0, 0, 3, 0, 0), 0);
  EXPECT_NEAR(AngleFromSingleMetricGSingle(s, 1, 1, 1, 1, 0, 0), std::acos(1 / std::sqrt(3.0)), 1e-12);

  const auto hex = Cell(3, 3, 5, 90, 90, 120);
  EXPECT_NEAR(AngleFromSingleInvMetricG(hex, 1, 0, 0, 0, 1, 0), Pi / 3, 1e-12);
  EXPECT_NEAR(AngleFromSingleInvMetricGSingle(hex, 1, 0, 0, 0, 1, 0), Pi / 3, 1e-12);
  EXPECT_NEAR(AngleFromSingleMetricG(hex, 1, 0, 0, 0, 1, 0), 2 * Pi / 3, 1e-12);

  plat.AnswerMsgBox(MsgResult::OK, "Error in AngleFromSingleMetricG: ");
  EXPECT_EQ(AngleFromSingleMetricG(s, 0, 0, 0, 1, 0, 0), 0);
}

TEST_F(MetricTensor, Perpendiculars) {
  const auto hex = Cell(3, 3, 5, 90, 90, 120);
  float h = 0, k = 0, l = 0;
  PlanePerpendicularToDirectionFromMetricG(hex, h, k, l, 0, 0, 1);
  EXPECT_NEAR(h, 0, 1e-5);
  EXPECT_NEAR(k, 0, 1e-5);
  EXPECT_NEAR(l, 25, 1e-5);
  // The plane G·d has the reciprocal length of d: (G d)^T G* (G d) = d^T G d.
  const auto tri = Cell(5, 6, 7, 80, 95, 100);
  PlanePerpendicularToDirectionFromMetricGSingle(tri, h, k, l, 1, -2, 3);
  EXPECT_NEAR(ScalarProductWithInvMetricGIndexingStructSingle(tri, h, k, l, h, k, l),
              LengthOfRealVectorFromSingleMetricG(tri, 1, -2, 3), 1e-3);
  // The normal of (1 0 0) is at a right angle to [0 1 0] and [0 0 1].
  float u = 0, v = 0, w = 0;
  DirectionPerpendicularToPlaneFromInvMetricG(tri, 1, 0, 0, u, v, w);
  EXPECT_NEAR(AngleFromSingleMetricGSingle(tri, u, v, w, 0, 1, 0), Pi / 2, 1e-6);
  EXPECT_NEAR(AngleFromSingleMetricGSingle(tri, u, v, w, 0, 0, 1), Pi / 2, 1e-6);
}

TEST_F(MetricTensor, CommonZonesAndPlanes) {
  IndexingStructure s;
  float x = 9, y = 9, z = 9;
  CommonZoneFor2PlanesN(s, 1, 0, 0, 0, 1, 0, x, y, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(z, 1);
  CommonZoneFor2PlanesN(s, 2, 0, 0, 0, 2, 0, x, y, z);
  EXPECT_EQ(z, 4);
  CommonPlaneFor2DirectionsN(s, 2, 0, 0, 0, 2, 0, x, y, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(z, 1);
  CommonZoneFor2PlanesSingleN(s, 1, 2, 3, 4, 5, 6, x, y, z);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 6);
  EXPECT_EQ(z, -3);
  CommonPlaneFor2DirectionsSingleN(s, 0.5f, 0, 0, 0, 0, 2, x, y, z);
  EXPECT_EQ(y, -1);

  x = y = z = 9;
  plat.AnswerMsgBox(MsgResult::OK, "Error in CommonZoneFor2PlanesN: 6 : Overflow");
  CommonZoneFor2PlanesN(s, 200, 0, 0, 0, 200, 0, x, y, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(z, 9);
}

TEST_F(MetricTensor, ZoneInPlane) {
  const auto s = Cell(4, 4, 4, 90, 90, 90);
  EXPECT_TRUE(ZoneIsInPlane(s, 1, -1, 0, 1, 1, 1));
  EXPECT_FALSE(ZoneIsInPlane(s, 1, 0, 0, 1, 1, 1));
  // [1 0 n] makes the angle atan(n) with the normal of (1 0 0): 89.95 degrees for
  // n = 1146 (inside the 0.001 rad band), 89.90 degrees for n = 573 (outside).
  EXPECT_NEAR(AngleFromSingleMetricG(s, 1, 0, 1146, 1, 0, 0) * 180 / Pi, 89.95, 1e-4);
  EXPECT_TRUE(ZoneIsInPlane(s, 1, 0, 1146, 1, 0, 0));
  EXPECT_NEAR(AngleFromSingleMetricG(s, 1, 0, 573, 1, 0, 0) * 180 / Pi, 89.90, 1e-4);
  EXPECT_FALSE(ZoneIsInPlane(s, 1, 0, 573, 1, 0, 0));
  // A hexagonal plane whose normal is not a lattice row of small indices.
  const auto hex = Cell(3, 3, 5, 90, 90, 120);
  EXPECT_TRUE(ZoneIsInPlane(hex, 0, 0, 1, 1, 0, 0));
  EXPECT_TRUE(ZoneIsInPlane(hex, 1, -1, 0, 1, 1, 0));

  plat.AnswerMsgBox(MsgResult::OK, "Illegal values: all 3 numbers are zero");
  plat.AnswerMsgBox(MsgResult::OK, "Error in AngleFromSingleMetricG: ");
  EXPECT_FALSE(ZoneIsInPlane(s, 1, 0, 0, 0, 0, 0));
}

TEST_F(MetricTensor, DirectionFromAngles) {
  const auto s = Cell(1, 1, 1, 90, 90, 90);
  const float t = static_cast<float>(std::acos(1 / std::sqrt(3.0)));
  float x = 0, y = 0, z = 0;
  DirectionFromAnglesTo3Directions(s, 1, 0, 0, 0, 1, 0, 0, 0, 1, t, t, t, x, y, z);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(z, 1);
  const float t4 = static_cast<float>(std::acos(std::sqrt(2.0 / 3)));
  x = y = z = 0;
  DirectionFromAnglesTo4Directions(s, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, t, t, t, t4, x, y, z);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(z, 1);
  EXPECT_FALSE(ErrorOccurred);
}

TEST_F(MetricTensor, DirectionFromAnglesInATriclinicCell) {
  // The angles of a known direction to three others give it back.
  const auto s = Cell(5, 6, 7, 80, 95, 100);
  const float d[3][3] = {{1, 0, 0}, {0, 1, 1}, {1, -1, 2}};
  float th[3];
  for (int i = 0; i < 3; ++i) th[i] = static_cast<float>(AngleFromSingleMetricGSingle(s, 2, -1, 3, d[i][0], d[i][1], d[i][2]));
  float x = 0, y = 0, z = 0;
  DirectionFromAnglesTo3Directions(s, d[0][0], d[0][1], d[0][2], d[1][0], d[1][1], d[1][2], d[2][0], d[2][1], d[2][2],
                                   th[0], th[1], th[2], x, y, z);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, -1);
  EXPECT_EQ(z, 3);
}

TEST_F(MetricTensor, DirectionFromParallelDirectionsIsSingular) {
  const auto s = Cell(1, 1, 1, 90, 90, 90);
  plat.AnswerMsgBox(MsgResult::OK, "Singular matrix in the Gauss-Jordan inversion routine");
  float x = 0, y = 0, z = 0;
  DirectionFromAnglesTo3Directions(s, 1, 0, 0, 2, 0, 0, 0, 0, 1, 1, 1, 1, x, y, z);
  EXPECT_TRUE(ErrorOccurred);
}

}  // namespace
}  // namespace qv
