// While the distribution window waits for the peak and valley of the centre refinement, every
// menu of its bar waits too: none opens under a click, so nothing (Calculate Q*i(Q) with its
// frames, a fit) starts over the pending pick; the pick's end gives them back. A cancelled
// integration leaves the sample-information window as hidden as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "app/frmAbout.h"
#include "app/frmMainMD.h"
#include "chart/DistributionWindowLogic.h"
#include "imagefiles/ImageTestSupport.h"
#include "pattern/frmSampleInfo.h"
#include "radial/IntegrationKept.h"
#include "state/DistributionState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/RadialState.h"
#include "support/MenuClick.h"

namespace qv::test {
namespace {

class PeakValleyPickMenusTest : public ProjectWindowsTest {
 protected:
  void SetUp() override {
    ProjectWindowsTest::SetUp();
    ASSERT_NE(fAbout, nullptr);
    QTest::mouseClick(fAbout->cmdOK, Qt::LeftButton);  // the about box of the start
    QApplication::processEvents();
  }
  // A picture opened and calibrated in the sample-information window, whose OK hides it.
  void OpenAndCalibrate(const std::string& picture) {
    plat.AnswerFile(picture, 1, "Open");
    ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuFile", "mnuFileOpen"));
    Pattern("mnuEditSampleInfo");
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("1000");
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
    ASSERT_FALSE(fSampleInfo->IsShown());
  }
  std::string FlatBmp() {
    const std::string path = TempDir() + "flat.bmp";
    const Bytes bytes = MakeBmp(96, 96, std::vector<Bytes>(96, Bytes(96, 10)), IdentityPalette());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // A click on a title of the frame's bar: whether its menu opened (it is closed again).
  static bool MenuOpensUnderAClick(const char* name) {
    QMenuBar* bar = fMainMD->menuBar();
    for (QAction* title : bar->actions()) {
      if (!title->menu() || title->menu()->objectName() != name) continue;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
      const bool open = title->menu()->isVisible();
      title->menu()->hide();
      return open;
    }
    ADD_FAILURE() << name << " is not on the bar";
    return false;
  }
};

TEST_F(PeakValleyPickMenusTest, WhileThePickWaitsNoMenuOfTheDistributionWindowOpens) {
  struct Road {
    const char* name;
    std::function<void()> toThePick;
  };
  const Road roads[] = {
      {"Calculate Distribution of a pattern without a distinct maximum",
       [&] {
         OpenAndCalibrate(FlatBmp());
         fSAED->BringToFront();
         ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuProcess", "mnuProcessRadial"));
       }},
      {"Refine Center of the distribution window",
       [&] {
         OpenAndCalibrate(RingBmp("ring.bmp", 96, 96, 30));
         Pattern("mnuProcessDirstibutionWithoutCenter");
         ASSERT_TRUE(GrossExistFlag);
         fChart->BringToFront();
         ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuProcess", "mnuProcessRefine"));
       }},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(r.name);
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    r.toThePick();
    if (HasFatalFailure()) return;
    QApplication::processEvents();
    ASSERT_TRUE(PBSelectionActive);
    ASSERT_TRUE(fChart->FrmPB->isVisibleTo(fChart));
    fChart->BringToFront();
    for (const char* menu : ChartTopMenus) {
      SCOPED_TRACE(menu);
      EXPECT_FALSE(fChart->MenuEntry(menu)->isEnabled());
      if (fChart->MenuOf(menu)) {
        EXPECT_FALSE(MenuOpensUnderAClick(menu));
      }
    }
    EXPECT_FALSE(fChart->FrmSelectQiQSource->isVisibleTo(fChart));
    // The pick given up: the menus are offered again.
    fChart->CmdCancelRefine->click();
    EXPECT_FALSE(PBSelectionActive);
    for (const char* menu : {"mnuPairCorrelation", "mnuProcessQuantify", "mnuProcess", "mnuFile"})
      EXPECT_TRUE(fChart->MenuEntry(menu)->isEnabled()) << menu;
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  }
  ProjectChanged = false;
}

TEST_F(PeakValleyPickMenusTest, ACancelledIntegrationLeavesTheHiddenSampleWindowHidden) {
  OpenAndCalibrate(RingBmp("ring.bmp", 96, 96, 30));
  auto* cancel = fMainMD->findChild<QLabel*>("Panel2");
  ASSERT_NE(cancel, nullptr);
  for (int integration = 1; integration <= 2; ++integration) {
    SCOPED_TRACE(integration == 1 ? "the first integration" : "an integration over a distribution");
    fSampleInfo->CmdOKSample->click();  // shown by the last integration: hidden again
    ASSERT_FALSE(fSampleInfo->IsShown());
    bool clicked = false;
    plat.onDoEvents = [&] {
      if (clicked || !plat.cancelPanelVisible) return;
      clicked = true;
      fMainMD->ShowCancelPanel(true);  // as the desktop platform shows it
      QTest::mouseClick(cancel, Qt::LeftButton);  // the "Cancel" panel of the status bar
    };
    Pattern("mnuProcessDirstibutionWithoutCenter");
    plat.onDoEvents = nullptr;
    ASSERT_TRUE(clicked);
    EXPECT_FALSE(fSampleInfo->IsShown());
    EXPECT_TRUE(fSampleInfo->isEnabled());
    // Completed, the integration brings the window up as before.
    Pattern("mnuProcessDirstibutionWithoutCenter");
    ASSERT_TRUE(GrossExistFlag);
  }
  ProjectChanged = false;
}

}  // namespace
}  // namespace qv::test
