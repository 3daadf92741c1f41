// "Erase Corrected Pattern" of the pattern and the distribution windows' Process menus is
// there exactly while a corrected pattern is: after every road that makes one (a mask
// applied, a filter, the background taken off the pattern) and none after every road that
// drops it (the command itself, the composite mask deleted, a new picture, a project opened
// or begun anew).
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "app/QtChildWindow.h"
#include "options/frmOptions.h"
#include "phases/frmFilter.h"
#include "state/BackgroundState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MergedCalibrationState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "support/CurveClick.h"
#include "support/ProgramState.h"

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

  plat.AnswerMsgBox(MsgResult::Yes, "Corrected pattern does not exist. Do you want to use the measured pattern?");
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
  // that makes it, greyed out without a corrected pattern, and how that is made.
  QAction* entry = fChart->MenuEntry("mnuProcessRecalculateGrossFromCorrected");
  const std::string command = entry->text().remove('&').toStdString();
  ASSERT_EQ(command, "Calculate Gross Distribution from Corrected Pattern");
  EXPECT_FALSE(entry->isEnabled());
  plat.AnswerMsgBox(MsgResult::OK, "Re-Mapping is done from the Gross Distribution from Corrected Pattern. It does NOT "
                                   "exist\r\nIt is calculated from the corrected pattern, which does not exist either, "
                                   "so menu 'Process' '" + command + "' is greyed out. Make the corrected pattern first: "
                                   "menu 'Process' '" +
                                       fChart->MenuEntry("mnuProcessCorrectPAtternForBKG")->text().toStdString() + "'");
  Chart("mnuProcessReMapToPolar");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  // The entry of the correction is greyed out too without a background, and the message says so.
  ASSERT_FALSE(plat.messages.empty());
  EXPECT_EQ(plat.messages.back().find("(greyed out too until a background is calculated: menu 'Process' '" +
                                      fChart->MenuEntry("mnuProcessBackground")->text().remove('&').toStdString() +
                                      "')") != std::string::npos,
            !fChart->MenuEntry("mnuProcessCorrectPAtternForBKG")->isEnabled())
      << plat.messages.back();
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


// With a background fitted to "Gross from Corrected" (so the fit target, the Q*i(Q) source and
// the searched distribution are it too), "Erase Corrected Pattern" leaves no list offering it:
// not the background frame that stays open, nor the fit options; and no road reads it: the
// net intensity and an amorphous point (picked where the chart still draws something: the
// background points) are refused in words, nothing changed. (It stayed
// offered with its old maximum, and a fit read its zeros.)
TEST_F(EraseCorrectedEnabledTest, AfterTheEraseNoListOffersGrossFromCorrectedAndNoRoadReadsIt) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  ApplyBrims();
  Chart("mnuProcessRecalculateGrossFromCorrected");
  ASSERT_TRUE(GrossFromCorrectedExistFlag);
  const char* corrected = "Gross from Corrected";
  auto fitTargets = [this] {
    Chart("mnuQuantifyFitOptions");
    frmOptions* o = LoadedInstance<frmOptions>();
    EXPECT_NE(o, nullptr);
    std::vector<std::string> v;
    if (!o) return v;
    for (int i = 0; i < o->LstFitTo->count(); ++i) v.push_back(o->LstFitTo->item(i)->text().toStdString());
    o->CmdCancelFitParameters->click();
    return v;
  };
  auto offered = [](const std::vector<std::string>& v, const char* s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  EXPECT_TRUE(offered(fitTargets(), corrected));
  Chart("mnuProcessBackground");
  Choose(fChart->LstBKGShape, "Polinomial");
  fChart->LstN_orderBKG->setCurrentRow(0);
  Choose(fChart->LstFitBKGTo, corrected);
  DoubleClickOnCurve(corrected, 6);
  DoubleClickOnCurve(corrected, Rdim - 6);
  fChart->CmndOKBKG->click();
  ASSERT_TRUE(BKGExistFlag);
  ASSERT_EQ(FitTo, corrected);
  Chart("mnuProcessBackground");
  ASSERT_FALSE(fChart->LstFitBKGTo->findItems(corrected, Qt::MatchExactly).isEmpty());

  Chart("mnuProcessEraseCorrected");
  EXPECT_TRUE(fChart->LstFitBKGTo->findItems(corrected, Qt::MatchExactly).isEmpty());
  EXPECT_FALSE(fChart->LstFitBKGTo->findItems("Gross", Qt::MatchExactly).isEmpty());
  const std::vector<std::string> targets = fitTargets();
  EXPECT_FALSE(offered(targets, corrected));
  EXPECT_TRUE(offered(targets, "Gross"));
  fChart->CmdCancelBkg->click();

  const std::string gone = "\"Gross from Corrected\" does not exist: it goes with a corrected pattern";
  plat.AnswerMsgBox(MsgResult::OK, gone);
  Chart("mnuProcessNet");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_FALSE(NetExistFlag);
  Chart("mnuQuantifyModelAmorphous");
  ASSERT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
  plat.AnswerMsgBox(MsgResult::OK, gone);
  DoubleClickOnCurve("Selected Background Points", 2);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(AmorphousPointCount, 0);
  EXPECT_NE(plat.messages.back().find("The point is not taken."), std::string::npos);
}

// The lists that stay open while "Gross from Corrected" is erased and merging is reset: the
// merge frame, the Q*i(Q) sources and the background frame offer neither any more, and the
// background frame chooses no other source in place of the one gone. (The merge frame merged
// the erased zeros into a new merged distribution, and the background frame moved its choice
// to "Gross" and fitted the points' heights read from "Merged" as heights of Gross.) The
// refused "OK" leaves the project as it was, byte for byte.
TEST_F(EraseCorrectedEnabledTest, OpenListsDropWhatIsGoneAndChooseNothingInItsPlace) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  ApplyBrims();
  Chart("mnuProcessRecalculateGrossFromCorrected");
  ASSERT_TRUE(GrossFromCorrectedExistFlag);
  const char* corrected = "Gross from Corrected";
  plat.AnswerMsgBox(MsgResult::OK, "Present distribution will be merged with the next one");
  Chart("mnuMergeWith");
  emit fChart->LstMergeSource->itemClicked(fChart->LstMergeSource->findItems("Gross", Qt::MatchExactly).first());
  ASSERT_TRUE(MergedExistFlag);

  Chart("mnuProcessBackground");
  Choose(fChart->LstBKGShape, "Polinomial");
  fChart->LstN_orderBKG->setCurrentRow(0);
  Choose(fChart->LstFitBKGTo, "Merged");
  DoubleClickOnCurve("Merged", 6);
  DoubleClickOnCurve("Merged", Rdim - 6);
  ASSERT_EQ(BKGSource, "Merged");
  auto offers = [](QListWidget* l, const std::string& head) {
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->text().toStdString().rfind(head, 0) == 0) return true;
    return false;
  };
  Chart("mnuMergeWith");
  ASSERT_TRUE(offers(fChart->LstMergeSource, corrected));
  plat.AnswerMsgBox(MsgResult::Yes, "continue without saving");
  Chart("mnuProcessQiQ");
  ASSERT_TRUE(offers(fChart->LstQiQSource, corrected) && offers(fChart->LstQiQSource, "Merged"));

  // Both commands are there for the user while the frames are open.
  for (const char* c : {"mnuProcessEraseCorrected", "mnuProcessMergeReset"})
    ASSERT_TRUE(fChart->isEnabled() && fChart->MenuEntry(c)->isEnabled()) << c;
  Chart("mnuProcessEraseCorrected");
  plat.AnswerMsgBox(MsgResult::Yes, "You are going to erase Merged data");
  Chart("mnuProcessMergeReset");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  for (QListWidget* l : {fChart->LstMergeSource, fChart->LstQiQSource, fChart->LstFitBKGTo}) {
    SCOPED_TRACE(l->objectName().toStdString());
    EXPECT_FALSE(offers(l, corrected));
    EXPECT_FALSE(offers(l, "Merged"));
    EXPECT_TRUE(offers(l, "Gross"));
  }
  EXPECT_EQ(fChart->LstFitBKGTo->currentRow(), -1);

  fChart->findChild<QPushButton*>("CmdCancelQiQSource")->click();
  ASSERT_TRUE(fChart->CmndOKBKG->isVisible() && fChart->CmndOKBKG->isEnabled());
  // (A save of the project would end the frame first: the stores are compared instead.)
  const std::string before = WorkStoresBut();
  plat.AnswerMsgBox(MsgResult::OK, "First select which distribution is to be used for fitting");
  fChart->CmndOKBKG->click();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_FALSE(BKGExistFlag);
  EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), before), "");
  // Another source chosen: the points take its heights.
  Choose(fChart->LstFitBKGTo, "Gross");
  EXPECT_EQ(BKGPointsY(2), Gross(static_cast<long>(BKGPointsX(2))));
}

}  // namespace
}  // namespace qv::test
