// The single-crystal calculations in a project: what is written reads back equal, and a
// damaged [CrystCalc] is refused with its message, the state untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <limits>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "common/IndexingStructure.h"
#include "indexing/IndexingWindows.h"
#include "pattern/PatternLabels.h"
#include "project/ProjectFile.h"
#include "state/CrystCalcState.h"
#include "state/PatternState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

void ClearCalculators() {
  NCrystCalc = 0;
  CrystCalcWindows.ReDim(0, 0);
  CrystCalcPictureInfo.ReDim(1, 0);
  LabelledCrystCalc = 0;
  InitIndexingStructure(CurrentIndexingStructure);
}

class ProjectCrystCalcBlocksTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    CurrentPictureInfo = PictureInfo{};
    hooks = CrystCalcHooks;
    CrystCalcHooks = {};  // the records alone, no windows
    ClearCalculators();
    InitKeyWords();
  }
  void TearDown() override {
    ClearCalculators();
    CrystCalcHooks = hooks;
    CurrentPictureInfo = PictureInfo{};
    OverlaySingleCrystalIndicesFlag = false;
    ScriptedTest::TearDown();
  }

  // Two calculations, the first with two solutions, the second without, and a triclinic
  // structure; awkward values everywhere.
  static void FillTwoCalculations() {
    auto& s = CurrentIndexingStructure;
    s.BravaisName = "Triclinic, \"odd\"";
    s.BravaisIndex = 0;
    s.Centering = "P";
    for (int i = 1; i <= 6; ++i) s.Lattice(i) = (i <= 3 ? 3.0 + 0.1 * i : 80 + i) + (0.1 + 0.2);
    s.Name = "[not a block] Müller";
    s.UniqueAxisFlag = true;
    s.CellChoice = 3;  // the last of the monoclinic cell choices
    MetricFromCell(s.Lattice(1), s.Lattice(2), s.Lattice(3), s.Lattice(4), s.Lattice(5), s.Lattice(6), s.MetricG,
                   s.InvMetricG);
    s.MetricG(1, 2) = 1e-300;
    NCrystCalc = 2;
    CrystCalcWindows.ReDim(0, 2);
    CrystCalcPictureInfo.ReDim(1, 2);
    SingleCrystalInfo& a = CrystCalcPictureInfo(1);
    a.InputFileFlag = true;
    a.InputFile = {"/data/spots, one.tif", "", "/data/", "spots, one", ".tif"};
    a.ExperimentalInfo.SampleName = "grain 7";
    a.ExperimentalInfo.TiltValidFlag = true;
    a.ExperimentalInfo.GoniometerTilt = -12.5f;
    a.Spot1X = 0.1 + 0.2;
    a.Spot1Y = -1e-300;
    a.Measuredd1 = 2.0 / 3.0;
    a.Spot2X = -65534;  // as far from the picture as a place can lie
    a.Spot2Y = 65534;
    a.Measuredd3 = 1.2345678901234567;
    a.MeasuredAngle3 = 0.1f;
    a.Spot3X = 511.75;
    a.Spot3Y = -3;
    a.Measuredd4 = 1e6;  // the longest spacing
    a.MeasuredAngle4 = -179.9f;
    a.MeasuredAngle34 = 360;
    a.dTolerance = 2.5f;
    a.AngleTolerance = 1.5f;
    a.MaxPlaneIndex = 32767;
    a.Candidate1ListIndex = 3;
    a.SolutionListIndex = 1;
    a.ReferencePointX = 256.5;
    a.ReferencePointY = 255.25;
    a.Order1 = 2;
    a.Order3 = 32767;
    a.MaxZoneIndex = 10;
    a.ZoneAngleTolerance = 4;
    a.PositionsFromCursorFlag = true;
    a.Solutions.resize(2);
    a.Solutions[0].SolutionText = "[0 0 1], \"first\"";
    a.Solutions[1].SolutionText = "";
    a.Solutions[0].Zone = {-6, -5, -4};
    a.Solutions[0].h1 = {-3, -2, -1};
    a.Solutions[0].h3 = {0, 1, 2};
    a.Solutions[0].h4 = {3, 4, 5};
    a.Solutions[1].h4[2] = -32768;
    a.Solutions[0].d1 = 2.1f;
    a.Solutions[0].d3 = 1.5f;
    a.Solutions[0].d4 = 1.2f;
    a.Solutions[0].Angle3 = 90.0f;
    a.Solutions[0].Angle4 = 45.0f;
    a.Solutions[0].Angle34 = 0.1f;
    a.Solutions[1].Angle34 = -360;
    ChosenSolutionIndex = 2;
    SingleCrystalInfo& b = CrystCalcPictureInfo(2);
    b.Order1 = 1;
    b.Order3 = 3;
    b.Measuredd1 = 4.5;
    b.PositionsFromCursorFlag = false;
    OverlaySingleCrystalIndicesFlag = true;
  }

  static ProjectImage Read(const std::string& text) {
    ProjectImage image = ProjectImage::FromState(true);
    ReadProjectText(text, "w.qve", image);
    return image;
  }

  // The lines of a text, without their line ends.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  CrystCalcWindowHooks hooks;
};

TEST_F(ProjectCrystCalcBlocksTest, WhatIsWrittenReadsBackEqual) {
  FillTwoCalculations();
  const std::string first = ProjectText();
  ASSERT_NE(first.find("\"[CrystCalc]\"\r\n2\r\n\"[CurrentIndexingStructure]\""), std::string::npos);
  // Only the calculation with solutions has a solutions block.
  EXPECT_EQ(first.find("\"[SingleCrystalSolutions]\""), first.rfind("\"[SingleCrystalSolutions]\""));

  ClearCalculators();
  OverlaySingleCrystalIndicesFlag = false;
  ProjectImage image = Read(first);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  image.Install();

  ASSERT_EQ(NCrystCalc, 2);
  EXPECT_EQ(LabelledCrystCalc, 1);
  EXPECT_TRUE(OverlaySingleCrystalIndicesFlag);
  const SingleCrystalInfo& a = CrystCalcPictureInfo(1);
  EXPECT_EQ(a.Spot1X, 0.1 + 0.2);
  EXPECT_EQ(a.Spot1Y, -1e-300);
  EXPECT_EQ(a.Spot2X, -65534);
  EXPECT_EQ(a.Measuredd1, 2.0 / 3.0);
  EXPECT_EQ(a.Order3, 32767);
  EXPECT_EQ(a.InputFile.Name, "spots, one");
  EXPECT_EQ(a.ExperimentalInfo.GoniometerTilt, -12.5f);
  ASSERT_EQ(a.Solutions.size(), 2u);
  EXPECT_EQ(a.Solutions[0].SolutionText, "[0 0 1], \"first\"");
  EXPECT_EQ(a.Solutions[1].h4[2], -32768);
  EXPECT_EQ(a.Solutions[0].h3[2], 2);
  EXPECT_EQ(a.Solutions[0].Angle4, 45.0f);
  EXPECT_EQ(a.Solutions[1].Angle34, -360);
  EXPECT_EQ(ChosenSolutionIndex, 2);
  EXPECT_TRUE(CrystCalcPictureInfo(2).Solutions.empty());
  EXPECT_EQ(CurrentIndexingStructure.Name, "[not a block] Müller");
  EXPECT_EQ(CurrentIndexingStructure.CellChoice, 3);
  EXPECT_EQ(CurrentIndexingStructure.MetricG(1, 2), 1e-300);
  // The reciprocal cell is recomputed from the inverse metric.
  EXPECT_NEAR(CurrentIndexingStructure.ReciprocalLattice(1), std::sqrt(CurrentIndexingStructure.InvMetricG(1, 1)),
              1e-12);

  EXPECT_EQ(ProjectText(), first);
}

// The count is 16-bit: 32767 calculations, the most a block can announce, read back whole.
TEST_F(ProjectCrystCalcBlocksTest, TheLargestCountReadsBackWhole) {
  constexpr int16_t kMost = 32767;
  NCrystCalc = kMost;
  CrystCalcWindows.ReDim(0, kMost);
  CrystCalcPictureInfo.ReDim(1, kMost);
  for (long k = 1; k <= kMost; ++k) {
    CrystCalcPictureInfo(k).Order1 = 1;
    CrystCalcPictureInfo(k).Order3 = 1;
    CrystCalcPictureInfo(k).Measuredd1 = double(k);
  }
  const std::string text = ProjectText();
  ClearCalculators();
  ProjectImage image = Read(text);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  image.Install();
  ASSERT_EQ(NCrystCalc, kMost);
  EXPECT_EQ(CrystCalcPictureInfo(kMost).Measuredd1, double(kMost));
}

TEST_F(ProjectCrystCalcBlocksTest, NoCalculatorNoBlock) {
  EXPECT_EQ(ProjectText().find("[CrystCalc]"), std::string::npos);
}

// Replaces the whole line `from` (first one) by `to`; an empty `to` drops the line.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find("\r\n" + from + "\r\n");
  EXPECT_NE(at, std::string::npos) << from;
  if (at == std::string::npos) return text;
  text.replace(at + 2, from.size() + 2, to.empty() ? std::string() : to + "\r\n");
  return text;
}

std::string CutAfter(const std::string& text, const std::string& line, bool last = false) {
  const size_t at = last ? text.rfind("\r\n" + line + "\r\n") : text.find("\r\n" + line + "\r\n");
  EXPECT_NE(at, std::string::npos) << line;
  return text.substr(0, at + 2 + line.size() + 2);
}

TEST_F(ProjectCrystCalcBlocksTest, DamagedBlocksAreRefusedAndChangeNothing) {
  FillTwoCalculations();
  const std::string good = ProjectText();
  const std::string program = good.substr(0, good.find("\"[File]\""));
  struct Case {
    const char* what;
    std::string text;
    const char* cause;  // what the message says is wrong
    const char* place;  // the line and block it names
  };
  const std::string measuredEnd = "#TRUE#\r\n\"[SingleCrystalMeasuredData End]\"\r\n";
  const Case cases[] = {
      {"cut before a keyword line", CutAfter(good, "\"[File End]\"", true),
       "The file ends inside the block [CrystCalc]; the block line \"[Experimental]\" was expected", "block [CrystCalc]"},
      {"data where a keyword stands", Replaced(good, "\"[CurrentIndexingStructure]\"", "1.5"),
       "The block line \"[CurrentIndexingStructure]\" is expected here; the line holds \"1.5\"", "block [CrystCalc]"},
      {"count past the file", Replaced(good, "\"[CrystCalc]\"\r\n2", "\"[CrystCalc]\"\r\n30000"),
       "The count 30000 on this line announces more lines than the rest of the file holds", "block [CrystCalc]"},
      {"solution count past the file", Replaced(good, measuredEnd + "2", measuredEnd + "9000"),
       "The count 9000 on this line announces more lines", "block [CrystCalc]"},
      {"solution count of none before solutions", Replaced(good, measuredEnd + "2", measuredEnd + "0"),
       "A count of the solutions above 0 is expected here, as the block [SingleCrystalSolutions] follows it; the line "
       "holds 0",
       "block [CrystCalc]"},
      {"solution count below none", Replaced(good, measuredEnd + "2", measuredEnd + "-1"),
       "A count from 0 to 32767 is expected here; the line holds -1", "block [CrystCalc]"},
      {"text in the measured data", Replaced(good, "256.5", "\"spot\""),
       "A number is expected here; the line holds \"spot\"", "block [SingleCrystalMeasuredData] in [CrystCalc]"},
      {"text in the structure", Replaced(good, "0.7679344682102189,12.25,1.251428846769872", "0.7679344682102189,x,1.25"),
       "A number is expected here; item 2 of the line holds \"x\"", "block [CurrentIndexingStructure] in [CrystCalc]"},
      {"solutions without their end line", Replaced(good, "\"[SingleCrystalSolutions End]\"", ""),
       "stands where a value of the block or its end line \"[SingleCrystalSolutions End]\" is expected",
       "block [SingleCrystalSolutions] in [CrystCalc]"},
      {"solutions cut short", Replaced(good, measuredEnd + "2", measuredEnd + "3"),
       "The count on this line announces 3 solutions, but the end line of the block (line 300) stands after 2 of them",
       "block [SingleCrystalSolutions] in [CrystCalc]"},
      {"end line where a calculation stands",
       program + "\"[CrystCalc]\"\r\n1\r\n\"[CrystCalc End]\"\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n",
       "The block line \"[CurrentIndexingStructure]\" is expected here; the line holds \"[CrystCalc End]\"",
       "block [CrystCalc]"},
  };
  const std::string before = ProjectText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Read(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ProjectReadError& e) {
      EXPECT_NE(e.message.find(c.cause), std::string::npos) << e.message;
      EXPECT_NE(e.message.find(c.place), std::string::npos) << e.message;
      EXPECT_NE(e.message.find("w.qve, line"), std::string::npos) << e.message;
    }
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    EXPECT_EQ(ProjectText(), before);
  }
}

TEST_F(ProjectCrystCalcBlocksTest, OlderAndOddBlocksStillRead) {
  FillTwoCalculations();
  const std::string good = ProjectText();
  const std::string program = good.substr(0, good.find("\"[File]\""));
  {
    SCOPED_TRACE("count 0 followed by data lines");
    ProjectImage image = Read(program + "\"[CrystCalc]\"\r\n0\r\n1\r\n2\r\n\"[CrystCalc End]\"\r\n");
    ASSERT_EQ(image.notes.size(), 1u);
    EXPECT_NE(image.notes[0].find("block [CrystCalc]:\r\nThe block counts 0 calculations"), std::string::npos)
        << image.notes[0];
    ASSERT_TRUE(image.crystCalc);
    EXPECT_TRUE(image.crystCalc->calcs.empty());
    // A project without solutions labels nothing.
    ClearCalculators();
    LabelledCrystCalc = 3;
    image.Install();
    EXPECT_EQ(NCrystCalc, 0);
    EXPECT_EQ(LabelledCrystCalc, 0);
    FillTwoCalculations();
  }
  {
    SCOPED_TRACE("orders not saved");
    plat.messages.clear();
    // The measured data end after the reference point.
    std::string text = good;
    const std::string tail = "255.25\r\n2\r\n32767\r\n10\r\n4\r\n#TRUE#\r\n";
    ASSERT_NE(text.find(tail), std::string::npos);
    text.replace(text.find(tail), tail.size(), "255.25\r\n");
    ProjectImage image;
    try {
      image = Read(text);
    } catch (const ProjectReadError& e) {
      FAIL() << e.message;
    }
    // Said once the project has opened, in words, at the end line where the orders would stand.
    const std::vector<std::string> lines = Lines(text);
    const size_t end = static_cast<size_t>(std::find(lines.begin(), lines.end(),
                                                     "\"[SingleCrystalMeasuredData End]\"") - lines.begin()) + 1;
    ASSERT_EQ(image.notes.size(), 1u);
    EXPECT_NE(image.notes[0].find("w.qve, line " + std::to_string(end) +
                                  ", block [SingleCrystalMeasuredData] in [CrystCalc]:\r\nThe block ends before the "
                                  "orders of the measured spots 1 and 3 (a file written before they were kept). The "
                                  "project opens with the order 1 for each; check that it is the spots' order, or the "
                                  "solutions may go wrong."),
              std::string::npos)
        << image.notes[0];
    ASSERT_TRUE(image.crystCalc);
    ASSERT_EQ(image.crystCalc->calcs.size(), 2u);
    EXPECT_EQ(image.crystCalc->calcs[0].Order1, 1);
    EXPECT_EQ(image.crystCalc->calcs[0].Order3, 1);
    EXPECT_EQ(image.crystCalc->calcs[0].ReferencePointY, 255.25);
    EXPECT_EQ(image.crystCalc->calcs[1].Order3, 3);
  }
  {
    SCOPED_TRACE("structure ended after the cell");
    // The block is written whole: one that ends inside it is refused, naming its first value
    // line, where it opened with the metric of the structure in hand.
    const size_t from = good.find(" \"[not a block] Müller\"");
    const size_t to = good.find("\"[CurrentIndexingStructure End]\"");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    std::string text = good;
    text.erase(from, to - from);
    const std::vector<std::string> lines = Lines(text);
    const size_t first = static_cast<size_t>(std::find(lines.begin(), lines.end(),
                                                       "\"[CurrentIndexingStructure]\"") - lines.begin()) + 2;
    try {
      Read(text);
      ADD_FAILURE() << "opened";
    } catch (const ProjectReadError& e) {
      EXPECT_EQ(e.line, first) << e.message;
      EXPECT_NE(e.message.find("written whole"), std::string::npos) << e.message;
    }
  }
}

}  // namespace
}  // namespace qv::test
