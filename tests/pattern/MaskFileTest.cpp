// Mask files: the lines written, the round trip, the question before replacing a file,
// a cancelled load, and the shift of a loaded mask to the present centre.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "pattern/CompositeMask.h"
#include "pattern/MaskFile.h"
#include "pattern/PatternToolsFixture.h"

namespace qv::test {
namespace {

class MaskFileTest : public PatternToolsTest {
 protected:
  void SetUp() override {
    PatternToolsTest::SetUp();
    auto& info = CurrentPictureInfo;
    info.Size = {1024, 1024};
    info.FileForDisplay.FullPathNameAndExt = Write("measured.bmp", Bytes{0});
    PatternTitle = "p1";
  }
  static MaskFileContents Sample() {
    MaskFileContents m;
    m.Rectangles = {{100, 200, 30, 40}, {1, 1, 1024, 20}};
    m.Circles = {{512, 510, 12.5}};
    m.BrimWidth = 5;
    m.HasCentre = true;
    m.CentreX = 512;
    m.CentreY = 510;
    m.Width = m.Height = 1024;
    return m;
  }
  static std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string s; std::getline(in, s);) out.push_back(s.substr(0, s.find('\r')));
    return out;
  }
  std::string SaveSample() {
    const std::string path = TempDir() + "m.msk";
    WriteMaskFile(path, Sample());
    return path;
  }
  // Loads the file; the messages expected on the way are confirmed in order.
  void Load(const std::string& path, std::initializer_list<const char*> messages = {}) {
    plat.AnswerFile(path, 1, "Open ... ");
    for (const char* m : messages) plat.AnswerMsgBox(MsgResult::OK, m);
    mnuFileLoadMask_Click();
  }
};

TEST_F(MaskFileTest, FileHoldsOneValueALineInItsOrder) {
  const auto lines = Lines(SaveSample());
  const std::vector<std::string> expected = {"2",   "100", "30", "200",  "40", "1",    "1024", "1",   "20",
                                             "1",   "512", "510", "12.5", "5", "512", "510",  "1024", "1024"};
  EXPECT_EQ(lines, expected);
}

TEST_F(MaskFileTest, RoundTripOfEachKindOfMask) {
  MaskFileContents only[3] = {Sample(), Sample(), Sample()};
  only[1].Rectangles.clear();
  only[2].Circles.clear();
  for (const auto& m : only) {
    const std::string path = TempDir() + "r.msk";
    WriteMaskFile(path, m);
    const MaskFileContents back = ReadMaskFile(path);
    ASSERT_EQ(back.Rectangles.size(), m.Rectangles.size());
    ASSERT_EQ(back.Circles.size(), m.Circles.size());
    for (size_t i = 0; i < m.Rectangles.size(); ++i) {
      EXPECT_EQ(back.Rectangles[i].X, m.Rectangles[i].X);
      EXPECT_EQ(back.Rectangles[i].Height, m.Rectangles[i].Height);
    }
    for (size_t i = 0; i < m.Circles.size(); ++i) EXPECT_EQ(back.Circles[i].Radius, m.Circles[i].Radius);
    EXPECT_EQ(back.BrimWidth, 5);
    EXPECT_EQ(back.CentreY, 510);
    EXPECT_EQ(back.Height, 1024);
  }
}

TEST_F(MaskFileTest, SaveAsksBeforeReplacingAFile) {
  const std::string path = Write("old.msk", Bytes{'x'});
  plat.AnswerFile(path, 1, "Save ... ");
  plat.AnswerMsgBox(MsgResult::No, "already exists");
  mnuFileSaveMask_Click();
  EXPECT_EQ(ReadAll(path), Bytes{'x'});

  plat.AnswerFile(path, 1, "Save ... ");
  plat.AnswerMsgBox(MsgResult::Yes, "already exists");
  mnuFileSaveMask_Click();
  EXPECT_EQ(Lines(path).front(), "0");
  EXPECT_EQ(plat.fileRequests.back().fileName, "p1.msk");
}

TEST_F(MaskFileTest, CancelledLoadKeepsTheMaskAndTheCorrectedPattern) {
  auto& info = CurrentPictureInfo;
  info.MaskCountA = 1;
  info.MaskPartsA.ReDim(0, 1);
  info.MaskPartsA(1) = {5, 5, 5, 5};
  info.CorrectedPatternFlag = true;
  plat.CancelFile("Open ... ");
  mnuFileLoadMask_Click();
  EXPECT_EQ(info.MaskCountA, 1);
  EXPECT_TRUE(info.CorrectedPatternFlag);
}

TEST_F(MaskFileTest, LoadAtTheSameCentreTakesTheMaskUnchanged) {
  auto& info = CurrentPictureInfo;
  info.CentreX = 512;
  info.CentreY = 510;
  info.CorrectedPatternFlag = true;
  Load(SaveSample());
  EXPECT_TRUE(info.CorrectedPatternFlag);  // the mask alone is replaced
  ASSERT_EQ(info.MaskCountA, 2);
  EXPECT_EQ(info.MaskPartsA(1).X, 100);
  EXPECT_EQ(info.MaskCountB, 1);
  EXPECT_EQ(info.BrimWidth, 5);
  EXPECT_EQ(captions["mnuEditMaskNeglectBrims"], "Neglect the brims of the pattern [5]");
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(MaskFileTest, ShiftToANewCentreIsCorrected) {
  auto& info = CurrentPictureInfo;
  info.CentreX = 515;
  info.CentreY = 510;
  MaskFileContents m = Sample();
  m.Rectangles.push_back({1003, 300, 20, 10});  // ends two columns before the right edge; moves past it
  m.Rectangles.push_back({1015, 400, 10, 10});  // ends in the last column: on the brim
  const std::string path = TempDir() + "s.msk";
  WriteMaskFile(path, m);
  Load(path, {"We are correcting for shift here."});
  ASSERT_TRUE(plat.SawMessage("We are correcting for shift here."));
  EXPECT_TRUE(plat.SawMessage("dx=3         dy=0"));
  ASSERT_EQ(info.MaskCountA, 4);
  EXPECT_EQ(info.MaskPartsA(1).X, 103);   // moved
  EXPECT_EQ(info.MaskPartsA(2).X, 1);     // on the left and top brims: stays
  EXPECT_EQ(info.MaskPartsA(2).Width, 1024);
  // Moved to 1006 and shortened so that it ends in the last column, never longer.
  EXPECT_EQ(info.MaskPartsA(3).X, 1006);
  EXPECT_EQ(info.MaskPartsA(3).Width, 19);
  EXPECT_EQ(info.MaskPartsA(4).X, 1015);  // on the right brim: stays there
  EXPECT_EQ(info.MaskPartsA(4).Width, 10);
  EXPECT_EQ(info.MaskPartsB(1).X, 515);
  EXPECT_EQ(info.MaskCentreX, 515);       // the shifted elements stand on the present centre
}

// No centre fixed on the shown pattern (the integration centre in hand is an earlier
// pattern's): the mask loads where it was drawn, its reference centre with it.
TEST_F(MaskFileTest, WithoutAFixedCentreTheMaskKeepsItsPlace) {
  auto& info = CurrentPictureInfo;
  info.IntegrationCentreX = 570;
  info.IntegrationCentreY = 480;
  info.CentreX = info.CentreY = 0;
  Load(SaveSample());
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(info.MaskCountA, 2);
  EXPECT_EQ(info.MaskPartsA(1).X, 100);
  EXPECT_EQ(info.MaskCentreX, 512);
  EXPECT_EQ(info.MaskCentreY, 510);
}

TEST_F(MaskFileTest, ShiftClipsAtTheStartWithoutGrowing) {
  MaskFileContents m;
  m.Rectangles = {{10, 50, 20, 5}};
  ShiftMask(m, -15, 0, 100, 100);  // columns -5..14 become 1..14
  ASSERT_EQ(m.Rectangles.size(), 1u);
  EXPECT_EQ(m.Rectangles[0].X, 1);
  EXPECT_EQ(m.Rectangles[0].Width, 14);
  ShiftMask(m, -40, 0, 100, 100);  // nothing left inside
  EXPECT_TRUE(m.Rectangles.empty());
}

TEST_F(MaskFileTest, ShiftTooLargeDiscardsTheLoadedMaskAndKeepsTheOneInHand) {
  auto& info = CurrentPictureInfo;
  info.CentreX = 570;  // dx 58 > 1024 / 20
  info.CentreY = 510;
  info.MaskCountA = 1;
  info.MaskPartsA.ReDim(0, 1);
  info.MaskPartsA(1) = {5, 5, 5, 5};
  info.MaskCentreX = 570;
  info.MaskCentreY = 510;
  info.CorrectedPatternFlag = true;
  Load(SaveSample(), {"Mask is discarded."});
  EXPECT_TRUE(plat.SawMessage("Loaded Mask is shifted too much as compared to present center."));
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(info.MaskCountA, 1);
  EXPECT_EQ(info.MaskPartsA(1).X, 5);
  EXPECT_EQ(info.MaskCountB, 0);
  EXPECT_EQ(info.MaskCentreX, 570);
  EXPECT_TRUE(info.CorrectedPatternFlag);
}

TEST_F(MaskFileTest, ShortFileLoadsAsFarAsItGoes) {
  auto& info = CurrentPictureInfo;
  info.CentreX = 600;
  info.CentreY = 500;
  const std::string path = TempDir() + "short.msk";
  std::ofstream(path) << "1\r\n10\r\n5\r\n20\r\n6\r\n0\r\n3\r\n";  // ends after the brim width
  Load(path);
  ASSERT_EQ(info.MaskCountA, 1);
  EXPECT_EQ(info.MaskPartsA(1).Height, 6);
  EXPECT_EQ(info.BrimWidth, 3);
  EXPECT_TRUE(plat.messages.empty());  // no reference centre: no comparison, a mask to draw
}

TEST_F(MaskFileTest, NegativeCountIsRefusedAndNothingChanges) {
  auto& info = CurrentPictureInfo;
  info.CorrectedPatternFlag = true;
  info.BrimWidth = 4;
  const std::string path = TempDir() + "bad.msk";
  std::ofstream(path) << "-2\r\n";
  Load(path, {"cannot be read"});
  EXPECT_TRUE(plat.SawMessage(path));
  EXPECT_TRUE(plat.SawMessage("the number of rectangles is -2, not a count"));
  EXPECT_EQ(info.BrimWidth, 4);
  EXPECT_TRUE(info.CorrectedPatternFlag);
}

TEST_F(MaskFileTest, ValuesNoPictureCanHoldAreRefusedNamingTheFile) {
  struct Case {
    const char* name;
    const char* text;
    const char* cause;
  } cases[] = {
      {"rectangle X", "1\r\n1e300\r\n5\r\n20\r\n6\r\n0\r\n3\r\n", "the X of rectangle 1 is 1E+300"},
      {"rectangle height", "1\r\n10\r\n5\r\n20\r\n-4e15\r\n", "the Height of rectangle 1 is -4E+15"},
      {"circle radius", "0\r\n2\r\n10\r\n10\r\n3\r\n10\r\n10\r\n2E+12\r\n", "the Radius of circle 2 is 2000000000000"},
      {"reference centre", "0\r\n0\r\n0\r\n5e200\r\n510\r\n", "the reference centre X is 5E+200"},
      {"brim width", "0\r\n0\r\n40000\r\n", "the brim width is 40000, beyond 16 bits"},
      {"picture height", "0\r\n0\r\n0\r\n512\r\n510\r\n1024\r\n1e20\r\n", "the picture height is 1E+20"},
  };
  auto& info = CurrentPictureInfo;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The mask in hand: one rectangle, a brim, its centre, a corrected pattern.
    info.MaskCountA = 1;
    info.MaskPartsA.ReDim(0, 1);
    info.MaskPartsA(1) = {5, 6, 7, 8};
    info.MaskCountB = 0;
    info.BrimWidth = 4;
    info.MaskCentreX = 300;
    info.MaskCentreY = 301;
    info.CorrectedPatternFlag = true;
    plat.messages.clear();
    const std::string path = TempDir() + "huge.msk";
    std::ofstream(path) << c.text;
    Load(path, {"cannot be read"});
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_NE(plat.messages[0].find(path), std::string::npos);
    EXPECT_NE(plat.messages[0].find(c.cause), std::string::npos) << plat.messages[0];
    EXPECT_EQ(info.MaskCountA, 1);
    EXPECT_EQ(info.MaskPartsA(1).X, 5);
    EXPECT_EQ(info.MaskPartsA(1).Height, 8);
    EXPECT_EQ(info.BrimWidth, 4);
    EXPECT_EQ(info.MaskCentreX, 300);
    EXPECT_EQ(info.MaskCentreY, 301);
    EXPECT_TRUE(info.CorrectedPatternFlag);
  }
}

// The counts are 16-bit: 32767 rectangles and 32767 circles, the most a mask keeps, load
// whole; 32768 of either is refused with the file and the limit, and the mask stays.
TEST_F(MaskFileTest, TheLargestCountsLoadWhole) {
  auto& info = CurrentPictureInfo;
  info.CentreX = 512;
  info.CentreY = 510;
  const auto text = [](int rectangles, int circles) {
    std::ostringstream s;
    s << rectangles << "\r\n";
    for (int i = 1; i <= rectangles; ++i) s << i % 1000 + 1 << "\r\n2\r\n" << i / 1000 + 1 << "\r\n3\r\n";
    s << circles << "\r\n";
    for (int i = 1; i <= circles; ++i) s << i % 1000 + 1 << "\r\n" << i / 1000 + 1 << "\r\n1.5\r\n";
    s << "0\r\n512\r\n510\r\n1024\r\n1024\r\n";
    return s.str();
  };
  const std::string path = TempDir() + "full.msk";
  std::ofstream(path, std::ios::binary) << text(32767, 32767);
  Load(path);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(info.MaskCountA, 32767);
  ASSERT_EQ(info.MaskCountB, 32767);
  EXPECT_EQ(info.MaskPartsA(32767).X, 32767 % 1000 + 1);
  EXPECT_EQ(info.MaskPartsA(32767).Y, 32767 / 1000 + 1);
  EXPECT_EQ(info.MaskPartsB(32767).X, 32767 % 1000 + 1);
  EXPECT_EQ(info.MaskPartsB(1).Radius, 1.5);

  for (const auto& [rectangles, circles, parts] :
       {std::tuple{32768, 0, "32768 rectangles"}, {0, 40000, "40000 circles"}}) {
    std::ofstream(path, std::ios::binary) << text(rectangles, circles);
    plat.messages.clear();
    Load(path, {"The mask file"});
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_EQ(plat.messages[0], "The mask file " + path + " holds " + parts + "; a mask keeps at most 32767 " +
                                    std::string(parts).substr(6) + ". Nothing was loaded.");
    EXPECT_EQ(info.MaskCountA, 32767);
    EXPECT_EQ(info.MaskCountB, 32767);
  }
}

}  // namespace
}  // namespace qv::test
