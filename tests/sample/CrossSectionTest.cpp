// The cross-section sample: the viewing directions offered, the sample frame and the
// motif extents, and the atoms that fill the block (against a brute-force count).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "SampleFixture.h"
#include "common/CommonState.h"
#include "common/RecordFile.h"
#include "sample/ComplexStructure.h"
#include "sample/CrossSection.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::CubicStructure;
using test::MakeLayer;

class CrossSectionTest : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    test::ResetComplexStructure();
    file = TempDir() + "Pontok.dat";
  }
  // One cubic layer of edge a with one atom at (0.5, 0.5, 0.5), thickness t, turned by the
  // angles, its Native origin at the Descartian point origo.
  void OneCube(double a, float t, Vec3 euler = {}, Vec3 origo = {}) {
    CrystalStructure s = CubicStructure(a);
    s.xPos(1) = s.yPos(1) = s.zPos(1) = 0.5;
    CrystallineLayer L = MakeLayer(s);
    ASSERT_TRUE(OrientLayerByEuler(L, euler));
    L.Thickness = t;
    L.OrigoOfNativeInDescartes = origo;
    AppendLayer(std::move(L));
  }
  // Embedding system as reference, viewing along [1 0 0].
  void ViewAlongX() {
    SelectedLayer = 0;
    Layers(0).XTEMViewingDirection = Vec3{{1, 0, 0}};
    DimensionClues c;
    ASSERT_TRUE(RefreshDimensionClues(c));
  }
  std::vector<std::string> Lines() {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l.substr(0, l.find('\r')));
    return out;
  }
  std::string file;
};

TEST_F(CrossSectionTest, TheEmbeddingSystemOffersEveryDirectionInTheSurface) {
  const auto d = SelectableViewingDirections(Layers(0));
  ASSERT_EQ(d.size(), 360u);
  EXPECT_EQ(ViewingDirectionText(d.front()(1), d.front()(2), d.front()(3)), "-9  -9  0");
  EXPECT_EQ(ViewingDirectionText(d.back()(1), d.back()(2), d.back()(3)), "9  9  0");
}

TEST_F(CrossSectionTest, TheSampleFrameAndTheMotifExtents) {
  OneCube(4, 8);
  ViewAlongX();
  const Mat3& P = Layers(0).Pnd;
  const double expected[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};  // columns (0,1,0), (0,0,1), (1,0,0)
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(P(i, j), expected[i - 1][j - 1], 1e-12);
  EXPECT_EQ(Layers(0).XPrimeInNative(2), 1);
  EXPECT_NEAR(Layers(1).MotifThickness, 4, 1e-9);
  EXPECT_NEAR(Layers(1).MotifWidth, 4, 1e-9);

  // A picked [2 2 0] gives the frame of [1 1 0] and keeps its own direction.
  SelectedLayer = 0;
  Layers(0).XTEMViewingDirection = Vec3{{2, 2, 0}};
  DimensionClues c;
  ASSERT_TRUE(RefreshDimensionClues(c));
  EXPECT_NEAR(Layers(0).Pnd(1, 3), std::sqrt(0.5), 1e-12);
  EXPECT_EQ(Layers(0).XTEMViewingDirection(1), 2);
  EXPECT_NEAR(c.maxThickness, 4 * std::sqrt(2.0), 1e-9);
}

TEST_F(CrossSectionTest, ViewingDirectionsThatDefineNoFrameAreRefused) {
  OneCube(4, 8);
  ViewAlongX();
  const Mat3 frame = Layers(0).Pnd;
  SelectedLayer = 0;
  DimensionClues c;
  for (const Vec3& v : {Vec3{{0, 0, 0}}, Vec3{{0, 1, 1}}}) {
    Layers(0).XTEMViewingDirection = v;
    plat.AnswerMsgBox(MsgResult::OK);
    EXPECT_FALSE(RefreshDimensionClues(c));
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(Layers(0).Pnd(i, j), frame(i, j));
  }
  EXPECT_EQ(plat.messages.back(), "The selected viewing direction is not perpendicular to the surface normal");
}

TEST_F(CrossSectionTest, AnUnrotatedCubeFillsTheBlockWithEightAtoms) {
  OneCube(4, 8);
  ViewAlongX();
  XTEMSampleThickness = XTEMSampleWidth = 8;
  ASSERT_EQ(CalcXTEMSampleAtoms(file), 8);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"8", "2,2,2", "2,6,2", "6,2,2", "6,6,2", "2,2,6", "2,6,6", "6,2,6",
                                               "6,6,6"}));
}

TEST_F(CrossSectionTest, MissingSampleParametersStopBeforeAnything) {
  OneCube(4, 8);
  plat.AnswerMsgBox(MsgResult::OK, "First fill in sample parameters");
  EXPECT_EQ(CalcXTEMSampleAtoms(file), -1);
  EXPECT_FALSE(FileExists(file));
}

// Lattice points n + (0.5, 0.5, 0.5) of the turned and shifted layer that fall in the block,
// counted over a generous range of cells.
int64_t BruteForce(const CrystallineLayer& L, const Mat3& sampleToDescartes, double W, double T) {
  int64_t n = 0;
  for (int i = -40; i <= 40; ++i)
    for (int j = -40; j <= 40; ++j)
      for (int k = -40; k <= 40; ++k) {
        const Vec3 p{{i + 0.5, j + 0.5, k + 0.5}};
        Vec3 d, r;
        MultiplyFromRightAndShift(p, L.Qnd, L.OrigoOfNativeInDescartes, d);
        // Descartian to sample frame: the frame is orthonormal, so its transpose.
        for (int a = 1; a <= 3; ++a) r(a) = sampleToDescartes(1, a) * d(1) + sampleToDescartes(2, a) * d(2) +
                                             sampleToDescartes(3, a) * d(3);
        if (r(1) >= 0 && r(1) < W && r(2) >= 0 && r(2) < L.Thickness && r(3) >= 0 && r(3) < T) ++n;
      }
  return n;
}

// The origin inside the block puts the block's corners at negative Native coordinates that
// are not whole cells: the first cell along each axis must not be cut off.
TEST_F(CrossSectionTest, ATurnedLayerLosesNoAtom) {
  OneCube(3.7, 21.5, Vec3{{30, 0, 0}}, Vec3{{9.1, 7.3, 0}});
  ViewAlongX();
  XTEMSampleWidth = 17.3;
  XTEMSampleThickness = 23.9;
  const int64_t count = CalcXTEMSampleAtoms(file);
  EXPECT_EQ(count, BruteForce(Layers(1), Layers(0).Pnd, 17.3, 23.9));
  EXPECT_GT(count, 100);
  EXPECT_EQ(Lines().front(), std::to_string(count));
}

// The motif extents of layers of oblique cells turned by any angles, seen along the
// Descartian x axis: the cell's extent along x (the viewing direction) and along y (the
// width direction), against the corners of numpy's turned base (tests/data/sample/oblique.txt).
TEST_F(CrossSectionTest, ObliqueTurnedLayersHaveTheirExtents) {
  std::ifstream in(std::string(std::getenv("QV_TEST_DATA")) + "/sample/oblique.txt");
  ASSERT_TRUE(in);
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    double cell[6], B[3][3];
    Vec3 e;
    for (double& v : cell) row >> v;
    row >> e(1) >> e(2) >> e(3);
    for (auto& r : B) row >> r[0] >> r[1] >> r[2];
    if (e(1) == 0 && e(2) == 0 && e(3) == 0) continue;
    SCOPED_TRACE(line.substr(0, 60));
    test::ResetComplexStructure();
    CrystallineLayer L = MakeLayer(test::MakeStructure(0, cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]));
    ASSERT_TRUE(OrientLayerByEuler(L, e));
    L.Thickness = 10;
    AppendLayer(std::move(L));
    ViewAlongX();
    double extent[3];
    for (int a = 0; a < 3; ++a) {
      double lo = 0, hi = 0;
      for (int corner = 1; corner < 8; ++corner) {
        double x = 0;
        for (int j = 0; j < 3; ++j) x += (corner >> j & 1) * B[a][j];
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
      extent[a] = hi - lo;
    }
    EXPECT_NEAR(Layers(1).MotifThickness, extent[0], 1e-9 * cell[2]);
    EXPECT_NEAR(Layers(1).MotifWidth, extent[1], 1e-9 * cell[2]);
    ++cases;
  }
  EXPECT_EQ(cases, 8);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(CrossSectionTest, AnUnwritableFileIsReported) {
  OneCube(4, 8);
  ViewAlongX();
  XTEMSampleThickness = XTEMSampleWidth = 8;
  plat.AnswerMsgBox(MsgResult::OK);
  EXPECT_EQ(CalcXTEMSampleAtoms(TempDir() + "missing/Pontok.dat"), -1);
  EXPECT_TRUE(plat.SawMessage("Pontok.dat"));
}

}  // namespace
}  // namespace qv
