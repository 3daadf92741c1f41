// Commands of the pattern window's Process and Edit menus driven as a user drives them, on
// a 16-bit TIFF pattern, whose temporary working copy is deleted once shown: the inversion
// of a negative, the schematic half-circles and the measured pattern shown again, the
// corrected pattern erased, and the composite mask deleted with the corrected pattern.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <filesystem>

#include "chart/ChartDisplay.h"
#include "phases/WilsonEstimate.h"
#include "state/RautoMax.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "pattern/CompositeMask.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/frmSampleInfo.h"
#include "phases/frmFilter.h"
#include "radial/RadialHooks.h"
#include "state/DistributionState.h"
#include "state/PatternState.h"
#include "state/RadialState.h"

namespace qv::test {
namespace {

class ProcessMenuRoadsTest : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    KeepBmpFlag = false;
    PeakSearchedDistr = "Gross";
    PeakWidthInt = 5;
    FilterSigmaMultiplier = 3;
  }
  void ResetHooks() override {
    if (auto* f = LoadedInstance<frmFilter>()) f->Unload();
    RadialHooks = {};
    CalcQHook = nullptr;
    PeakSearchValleys = nullptr;
    ChartView = nullptr;
  }

  // The ring pattern as a 16-bit TIFF, opened from the File menu; its working copy is gone.
  void OpenRingTiff() {
    TiffSpec s;
    s.width = s.height = kSide;
    s.bits = 16;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
        s.values.push_back(static_cast<uint32_t>(std::lround(1000 + 30000 * std::exp(-0.5 * std::pow((r - kRing) / 2.5, 2)))));
      }
    OpenFromFileMenu(Write("ring.tif", MakeTiff(s)));
    ASSERT_FALSE(std::filesystem::exists(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt));
    measured = w->Picture1->Rendering();
    ASSERT_FALSE(measured.isNull());
  }
  // Integrated, its ring found by "Find Peaks", and the schematic half-circles drawn and
  // saved as "schematic.bmp".
  void DrawSchematic() {
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    Chart("mnuProcessFindPeaks")->trigger();
    ASSERT_NE(fFilter, nullptr);
    fFilter->CmdSearch->click();
    ASSERT_GT(IdentifiedPeakCount, 0);
    plat.AnswerFile(TempDir() + "schematic.bmp", 2, "Save as");
    Pattern("mnuProcessSchematic")->trigger();
    ASSERT_TRUE(SchematicShownFlag);
    ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
    ASSERT_NE(w->Picture1->Rendering(), measured);
  }
  bool Enabled(const char* name) { return Pattern(name)->isEnabled(); }

  QImage measured;
};

// The menu entry is there once a picture is: it inverts the pattern in memory (what the
// integration takes), ticks itself and the sample window's option, and inverts back.
TEST_F(ProcessMenuRoadsTest, InvertedDataIsUsedFromTheProcessMenu) {
  EXPECT_FALSE(Enabled("mnuProcessInvert"));
  OpenFromFileMenu(WriteRingBmp());
  ASSERT_TRUE(Enabled("mnuProcessInvert"));
  EXPECT_FALSE(Pattern("mnuProcessInvert")->isChecked());
  const float ring = PatternPixels(kSide / 2, kSide / 2 + kRing), ground = PatternPixels(1, 1);
  ASSERT_EQ(ring, 250);
  ASSERT_EQ(ground, 10);

  Pattern("mnuProcessInvert")->trigger();
  EXPECT_EQ(PatternPixels(kSide / 2, kSide / 2 + kRing), 255 - ring);
  EXPECT_EQ(PatternPixels(1, 1), 255 - ground);
  EXPECT_TRUE(Pattern("mnuProcessInvert")->isChecked());
  EXPECT_FALSE(CurrentPictureInfo.UseInvertedData);
  Pattern("mnuEditSampleInfo")->trigger();
  ASSERT_NE(fSampleInfo, nullptr);
  EXPECT_TRUE(fSampleInfo->OptNegative->isChecked());
  // The distribution is that of the inverted pattern: a dark ring.
  fSampleInfo->CmdOKSample->click();
  Pattern("mnuProcessRadial")->trigger();
  ASSERT_TRUE(GrossExistFlag);
  EXPECT_LT(Gross(kRing), Gross(kRing / 2));

  Pattern("mnuProcessInvert")->trigger();
  EXPECT_EQ(PatternPixels(kSide / 2, kSide / 2 + kRing), ring);
  EXPECT_FALSE(Pattern("mnuProcessInvert")->isChecked());
  EXPECT_TRUE(CurrentPictureInfo.UseInvertedData);
  EXPECT_TRUE(fSampleInfo->OptPositive->isChecked());
}

// The schematic half-circles stop the rectangle selection and the integration only while
// they are on screen; the measured pattern comes back from memory, not from its deleted
// copy, and the corrected pattern is erased without a word.
TEST_F(ProcessMenuRoadsTest, SchematicThenTheMeasuredPatternThenErased) {
  OpenRingTiff();
  DrawSchematic();
  EXPECT_FALSE(Enabled("mnuEditSelectRectangle"));
  EXPECT_FALSE(Enabled("mnuProcessRadial"));
  const QImage schematic = w->Picture1->Rendering();
  plat.messages.clear();

  Pattern("mnuShowOriginal")->trigger();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_EQ(w->Picture1->Rendering(), measured);
  EXPECT_FALSE(SchematicShownFlag);
  EXPECT_TRUE(Enabled("mnuEditSelectRectangle"));
  EXPECT_TRUE(Enabled("mnuProcessRadial"));
  EXPECT_FALSE(std::filesystem::exists(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt));
  Pattern("mnuEditSelectRectangle")->trigger();
  EXPECT_TRUE(Pattern("mnuEditSelectRectangle")->isChecked());
  Pattern("mnuEditSelectRectangle")->trigger();

  Pattern("mnuShowCorrected")->trigger();
  EXPECT_EQ(w->Picture1->Rendering(), schematic);
  EXPECT_TRUE(SchematicShownFlag);
  EXPECT_FALSE(Enabled("mnuEditSelectRectangle"));

  Pattern("mnuProcessEraseCorrected")->trigger();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_FALSE(CurrentPictureInfo.CorrectedPatternFlag);
  EXPECT_EQ(w->Picture1->Rendering(), measured);
  EXPECT_EQ(FNameBmpOut, CurrentPictureInfo.FileForDisplay.FullPathNameAndExt);
  EXPECT_TRUE(Enabled("mnuEditSelectRectangle"));
  EXPECT_FALSE(std::filesystem::exists(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt));
}

// The corrected pattern goes with the composite mask: a noise-filtered pattern and the
// distribution integrated from it are erased only when the user says so.
TEST_F(ProcessMenuRoadsTest, DeletingTheMaskAsksBeforeTheCorrectedPatternGoes) {
  OpenRingTiff();
  CalibrateAndIntegrate();
  ASSERT_TRUE(GrossExistFlag);
  plat.AnswerMsgBox(MsgResult::Yes, "Corrected pattern does not exist. Do you want to use the measured pattern?");
  plat.AnswerMsgBox(MsgResult::OK, "Filter successful");
  plat.AnswerFile(TempDir() + "filtered.bmp", 2, "Save as");
  Pattern("mnuProcessFilterNoise")->trigger();
  ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  Chart("mnuProcessRecalculateGrossFromCorrected")->trigger();
  ASSERT_TRUE(GrossFromCorrectedExistFlag);
  const QImage filtered = w->Picture1->Rendering();
  plat.AnswerInput("3", "brim");
  Pattern("mnuEditMaskNeglectBrims")->trigger();
  ASSERT_EQ(CurrentPictureInfo.BrimWidth, 3);
  plat.messages.clear();

  plat.AnswerMsgBox(MsgResult::No, DeleteMaskQuestion());
  Pattern("mnuEditMaskDelete")->trigger();
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages.front().find("\"Gross from Corrected\""), std::string::npos) << plat.messages.front();
  EXPECT_EQ(CurrentPictureInfo.BrimWidth, 3);
  EXPECT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  EXPECT_TRUE(GrossFromCorrectedExistFlag);
  EXPECT_EQ(w->Picture1->Rendering(), filtered);

  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::Yes, DeleteMaskQuestion());
  Pattern("mnuEditMaskDelete")->trigger();
  EXPECT_EQ(plat.messages.size(), 1u) << plat.messages.back();
  EXPECT_EQ(CurrentPictureInfo.BrimWidth, 0);
  EXPECT_FALSE(CurrentPictureInfo.CorrectedPatternFlag);
  EXPECT_FALSE(GrossFromCorrectedExistFlag);
  EXPECT_EQ(w->Picture1->Rendering(), measured);
  EXPECT_FALSE(std::filesystem::exists(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt));

  // Without a corrected pattern nothing is asked.
  plat.AnswerInput("2", "brim");
  Pattern("mnuEditMaskNeglectBrims")->trigger();
  plat.messages.clear();
  Pattern("mnuEditMaskDelete")->trigger();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_EQ(CurrentPictureInfo.BrimWidth, 0);
}

// A corrected rendering whose save was cancelled leaves the measured one named for the
// display: applying the mask then shows the measured pattern, formed again from memory.
TEST_F(ProcessMenuRoadsTest, AMaskAppliedWithoutSavingShowsTheMeasuredPatternFormedAgain) {
  OpenRingTiff();
  plat.AnswerInput("3", "brim");
  Pattern("mnuEditMaskNeglectBrims")->trigger();
  plat.CancelFile("Save as");
  plat.messages.clear();
  Pattern("mnuProcessMaskApply")->trigger();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_TRUE(CurrentPictureInfo.MaskApplied);
  EXPECT_EQ(CorrectedPixels(1, 1), 0);
  EXPECT_EQ(w->Picture1->Rendering(), measured);
  EXPECT_FALSE(std::filesystem::exists(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt));
}

}  // namespace
}  // namespace qv::test
