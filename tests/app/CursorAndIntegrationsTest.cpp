// The cursor started on an integrated ring picture keeps its mode while the user tries the
// commands of either window that integrate again or start the pick of peak and valley: each
// refuses with the cursor's message, the distribution stays as it was, and the cursor goes on
// reading the pattern.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "chart/frmChart.h"
#include "pattern/CentreEllipse.h"
#include "pattern/PatternView.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/frmCursor.h"
#include "state/DistributionState.h"
#include "state/PatternState.h"
#include "state/RadialState.h"

namespace qv::test {
namespace {

class CursorAndIntegrationsTest : public ProjectWindowsTest {};

TEST_F(CursorAndIntegrationsTest, IntegrationsAndPeakPickingRefuseWhileTheCursorRuns) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40), "mnuProcessDirstibutionWithoutCenter");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(GrossExistFlag);
  ASSERT_NE(fChart, nullptr);
  emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
  Pattern("mnuCorrelationStart");
  ASSERT_NE(fCursor, nullptr);
  ASSERT_TRUE(CorrelationModeActive);
  const std::vector<double> gross(Gross.Data(), Gross.Data() + Gross.UBound());

  const struct {
    bool Chart;  // the distribution window's Process menu, else the pattern window's
    const char* Name;
  } commands[] = {
      {true, "mnuProcessRefine"},
      {false, "mnuProcessRadial"},
      {false, "mnuProcessDirstibutionWithoutCenter"},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.Name);
    QAction* item = c.Chart ? fChart->MenuEntry(c.Name) : MenuItem(fSAED, c.Name);
    ASSERT_NE(item, nullptr);
    emit(c.Chart ? fChart->MenuOf("mnuProcess") : MenuItem(fSAED, "mnuProcess")->menu())->aboutToShow();
    ASSERT_TRUE(item->isEnabled()) << "offered while the cursor runs, it must refuse";
    plat.messages.clear();
    plat.AnswerMsgBox(MsgResult::OK, kCursorActiveText);
    item->trigger();
    EXPECT_TRUE(plat.SawMessage(kCursorActiveText));
    // The cursor keeps its mode, its window and the picture box it reads.
    EXPECT_TRUE(CorrelationModeActive);
    EXPECT_TRUE(CursorActiveFlags[0]);
    ASSERT_NE(fCursor, nullptr);
    EXPECT_TRUE(fCursor->IsShown());
    EXPECT_TRUE(fSAED->Picture1->isEnabled());
    EXPECT_TRUE(fSAED->isEnabled());
    EXPECT_TRUE(fChart->isEnabled());
    // No pick of peak and valley waits, and the distribution is the one there was.
    EXPECT_FALSE(PBSelectionActive);
    EXPECT_FALSE(fChart->FrmPB->isVisible());
    ASSERT_GE(Gross.UBound(), static_cast<long>(gross.size()));
    EXPECT_EQ(std::vector<double>(Gross.Data(), Gross.Data() + gross.size()), gross);
    // The pointer over the picture is still read out.
    double u = 0, v = 0;
    PictureToBox(64 + 40, 64, u, v);
    fCursor->TxtR->clear();
    fSAED->Picture1->MouseMove(0, 0, u, v);
    EXPECT_FALSE(fCursor->TxtR->text().isEmpty());
  }

  // Once the cursor is stopped, Refine Center offers its pick again.
  emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
  Pattern("mnuCorrelationStop");
  ASSERT_FALSE(CorrelationModeActive);
  plat.messages.clear();
  Chart("mnuProcessRefine");
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(PBSelectionActive);
  fChart->CmdCancelRefine->click();
  EXPECT_FALSE(PBSelectionActive);
  ProjectChanged = false;
}

}  // namespace
}  // namespace qv::test
