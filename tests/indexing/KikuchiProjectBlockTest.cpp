#include <gtest/gtest.h>

#include "indexing/KikuchiFixture.h"
#include "project/ProjectFile.h"
#include "state/KikuchiState.h"
#include "state/PatternState.h"
#include "state/ProjectArrays.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

class KikuchiProjectBlockTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitKeyWords();
  }
  void TearDown() override {
    KikuchiWindowLoadedFlag = false;
    SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
    CurrentPictureInfo = {};
    ScriptedTest::TearDown();
  }
  static std::string Block(const std::string& text) {
    const size_t from = text.find("\"[KikuchiSolutions]\""), to = text.find("\"[KikuchiSolutions End]\"");
    if (from == std::string::npos || to == std::string::npos) return {};
    return text.substr(from, to - from + std::string("\"[KikuchiSolutions End]\"\r\n").size());
  }
  static ProjectImage Read(const std::string& text) {
    ProjectImage image = ProjectImage::FromState(true);
    ReadProjectText(text, "k.qve", image);
    return image;
  }
};

bool SameTriangle(const KikuchiTriangle& a, const KikuchiTriangle& b) {
  return a.g1 == b.g1 && a.g2 == b.g2 && a.g3 == b.g3 && a.Z1 == b.Z1 && a.Z2 == b.Z2 && a.Z3 == b.Z3 &&
         a.Beam == b.Beam && a.PatternPlane == b.PatternPlane && a.Trace1 == b.Trace1 && a.Trace3 == b.Trace3 &&
         a.g2Projection == b.g2Projection && a.TEMX == b.TEMX && a.TEMY == b.TEMY && a.AngTEMXTEMY == b.AngTEMXTEMY &&
         a.Angg3Projection == b.Angg3Projection;
}

TEST_F(KikuchiProjectBlockTest, SolvedStoreRoundTripsAndBadBlocksAreRefused) {
  SolveCase(KikuchiPatternCases[0], TempDir(), plat);
  ASSERT_EQ(NOrientedKikuchiSolutions, 24);
  SelectedKikuchiSolution = 3;
  SolvedPatternFile = "[first], \"Cu\".tif";  // a name that begins with "[" and holds a quote
  KikuchiWindowLoadedFlag = true;
  const std::string text = ProjectText();
  const std::string block = Block(text);
  ASSERT_FALSE(block.empty());
  const auto total = TotalKikuchiSolutions;
  const auto oriented = OrientedKikuchiSolutions;
  const auto descartes = OrientedDescartesSolutions;
  const int16_t counts[] = {NKikuchiCandidates1, NKikuchiCandidates2, NKikuchiCandidates3, NTotalKikuchiSolutions,
                            NRestrictedKikuchiSolutions, NDescartesKikuchiSolutions};
  const IndexingStructure model = KikuchiModel;
  NCalculatedKikuchiBands = 0;
  CalculatedKikuchiBands.ReDim(0, 0);

  ProjectImage image = Read(text);
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  KikuchiModel = {};
  SolvedPatternFile.clear();
  OverlayKikuchiFlag = false;
  image.Install();
  EXPECT_TRUE(OverlayKikuchiFlag);
  EXPECT_EQ(SolvedPatternFile, "[first], \"Cu\".tif");
  EXPECT_EQ(SelectedKikuchiSolution, 3);
  const int16_t after[] = {NKikuchiCandidates1, NKikuchiCandidates2, NKikuchiCandidates3, NTotalKikuchiSolutions,
                           NRestrictedKikuchiSolutions, NDescartesKikuchiSolutions};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(after[i], counts[i]) << i;
  ASSERT_EQ(NOrientedKikuchiSolutions, 24);
  for (long i = 1; i <= 24; ++i) {
    EXPECT_TRUE(SameTriangle(OrientedKikuchiSolutions(i), oriented(i))) << i;
    EXPECT_TRUE(SameTriangle(OrientedDescartesSolutions(i), descartes(i))) << i;
  }
  EXPECT_TRUE(SameTriangle(TotalKikuchiSolutions(NTotalKikuchiSolutions), total(NTotalKikuchiSolutions)));
  EXPECT_TRUE(SameTriangle(TotalKikuchiSolutions(0), KikuchiTriangle{}));
  EXPECT_EQ(KikuchiModel.Name, model.Name);
  EXPECT_EQ(KikuchiModel.Centering, "F");
  EXPECT_EQ(KikuchiModel.MetricG(1, 2), model.MetricG(1, 2));
  EXPECT_EQ(KikuchiModel.InvMetricG(3, 3), model.InvMetricG(3, 3));
  EXPECT_EQ(NCalculatedKikuchiBands, 0);
  EXPECT_EQ(Block(ProjectText()), block);  // written again byte for byte

  // A block that lost its last triangle line, or whose count names one record more, is refused
  // and the store stays as it was.
  std::string cut = text;
  const size_t sel = cut.find("\r\n3\r\n", cut.find("\"[KikuchiSolutions]\""));
  ASSERT_NE(sel, std::string::npos);
  const size_t prevLine = cut.rfind("\r\n", sel - 1);
  cut.erase(prevLine, sel - prevLine);
  std::string over = text;
  const size_t nt = over.find("\"[KikuchiSolutions]\"\r\n") + std::string("\"[KikuchiSolutions]\"\r\n").size();
  over.replace(nt, std::to_string(NTotalKikuchiSolutions).size(), std::to_string(NTotalKikuchiSolutions + 1));
  std::string selected = text;
  selected.replace(sel, 5, "\r\n25\r\n");
  for (const std::string& bad : {cut, over}) {
    EXPECT_THROW(Read(bad), ProjectReadError);
    EXPECT_EQ(NOrientedKikuchiSolutions, 24);
    EXPECT_EQ(SelectedKikuchiSolution, 3);
  }
  // A selected solution beyond the list is not taken.
  Read(selected).Install();
  EXPECT_EQ(SelectedKikuchiSolution, 0);
}

TEST_F(KikuchiProjectBlockTest, AStoreWithoutSolutionsWritesTheThreeLineBlock) {
  SizeProjectArrays(4, 0, 0, 0, 0, 0, 0, 0, 0);
  KikuchiWindowLoadedFlag = true;
  const std::string text = ProjectText();
  EXPECT_EQ(Block(text), "\"[KikuchiSolutions]\"\r\n0\r\n\"[KikuchiSolutions End]\"\r\n");
  OverlayKikuchiFlag = false;
  Read(text).Install();
  EXPECT_TRUE(OverlayKikuchiFlag);
  KikuchiWindowLoadedFlag = false;
  EXPECT_TRUE(Block(ProjectText()).empty());
}

}  // namespace
}  // namespace qv::test
