// The windows' parts of the roads that core runs, as the started program installs them: an
// opened pattern names its curves and sets the X unit of the distribution window; the
// quantitative-analysis options take the peaks of the peak list as manual peaks; a picture
// loaded into the project leaves no peaks of the previous one.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "chart/frmAxis.h"
#include "options/frmOptions.h"
#include "phases/frmFilter.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "support/CurveClick.h"

namespace qv::test {
namespace {

class WindowHooksTest : public ProjectWindowsTest {
 protected:
  // The peaks of the list in the fit, as the fit tab of the options is left with OK.
  void IncludeManualPeaksInTheFit() {
    Chart("mnuQuantifyFitOptions");
    frmOptions* w = LoadedInstance<frmOptions>();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->tbsGeneralFit, Qt::LeftButton, {}, w->tbsGeneralFit->tabRect(3).center());
    w->OptManual[1]->click();
    ASSERT_TRUE(w->OptManual[1]->isChecked());
    QTest::mouseClick(w->CmdOKFitParameters, Qt::LeftButton);
    EXPECT_TRUE(w->IsUnloaded());
  }
};

TEST_F(WindowHooksTest, TheCurvesOfAPatternCarryItsNameAndAMemoryKeepsTheNameOfItsOwn) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  EXPECT_EQ(Legends(), std::vector<std::string>{"ring_bmp Gross"});
  Chart("mnuDistributionGross");
  plat.AnswerFile(RingBmp("next.bmp", 56, 44, 12), 1, "Open");
  Pattern("mnuFileLoadInto");
  Pattern("mnuProcessRadial");
  EXPECT_EQ(Legends(), (std::vector<std::string>{"next_bmp Gross", "Mem-1: ring_bmp : Gross"}));
}

// A project saved while its calibrated distribution was drawn over R with limits typed in
// pixels opens over R with those limits, as its file holds them (it opened in Q, the unit of
// its calibration, on an automatic X axis).
TEST_F(WindowHooksTest, AnOpenedProjectDrawsInTheUnitAndWithTheLimitsItWasSavedIn) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  ASSERT_EQ(ChartXUnit, 2);
  ShowAxisDialog();
  ASSERT_NE(fAxis, nullptr);
  fAxis->OptXunit[1]->click();
  fAxis->OptXmanual->click();
  fAxis->TxtXMin->setText("5");
  fAxis->TxtXMax->setText("25");
  fAxis->CmdApply->click();
  fAxis->CmdCancel->click();
  ASSERT_EQ(ChartXUnit, 1);
  ASSERT_FALSE(XAxisAuto);
  const std::string project = TempDir() + "pixels.qve";
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");

  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(ChartXUnit, 1);
  EXPECT_FALSE(XAxisAuto);
  EXPECT_EQ(XMinR, 5);
  EXPECT_EQ(XMaxR, 25);
  EXPECT_TRUE(fAxis->OptXunit[1]->isChecked());
}

// The peaks found on a distribution stay the peaks of the fit after the centre is refined
// (which empties the list): the fit options that include them list them again. A picture
// loaded into the project brings none of them along.
TEST_F(WindowHooksTest, ManualPeaksOfTheFitAreThoseOfThePictureInHand) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40), "mnuProcessDirstibutionWithoutCenter");
  Chart("mnuProcessFindPeaks");
  ASSERT_NE(fFilter, nullptr);
  fFilter->CmdSearch->click();
  ASSERT_GT(IdentifiedPeakCount, 0);
  const int peaks = IdentifiedPeakCount;
  const int lines = fChart->d_values->count();
  ASSERT_EQ(lines, 3 + peaks);

  // Refine Center from the highest channel and a valley inside it.
  long peak = 20;
  for (long n = 20; n <= Gross.UBound() - 5; ++n)
    if (Gross(n) > Gross(peak)) peak = n;
  long valley = peak - 5;
  for (long n = peak - 15; n <= peak - 5; ++n)
    if (Gross(n) < Gross(valley)) valley = n;
  Chart("mnuProcessRefine");
  DoubleClickOnCurve("Gross", static_cast<int>(peak));
  DoubleClickOnCurve("Gross", static_cast<int>(valley));
  plat.answerUnscripted = true;  // whether the search improved on the centre
  fChart->CmdRefine->click();
  plat.answerUnscripted = false;
  ASSERT_EQ(fChart->d_values->count(), 0);
  ASSERT_EQ(IdentifiedPeakCount, peaks);

  IncludeManualPeaksInTheFit();
  EXPECT_TRUE(IncludeManualPeaksFlag);
  EXPECT_TRUE(PeaksIdentified);
  EXPECT_TRUE(ShowPeaks);
  EXPECT_EQ(fChart->d_values->count(), lines);

  // With a compare memory the picture loaded into the project keeps the window in use.
  Chart("mnuDistributionGross");
  plat.AnswerFile(RingBmp("next.bmp", 56, 44, 12), 1, "Open");
  Pattern("mnuFileLoadInto");
  ASSERT_TRUE(ChartInUseFlag);
  EXPECT_EQ(IdentifiedPeakCount, 0);
  EXPECT_EQ(fChart->d_values->count(), 0);
  // Told at the choice and again at the OK.
  for (int i = 0; i < 2; ++i)
    plat.AnswerMsgBox(MsgResult::OK,
                      "You selected to include Manual Peaks. However, no manual peaks were selected.\r\nRun Find "
                      "peaks and Edit List!");
  IncludeManualPeaksInTheFit();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_FALSE(ShowPeaks);
}

}  // namespace
}  // namespace qv::test
