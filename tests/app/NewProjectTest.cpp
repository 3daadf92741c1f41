// A new project begins as a freshly started program does: nothing the project before chose
// for its picture, its calibration, its background or its summing of patterns is taken over,
// whatever road begins it ("Reset Project and Load a new picture", a project opened or
// speed-loaded over another).
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "chart/QtChartControl.h"
#include "pattern/Cumulation.h"
#include "state/BackgroundState.h"
#include "state/DistributionState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "support/CurveClick.h"

namespace qv::test {
namespace {

class NewProjectTest : public ProjectWindowsTest {
 protected:
  // The project in hand is dropped without saving when the next one begins.
  void NextPicture(const std::string& picture) {
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    OpenAndIntegrate(picture);
  }
  std::vector<std::string> Legends() {
    std::vector<std::string> v;
    QtChartControl* c = fChart->Chart();
    for (int s = 1; s <= c->SeriesCount(); s += 2) v.push_back(c->Series(s).LegendText);
    return v;
  }
  bool Legend(const std::string& part) {
    for (const std::string& l : Legends())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  static void Choose(QListWidget* list, const char* text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    list->setCurrentItem(found.first());
  }
};

// "Neglect the brims" set to 6 on one picture: the next project's picture has no brims
// left out, its menu says so, and no mask is there to apply.
TEST_F(NewProjectTest, TheBrimsOfOnePictureAreNotTheNextOnes) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  // A width beyond what a number holds is refused saying so; the brims stay as they were.
  plat.AnswerInput("1E400");
  plat.AnswerMsgBox(MsgResult::OK, "The width of the brim must be a whole number of file pixels: 1E400 (it lies beyond "
                                   "what a number can hold (1.79769313486232E+308 either side of 0))");
  Pattern("mnuEditMaskNeglectBrims");
  ASSERT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_EQ(CurrentPictureInfo.BrimWidth, 0);
  plat.AnswerInput("6");
  Pattern("mnuEditMaskNeglectBrims");
  ASSERT_EQ(CurrentPictureInfo.BrimWidth, 6);
  ASSERT_EQ(MenuItem(fSAED, "mnuEditMaskNeglectBrims")->text().toStdString(), "Neglect the brims of the pattern [6]");
  NextPicture(RingBmp("next.bmp", 56, 44, 12));
  EXPECT_EQ(CurrentPictureInfo.BrimWidth, 0);
  EXPECT_EQ(MenuItem(fSAED, "mnuEditMaskNeglectBrims")->text().toStdString(), "Neglect the brims of the pattern ...");
  EXPECT_FALSE(MenuItem(fSAED, "mnuProcessMaskApply")->isEnabled());
  EXPECT_FALSE(CurrentPictureInfo.CorrectedPatternFlag);
}

// A project that held the total Q-calibration constant as its calibration: the next one
// holds neither the mode nor the constant, and the sample-information window shows none.
TEST_F(NewProjectTest, TheCalibrationModeAndConstantOfOneProjectAreNotTheNextOnes) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  CurrentPictureInfo.ExperimentalInfo.KCalibrationModeFlag = true;  // as an older project may hold it
  Pattern("mnuProcessRadial");
  const double q = CurrentPictureInfo.ExperimentalInfo.QCalibrationConstant;
  ASSERT_GT(q, 0);
  // The next picture as a new project, not yet calibrated.
  plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  plat.AnswerFile(RingBmp("next.bmp", 56, 44, 12), 1, "Open");
  Pattern("mnuFileOpen");
  ASSERT_EQ(CurrentPictureInfo.InputFile.Name, "next");
  EXPECT_FALSE(CurrentPictureInfo.ExperimentalInfo.KCalibrationModeFlag);
  EXPECT_EQ(CurrentPictureInfo.ExperimentalInfo.QCalibrationConstant, 0);
  Pattern("mnuEditSampleInfo");
  ASSERT_NE(fSampleInfo, nullptr);
  EXPECT_EQ(fSampleInfo->TxtQCalibrationConstant->text().toDouble(), 0)
      << fSampleInfo->TxtQCalibrationConstant->text().toStdString();
}

// A background fitted in one project; then a project saved without a background block is
// speed-loaded: it has no background, no model named in the chart's footnote, and no curve
// of a fitted background.
TEST_F(NewProjectTest, AProjectWithoutBackgroundOpensWithoutTheLastOnesModel) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  const std::string bare = TempDir() + "bare.qve";
  plat.AnswerFile(bare, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  ASSERT_EQ(FileText(bare).find("\"[Background]\""), std::string::npos);

  Chart("mnuProcessBackground");
  Choose(fChart->LstBKGShape, "Polinomial");
  fChart->LstN_orderBKG->setCurrentRow(0);
  Choose(fChart->LstFitBKGTo, "Gross");
  DoubleClickOnCurve("Gross", 5);
  DoubleClickOnCurve("Gross", Rdim - 5);
  fChart->CmndOKBKG->click();
  ASSERT_TRUE(BKGExistFlag);
  ASSERT_FALSE(BKGModelText.empty());
  ASSERT_TRUE(Legend("Fitted Background"));

  plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  plat.AnswerFile(bare, 1, "Open");
  Pattern("mnuFileSpeedLoad");
  ASSERT_TRUE(GrossExistFlag);
  EXPECT_FALSE(BKGExistFlag);
  EXPECT_TRUE(BKGShape.empty()) << BKGShape;
  EXPECT_TRUE(BKGModelText.empty()) << BKGModelText;
  EXPECT_FALSE(Legend("Fitted Background"));
}

// Patterns being summed when a new project begins: the summing ends with the project, the
// pattern window offers its menus and commands again, and the last project's distribution
// window is not left in front of the new pattern.
TEST_F(NewProjectTest, SummingEndsWithTheProject) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  plat.AnswerMsgBox(MsgResult::OK, "Center the loaded patterns one-by-one");
  Pattern("mnuProcessCumulateStart");
  auto* add = fSAED->findChild<QPushButton*>("CmdCumulate");
  ASSERT_NE(add, nullptr);
  add->click();
  ASSERT_EQ(CumulatedCount, 1);
  ASSERT_TRUE(CumulationActive);

  plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  plat.AnswerFile(RingBmp("next.bmp", 56, 44, 12), 1, "Open");
  Pattern("mnuFileOpen");
  ASSERT_EQ(CurrentPictureInfo.InputFile.Name, "next");
  EXPECT_FALSE(CumulationActive);
  EXPECT_EQ(CumulatedCount, 0);
  QWidget* frame = fSAED->findChild<QWidget*>("FrmCumulate");
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->isVisible());
  for (const char* m : {"mnuFile", "mnuEdit", "mnuProcess", "mnuProcessCumulateStart", "mnuProcessRadial"})
    EXPECT_TRUE(MenuItem(fSAED, m)->isEnabled()) << m;
  EXPECT_TRUE(fSAED->CmdCalcDistr->isEnabled());
  EXPECT_FALSE(fChart && fChart->isVisible()) << "the last project's distribution window";
}

}  // namespace
}  // namespace qv::test
