#include <gtest/gtest.h>

#include <cmath>

#include "common/MetricTensor.h"
#include "indexing/KikuchiDisplay.h"
#include "indexing/KikuchiReport.h"
#include "indexing/KikuchiSolve.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/PictureState.h"
#include "state/ProjectArrays.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

IndexingStructure Model(const char* centring, int16_t bravais, double a, double c, double gamma) {
  IndexingStructure m;
  InitIndexingStructure(m);
  m.Centering = centring;
  m.BravaisIndex = bravais;
  const double v[] = {a, a, c, 90, 90, gamma};
  for (int i = 1; i <= 6; ++i) m.Lattice(i) = v[i - 1];
  CalcMetricMatrixSingle(m);
  return m;
}

class KikuchiWorkedValuesTest : public ScriptedTest {
 protected:
  void TearDown() override {
    SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
    KikuchiList = {};
    KikuchiModel = {};
    CurrentPictureInfo = {};
    ScriptedTest::TearDown();
  }
};

TEST_F(KikuchiWorkedValuesTest, CentringDecidesTheCandidates) {
  struct Case {
    const char* centring;
    bool rhombohedral;
    int16_t h, k, l;
    bool allowed;
  } cases[] = {{"I", false, 1, 0, 0, false}, {"I", false, 1, 1, 0, true},  {"F", false, 1, 1, 0, false},
               {"F", false, 1, 1, 1, true},  {"F", false, 2, 0, 0, true},  {"R", false, 1, 0, 0, false},
               {"R", false, 1, 0, 1, true},  {"R", false, 0, 1, 2, true},  {"R", true, 1, 0, 0, true},
               {"P", false, 1, 0, 0, true}};
  for (const Case& c : cases) {
    IndexingStructure m = Model(c.centring, 6, 4, 4, 90);
    m.RhombohedralCellFlag = c.rhombohedral;
    EXPECT_EQ(KikuchiPlaneAllowed(m, c.h, c.k, c.l), c.allowed) << c.centring << c.h << c.k << c.l;
  }
  for (auto [n, e] : {std::pair{0, 1}, std::pair{4, 6}, std::pair{5, 12}, std::pair{6, 24}, std::pair{-1, 0}})
    EXPECT_EQ(KikuchiExpectedSolutions(static_cast<int16_t>(n)), e);
}

TEST_F(KikuchiWorkedValuesTest, BeamFromThreeCubeAxesIsTheBodyDiagonal) {
  IndexingStructure m = Model("P", 6, 4, 4, 90);
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  KikuchiTriangle t;
  t.Z1 = {1, 0, 0};
  t.Z2 = {0, 1, 0};
  t.Z3 = {0, 0, 1};
  AppendKikuchiEntry(RestrictedKikuchiSolutions, NRestrictedKikuchiSolutions, t);
  for (KikuchiPair& p : KikuchiList.Pairs) p.BeamZoneAngle = static_cast<float>(std::acos(1 / std::sqrt(3.0)));
  float u = 0, v = 0, w = 0;
  ASSERT_TRUE(GetBeamFrom3(1, m, u, v, w));
  EXPECT_EQ(u, 1);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(w, 1);
}

TEST_F(KikuchiWorkedValuesTest, SpacingsTwoPercentTooLargeSuggestAShorterCameraLength) {
  IndexingStructure m = Model("P", 6, 4, 4, 90);
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  KikuchiTriangle t;
  t.g1 = {1, 0, 0};
  t.g2 = {0, 1, 0};
  t.g3 = {1, 1, 0};
  AppendKikuchiEntry(OrientedKikuchiSolutions, NOrientedKikuchiSolutions, t);
  const KikuchiIndices* g[3] = {&t.g1, &t.g2, &t.g3};
  for (int j = 0; j < 3; ++j)
    KikuchiList.Pairs[static_cast<size_t>(j)].d =
        static_cast<float>(1.02 * dFromSingleInvMetricG(m, (*g[j])[0], (*g[j])[1], (*g[j])[2]));
  KikuchiList.Pairs[0].PlaneAngle = 90;
  KikuchiList.Pairs[1].PlaneAngle = 45;
  KikuchiList.Pairs[2].PlaneAngle = 45;
  CurrentPictureInfo.ExperimentalInfo.CameraLength = 102;
  EXPECT_EQ(AssessError(m, 1),
            "          Abs(Max Plane-angle Error) = 0.00 [degree]       Average Plane-angle Error = 0.00 [degree]\r\n"
            "          Abs(Max d-Error) = 1.96 [%]     Average d-Error = 2.0 %\r\n"
            "          Probably correct Camera Length: L=100.0 [mm]\r\n");
}

TEST_F(KikuchiWorkedValuesTest, HexagonalCaptionsUseFourIndices) {
  KikuchiModel = Model("P", 5, 3, 5, 120);
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  KikuchiTriangle t;
  t.Z1 = {1, 0, 0};
  t.Z2 = {2, 2, 0};
  t.Z3 = {2, 1, 0};
  t.g1 = {1, 0, 1};
  t.Beam = {0, 0, 3};
  AppendKikuchiEntry(OrientedKikuchiSolutions, NOrientedKikuchiSolutions, t);
  const auto c = SelectedSolutionCaptions(1);
  EXPECT_EQ(c[0], "Zone1  : [1  0 0] = [2 -1 -1 0]");
  EXPECT_EQ(c[1], "Zone2  : [1  1 0] = [1 1 -2 0]");
  EXPECT_EQ(c[2], "Zone3  : [2  1 0] = [1 0 -1 0]");
  EXPECT_EQ(c[3], "g1  : ±(1  0 -1 1)");
  EXPECT_EQ(c[6], "Beam  : [0  0 1] = [0 0 0 1]");
  EXPECT_EQ(c[7], "Solution index : 1");
  EXPECT_EQ(SolutionPickerLines()[0], "1 : [1 0 0]  [2 2 0]  [2 1 0]");
}

}  // namespace
}  // namespace qv::test
