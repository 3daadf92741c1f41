#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/CommonState.h"
#include "common/MetricTensor.h"
#include "common/RuntimeError.h"
#include "common/Spacings.h"
#include "CellFixture.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::Cell;
using test::ScriptedTest;
using Spacings = ScriptedTest;

constexpr double Deg = 3.14159265358979 / 180;

TEST_F(Spacings, WorkedValues) {
  EXPECT_NEAR(dCubic(4, 1, 1, 1), 4 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(dRhombohedral(4, 1, 1, 1, 90 * Deg), 4 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(dMonoclinic(3, 4, 5, 1, 2, 3, 90 * Deg), dOrthorhombic(3, 4, 5, 1, 2, 3), 1e-12);
  EXPECT_NEAR(Triclinicd(3, 4, 5, 1, 2, 3, 90 * Deg, 90 * Deg, 90 * Deg), dOrthorhombic(3, 4, 5, 1, 2, 3), 1e-12);
  for (double c : {2.0, 5.0, 11.0}) EXPECT_NEAR(dHexagonal(3, c, 1, 0, 0), 3 * std::sqrt(3.0) / 2, 1e-12);
  EXPECT_NEAR(dTetragonal(3, 5, 1, 1, 0), 3 / std::sqrt(2.0), 1e-12);
  EXPECT_TRUE(plat.messages.empty());
}

// The closed formulas agree with the general metric-tensor spacing for random cells of
// each crystal system.
TEST_F(Spacings, ClosedFormulasAgreeWithTheMetricTensor) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> len(2, 12), ang(75, 105), rhombo(40, 100);  // any such triple is a cell
  std::uniform_int_distribution<int> idx(-5, 5);
  for (int trial = 0; trial < 40; ++trial) {
    const double a = len(rng), b = len(rng), c = len(rng);
    const double al = ang(rng), be = ang(rng), ga = ang(rng), ra = rhombo(rng);
    const auto cub = Cell(a, a, a, 90, 90, 90);
    const auto tet = Cell(a, a, c, 90, 90, 90);
    const auto ort = Cell(a, b, c, 90, 90, 90);
    const auto hex = Cell(a, a, c, 90, 90, 120);
    const auto rho = Cell(a, a, a, ra, ra, ra);
    const auto mon = Cell(a, b, c, 90, be, 90);
    const auto tri = Cell(a, b, c, al, be, ga);
    for (int p = 0; p < 10; ++p) {
      const int16_t h = static_cast<int16_t>(idx(rng)), k = static_cast<int16_t>(idx(rng)),
                    l = static_cast<int16_t>(idx(rng));
      if (h == 0 && k == 0 && l == 0) continue;
      auto metric = [&](const IndexingStructure& s) { return dFromSingleInvMetricG(s, h, k, l); };
      EXPECT_NEAR(dCubic(a, h, k, l), metric(cub), 1e-10);
      EXPECT_NEAR(dTetragonal(a, c, h, k, l), metric(tet), 1e-10);
      EXPECT_NEAR(dOrthorhombic(a, b, c, h, k, l), metric(ort), 1e-10);
      EXPECT_NEAR(dHexagonal(a, c, h, k, l), metric(hex), 1e-10);
      EXPECT_NEAR(dRhombohedral(a, h, k, l, ra * Deg), metric(rho), 1e-9);
      EXPECT_NEAR(dMonoclinic(a, b, c, h, k, l, be * Deg), metric(mon), 1e-10);
      EXPECT_NEAR(Triclinicd(a, b, c, h, k, l, al * Deg, be * Deg, ga * Deg), metric(tri), 1e-9);
    }
  }
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(Spacings, ClosedFormulasRaiseToTheCaller) {
  try {
    dCubic(4, 0, 0, 0);
    ADD_FAILURE() << "no failure for (0 0 0)";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 11);
  }
  EXPECT_THROW(dHexagonal(3, 5, 200, 200, 0), RuntimeError);  // h·k beyond 16 bits
  EXPECT_THROW(dOrthorhombic(0, 1, 1, 1, 0, 0), RuntimeError);
}

TEST_F(Spacings, TriclinicMessages) {
  plat.AnswerMsgBox(MsgResult::OK);
  // Angles that admit no cell: a negative squared volume.
  EXPECT_EQ(Triclinicd(1, 1, 1, 1, 0, 0, 60 * Deg, 60 * Deg, 150 * Deg), 0);
  EXPECT_EQ(plat.messages.at(0), "Negative number under Sqr in Triclinicd ");
  plat.AnswerMsgBox(MsgResult::OK);
  EXPECT_EQ(Triclinicd(3, 4, 5, 0, 0, 0, 80 * Deg, 95 * Deg, 100 * Deg), 0);
  EXPECT_EQ(plat.messages.at(1), "Division by zero in Triclinicd ");
}

TEST_F(Spacings, IndexBudget) {
  // |h| <= a / dMin on each axis; a box beyond 6860 triples raises dMin to the smallest
  // spacing whose box fits.
  struct Case {
    IndexingStructure s;
    float dMin;
    int16_t h, k, l;
    float dOut;
  } cases[] = {
      {Cell(4, 4, 4, 90, 90, 90), 0.5f, 8, 8, 8, 0.5f},
      {Cell(4, 4, 4, 90, 90, 90), 0.44f, 9, 9, 9, 0.44f},  // 19^3 = 6859 fits
      {Cell(2, 4, 8, 90, 90, 90), 0.5f, 4, 8, 16, 0.5f},
      // 19, 19, 4 is 13689 triples; (2 * 15 + 1)^2 * 7 = 6727 fits above 19.5 / 16.
      {Cell(19.5, 19.5, 4.5, 90, 90, 90), 0.99f, 15, 15, 3, 19.5f / 16},
      // Rhombohedral corundum to 0.8 Angstrom: 6 on every axis, where d(5 0 0) = 0.786 would
      // have stopped at 5.
      {Cell(5.12846, 5.12846, 5.12846, 55.2883, 55.2883, 55.2883), 0.8f, 6, 6, 6, 0.8f},
  };
  for (auto& c : cases) {
    int16_t h = -1, k = -1, l = -1;
    float d = c.dMin;
    if (c.dOut != c.dMin) plat.AnswerMsgBox(MsgResult::OK, "The smallest spacing of the line list is raised");
    GiveMaxIndicesForExpdMin(h, k, l, d, c.s);
    EXPECT_EQ(h, c.h) << c.dMin;
    EXPECT_EQ(k, c.k) << c.dMin;
    EXPECT_EQ(l, c.l) << c.dMin;
    EXPECT_NEAR(d, c.dOut, 1e-6) << c.dMin;
    EXPECT_LE(long(2 * h + 1) * (2 * k + 1) * (2 * l + 1), MaxIndexTriples);
  }
}

TEST_F(Spacings, IndexBudgetRefusesANonPositiveSpacing) {
  const auto s = Cell(4, 4, 4, 90, 90, 90);
  for (float dMin : {0.0f, -1.0f}) {
    plat.AnswerMsgBox(MsgResult::OK, "GiveMaxIndicesForExpdMin");
    int16_t h = 3, k = 4, l = 5;
    GiveMaxIndicesForExpdMin(h, k, l, dMin, s);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(k, 4);
    EXPECT_EQ(l, 5);
  }
}

}  // namespace
}  // namespace qv
