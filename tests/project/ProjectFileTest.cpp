// The project file: what is written reads back equal, older files still read, and a
// damaged file is refused with a message that names the place, the state untouched.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "common/CommonState.h"
#include "pattern/PatternView.h"
#include "project/ProjectFile.h"
#include "state/PatternState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

class ProjectFileTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    CurrentPictureInfo = PictureInfo{};
    InitKeyWords();
  }
  void TearDown() override {
    CurrentPictureInfo = PictureInfo{};
    ScriptedTest::TearDown();
  }

  // A record with every kind of awkward value.
  static void FillOddValues() {
    auto& p = CurrentPictureInfo;
    p.InputFileFlag = true;
    p.InputFile = {"/data/ring, \"one\".tif", "", "/data/", "ring, \"one\"", ".tif"};
    p.Size = {0, 32767};
    p.BitsPerPixel = 16;
    p.PicMax = 65535;
    // The reserved values read back whatever finite number they hold.
    p.SpareDouble1 = -std::numeric_limits<double>::max();
    p.SpareDouble2 = std::numeric_limits<double>::denorm_min();
    p.UseInvertedData = false;
    p.ResolutionGiven = true;
    p.ScannerResolution = 0.1f;
    p.PixelSize = 1e-300;
    p.CentreX = 1.0 / 3.0;
    p.CentreY = -65534;  // as far beyond the picture as a centre can lie
    p.EllipseFlag = true;
    p.EllipseRatio = 0.99999999999999989;  // the largest ratio below 1
    p.EllipseAlpha = -2.5e-7;
    p.SelectionX1 = 65534;  // as far beyond the picture as a place can lie
    p.SelectionY2 = -3;
    p.FileForDisplayFlag = true;
    p.FileForDisplay = {"C:\\old\\x.bmp", "C:", "\\old\\", "x", ".bmp"};
    p.FFTSize = 512;
    p.NumEcc = 0.99999999999999989;  // the largest eccentricity below 1
    p.IntegrationCentreX = 31.5;
    p.IntegrationCentreY = 22.25;
    p.CorrectedPatternFlag = true;
    p.CorrectedFileFlag = true;
    p.CorrectedFileForDiplay = {"/c/corr.bmp", "", "/c/", "corr", ".bmp"};
    p.MaskApplied = true;
    p.MaskCountA = 2;
    p.MaskPartsA.ReDim(1, 2);
    p.MaskPartsA[1] = {.X = 1.5, .Y = 3.5, .Width = 2.5, .Height = 4.5};
    p.MaskPartsA[2] = {.X = 10, .Y = 30, .Width = 20, .Height = 40};
    p.MaskCountB = 1;
    p.MaskPartsB.ReDim(1, 1);
    p.MaskPartsB[1] = {5, 6, 7};
    p.BrimWidth = 3;
    p.MaskCentreX = 32;
    p.MaskCentreY = 24;
    auto& e = p.ExperimentalInfo;
    e.PhotoNumber = "17";
    e.SampleName = "Müller ±5°, \"Fe\" [bcc]";
    e.Location = "edge";
    e.MicroscopeType = "TEM, 200";
    e.OtherInfo = "€ – ok";
    e.TiltValidFlag = true;
    e.GoniometerTilt = -12.5f;
    e.E0ValidFlag = true;
    e.E0 = 200;
    e.LambdaA = 0.025079340992170514;
    e.PatternType = 2;
    e.SampleType = 3;
    e.CameraLengthValidFlag = true;
    e.CameraLength = 0.1 + 0.2;
    e.Llambda = 1e9;  // the largest camera constant
    e.DynamicThickness = 1e9f;  // the largest thickness
    e.SpareIntegers[7] = -32768;
    e.KCalibrationModeFlag = true;
    e.QCalibrationConstant = 0.0123456789012345678;
    FixRefCircleFlag = true;
    LabelFontSize = 11;
    SpotMaskRadius = 6.5f;
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
};

bool SameDouble(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST_F(ProjectFileTest, WhatIsWrittenReadsBackEqualAndWritesAgainByteForByte) {
  FillOddValues();
  const PictureInfo written = CurrentPictureInfo;
  const std::string text = ProjectText();

  ProjectImage image = ProjectImage::FromState(true);
  ASSERT_EQ(image.picture.MaskCountA, 0);
  FixRefCircleFlag = false;
  LabelFontSize = 0;
  ReadProjectText(text, "x.qve", image);
  // Zeros of values not given (voltage, magnification, tilts, mask centre) open as they are.
  EXPECT_TRUE(image.notes.empty()) << image.notes.front();
  const PictureInfo& r = image.picture;
  EXPECT_EQ(r.InputFile.FullPathNameAndExt, written.InputFile.FullPathNameAndExt);
  EXPECT_EQ(r.InputFile.Name, written.InputFile.Name);
  EXPECT_EQ(r.FileForDisplay.Path, "\\old\\");
  EXPECT_EQ(r.Size, written.Size);
  EXPECT_FALSE(r.UseInvertedData);
  for (auto [a, b] : {std::pair{r.SpareDouble1, written.SpareDouble1}, {r.SpareDouble2, written.SpareDouble2},
                      {r.PixelSize, written.PixelSize}, {r.CentreX, written.CentreX}, {r.CentreY, written.CentreY},
                      {r.EllipseRatio, written.EllipseRatio}, {r.EllipseAlpha, written.EllipseAlpha},
                      {r.NumEcc, written.NumEcc}, {r.ExperimentalInfo.CameraLength, 0.1 + 0.2},
                      {r.ExperimentalInfo.Llambda, 1e9},
                      {r.ExperimentalInfo.QCalibrationConstant, written.ExperimentalInfo.QCalibrationConstant}})
    EXPECT_TRUE(SameDouble(a, b)) << a << " " << b;
  EXPECT_EQ(r.ScannerResolution, 0.1f);
  EXPECT_EQ(r.ExperimentalInfo.DynamicThickness, 1e9f);
  EXPECT_EQ(r.SelectionX1, 65534);
  EXPECT_EQ(r.SelectionY2, -3);
  EXPECT_EQ(r.CorrectedFileForDiplay.Name, "corr");
  ASSERT_EQ(r.MaskCountA, 2);
  EXPECT_EQ(r.MaskPartsA[2].Height, 40);
  EXPECT_EQ(r.MaskPartsA[1].Width, 2.5);
  ASSERT_EQ(r.MaskCountB, 1);
  EXPECT_EQ(r.MaskPartsB[1].Radius, 7);
  EXPECT_EQ(r.ExperimentalInfo.SampleName, written.ExperimentalInfo.SampleName);
  EXPECT_EQ(r.ExperimentalInfo.OtherInfo, "€ – ok");
  EXPECT_EQ(r.ExperimentalInfo.SpareIntegers[7], -32768);
  EXPECT_TRUE(r.ExperimentalInfo.KCalibrationModeFlag);
  EXPECT_TRUE(image.FixRefCircleFlag);
  EXPECT_EQ(image.LabelFontSize, 11);
  EXPECT_EQ(image.SpotMaskRadius, 6.5f);

  // Nothing of the state changed while reading.
  EXPECT_FALSE(FixRefCircleFlag);
  EXPECT_EQ(LabelFontSize, 0);

  image.Install();
  EXPECT_EQ(ProjectText(), text);
}

TEST_F(ProjectFileTest, TheBlocksHaveTheirLineCounts) {
  FillOddValues();
  CurrentPictureInfo.CorrectedPatternFlag = false;
  const auto lines = Lines(ProjectText());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\"[Program]\"");
  EXPECT_EQ(lines[1], "\"Quorvane\"");
  const auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
  // [File]: 51 lines, no corrected-file lines, the mask flag, two counts, 8 + 3 mask
  // values, the four last lines.
  EXPECT_EQ(at("\"[File End]\"") - at("\"[File]\"") - 1, 51 + 1 + 1 + 8 + 1 + 3 + 4);
  EXPECT_EQ(at("\"[Experimental End]\"") - at("\"[Experimental]\"") - 1, 40);
  EXPECT_EQ(at("\"[Program End]\""), 6);
  // The two rectangles, one value a line: X, Width, Y, Height.
  const auto mask = at("\"[File]\"") + 1 + 51 + 2;
  EXPECT_EQ(std::vector<std::string>(lines.begin() + mask, lines.begin() + mask + 8),
            (std::vector<std::string>{"1.5", "2.5", "3.5", "4.5", "10", "20", "30", "40"}));
  // Numbers: the point, the shortest exact form, a signed exponent.
  EXPECT_NE(at("0.30000000000000004"), static_cast<long>(lines.size()));
  EXPECT_NE(at("1E-300"), static_cast<long>(lines.size()));
  EXPECT_NE(at("-1.7976931348623157E+308"), static_cast<long>(lines.size()));
  EXPECT_NE(at("5E-324"), static_cast<long>(lines.size()));
}

TEST_F(ProjectFileTest, OlderFilesReadWithTheirLineEndsAndCodePage) {
  // Windows-1252 texts, CRLF, LF or CR, with or without a final line end and a byte-order
  // mark; an [Experimental] block that ends early keeps the later values.
  const std::string body = std::string("\"[Experimental]\"\r\n\"5\"\r\n\"\"\r\n\"M\xFCller \xB1") + "5\xB0\"\r\n" +
                           "\"\x80 \x96\"\r\n\"[Experimental End]\"";
  for (const std::string& text : {body + "\r\n", body}) {
    std::string lf = text, cr = text;
    for (size_t i; (i = lf.find("\r\n")) != std::string::npos;) lf.replace(i, 2, "\n");
    for (size_t i; (i = cr.find("\r\n")) != std::string::npos;) cr.replace(i, 2, "\r");
    // Other editors: a byte-order mark before the first line, lines ended by CR alone.
    for (const std::string& variant : {text, lf, cr, "\xEF\xBB\xBF" + text, "\xEF\xBB\xBF" + cr}) {
      ProjectImage image = ProjectImage::FromState(true);
      image.picture.ExperimentalInfo.CameraLength = 700;
      ReadProjectText(variant, "old.qve", image);
      const auto& e = image.picture.ExperimentalInfo;
      EXPECT_EQ(e.PhotoNumber, "5");
      EXPECT_EQ(e.SampleName, "Müller ±5°");
      EXPECT_EQ(e.Location, "€ –");
      EXPECT_EQ(e.CameraLength, 700);
    }
  }
}

TEST_F(ProjectFileTest, TheFrameAcceptsOrRefusesAsItShould) {
  const std::string program = "\"[Program]\"\r\n\"Quorvane\"\r\n\"[Program End]\"\r\n";
  const std::string experimental = "\"[Experimental]\"\r\n\"7\"\r\n\"[Experimental End]\"\r\n";
  struct Case {
    const char* what;
    std::string text;
    const char* refusal;  // nullptr: accepted
    const char* place;    // the line and block named
  };
  const std::vector<Case> cases = {
      {"other order", experimental + program, nullptr, ""},
      {"empty file", "", nullptr, ""},
      {"missing blocks", experimental, nullptr, ""},
      // 0 stands for a number and for a switch (#FALSE#) alike.
      {"surplus lines", "\"[Experimental]\"\r\n\"7\"\r\n\"a\"\r\n" + [] {
         std::string s;
         for (int i = 0; i < 53; ++i) s += "0\r\n";
         return s;
       }() + "\"[Experimental End]\"\r\n",
       nullptr, ""},
      {"unknown block with nested blocks", "\"[Other]\"\r\n\"[Inner]\"\r\n1\r\n\"[Inner End]\"\r\n\"[Other End]\"\r\n" + experimental,
       nullptr, ""},
      {"stray end line", "\"[Other End]\"\r\n" + experimental, nullptr, ""},
      // An unknown block without its end line would swallow the blocks after it.
      {"unknown block cut off", "\"[Other]\"\r\n1\r\n" + experimental,
       "The block [Other], which this program does not read, has no end line \"[Other End]\"", "line 1, block [Other]"},
      {"early end", "\"[Experimental]\"\r\n\"[Experimental End]\"\r\n", nullptr, ""},
      {"cut in a block", "\"[Experimental]\"\r\n\"7\"\r\n\"x\"\r\n",
       "The file ends inside the block [Experimental]; more of its lines and its end line \"[Experimental End]\" were "
       "expected",
       "line 3, block [Experimental]"},
      {"data at the top level", program + "12\r\n",
       "A block line (a keyword in quotes, such as \"[File]\") is expected between two blocks; the line holds \"12\"",
       "line 4:"},
      {"empty line between blocks", program + "\r\n" + experimental, "An empty line stands between two blocks",
       "line 4:"},
      {"foreign block line inside", "\"[Experimental]\"\r\n\"[File]\"\r\n",
       "The block line \"[File]\" stands where a value of the block or its end line \"[Experimental End]\" is expected",
       "line 2, block [Experimental]"},
      {"text where a number is", "\"[File]\"\r\n\"yes\"\r\n\"[File End]\"\r\n",
       "#TRUE# or #FALSE# is expected here; the line holds \"yes\"", "line 2, block [File]"},
      {"a centre that is text",
       "\"[File]\"\r\n#TRUE#\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n64\r\n48\r\n8\r\n255\r\n0\r\n0\r\n#FALSE#\r\n"
       "#TRUE#\r\n#FALSE#\r\n0\r\n0\r\nabc\r\n\"[File End]\"\r\n",
       "A number is expected here; the line holds \"abc\"", "line 19, block [File]"},
      {"wrong product", "\"[Program]\"\r\n\"quorvane\"\r\n\"[Program End]\"\r\n",
       "Not a valid Quorvane Environment File: \"Quorvane\" is expected as the first value of [Program]; the line holds "
       "\"quorvane\"",
       "line 2, block [Program]"},
      {"mask count past the file",
       "\"[File]\"\r\n" + std::string([] {
         std::string s;
         for (int i = 0; i < 51; ++i) s += "0\r\n";
         return s;
       }()) + "0\r\n30000\r\n1\r\n\"[File End]\"\r\n",
       "The count 30000 on this line announces more lines than the rest of the file holds", "line 54, block [File]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectImage image = ProjectImage::FromState(true);
    if (!c.refusal) {
      EXPECT_NO_THROW(ReadProjectText(c.text, "w.qve", image));
      const std::string what = c.what;
      if (what != "empty file" && what != "early end") {
        EXPECT_EQ(image.picture.ExperimentalInfo.PhotoNumber, "7");
      }
      continue;
    }
    try {
      ReadProjectText(c.text, "w.qve", image);
      ADD_FAILURE() << "accepted";
    } catch (const ProjectReadError& e) {
      // One message: the file, the line and the block, what stands there and what was expected,
      // and that the opening stopped; nothing of the program ends.
      EXPECT_EQ(e.message.find("w.qve, " + std::string(c.place)), 0u) << e.message;
      EXPECT_NE(e.message.find(std::string(":\r\n") + c.refusal), std::string::npos) << e.message;
      EXPECT_NE(e.message.find(std::string(".\r\n") + kNothingOpenedText), std::string::npos) << e.message;
      for (const char* developer : {"Exit", "occurred in", "Decode", "Error"})
        EXPECT_EQ(e.message.find(developer), std::string::npos) << e.message;
    }
  }
}

TEST_F(ProjectFileTest, VersionsAreComparedWithoutTheRevision) {
  // The message the opening tells once the file is read.
  const auto read = [](const std::string& major, const std::string& minor, const std::string& rev) {
    ProjectImage image = ProjectImage::FromState(true);
    ReadProjectText("\"[Program]\"\r\n\"Quorvane\"\r\n" + major + "\r\n" + minor + "\r\n" + rev +
                        "\r\n\"x\"\r\n\"[Program End]\"\r\n",
                    "v.qve", image);
    return image.versionMessage;
  };
  EXPECT_EQ(read(std::to_string(QV_VERSION_MAJOR), std::to_string(QV_VERSION_MINOR), "999"), "");
  EXPECT_NE(read(std::to_string(QV_VERSION_MAJOR + 1), "0", "0").find("newer version"), std::string::npos);
  // The version as numbers, whatever the file's text of them.
  EXPECT_EQ(read("+0" + std::to_string(QV_VERSION_MAJOR - 1), " 09", "3.0"),
            "This Project File was written with an older version of Quorvane (" +
                std::to_string(QV_VERSION_MAJOR - 1) +
                ".9.3)\r\nPart of the requested data may not have been saved and their absence "
                "may cause unexpected behaviour!");
  EXPECT_TRUE(plat.messages.empty());
}

// A version is weighed part by part over the whole range each part may hold: a minor number or a
// revision of 100 or more neither passes for a higher major or minor number in the words the
// opening tells, nor makes an older file's picked positions pass for the one measure's.
TEST_F(ProjectFileTest, EveryVersionIsWeighedPartByPart) {
  const std::array<int, 3> own{QV_VERSION_MAJOR, QV_VERSION_MINOR, QV_VERSION_REVISION};
  std::vector<int> values = {0, 1, 2, 99, 100, 101, 199, 200, 9999, 10000, 32767};
  for (int v : own)
    for (int d : {-1, 0, 1})
      if (v + d >= 0) values.push_back(v + d);
  for (int major : values)
    for (int minor : values)
      for (int revision : values) {
        const std::array<int, 3> file{major, minor, revision};
        const std::string version =
            std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
        ProjectImage image = ProjectImage::FromState(true);
        ASSERT_NO_THROW(ReadProjectText("\"[Program]\"\r\n\"Quorvane\"\r\n" + std::to_string(major) + "\r\n" +
                                            std::to_string(minor) + "\r\n" + std::to_string(revision) +
                                            "\r\n\"x\"\r\n\"[Program End]\"\r\n",
                                        "v.qve", image))
            << version;
        const std::pair<int, int> mine{own[0], own[1]}, its{major, minor};
        const std::string expected =
            its < mine ? "This Project File was written with an older version of Quorvane (" + version +
                             ")\r\nPart of the requested data may not have been saved and their absence may cause "
                             "unexpected behaviour!"
            : its > mine ? "This Project File was written with a newer version of Quorvane (" + version +
                               ")\r\nPart of saved data may not be used here and may cause unexpected behaviour!"
                         : "";
        ASSERT_EQ(image.versionMessage, expected) << version;
        ASSERT_EQ(image.picksDrawnMeasure, file < (std::array<int, 3>{1, 0, 1})) << version;
      }
  EXPECT_TRUE(plat.messages.empty());
}

// A version that is no number refuses only itself: the file is read as one of this version
// (its picked positions not moved), with a note that names the line of the part that is none,
// the block and the version read.
TEST_F(ProjectFileTest, AVersionThatIsNoNumberIsReadAsThisVersion) {
  const std::string own = std::to_string(QV_VERSION_MAJOR) + "." + std::to_string(QV_VERSION_MINOR) + "." +
                          std::to_string(QV_VERSION_REVISION);
  struct Case {
    std::string major, minor, revision;
    int line;
  };
  for (const Case& c : {Case{"x", "0", "0", 3}, {"1", "", "0", 4}, {"1e300", "0", "0", 3}, {"NaN", "2", "0", 3},
                        {"-1", "0", "0", 3}, {"1", "0.5", "0", 4}, {"1", "0", "NaN", 5}, {"1", "0", "-Inf", 5}}) {
    const std::string version = c.major + "." + c.minor + "." + c.revision;
    SCOPED_TRACE(version);
    ProjectImage image = ProjectImage::FromState(true);
    ASSERT_NO_THROW(ReadProjectText("\"[Program]\"\r\n\"Quorvane\"\r\n" + c.major + "\r\n" + c.minor + "\r\n" +
                                        c.revision + "\r\n\"x\"\r\n\"[Program End]\"\r\n" +
                                        "\"[Experimental]\"\r\n\"7\"\r\n\"[Experimental End]\"\r\n",
                                    "v.qve", image));
    EXPECT_TRUE(plat.messages.empty());
    EXPECT_FALSE(image.picksDrawnMeasure);
    EXPECT_EQ(image.picture.ExperimentalInfo.PhotoNumber, "7");
    ASSERT_EQ(image.notes.size(), 1u);
    for (const std::string& part : {"v.qve, line " + std::to_string(c.line) + ", block [Program]", "\"" + version + "\"",
                                    std::string("is not a version number"), "written by this version, " + own})
      EXPECT_NE(image.notes[0].find(part), std::string::npos) << part << " in " << image.notes[0];
  }
}

}  // namespace
}  // namespace qv::test
