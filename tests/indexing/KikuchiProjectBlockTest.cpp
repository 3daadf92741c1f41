#include <gtest/gtest.h>

#include <algorithm>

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
    KikuchiSolutionsReserved = 0;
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
  const bool overlay = OverlayKikuchiFlag;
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
  OverlayKikuchiFlag = !overlay;
  image.Install();
  EXPECT_EQ(OverlayKikuchiFlag, overlay);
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

// A store with one entry in each list, every field a value of its own, written and compared
// with the block as the file layout spells it out line by line; the same text read back puts
// every value in its field. A writer and a reader that change the order together fail here.
TEST_F(KikuchiProjectBlockTest, BlockLinesStandInTheOrderOfTheFileLayout) {
  SizeProjectArrays(1, 2, 1, 1, 1, 1, 1, 1, 2);
  SolvedPatternFile = "Cu.tif";
  IndexingStructure& m = KikuchiModel;
  m = {};
  m.Name = "copper";
  m.BravaisName = "Cubic";
  m.BravaisIndex = 6;
  m.Centering = "F";
  for (int i = 1; i <= 6; ++i) {
    m.Lattice(i) = i + 0.5;             // 1.5 .. 6.5
    m.ReciprocalLattice(i) = i + 0.25;  // 1.25 .. 6.25
  }
  m.RhombohedralCellFlag = false;
  m.ChangedFlag = true;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      // G(1,2) = 12, G(2,1) = 21; the diagonals large enough for the elements off them.
      m.MetricG(i, j) = (i == j ? 100 * i : 10 * i) + j;
      m.InvMetricG(i, j) = (i == j ? 1000 * i : 100 * i) + j + 0.5;
    }
  m.UniqueAxisFlag = true;
  m.CellChoice = 2;
  KikuchiCandidates1(1) = {1, 1, 1};
  KikuchiCandidates2(1) = {2, 0, 0};
  KikuchiCandidates2(2) = {0, 2, 0};
  KikuchiCandidates3(1) = {2, 2, 0};
  KikuchiTriangle& t = TotalKikuchiSolutions(1);
  t.g1 = {1, 2, 3};
  t.g2 = {4, 5, 6};
  t.g3 = {7, 8, 9};
  t.Z1 = {-1, -2, -3};
  t.Z2 = {-4, -5, -6};
  t.Z3 = {-7, -8, -9};
  const auto vec = [](float base) { return KikuchiVector{base, base + 0.25f, base + 0.5f}; };
  t.Beam = vec(1);
  t.PatternPlane = vec(2);
  t.Trace1 = vec(3);
  t.Trace2 = vec(4);
  t.Trace3 = vec(5);
  t.g1Projection = vec(6);
  t.g2Projection = vec(7);
  t.g3Projection = vec(8);
  t.TEMX = vec(9);
  t.TEMY = vec(10);
  t.AngBeamTEMX = 11;
  t.AngTEMYBeam = 12;
  t.AngTEMXTEMY = 13;
  t.Angg1Projection = 1.5f;  // radians
  t.Angg2Projection = 1.25f;
  t.Angg3Projection = 0.5f;
  // The other four lists: one entry each, told apart by the first index of g1.
  RestrictedKikuchiSolutions(1).g1 = {21, 0, 0};
  DescartesKikuchiSolutions(1).g1 = {22, 0, 0};
  OrientedKikuchiSolutions(1).g1 = {23, 0, 0};
  OrientedDescartesSolutions(1).g1 = {24, 0, 0};
  SelectedKikuchiSolution = 1;
  KikuchiSolutionsReserved = 0.75f;
  KikuchiWindowLoadedFlag = true;

  std::string zeros;  // the 17 lines after g1 of an entry whose other fields are 0
  for (int i = 0; i < 5; ++i) zeros += "0,0,0\r\n";
  for (int i = 0; i < 12; ++i) zeros += "0,0,0\r\n";
  const std::string expected =
      "\"[KikuchiSolutions]\"\r\n"
      "1\r\n"                 // NT
      "\"Cu.tif\"\r\n"        // solved pattern
      "\"copper\"\r\n"
      "\"Cubic\"\r\n"
      "6\r\n"
      "\"F\"\r\n"
      "1.5,1.25\r\n2.5,2.25\r\n3.5,3.25\r\n4.5,4.25\r\n5.5,5.25\r\n6.5,6.25\r\n"  // cell i, reciprocal i
      "#FALSE#\r\n"           // rhombohedral
      "#TRUE#\r\n"            // changed
      "101,1001.5\r\n12,102.5\r\n13,103.5\r\n21,201.5\r\n202,2002.5\r\n23,203.5\r\n31,301.5\r\n32,302.5\r\n"
      "303,3003.5\r\n"          // G(i, j), G*(i, j), j within i
      "#TRUE#\r\n"            // unique axis
      "2\r\n"                 // cell choice
      // candidates 1..3, restricted, Descartes, oriented, oriented Descartes, and no bands (the
      // calculated ones are not kept)
      "1\r\n2\r\n1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n"
      "1,1,1\r\n2,0,0\r\n0,2,0\r\n2,2,0\r\n"
      "1,2,3\r\n4,5,6\r\n7,8,9\r\n-1,-2,-3\r\n-4,-5,-6\r\n-7,-8,-9\r\n"
      "1,1.25,1.5\r\n2,2.25,2.5\r\n3,3.25,3.5\r\n4,4.25,4.5\r\n5,5.25,5.5\r\n6,6.25,6.5\r\n7,7.25,7.5\r\n"
      "8,8.25,8.5\r\n9,9.25,9.5\r\n10,10.25,10.5\r\n"
      "11,12,13\r\n1.5,1.25,0.5\r\n" +
      std::string("21,0,0\r\n") + zeros + "22,0,0\r\n" + zeros + "23,0,0\r\n" + zeros + "24,0,0\r\n" + zeros +
      "1\r\n"                 // selected
      "0.75\r\n"              // reserved
      "\"[KikuchiSolutions End]\"\r\n";
  const std::string text = ProjectText();
  EXPECT_EQ(Block(text), expected);

  // The hand-written block read into an empty store.
  std::string hand = text;
  hand.replace(hand.find(Block(text)), Block(text).size(), expected);
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  KikuchiModel = {};
  Read(hand).Install();
  ASSERT_EQ(NTotalKikuchiSolutions, 1);
  EXPECT_EQ(NKikuchiCandidates2, 2);
  EXPECT_EQ(KikuchiCandidates2(2).k, 2);
  EXPECT_EQ(KikuchiModel.MetricG(1, 2), 12);
  EXPECT_EQ(KikuchiModel.InvMetricG(2, 1), 201.5);
  EXPECT_EQ(KikuchiModel.ReciprocalLattice(4), 4.25);
  EXPECT_FALSE(KikuchiModel.RhombohedralCellFlag);
  EXPECT_TRUE(KikuchiModel.ChangedFlag);
  EXPECT_TRUE(KikuchiModel.UniqueAxisFlag);
  const KikuchiTriangle& r = TotalKikuchiSolutions(1);
  EXPECT_EQ(r.Z1, (KikuchiIndices{-1, -2, -3}));
  EXPECT_EQ(r.Trace2, vec(4));
  EXPECT_EQ(r.g3Projection, vec(8));
  EXPECT_EQ(r.TEMY, vec(10));
  EXPECT_EQ(r.AngTEMYBeam, 12);
  EXPECT_EQ(r.Angg1Projection, 1.5f);
  EXPECT_EQ(RestrictedKikuchiSolutions(1).g1[0], 21);
  EXPECT_EQ(DescartesKikuchiSolutions(1).g1[0], 22);
  EXPECT_EQ(OrientedKikuchiSolutions(1).g1[0], 23);
  EXPECT_EQ(OrientedDescartesSolutions(1).g1[0], 24);
  EXPECT_EQ(SelectedKikuchiSolution, 1);

  // A block of an older writer that counts the bands it had calculated (which it does not
  // hold) opens with none, and a note naming the count's line says so.
  const std::string counts = "1\r\n2\r\n1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n";
  const size_t at = hand.find(counts, hand.find("\"[KikuchiSolutions]\""));
  ASSERT_NE(at, std::string::npos);
  const size_t line = static_cast<size_t>(std::count(hand.begin(), hand.begin() + static_cast<long>(at), '\n')) + 8;
  for (const char* bands : {"2", "-1"}) {
    std::string older = hand;
    older.replace(at + counts.size() - 3, 1, bands);
    NCalculatedKikuchiBands = 0;
    ProjectImage image = Read(older);
    ASSERT_EQ(image.notes.size(), 1u) << bands;
    EXPECT_EQ(image.notes[0], "k.qve, line " + std::to_string(line) +
                                  ", block [KikuchiSolutions]:\r\nThe number of Kikuchi bands calculated is " + bands +
                                  ", and it is not taken: a project keeps no calculated bands; they are calculated "
                                  "again when they are shown. The project opens with 0 in its place.");
    image.Install();
    EXPECT_EQ(NCalculatedKikuchiBands, 0);
    EXPECT_EQ(Block(ProjectText()), expected);
  }
}

// The block does not switch the overlay of the Kikuchi-band indices: the project opens with
// the switch [File] holds, off as well as on (it opened with the overlay on, whose menu item a
// store without solutions leaves disabled).
TEST_F(KikuchiProjectBlockTest, AStoreWithoutSolutionsWritesTheThreeLineBlock) {
  SizeProjectArrays(4, 0, 0, 0, 0, 0, 0, 0, 0);
  KikuchiWindowLoadedFlag = true;
  for (const bool overlay : {false, true}) {
    OverlayKikuchiFlag = overlay;
    const std::string text = ProjectText();
    EXPECT_EQ(Block(text), "\"[KikuchiSolutions]\"\r\n0\r\n\"[KikuchiSolutions End]\"\r\n");
    OverlayKikuchiFlag = !overlay;
    Read(text).Install();
    EXPECT_EQ(OverlayKikuchiFlag, overlay);
    EXPECT_EQ(ProjectText(), text);
  }
  OverlayKikuchiFlag = false;
  KikuchiWindowLoadedFlag = false;
  EXPECT_TRUE(Block(ProjectText()).empty());
}

}  // namespace
}  // namespace qv::test
