// What the windows say, through the real windows: every Help entry without the help file says
// it is not installed and what to use instead; the hints switched on tell the next step as the
// work stands; messages name buttons and menus as the windows show them; a tab that opens no
// page leaves the mark on the page shown; the direct-space legends and boxes name their
// memories; a refused command leaves no error flag that empties the grey-level histogram.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <cmath>
#include <string>
#include <vector>

#include "app/AppWindows.h"
#include "app/ProjectWindowsFixture.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "common/HelpFile.h"
#include "crystal/CrystalWindows.h"
#include "crystal/frmStructureDef.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "options/frmOptions.h"
#include "pattern/frmHistogram.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

class WordsOfTheWindowsTest : public ProjectWindowsTest {
 protected:
  void TearDown() override {
    HintActiveFlag = false;
    ProjectWindowsTest::TearDown();
  }
  // A calibrated ring picture integrated: the chart shows its distribution.
  void Integrated() { OpenAndIntegrate(RingBmp("ring.bmp", 96, 96, 30)); }
};

TEST_F(WordsOfTheWindowsTest, EveryHelpEntrySaysTheHelpFileIsNotInstalled) {
  Integrated();
  LoadNewDoc();
  ASSERT_GE(NDocuments, 1);
  const std::string said = HelpNotInstalledText();
  EXPECT_NE(said.find("The help file is not installed: there is no " + program + "Quorvane.hlp."), std::string::npos)
      << said;
  EXPECT_NE(said.find("'Help' 'Give Hints What to Do Next'"), std::string::npos) << said;
  const struct {
    QtChildWindow* window;
    std::vector<const char*> entries;
  } windows[] = {{fSAED, {"mnuHelpContents", "mnuHelpIndex", "mnuHelponHelp", "mnuHelpNew"}},
                 {fChart, {"mnuHelpContents", "mnuHelpIndex"}},
                 {Documents(NDocuments), {"mnuHelpContents", "mnuHelpSearch"}}};
  for (const auto& w : windows)
    for (const char* entry : w.entries) {
      SCOPED_TRACE(w.window->objectName().toStdString() + " " + entry);
      plat.messages.clear();
      plat.AnswerMsgBox(MsgResult::OK, said);
      Menu(w.window, entry)->trigger();
      EXPECT_EQ(plat.messages, std::vector<std::string>{said});
      EXPECT_TRUE(plat.helpRequests.empty());
    }
}

// Switched on, the hints of either window tell the next step as the work stands, whatever
// hint the frame held while they were off.
TEST_F(WordsOfTheWindowsTest, HintsSwitchedOnTellTheNextStepAsTheWorkStands) {
  ASSERT_FALSE(HintActiveFlag);
  Pattern("mnuHelpHint");
  EXPECT_EQ(fSAED->Label1->text().toStdString(), "Load a SAED pattern for processing");
  Pattern("mnuHelpHint");
  ASSERT_FALSE(HintActiveFlag);

  Integrated();
  Pattern("mnuHelpHint");
  ASSERT_TRUE(HintActiveFlag);
  EXPECT_TRUE(fSAED->FrmWarn->isVisibleTo(fSAED));
  const std::string hint = fSAED->Label1->text().toStdString();
  EXPECT_EQ(hint, FrmSAED::NextStepHint());
  EXPECT_EQ(hint.rfind("The distribution of this pattern is calculated: continue in the distribution window", 0), 0u)
      << hint;
  Pattern("mnuHelpHint");
  Chart("mnuHelpHint");
  ASSERT_TRUE(HintActiveFlag);
  EXPECT_EQ(fChart->Label1->text().toStdString(), HintCalibrated());
}

// Switched on before the work begins, the pattern window's hint follows the work: a picture to
// centre and integrate, its distribution calculated, another picture, a project opened whole.
TEST_F(WordsOfTheWindowsTest, HintsLeftOnFollowTheWorkAsItGoesOn) {
  Pattern("mnuHelpHint");
  ASSERT_TRUE(HintActiveFlag);
  const auto hint = [] { return fSAED->Label1->text().toStdString(); };
  EXPECT_EQ(hint(), "Load a SAED pattern for processing");
  plat.AnswerFile(RingBmp("ring.bmp", 96, 96, 30), 1, "Open");
  Pattern("mnuFileOpen");
  ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  ASSERT_FALSE(GrossExistFlag);
  EXPECT_EQ(hint(), FrmSAED::NextStepHint());
  EXPECT_NE(hint().find("'Process' 'Calculate Distribution' when ready"), std::string::npos) << hint();
  Pattern("mnuProcessRadial");
  ASSERT_TRUE(GrossExistFlag);
  EXPECT_EQ(hint(), FrmSAED::NextStepHint());
  EXPECT_EQ(hint().rfind("The distribution of this pattern is calculated", 0), 0u) << hint();

  const std::string project = TempDir() + "hints.qve";
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  ASSERT_TRUE(std::filesystem::exists(project));
  plat.AnswerFile(RingBmp("other.bmp", 64, 64, 20), 1, "Open");
  Pattern("mnuFileOpen");
  ASSERT_FALSE(GrossExistFlag);
  EXPECT_EQ(hint(), FrmSAED::NextStepHint());
  EXPECT_NE(hint().find("'Process' 'Calculate Distribution' when ready"), std::string::npos) << hint();
  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  ASSERT_TRUE(GrossExistFlag);
  EXPECT_EQ(hint().rfind("The distribution of this pattern is calculated", 0), 0u) << hint();
}

// Messages name the buttons and menus as the windows show them: the elastic-scattering button
// of the structure window, and the Kikuchi entry of the pattern window's Structure menu, whose
// caption, as the Process entry that erases the corrected pattern, is spelt right.
TEST_F(WordsOfTheWindowsTest, MessagesNameButtonsAndMenusAsTheWindowsShowThem) {
  Integrated();
  plat.AnswerMsgBox(MsgResult::Yes, "This operation may modify your original Gross");
  Chart("mnuProcessQiQ");
  ASSERT_TRUE(fChart->FrmSelectQiQSource->isVisible());
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, "OK: specify the composition");
  fChart->LstQiQSource->setCurrentRow(0);
  auto* structure = LoadedInstance<frmStructureDef>();
  ASSERT_NE(structure, nullptr);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0],
            "OK: specify the composition (either manually or by loading a structure) in the structure window,\nthen "
            "press its command button >>" + structure->CmdScatter->text().toStdString() + "<<");

  QAction* kikuchi = Menu(fSAED, "mnuKikuchi");
  EXPECT_EQ(kikuchi->text().toStdString(), "Determine Orientation from Kikuchi lines");
  EXPECT_TRUE(Menu(fSAED, "mnuStructure")->menu()->actions().contains(kikuchi));
  EXPECT_EQ(Menu(fSAED, "mnuProcessEraseCorrected")->text().toStdString(), "Erase Corrected Pattern");
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, "Designed to determine");
  plat.AnswerMsgBox(MsgResult::OK, "Designed to determine");
  Pattern("mnuStructureGBSetup");
  ASSERT_EQ(plat.messages.size(), 2u);
  EXPECT_NE(plat.messages[1].find("(menu Structure/" + kikuchi->text().toStdString() +
                                  " of the pattern window => copy to Crystallographic Calculator and Solve!)"),
            std::string::npos)
      << plat.messages[1];
}

// A fit tab that opens no page ("Option is not ready yet") gives the mark back to the tab of
// the page that shows.
TEST_F(WordsOfTheWindowsTest, ATabThatOpensNoPageLeavesTheMarkOnThePageShown) {
  const auto click = [](QTabBar* strip, int tab) {
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(tab).center());
    QApplication::processEvents();
  };
  Integrated();
  Pattern("mnuOptions");
  auto* o = LoadedInstance<frmOptions>();
  ASSERT_NE(o, nullptr);
  click(o->tbsOptions, 3);
  click(o->tbsGeneralFit, 2);
  ASSERT_TRUE(o->PicGeneralFit[2]->isVisible());
  plat.AnswerMsgBox(MsgResult::OK, "Option is not ready yet");
  click(o->tbsGeneralFit, 4);
  EXPECT_EQ(o->tbsGeneralFit->currentIndex(), 2);
  EXPECT_TRUE(o->PicGeneralFit[2]->isVisible());
  click(o->tbsGeneralFit, 1);
  click(o->tbsRefinement, 1);
  ASSERT_TRUE(o->PicRefinement[1]->isVisible());
  plat.AnswerMsgBox(MsgResult::OK, "Option is not ready yet.");
  click(o->tbsRefinement, 4);
  EXPECT_EQ(o->tbsRefinement->currentIndex(), 1);
  EXPECT_TRUE(o->PicRefinement[1]->isVisible());
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

// The direct-space memories' boxes and legends name them: a ticked memory that holds nothing
// is "DS_Mem 2 (empty)", not "_".
TEST_F(WordsOfTheWindowsTest, DirectSpaceLegendsNameTheirMemories) {
  Integrated();
  for (long i = 1; i <= Rdim; ++i) QiQCurve.Values(i) = std::sin(QAxis(i) * 0.3) * std::exp(-QAxis(i) * 0.02);
  QiQCurve.Present = true;
  fChart->RefreshChartMenus();
  Chart("mnuProcessGr");
  ASSERT_NE(fDSChart, nullptr);
  for (int m = 0; m < 6; ++m)
    EXPECT_EQ(fDSChart->CheckDSShow[static_cast<size_t>(m)]->text().toStdString(), "DS_Mem " + std::to_string(m + 1));
  fDSChart->CheckDSShow[1]->setEnabled(true);
  fDSChart->CheckDSShow[1]->click();
  fDSChart->CmdApplyDSShow->click();
  QtChartControl* chart = fDSChart->DSChart;
  ASSERT_EQ(chart->SeriesCount(), 4);
  EXPECT_NE(chart->Series(1).LegendText, "");
  EXPECT_EQ(chart->Series(3).LegendText, "DS_Mem 2 (empty)");
}

// "Re-Map to Polar coordinates" on a distribution without a corrected pattern or a background:
// the entries it sends the user to are greyed out, and it says so and what to do first.
TEST_F(WordsOfTheWindowsTest, ReMapToPolarSaysWhichEntriesAreGreyedOut) {
  Integrated();
  ASSERT_FALSE(BKGExists);
  EXPECT_FALSE(Menu(fChart, "mnuProcessRecalculateGrossFromCorrected")->isEnabled());
  EXPECT_FALSE(Menu(fChart, "mnuProcessCorrectPAtternForBKG")->isEnabled());
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, "Re-Mapping is done from the Gross Distribution from Corrected Pattern.");
  Chart("mnuProcessReMapToPolar");
  ASSERT_EQ(plat.messages.size(), 1u);
  const std::string background = Menu(fChart, "mnuProcessBackground")->text().remove('&').toStdString();
  EXPECT_NE(plat.messages[0].find("'Correct Pattern for BKG and Save it in Corrected Pattern' of this window (greyed "
                                  "out too until a background is calculated: menu 'Process' '" +
                                  background + "')"),
            std::string::npos)
      << plat.messages[0];
}

// A command refused for want of a calibration leaves its error flag: the grey-level histogram
// opened next is drawn all the same.
TEST_F(WordsOfTheWindowsTest, TheHistogramAfterARefusedCommandIsDrawn) {
  plat.AnswerFile(RingBmp("ring.bmp", 64, 64, 20), 1, "Open");
  Pattern("mnuFileOpen");
  ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  plat.answerUnscripted = true;
  Pattern("mnuKikuchi");
  plat.answerUnscripted = false;
  ASSERT_TRUE(plat.SawMessage("Calibration values must be filled in before trying to mark Kikuchi lines!"));
  ASSERT_TRUE(ErrorOccurred);
  Pattern("mnuEditHistogram");
  auto* h = LoadedInstance<frmHistogram>();
  ASSERT_NE(h, nullptr);
  EXPECT_GT(h->HistChart->ColumnCount(), 0);
  EXPECT_EQ(h->HistChart->Series(1).LegendText, "Gray level histogram");
}

}  // namespace
}  // namespace qv::test
