// The experiment data typed into the sample-information window: voltage and wavelength,
// camera length or constant, resolution or pixel size, the three calibration flags and the
// sample data written into a result document.
#include <gtest/gtest.h>

#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/NumberText.h"
#include "pattern/SampleInfo.h"
#include "pattern/Wavelength.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/ResultDocuments.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

class SampleInfoTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ResetCurrentPictureInfoToDefaults();
    CurrentPictureInfo.ExperimentalInfo = {};
    CurrentPictureInfo.PixelSize = 0;
    CurrentPictureInfo.ScannerResolution = 0;
    ErrorOccurred = false;
  }
  void TearDown() override {
    ResetCurrentPictureInfoToDefaults();
    CurrentPictureInfo.ExperimentalInfo = {};
    for (int n = NDocuments; n > 0; --n) {
      DocumentWindows().SetChanged(n, false);
      DocumentWindows().CloseDocument(n);
    }
    ScriptedTest::TearDown();
  }
  ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
  PictureInfo& p = CurrentPictureInfo;
};

TEST_F(SampleInfoTest, VoltageCameraLengthAndPixelSizeCompleteTheCalibration) {
  SetCameraConstantMode(false);
  ApplyAcceleratingVoltageText("200");
  EXPECT_TRUE(x.E0ValidFlag);
  EXPECT_NEAR(x.LambdaA, 0.0250699, 5e-7);
  EXPECT_FALSE(CalibrationComplete());
  ApplyCameraLengthText("1000");
  EXPECT_TRUE(x.CameraLengthValidFlag);
  EXPECT_NEAR(x.Llambda, 25.0699, 5e-4);
  EXPECT_FALSE(CalibrationComplete());
  const ResolutionOutcome r = ApplyPixelSizeText("25,4");
  EXPECT_FALSE(r.Refused);
  EXPECT_TRUE(p.ResolutionGiven);
  EXPECT_DOUBLE_EQ(p.PixelSize, 25.4);
  EXPECT_FLOAT_EQ(p.ScannerResolution, 1000.0f);
  EXPECT_EQ(r.OtherText, "1000");
  EXPECT_TRUE(CalibrationComplete());
  // One pixel is 0.0254 mm: Q = 2 pi * 2 sin(theta) / lambda, nearly 2 pi r / (L lambda).
  EXPECT_NEAR(x.QCalibrationConstant, 62.8318530717958 * 0.0254 / x.Llambda, 1e-7);
  EXPECT_TRUE(ProjectChanged);

  // A new voltage carries the camera constant with it; the camera length stays.
  ApplyAcceleratingVoltageText("100");
  EXPECT_NEAR(x.Llambda, 1000 * Lambda(100.0), 1e-9);
  EXPECT_DOUBLE_EQ(x.CameraLength, 1000);
  // Emptying the voltage leaves the calibration incomplete, not a zero constant in use.
  ApplyAcceleratingVoltageText("");
  EXPECT_FALSE(x.E0ValidFlag);
  EXPECT_FALSE(x.CameraLengthValidFlag);
  EXPECT_EQ(x.QCalibrationConstant, 0);
  EXPECT_FALSE(CalibrationComplete());
}

TEST_F(SampleInfoTest, TheCameraConstantGivesTheCameraLengthOnlyWithAWavelength) {
  SetCameraConstantMode(true);
  // No voltage yet: no division by a zero wavelength, the constant is valid on its own.
  ApplyCameraConstantText("30.5");
  EXPECT_TRUE(x.CameraLengthValidFlag);
  EXPECT_DOUBLE_EQ(x.Llambda, 30.5);
  EXPECT_EQ(x.CameraLength, 0);
  ApplyAcceleratingVoltageText("300");
  EXPECT_NEAR(x.CameraLength, 30.5 / 0.0196799, 0.5);
  EXPECT_DOUBLE_EQ(x.Llambda, 30.5);  // the entered quantity is kept
  ApplyCameraConstantText("0");
  EXPECT_FALSE(x.CameraLengthValidFlag);
}

TEST_F(SampleInfoTest, ResolutionInputs) {
  struct Case {
    const char* text;
    bool given;
    const char* other;
    bool refused;
    const char* message;
  };
  const Case cases[] = {
      {"5", true, "5080", false, nullptr},
      {"1000", true, "25.4", false, nullptr},
      {"1000.5", false, "", true, "Illegal pixel size. Please correct"},
      {"", false, "", false, nullptr},
      {"0", false, "", false, nullptr},  // 25400 / 0 is never computed
      {"-3", false, "", false, nullptr},
  };
  for (const Case& c : cases) {
    p.ResolutionGiven = true;
    plat.messages.clear();
    if (c.message) plat.AnswerMsgBox(MsgResult::OK, c.message);
    const ResolutionOutcome r = ApplyPixelSizeText(c.text);
    EXPECT_EQ(p.ResolutionGiven, c.given) << c.text;
    EXPECT_EQ(r.Refused, c.refused) << c.text;
    ASSERT_TRUE(r.OtherText.has_value()) << c.text;
    if (c.given) {
      EXPECT_EQ(ParseNumber(*r.OtherText).value_or(-1), ParseNumber(c.other).value_or(-2)) << c.text;
    } else {
      EXPECT_EQ(*r.OtherText, c.other) << c.text;
    }
    EXPECT_EQ(c.message != nullptr, plat.SawMessage(c.message ? c.message : "@")) << c.text;
  }
  // A text that is no number: the parser's message, the state and the other box unchanged.
  p.ResolutionGiven = true;
  p.PixelSize = 5;
  plat.AnswerMsgBox(MsgResult::OK, "'5x'");
  const ResolutionOutcome bad = ApplyPixelSizeText("5x");
  EXPECT_TRUE(bad.Refused);
  EXPECT_FALSE(bad.OtherText.has_value());
  EXPECT_TRUE(p.ResolutionGiven);
  EXPECT_DOUBLE_EQ(p.PixelSize, 5);
  EXPECT_TRUE(ErrorOccurred);

  // The scanner resolution of a film gives the pixel size.
  const ResolutionOutcome film = ApplyScannerResolutionText("1270");
  EXPECT_TRUE(p.ResolutionGiven);
  EXPECT_DOUBLE_EQ(p.PixelSize, 20);
  EXPECT_EQ(film.OtherText, "20");
  ApplyScannerResolutionText("0");
  EXPECT_FALSE(p.ResolutionGiven);
}

TEST_F(SampleInfoTest, KCalibrationIsQOverTwoPi) {
  EXPECT_EQ(KCalibrationText("6.28318530717958"), "1.000000");
  EXPECT_EQ(KCalibrationText("0,0314159"), "0.005000");
  plat.AnswerMsgBox(MsgResult::OK, "'abc'");
  EXPECT_EQ(KCalibrationText("abc"), "");
  EXPECT_TRUE(ErrorOccurred);
}

TEST_F(SampleInfoTest, PrintInputIntoResultsWritesTheSampleDataIntoTheNewestDocument) {
  p.InputFile.FullPathNameAndExt = "/data/SAED/au_film.tif";
  x.SampleName = "Au film, fcc";
  x.PhotoNumber = "1234";
  x.SamplePreparation = "evaporated\r\non NaCl";
  x.OtherInfo = "";
  SetCameraConstantMode(false);
  ApplyAcceleratingVoltageText("200");
  ApplyCameraLengthText("800");
  ApplyPixelSizeText("24");
  ASSERT_EQ(NDocuments, 0);
  PrintInputIntoResults();  // opens a document when none is open
  ASSERT_EQ(NDocuments, 1);
  const std::string text = DocumentWindows().Text(1);
  const auto at = [&](const std::string& s) { return text.find(s); };
  ASSERT_NE(at("Sample Name : Au film, fcc"), std::string::npos) << text;
  EXPECT_LT(at("Sample Name : "), at("Date and time of processing : 20"));
  EXPECT_LT(at("Date and time of processing : "), at("Current processed File : /data/SAED/au_film.tif"));
  EXPECT_LT(at("Current processed File : "), at("Film No : 1234"));
  EXPECT_NE(at("Sample Preparation : evaporated"), std::string::npos);
  EXPECT_NE(at("on NaCl"), std::string::npos);
  EXPECT_EQ(at("Sample Treatment"), std::string::npos);  // not given
  EXPECT_EQ(at("Other Information"), std::string::npos);
  EXPECT_NE(at("Pixel Size [microns] : 24"), std::string::npos);
  EXPECT_NE(at("Camera Length [mm] : 800"), std::string::npos);
  EXPECT_NE(at("Camera Constant [mm*A] : 20.0559"), std::string::npos);
  EXPECT_NE(at("Accelerating Voltage [kV] : 200"), std::string::npos);
  EXPECT_NE(at("Wavelength [A] : 0.02507"), std::string::npos);
  EXPECT_NE(at("Calibration [1/nm/pixel] : "), std::string::npos);

  // A second call appends to the same, newest document.
  PrintInputIntoResults();
  EXPECT_EQ(NDocuments, 1);
  const std::string twice = DocumentWindows().Text(1);
  EXPECT_NE(twice.find("Film No : 1234", twice.find("Film No : 1234") + 1), std::string::npos);
}

TEST_F(SampleInfoTest, AnUncalibratedPatternSaysSo) {
  const auto lines = SampleInfoReportLines("2026-12-13 10:00:00");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Date and time of processing : 2026-12-13 10:00:00");
  EXPECT_EQ(lines.back(), "Calibration : not complete");
  for (const auto& l : lines) EXPECT_EQ(l.find("Film No"), std::string::npos);  // "0": not specified
}

}  // namespace
}  // namespace qv::test
