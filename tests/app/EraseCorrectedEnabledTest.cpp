// "Erase Corrected Pattern" of the pattern and the distribution windows' Process menus is
// there exactly while a corrected pattern is: after every road that makes one (a mask
// applied, a filter, the background taken off the pattern) and none after every road that
// drops it (the command itself, the composite mask deleted, a new picture, a project opened
// or begun anew).
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "app/QtChildWindow.h"
#include "phases/frmFilter.h"
#include "state/BackgroundState.h"
#include "state/DistributionState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "support/CurveClick.h"

namespace qv::test {
namespace {

class EraseCorrectedEnabledTest : public ProjectWindowsTest {
 protected:
  // Both entries, as the user finds them; each window's state must agree with the flag.
  void ExpectErase(bool on, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(CurrentPictureInfo.CorrectedPatternFlag, on);
    QAction* pattern = MenuItem(fSAED, "mnuProcessEraseCorrected");
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->isEnabled(), on);
    if (fChart) {
      QAction* chart = fChart->MenuEntry("mnuProcessEraseCorrected");
      ASSERT_NE(chart, nullptr);
      EXPECT_EQ(chart->isEnabled(), on);
    }
  }
  // The composite mask of brims 4 pixels wide applied; its rendering is not saved.
  void ApplyBrims() {
    plat.AnswerInput("4");
    Pattern("mnuEditMaskNeglectBrims");
    plat.CancelFile("Save as");
    Pattern("mnuProcessMaskApply");
  }
  static void Choose(QListWidget* list, const char* text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    list->setCurrentItem(found.first());
  }
  // Whether a curve whose legend holds `name` is drawn.
  static bool Drawn(const std::string& name) {
    for (const std::string& l : Legends())
      if (l.find(name) != std::string::npos) return true;
    return false;
  }
  // Whether Find Peaks offers the distribution `kind` (the search then cancelled).
  static bool FindPeaksOffers(const char* kind) {
    fChart->MenuEntry("mnuProcessFindPeaks")->trigger();
    frmFilter* f = LoadedInstance<frmFilter>();
    EXPECT_NE(f, nullptr);
    if (!f) return false;
    const bool offered = !f->LstBasedOn->findItems(kind, Qt::MatchExactly).isEmpty();
    f->CmdCancelSearch->click();
    return offered;
  }
};

TEST_F(EraseCorrectedEnabledTest, TheCommandIsThereWhileACorrectedPatternIs) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  ExpectErase(false, "a picture integrated");
  const std::string plain = TempDir() + "plain.qve";
  plat.AnswerFile(plain, 1, "Save As");
  Pattern("mnuFileSaveWorking");

  ApplyBrims();
  ExpectErase(true, "the mask applied");
  Chart("mnuProcessEraseCorrected");
  ExpectErase(false, "erased from the distribution window");

  plat.AnswerMsgBox(MsgResult::Yes, "Correccted pattern does not exists");
  plat.answerUnscripted = true;  // the filter's report; its rendering is not saved
  Pattern("mnuProcessFilterNoise");
  plat.answerUnscripted = false;
  ExpectErase(true, "noise filtered");
  Pattern("mnuProcessEraseCorrected");
  ExpectErase(false, "erased from the pattern window");

  // The background taken off the pattern.
  Chart("mnuProcessBackground");
  Choose(fChart->LstBKGShape, "Polinomial");
  fChart->LstN_orderBKG->setCurrentRow(0);
  Choose(fChart->LstFitBKGTo, "Gross");
  DoubleClickOnCurve("Gross", 3);
  DoubleClickOnCurve("Gross", Rdim - 3);
  fChart->CmndOKBKG->click();
  ASSERT_TRUE(BKGExists);
  plat.answerUnscripted = true;
  Chart("mnuProcessCorrectPAtternForBKG");
  plat.answerUnscripted = false;
  ExpectErase(true, "corrected for the background");

  // The composite mask deleted, with the corrected pattern that goes with it.
  plat.AnswerInput("4");
  Pattern("mnuEditMaskNeglectBrims");
  plat.AnswerMsgBox(MsgResult::Yes);
  Pattern("mnuEditMaskDelete");
  ExpectErase(false, "the mask deleted");

  // A project saved with a masked pattern opens with the mask applied again.
  ApplyBrims();
  ExpectErase(true, "the mask applied again");
  const std::string project = TempDir() + "masked.qve";
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  plat.answerUnscripted = true;  // the word on the corrected pattern and its rendering
  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  plat.answerUnscripted = false;
  ExpectErase(true, "the project opened");
  // A project without a corrected pattern opened over one with it.
  if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  plat.AnswerFile(plain, 1, "Open");
  Pattern("mnuFileOpenWorking");
  ExpectErase(false, "a project without one opened");
  ApplyBrims();
  ExpectErase(true, "the mask applied once more");

  // An opening given up in its file dialog.
  if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  plat.CancelFile("Open");
  Pattern("mnuFileOpen");
  ExpectErase(true, "an opening given up");

  // A new picture begins a new project without a corrected pattern.
  if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  plat.AnswerFile(RingBmp("next.bmp", 56, 44, 12), 1, "Open");
  Pattern("mnuFileOpen");
  ExpectErase(false, "a new picture");
}

// "Erase Corrected Pattern" from the distribution window with "Gross from Corrected" drawn:
// the chart is drawn again at once without the curve and its legend (they stayed until
// "Show All"), and Find Peaks no longer offers the distribution that went with the pattern.
TEST_F(EraseCorrectedEnabledTest, ErasingRedrawsTheChartWithoutGrossFromCorrected) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  ApplyBrims();
  Chart("mnuProcessRecalculateGrossFromCorrected");
  ASSERT_TRUE(GrossFromCorrectedExistFlag);
  ASSERT_TRUE(ShowGrossFromCorrected);
  ASSERT_TRUE(Drawn("Gross from Corrected"));
  EXPECT_TRUE(FindPeaksOffers("Gross from Corrected"));

  Chart("mnuProcessEraseCorrected");
  EXPECT_FALSE(GrossFromCorrectedExistFlag);
  EXPECT_FALSE(Drawn("Gross from Corrected"));
  EXPECT_FALSE(Legends().empty()) << "the gross distribution stays drawn";
  EXPECT_FALSE(FindPeaksOffers("Gross from Corrected"));
  EXPECT_TRUE(FindPeaksOffers("Gross"));

  // "Re-Map to Polar coordinates" now has nothing to map: it names the command of the menu
  // that makes it.
  const std::string command =
      fChart->MenuEntry("mnuProcessRecalculateGrossFromCorrected")->text().remove('&').toStdString();
  ASSERT_EQ(command, "Calculate Gross Distribution from Corrected Pattern");
  plat.AnswerMsgBox(MsgResult::OK, "Re-Mapping is done from the Gross Distribution from Corrected Pattern. It does NOT "
                                   "exist\r\nCalculate it first: menu 'Process' '" + command + "'!");
  Chart("mnuProcessReMapToPolar");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

// The integral of "Gross from Corrected" goes with the corrected pattern too: it is no longer
// drawn, nor offered to the peak search or the background fit.
TEST_F(EraseCorrectedEnabledTest, ErasingDropsTheIntegralOfGrossFromCorrected) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  const char* integral = "Gross from Corrected Integral";
  auto offered = [integral] {
    const bool peaks = FindPeaksOffers(integral);
    fChart->MenuEntry("mnuProcessBackground")->trigger();
    const bool background = !fChart->LstFitBKGTo->findItems(integral, Qt::MatchExactly).isEmpty();
    EXPECT_EQ(peaks, background);
    return peaks;
  };
  ApplyBrims();
  Chart("mnuProcessRecalculateGrossFromCorrected");
  Chart("mnuProcessConvertToGrossIntegral");
  ASSERT_TRUE(GrossFromCorrectedIntegralExistFlag);
  ASSERT_TRUE(Drawn(integral));
  EXPECT_TRUE(offered());

  Chart("mnuProcessEraseCorrected");
  EXPECT_FALSE(GrossFromCorrectedIntegralExistFlag);
  EXPECT_FALSE(Drawn(integral));
  EXPECT_FALSE(offered());
}

}  // namespace
}  // namespace qv::test
