#include "indexing/OrientationMatrixFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/RuntimeError.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

IndexingStructure HexCell() {
  IndexingStructure s;
  InitIndexingStructure(s);
  s.Name = "Ti, alpha";
  s.BravaisName = "Hexagonal";
  s.BravaisIndex = 5;
  s.Centering = "P";
  const double v[] = {2.95, 2.95, 4.686, 90, 90, 120};
  for (int i = 1; i <= 6; ++i) s.Lattice(i) = v[i - 1];
  CalcMetricMatrixSingle(s);
  s.UniqueAxisFlag = true;
  s.CellChoice = 2;
  return s;
}

OrientationMatrixFileData Sample(int16_t patternType, int n) {
  OrientationMatrixFileData d;
  d.Head.PhotoNumber = "4711";
  d.Head.MicroscopeType = "TEM 200";
  d.Head.PatternType = patternType;
  d.Head.SampleName = "grain, left";
  d.Head.Location = "edge";
  d.Head.GoniometerTilt = -12.5f;
  d.Head.HolderTilt = 3.25f;
  d.Head.CameraLength = 1234.5678;
  d.Head.Magnification = 50000;
  d.Structure = HexCell();
  for (int s = 1; s <= n; ++s) {
    OrientationMatrixSolution sol;
    sol.Number = static_cast<int16_t>(s);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) sol.M(i, j) = 0.1234567f * static_cast<float>(s * 10 + i * 3 + j) - 1.5f;
    d.Solutions.push_back(sol);
  }
  return d;
}

int LineCount(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) ++n;
  return n;
}

using OrientationMatrixFileTest = ScriptedTest;

TEST_F(OrientationMatrixFileTest, RoundTripsEveryItemAndHasTheStatedLineCount) {
  struct Case {
    int16_t patternType;
    int n;
    int lines;
  } cases[] = {{0, 3, 25 + 12}, {1, 1, 26 + 4}, {5, 24, 26 + 96}, {6, 2, 26 + 8}, {8, 0, 26}, {9, 1, 25 + 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patternType);
    const std::string path = TempDir() + "g.orm";
    const OrientationMatrixFileData d = Sample(c.patternType, c.n);
    WriteOrientationMatrixFile(path, d);
    EXPECT_EQ(LineCount(path), c.lines);
    const OrientationMatrixFileData r = ReadOrientationMatrixFile(path);
    EXPECT_EQ(r.Head.PhotoNumber, "4711");
    EXPECT_EQ(r.Head.MicroscopeType, "TEM 200");
    EXPECT_EQ(r.Head.PatternType, c.patternType);
    EXPECT_EQ(r.Head.SampleName, "grain, left");
    EXPECT_EQ(r.Head.Location, "edge");
    EXPECT_EQ(r.Head.GoniometerTilt, -12.5f);
    EXPECT_EQ(r.Head.HolderTilt, 3.25f);
    EXPECT_EQ(r.Head.CameraLength, PatternTypeHasCameraLength(c.patternType) ? 1234.5678 : 0.0);
    EXPECT_EQ(r.Head.Magnification, PatternTypeHasMagnification(c.patternType) ? 50000.0f : 0.0f);
    EXPECT_EQ(r.Head.TEMXx, 1.0f);
    EXPECT_EQ(r.Head.TEMXy, 0.0f);
    EXPECT_EQ(r.Structure.Name, "Ti, alpha");
    EXPECT_EQ(r.Structure.BravaisName, "Hexagonal");
    EXPECT_EQ(r.Structure.BravaisIndex, 5);
    EXPECT_EQ(r.Structure.Centering, "P");
    EXPECT_TRUE(r.Structure.UniqueAxisFlag);
    EXPECT_EQ(r.Structure.CellChoice, 2);
    for (int i = 1; i <= 6; ++i) {
      EXPECT_DOUBLE_EQ(r.Structure.Lattice(i), d.Structure.Lattice(i));
      EXPECT_NEAR(r.Structure.ReciprocalLattice(i), d.Structure.ReciprocalLattice(i),
                  1e-13 * std::abs(d.Structure.ReciprocalLattice(i)));
    }
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(r.Structure.MetricG(i, j), d.Structure.MetricG(i, j), 1e-13);
        EXPECT_NEAR(r.Structure.InvMetricG(i, j), d.Structure.InvMetricG(i, j), 1e-13);
      }
    ASSERT_EQ(r.Solutions.size(), d.Solutions.size());
    for (size_t s = 0; s < d.Solutions.size(); ++s) {
      EXPECT_EQ(r.Solutions[s].Number, d.Solutions[s].Number);
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)  // seven significant digits, as singles are written
          EXPECT_NEAR(r.Solutions[s].M(i, j), d.Solutions[s].M(i, j), 1e-6f * std::abs(d.Solutions[s].M(i, j)));
    }
  }
}

TEST_F(OrientationMatrixFileTest, SolutionLinesAreRowsOfTheMatrix) {
  OrientationMatrixFileData d = Sample(0, 1);
  d.Solutions[0].M = {};
  d.Solutions[0].M(1, 1) = 1;    // TEMX_1
  d.Solutions[0].M(2, 2) = 0.5;  // TEMY_2
  d.Solutions[0].M(1, 3) = -1;   // beam_1
  const std::string path = TempDir() + "r.orm";
  WriteOrientationMatrixFile(path, d);
  std::ifstream in(path, std::ios::binary);
  std::string line, lines[40];
  int n = 0;
  while (std::getline(in, line) && n < 40) lines[n++] = line.substr(0, line.find('\r'));
  ASSERT_EQ(n, 29);
  EXPECT_EQ(lines[6], "1,0");  // pattern type 0: no camera-length line
  EXPECT_EQ(lines[7], "\"[OrientationIndexingStructure]\"");
  EXPECT_EQ(lines[23], "\"[OrientationIndexingStructure End]\"");
  EXPECT_EQ(lines[24], "1");
  EXPECT_EQ(lines[25], "1");
  EXPECT_EQ(lines[26], "1,0,-1");
  EXPECT_EQ(lines[27], "0,0.5,0");
  EXPECT_EQ(lines[28], "0,0,0");
}

TEST_F(OrientationMatrixFileTest, RefusesTruncatedAndOvercountedFiles) {
  const std::string path = TempDir() + "t.orm";
  WriteOrientationMatrixFile(path, Sample(1, 2));
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  const std::string cut = text.substr(0, text.size() - 30);
  std::string over = text;
  over.replace(over.find("\r\n2\r\n1\r\n") + 2, 1, "3");
  for (const std::string& bad : {cut, over}) {
    std::ofstream(path, std::ios::binary) << bad;
    try {
      ReadOrientationMatrixFile(path);
      ADD_FAILURE() << "accepted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), ErrInputPastEnd);
    }
  }
}

TEST_F(OrientationMatrixFileTest, CentringKeepsItsFirstCharacterAndABlankWhenEmpty) {
  for (auto [written, kept] : {std::pair{"", " "}, std::pair{"Fxx", "F"}}) {
    std::string text;
    {
      const std::string path = TempDir() + "c.orm";
      OrientationMatrixFileData d = Sample(0, 0);
      d.Structure.Centering = "P";
      WriteOrientationMatrixFile(path, d);
      std::ifstream in(path, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      text = ss.str();
    }
    text.replace(text.find("\"P\""), 3, std::string("\"") + written + "\"");
    RecordReader r = RecordReader::FromText(text);
    OrientationMatrixHead h;
    IndexingStructure s;
    ReadOrientationMatrixHead(r, h);
    ReadOrientationIndexingStructure(r, s);
    EXPECT_EQ(s.Centering, kept);
  }
}

}  // namespace
}  // namespace qv::test
