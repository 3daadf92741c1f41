// The sample-information window driven as a user would: the experiment data typed into its
// boxes, the window left with OK, and the calibration, flags and derived values that remain.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/NumberInput.h"
#include "imagefiles/ReaderSupport.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmSampleInfo.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/ResultDocuments.h"
#include "state/ShellServices.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

class SampleInfoWindowTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ResetCurrentPictureInfoToDefaults();
    CurrentPictureInfo.ExperimentalInfo = {};
    CurrentPictureInfo.PixelSize = 0;
    CurrentPictureInfo.ScannerResolution = 0;
    ControlEventsEnabled = true;
    ChartInUseFlag = false;
    ProjectChanged = false;
    w = TheInstance<frmSampleInfo>();
    fSampleInfo = w;
    w->ShowWindow();
  }
  void TearDown() override {
    DestroyAllWindows();
    fSampleInfo = nullptr;
    ShellServices = {};
    ReaderWindows = {};
    SAEDHooks = {};
    ResultDocumentServices = {};
    ResetCurrentPictureInfoToDefaults();
    CurrentPictureInfo.ExperimentalInfo = {};
    ScriptedTest::TearDown();
  }
  // Types the text as the user would: the box gets the focus, then the text.
  void Type(QLineEdit* box, const char* text) {
    box->setFocus();
    box->setText(text);
  }
  // The box left with Return, as by the user.
  static void Leave(QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); }
  frmSampleInfo* w = nullptr;
  PictureInfo& p = CurrentPictureInfo;
  ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
};

TEST_F(SampleInfoWindowTest, VoltageCameraLengthAndPixelSizeCalibrateThePattern) {
  w->OptE0->click();
  w->OptCCDIP->click();
  EXPECT_TRUE(w->TxtL->isEnabled());
  EXPECT_FALSE(w->TxtLlambda->isEnabled());
  EXPECT_TRUE(w->TxtPixelSize->isEnabled());
  EXPECT_FALSE(w->TxtPpi->isEnabled());

  Type(w->TxtE0, "200");
  EXPECT_TRUE(x.E0ValidFlag);
  EXPECT_NEAR(x.LambdaA, 0.0250699, 5e-7);
  EXPECT_EQ(w->LblLambda->text(), "Wavelength = 0.025070 [A]");
  Type(w->TxtL, "1000");
  EXPECT_TRUE(x.CameraLengthValidFlag);
  EXPECT_NEAR(x.Llambda, 25.0699, 5e-4);
  EXPECT_EQ(w->TxtLlambda->text(), "25.07");  // the constant follows, to 0.001 mm*A
  EXPECT_TRUE(w->TxtQCalibrationConstant->text().isEmpty());  // no resolution yet
  Type(w->TxtPixelSize, "25,4");
  EXPECT_TRUE(p.ResolutionGiven);
  EXPECT_EQ(w->TxtPpi->text(), "1000");
  EXPECT_TRUE(CalibrationComplete());
  EXPECT_EQ(w->TxtQCalibrationConstant->text(), "0.063659");
  EXPECT_EQ(w->TxtKCalibrationConstant->text(), "0.010132");
  EXPECT_TRUE(ProjectChanged);

  // Leaving the window: hidden, and the chart's X unit follows the complete calibration.
  ChartXUnit = 1;
  w->CmdOKSample->click();
  EXPECT_FALSE(w->IsShown());
  EXPECT_EQ(ChartXUnit, 2);
  // The values are kept; the window shows them again when it comes back.
  w->RefreshSampleInfo();
  EXPECT_EQ(w->TxtE0->text(), "200");
  EXPECT_EQ(w->TxtL->text(), "1000");
  EXPECT_EQ(w->TxtPixelSize->text(), "25.4");
  EXPECT_TRUE(w->OptCCDIP->isChecked());
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(SampleInfoWindowTest, TheCameraConstantAndAFilmResolution) {
  w->OptLlambda->click();
  w->OptFilm->click();
  Type(w->TxtLlambda, "30");
  EXPECT_TRUE(x.CameraLengthValidFlag);
  EXPECT_TRUE(w->TxtL->text().isEmpty());  // no wavelength to divide by yet
  Type(w->TxtPpi, "1270");
  EXPECT_EQ(w->TxtPixelSize->text(), "20");
  EXPECT_TRUE(CalibrationComplete());  // the constant and the resolution calibrate the pattern
  Type(w->TxtE0, "300");
  EXPECT_TRUE(CalibrationComplete());
  EXPECT_NEAR(x.CameraLength, 30 / 0.0196799, 0.5);
  EXPECT_EQ(w->TxtL->text().left(4), "1524");
  ChartXUnit = 1;
  int16_t cancel = 1;
  w->LeavefInfo(cancel);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(ChartXUnit, 2);
}

// Numbers the window works out or shows again are rounded to what they mean: the pixel size
// and the camera length to 0.1, the camera constant to 0.001; the values in use keep all
// their digits. A pixel size below the last place keeps two significant digits, so that
// the box still holds a size within the allowed range.
TEST_F(SampleInfoWindowTest, ShownNumbersAreRoundedToWhatTheyMean) {
  PictureInfo& p = CurrentPictureInfo;
  ExperimentalInfoRecord& x = p.ExperimentalInfo;
  w->OptFilm->click();
  Type(w->TxtPpi, "600");
  EXPECT_EQ(w->TxtPixelSize->text(), "42.3");
  EXPECT_DOUBLE_EQ(p.PixelSize, 25400.0 / 600);

  w->OptLlambda->click();
  Type(w->TxtLlambda, "30");
  Type(w->TxtE0, "300");
  ASSERT_TRUE(x.CameraLengthValidFlag);
  const QString length = w->TxtL->text();
  EXPECT_NEAR(length.toDouble(), x.CameraLength, 0.05);
  EXPECT_LE(length.size() - length.indexOf('.'), 2) << length.toStdString();

  // Shown again from values with more digits than they mean.
  x.E0 = 200.123456;
  x.CameraLength = 999.87654;
  x.Llambda = 25.0699123;
  p.PixelSize = 42.3333333;
  p.ScannerResolution = 600.0004f;
  p.ResolutionGiven = true;
  w->RefreshSampleInfo();
  const std::pair<QLineEdit*, const char*> shown[] = {
      {w->TxtE0, "200.1"}, {w->TxtL, "999.9"}, {w->TxtLlambda, "25.07"}, {w->TxtPixelSize, "42.3"}, {w->TxtPpi, "600"}};
  for (auto [box, text] : shown) EXPECT_EQ(box->text(), text) << box->objectName().toStdString();
  EXPECT_DOUBLE_EQ(x.E0, 200.123456);

  p.PixelSize = 0.0123;
  w->RefreshSampleInfo();
  EXPECT_EQ(w->TxtPixelSize->text(), "0.012");
  w->CmdOKSample->click();
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(SampleInfoWindowTest, AnIllegalPixelSizeIsRefusedWhenTheBoxIsLeft) {
  w->OptCCDIP->click();
  Type(w->TxtPixelSize, "50");
  ASSERT_TRUE(p.ResolutionGiven);
  // Typed, the wrong size is not taken and says nothing yet.
  Type(w->TxtPixelSize, "5000");
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_DOUBLE_EQ(p.PixelSize, 50);
  // Left: one message naming the quantity and its range; the box shows the size in use.
  plat.AnswerMsgBox(MsgResult::OK, "Illegal pixel size. The pixel size 5000 microns is outside the range 0.01 to 1000 microns");
  Leave(w->TxtPixelSize);
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(w->TxtPixelSize->text(), "50");
  EXPECT_TRUE(p.ResolutionGiven);
  // Code that fills the boxes does not run the handlers.
  ControlEventsEnabled = false;
  w->TxtPixelSize->setText("2");
  ControlEventsEnabled = true;
  EXPECT_DOUBLE_EQ(p.PixelSize, 50);
}

// The boxes are read at every keystroke: a number still being typed waits for its rest
// without a message, a finished one is taken, a wrong one waits silently for the box to be
// left.
TEST_F(SampleInfoWindowTest, NumbersBeingTypedWaitForTheirRest) {
  const struct {
    const char* text;
  } partial[] = {{"-"}, {"-1"}, {"-1."}, {"-1.5"}, {"-1.5e"}, {"-1.5e-"}, {"-1.5e-1"}};
  for (auto k : partial) Type(w->TxtGoniometerTilt, k.text);
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_FLOAT_EQ(x.GoniometerTilt, -0.15f);
  EXPECT_TRUE(x.TiltValidFlag);
  Type(w->TxtE0, ".");
  EXPECT_FALSE(x.E0ValidFlag);
  Type(w->TxtE0, ".2e3");
  EXPECT_TRUE(x.E0ValidFlag);
  EXPECT_DOUBLE_EQ(x.E0, 200);
  Type(w->TxtHolderTilt, "2");
  Type(w->TxtHolderTilt, "2x");
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_FLOAT_EQ(x.HolderTilt, 2);  // the wrong text changed nothing
  EXPECT_FLOAT_EQ(x.GoniometerTilt, -0.15f);
}

// A tilt is kept as a single: the number typed rounded once to the nearest single, down to
// half the smallest; one whose nearest single is 0 and that is not 0 changes nothing.
TEST_F(SampleInfoWindowTest, ATiltIsTheNumberTypedRoundedToASingle) {
  Type(w->TxtGoniometerTilt, "5");
  for (const char* m : {"1", "3", "9,99", "0.01", "123456789", "-7.5", "1.401298", "7.006", "7.0065", "8"})
    for (int e = -49; e <= -30; ++e) {
      const std::string text = m + std::string("E") + std::to_string(e);
      SCOPED_TRACE(text);
      std::string c = text;
      ComaToPoint(c);
      const float single = std::strtof(c.c_str(), nullptr);
      const bool taken = single != 0;
      const float before = x.GoniometerTilt;
      Type(w->TxtGoniometerTilt, text.c_str());
      EXPECT_EQ(x.GoniometerTilt, taken ? single : before);
    }
  EXPECT_TRUE(plat.messages.empty());
}

// One message per wrong value, when its box is left or OK is pressed, naming the quantity;
// values outside their physical range are refused; OK keeps the window while one is wrong.
TEST_F(SampleInfoWindowTest, WrongNumbersAreReportedOnceNamingTheQuantity) {
  w->OptE0->click();
  w->OptCCDIP->click();
  Type(w->TxtE0, "200");
  Type(w->TxtL, "1000");
  Type(w->TxtPixelSize, "25");
  struct Case {
    QLineEdit* box;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {w->TxtE0, "2a", "'2a' is not a number. The accelerating voltage is a number from 1 to 3000 kV."},
      {w->TxtE0, "-5", "The accelerating voltage -5 kV is outside the range 1 to 3000 kV."},
      {w->TxtPixelSize, "0", "The pixel size 0 microns is outside the range 0.01 to 1000 microns."},
      {w->TxtPixelSize, "x", "'x' is not a number. The pixel size is a number from 0.01 to 1000 microns."},
      // The text named as typed, its blanks too.
      {w->TxtE0, "200 ", "'200 ' is not a number. The accelerating voltage is a number from 1 to 3000 kV."},
      {w->TxtHolderTilt, "5\t", "'5\t' is not a number. The holder tilt is a number from -90 to 90 degrees."},
      {w->TxtL, "0.5", "The camera length 0.5 mm is outside the range 1 to 100000 mm."},
      {w->TxtHolderTilt, "95", "The holder tilt 95 degrees is outside the range -90 to 90 degrees."},
      // A number no single holds: why, and the range.
      {w->TxtGoniometerTilt, "1E-46",
       "'1E-46' is refused: its power of ten lies beyond what a number can hold (10 to the power -45 to 38). The "
       "goniometer tilt is a number from -90 to 90 degrees."},
      {w->TxtHolderTilt, "0,5E-45",
       "'0,5E-45' is refused: it lies nearer to 0 than a number can hold (1.401298E-45 either side of 0), and is not "
       "0. The holder tilt is a number from -90 to 90 degrees."},
      {w->TxtL, "5E38",
       "'5E38' is refused: it lies beyond what a number can hold (3.402823E+38 either side of 0). The camera length is "
       "a number from 1 to 100000 mm."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString before = c.box->text();
    Type(c.box, c.text);  // taken silently: nothing changes, no message yet
    EXPECT_TRUE(plat.messages.empty());
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    Leave(c.box);
    ASSERT_EQ(plat.messages.size(), 1u);
    plat.messages.clear();
    EXPECT_EQ(c.box->text(), before);  // the value in use is shown again
  }
  EXPECT_DOUBLE_EQ(x.E0, 200);
  EXPECT_DOUBLE_EQ(p.PixelSize, 25);

  // OK with a wrong value: its message, the window stays; corrected, OK leaves.
  Type(w->TxtE0, "-5");
  plat.AnswerMsgBox(MsgResult::OK, "The accelerating voltage -5 kV is outside the range");
  w->CmdOKSample->click();
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_TRUE(w->IsShown());
  EXPECT_EQ(w->TxtE0->text(), "200");
  w->CmdOKSample->click();
  EXPECT_FALSE(w->IsShown());
  EXPECT_EQ(plat.messages.size(), 1u);
}

// A resolution derived from a pixel size is shown to a tenth of a pixel per inch.
TEST_F(SampleInfoWindowTest, ADerivedResolutionIsShownRounded) {
  w->OptCCDIP->click();
  Type(w->TxtPixelSize, "28");
  EXPECT_EQ(w->TxtPpi->text(), "907.1");
  w->RefreshSampleInfo();
  EXPECT_EQ(w->TxtPpi->text(), "907.1");
  EXPECT_EQ(w->TxtPixelSize->text(), "28");
}

TEST_F(SampleInfoWindowTest, SampleTextsGoIntoTheRecordAndIntoTheReport) {
  w->SampleName->setPlainText("Cu, fcc");
  w->SampleTreatment->setPlainText("annealed 2 h");
  w->OtherInfo->setPlainText("tilted");
  Type(w->TxtFilmNo, "77");
  EXPECT_EQ(x.SampleName, "Cu, fcc");
  EXPECT_EQ(x.SampleTreatment, "annealed 2 h");
  EXPECT_EQ(x.OtherInfo, "tilted");
  EXPECT_EQ(x.PhotoNumber, "77");
  // A main report puts them at its top.
  BeginMainReport();
  ASSERT_EQ(NDocuments, 1);
  const std::string text = DocumentWindows().Text(1);
  EXPECT_EQ(text.rfind("Sample Name : Cu, fcc", 0), 0u) << text;
  EXPECT_NE(text.find("Film No : 77"), std::string::npos);
  EXPECT_NE(text.find("Sample Treatment : annealed 2 h"), std::string::npos);
  EXPECT_NE(text.find("Other Information : tilted"), std::string::npos);
  DocumentWindows().SetChanged(1, false);
  DocumentWindows().CloseDocument(1);
}

TEST_F(SampleInfoWindowTest, TheSignOfTheDataInvertsThePatternOnlyWhenTheUserChangesIt) {
  int inversions = 0;
  ImageFilesHooks.InvertData = [&] { ++inversions; };
  PictureModified = false;
  ASSERT_TRUE(w->OptPositive->isChecked());
  w->OptNegative->click();
  EXPECT_FALSE(p.UseInvertedData);
  EXPECT_TRUE(PictureModified);
  EXPECT_TRUE(ProjectChanged);
  EXPECT_EQ(inversions, 1);
  // Selected by code (the pattern window's inversion): the flag follows, nothing inverts.
  ProjectChanged = false;
  ControlEventsEnabled = false;
  w->OptPositive->setChecked(true);
  ControlEventsEnabled = true;
  EXPECT_TRUE(p.UseInvertedData);
  EXPECT_TRUE(ProjectChanged);
  EXPECT_EQ(inversions, 1);
  ImageFilesHooks.InvertData = nullptr;
}

TEST_F(SampleInfoWindowTest, PatternTypeChoosesTheInputs) {
  p.Size = {512, 512};
  // Rows count from 0, stored types from 1.
  w->LstPatternType->setCurrentRow(6);  // DF: an image, with its magnification
  EXPECT_EQ(x.PatternType, 7);
  EXPECT_TRUE(w->TxtPictMagn->isEnabled());
  EXPECT_FALSE(w->TxtE0->isEnabled());
  w->LstPatternType->setCurrentRow(4);  // FFT of a 512 x 512 picture
  EXPECT_EQ(x.PatternType, 5);
  EXPECT_EQ(p.FFTSize, 512);
  p.Size = {512, 400};
  plat.AnswerMsgBox(MsgResult::OK, "power of 2");
  w->LstPatternType->setCurrentRow(0);
  w->LstPatternType->setCurrentRow(4);
  EXPECT_EQ(p.FFTSize, 0);
  w->LstPatternType->setCurrentRow(0);  // SAED: the camera calibration
  EXPECT_EQ(x.PatternType, 1);
  EXPECT_TRUE(w->TxtE0->isEnabled());
  EXPECT_FALSE(w->TxtPictMagn->isEnabled());
  w->LstPatternType->setCurrentRow(8);  // another kind of pattern: calibrated as a diffraction pattern
  EXPECT_EQ(x.PatternType, 9);
  EXPECT_TRUE(w->TxtE0->isEnabled());
}

// The stored types are positions in the two lists; a refresh (the last step of a project or
// pattern load) selects them and shows a calibrated Q axis with four decimals.
TEST_F(SampleInfoWindowTest, ARefreshSelectsTheStoredTypesAndShowsTheCalibration) {
  const auto items = [](QListWidget* l) {
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(S(l->item(i)->text()));
    return out;
  };
  EXPECT_EQ(items(w->LstSampleType), (std::vector<std::string>{"SingleCrystal", "polycrystal", "amorphous"}));
  EXPECT_EQ(items(w->LstPatternType), (std::vector<std::string>{"SAED", "Microdiffraction", "CBED", "LACBED", "FFT",
                                                                 "BF", "DF", "HRTEM", "Other"}));
  struct Case {
    int16_t pattern, sample;
    const char *patternText, *sampleText;
  };
  const Case cases[] = {{3, 2, "CBED", "polycrystal"},
                        {9, 1, "Other", "SingleCrystal"},
                        {1, 3, "SAED", "amorphous"},
                        {0, 0, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patternText);
    x.PatternType = c.pattern;
    x.SampleType = c.sample;
    ASSERT_TRUE(ShellServices.RefreshSampleInfo);
    ShellServices.RefreshSampleInfo();
    const auto chosen = [](QListWidget* l) { return l->currentItem() ? S(l->currentItem()->text()) : std::string(); };
    EXPECT_EQ(chosen(w->LstPatternType), c.patternText);
    EXPECT_EQ(chosen(w->LstSampleType), c.sampleText);
    // The refresh changes nothing it shows.
    EXPECT_EQ(x.PatternType, c.pattern);
    EXPECT_EQ(x.SampleType, c.sample);
  }
  EXPECT_FALSE(ProjectChanged);
  // Chosen by the user: the position stored.
  w->LstSampleType->setCurrentRow(1);
  EXPECT_EQ(x.SampleType, 2);

  x.QCalibrationConstant = 0.0636594;
  QAxisValidFlag = true;
  ShellServices.RefreshSampleInfo();
  QAxisValidFlag = false;
  EXPECT_EQ(S(w->TxtQCalibrationConstant->text()), "0.0637");
  EXPECT_EQ(S(w->TxtKCalibrationConstant->text()), "0.0101");
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(SampleInfoWindowTest, ReadersAndOtherWindowsReachTheWindow) {
  // The imaging-plate reader's pixel size arrives through the window's box.
  ASSERT_TRUE(ReaderWindows.SetPixelSizeText);
  ReaderWindows.SetPixelSizeText("100");
  EXPECT_TRUE(w->OptCCDIP->isChecked());
  EXPECT_EQ(w->TxtPixelSize->text(), "100");
  EXPECT_TRUE(p.ResolutionGiven);
  EXPECT_FLOAT_EQ(p.ScannerResolution, 254.0f);
  x.OtherInfo = "IP scanner, 16 bit";
  ReaderWindows.RefreshOtherInfo();
  EXPECT_EQ(w->OtherInfo->toPlainText(), "IP scanner, 16 bit");

  // Disabled while another window computes, then enabled, shown and ready for typing.
  w->DisableInfo();
  EXPECT_FALSE(w->isEnabled());
  EXPECT_FALSE(MenuItem(w, "mnuFile")->isEnabled());
  w->HideWindow();
  w->EnableInfo();
  EXPECT_TRUE(w->isEnabled());
  EXPECT_TRUE(MenuItem(w, "mnuWindow")->isEnabled());
  EXPECT_TRUE(w->IsShown());
}

TEST_F(SampleInfoWindowTest, ARefreshShowsTheStoredTextsOnOneLineAndChangesNothing) {
  x.SampleName = "FeAl\r\nB2";
  x.OtherInfo = "first\nsecond";
  x.PhotoNumber = "12";
  x.E0 = 0;
  PatternTitle = "FeAl_12";
  w->RefreshSampleInfo();
  EXPECT_EQ(w->SampleName->toPlainText().toStdString(), "FeAl  B2");
  EXPECT_EQ(w->OtherInfo->toPlainText().toStdString(), "first second");
  EXPECT_EQ(w->TxtE0->text().toStdString(), "");  // no voltage: an empty box, not 0.0
  EXPECT_EQ(w->windowTitle().toStdString(),
            "Info " + ProgramTitle + "             Diffraction Pattern: FeAl_12");
  // The record keeps what it holds; the window's events act again.
  EXPECT_EQ(x.SampleName, "FeAl\r\nB2");
  EXPECT_FALSE(ProjectChanged);
  EXPECT_TRUE(ControlEventsEnabled);
  PatternTitle.clear();
}

}  // namespace
}  // namespace qv::test
