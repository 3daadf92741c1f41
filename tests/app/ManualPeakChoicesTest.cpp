// The manual peaks of the fit chosen on the options window's page "Additional elments of
// Profile": each choice is stored as it is clicked, the two boxes of varied manual peaks
// follow it, and a choice that includes them shows the peaks of the peak list (the list and
// the "Detected Peaks" curve of the distribution window) or says that there are none. A new
// integration leaves no peak of the previous distribution to be listed or included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <string>

#include "app/ProjectWindowsFixture.h"
#include "app/frmMainMD.h"
#include "chart/QtChartControl.h"
#include "options/frmOptions.h"
#include "phases/frmFilter.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "support/ButtonClick.h"
#include "support/MenuClick.h"

namespace qv::test {
namespace {

constexpr const char* kNoManualPeaks =
    "You selected to include Manual Peaks. However, no manual peaks were selected.\r\nRun Find peaks and Edit List!";

class ManualPeakChoicesTest : public ProjectWindowsTest {
 protected:
  // The fit options opened from the distribution window's menu, on the page of the extra
  // elements of the profile.
  frmOptions* OpenExtraElementsPage() {
    fChart->BringToFront();
    EXPECT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuProcessQuantify", "mnuQuantifyFitOptions"));
    QApplication::processEvents();
    frmOptions* w = LoadedInstance<frmOptions>();
    if (!w) return nullptr;
    QTest::mouseClick(w->tbsGeneralFit, Qt::LeftButton, {}, w->tbsGeneralFit->tabRect(3).center());
    EXPECT_TRUE(w->OptManual[0]->isVisible());
    return w;
  }
  // Points of the "Detected Peaks" curve drawn in the chart.
  static long DetectedPeakPoints() {
    QtChartControl* c = fChart->Chart();
    const std::string name = "Detected Peaks";
    for (int s = 1; s <= c->SeriesCount(); s += 2) {
      const std::string& legend = c->Series(s).LegendText;
      if (legend.size() >= name.size() && legend.compare(legend.size() - name.size(), name.size(), name) == 0)
        return c->SeriesDrawn(s) ? static_cast<long>(c->SeriesPoints(s).X.size()) : 0;
    }
    return 0;
  }
  void FindPeaks() {
    Chart("mnuProcessFindPeaks");
    ASSERT_NE(fFilter, nullptr);
    fFilter->CmdSearch->click();
    ASSERT_GT(IdentifiedPeakCount, 0);
    ASSERT_EQ(fChart->d_values->count(), 3 + IdentifiedPeakCount);
  }
};

// The integration with its centre refinement finds the peaks of the refined distribution
// but lists none; each choice is stored at its click, and the including ones list and draw
// the peaks found.
TEST_F(ManualPeakChoicesTest, EachChoiceIsStoredAtItsClickAndShowsThePeaksItIncludes) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40));
  ASSERT_FALSE(HasFatalFailure());
  const int peaks = IdentifiedPeakCount;
  ASSERT_GT(peaks, 0);
  ASSERT_EQ(fChart->d_values->count(), 0);
  ASSERT_EQ(DetectedPeakPoints(), 0);
  IncludeManualPeaksFlag = VaryManualPeaksFlag = false;
  VaryManualPositionFlag = true;
  VaryManualWidthFlag = false;
  plat.messages.clear();

  frmOptions* w = OpenExtraElementsPage();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->OptManual[2]->text().toStdString(), "Vary manual peaks");
  ASSERT_TRUE(w->OptManual[0]->isChecked());
  EXPECT_FALSE(w->CheckVaryManualPosition->isEnabled());
  EXPECT_FALSE(w->CheckVaryManualWidth->isEnabled());

  ClickCaption(w->OptManual[1]);
  EXPECT_TRUE(IncludeManualPeaksFlag);
  EXPECT_FALSE(VaryManualPeaksFlag);
  EXPECT_FALSE(w->CheckVaryManualPosition->isEnabled());
  EXPECT_TRUE(PeaksIdentified);
  EXPECT_TRUE(ShowPeaks);
  EXPECT_EQ(fChart->d_values->count(), 3 + peaks);
  EXPECT_TRUE(fChart->d_values->isVisibleTo(fChart));
  EXPECT_EQ(DetectedPeakPoints(), 3L * peaks);

  ClickCaption(w->OptManual[2]);
  EXPECT_TRUE(IncludeManualPeaksFlag);
  EXPECT_TRUE(VaryManualPeaksFlag);
  EXPECT_TRUE(w->CheckVaryManualPosition->isEnabled());
  EXPECT_TRUE(w->CheckVaryManualWidth->isEnabled());
  ClickCaption(w->CheckVaryManualWidth);

  // Left out: the two boxes disabled, their ticks kept for the OK.
  ClickCaption(w->OptManual[0]);
  EXPECT_FALSE(IncludeManualPeaksFlag);
  EXPECT_FALSE(VaryManualPeaksFlag);
  EXPECT_FALSE(w->CheckVaryManualPosition->isEnabled());
  EXPECT_TRUE(w->CheckVaryManualPosition->isChecked());
  EXPECT_TRUE(w->CheckVaryManualWidth->isChecked());
  QTest::mouseClick(w->CmdOKFitParameters, Qt::LeftButton);
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_FALSE(IncludeManualPeaksFlag);
  EXPECT_TRUE(VaryManualPositionFlag);
  EXPECT_TRUE(VaryManualWidthFlag);
  EXPECT_EQ(plat.messages.size(), 0u);

  // Opened again with varied manual peaks: both boxes enabled and ticked after the flags.
  IncludeManualPeaksFlag = VaryManualPeaksFlag = true;
  w = OpenExtraElementsPage();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->OptManual[2]->isChecked());
  EXPECT_TRUE(w->CheckVaryManualPosition->isEnabled());
  EXPECT_TRUE(w->CheckVaryManualWidth->isChecked());
  w->CmdCancelFitParameters->click();
}

// Peaks found on one distribution are not those of the next: a second integration empties
// the list and counts no peak, and including manual peaks then says there are none (the
// choice stays), where it listed the old count of peaks at radius 0 and gave them to the fit.
TEST_F(ManualPeakChoicesTest, ASecondIntegrationAfterFindPeaksLeavesNoPeaksToInclude) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40), "mnuProcessDirstibutionWithoutCenter");
  ASSERT_FALSE(HasFatalFailure());
  FindPeaks();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(PeaksIdentified);

  fSAED->BringToFront();
  ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuProcess", "mnuProcessDirstibutionWithoutCenter"));
  QApplication::processEvents();
  ASSERT_TRUE(GrossExistFlag);
  EXPECT_FALSE(PeaksIdentified);
  EXPECT_EQ(IdentifiedPeakCount, 0);
  EXPECT_EQ(fChart->d_values->count(), 0);

  frmOptions* w = OpenExtraElementsPage();
  ASSERT_NE(w, nullptr);
  plat.AnswerMsgBox(MsgResult::OK, kNoManualPeaks);
  ClickCaption(w->OptManual[2]);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_TRUE(IncludeManualPeaksFlag);
  EXPECT_TRUE(VaryManualPeaksFlag);
  EXPECT_TRUE(w->CheckVaryManualPosition->isEnabled());
  EXPECT_FALSE(PeaksIdentified);
  EXPECT_FALSE(ShowPeaks);
  EXPECT_EQ(fChart->d_values->count(), 0);
  EXPECT_EQ(DetectedPeakPoints(), 0);
  w->CmdCancelFitParameters->click();

  // Find Peaks on the new distribution gives the fit its peaks again.
  FindPeaks();
}

}  // namespace
}  // namespace qv::test
