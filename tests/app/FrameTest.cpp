// The main frame (placement, status bar, cancel panel, menus of the active child) and
// the about box.
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "ShellFixture.h"
#include "app/frmAbout.h"
#include "app/frmMainMD.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"

namespace qv::test {
namespace {

TEST_F(ShellTest, FirstStartPlacementAndItsSaving) {
  StartQuietly();
  EXPECT_EQ(fMainMD->RestoredPlacement(),
            QRect(ScreenTwips(1000), ScreenTwips(1000), ScreenTwips(6500), ScreenTwips(6500)));
  EXPECT_TRUE(fMainMD->isMaximized());
  EXPECT_EQ(fMainMD->PanelText(StatusPanel::Status), "Status");
  EXPECT_FALSE(fMainMD->CancelPanelShown());

  fMainMD->showNormal();
  fMainMD->setGeometry(ScreenTwips(1500), ScreenTwips(1200), ScreenTwips(9000), ScreenTwips(7500));
  fMainMD->SavePlacement();
  const auto twips = [this](const char* key) {
    return std::stod(plat.settings["Quorvane/Settings/" + std::string(key)]);
  };
  EXPECT_NEAR(twips("MainLeft"), 1500, 15);
  EXPECT_NEAR(twips("MainWidth"), 9000, 15);

  // Minimised, the stored placement stays as it was.
  plat.settings["Quorvane/Settings/MainWidth"] = "7777";
  fMainMD->showMinimized();
  fMainMD->SavePlacement();
  EXPECT_EQ(plat.settings["Quorvane/Settings/MainWidth"], "7777");
}

TEST_F(ShellTest, StoredPlacementIsTheRestoredOneAndNonsenseFallsBack) {
  plat.settings["Quorvane/Settings/MainLeft"] = "300";
  plat.settings["Quorvane/Settings/MainWidth"] = "wide";
  StartQuietly();
  EXPECT_EQ(fMainMD->RestoredPlacement(),
            QRect(ScreenTwips(300), ScreenTwips(1000), ScreenTwips(6500), ScreenTwips(6500)));
}

TEST_F(ShellTest, OnlyTheVisibleCancelPanelSetsUserAbort) {
  StartQuietly();
  UserAbort = false;
  fMainMD->PanelClick(1);  // "Status"
  fMainMD->PanelClick(2);  // "Cancel", hidden while nothing runs
  EXPECT_FALSE(UserAbort);
  fMainMD->ShowCancelPanel(true);
  auto* cancel = fMainMD->findChild<QLabel*>("Panel2");
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_TRUE(UserAbort);
  fMainMD->SetPanelText(StatusPanel::Status, "Cancel");  // panel 1 saying "Cancel" counts too
  UserAbort = false;
  fMainMD->PanelClick(1);
  EXPECT_TRUE(UserAbort);
}

TEST_F(ShellTest, TheFrameShowsTheActiveChildsMenus) {
  StartQuietly();
  fSAED->ShowWindow();
  fSAED->BringToFront();
  auto captions = [](QMenuBar* bar) {
    QStringList list;
    for (QAction* a : bar->actions()) list << a->text();
    return list.join("|").toStdString();
  };
  EXPECT_EQ(captions(fMainMD->menuBar()), captions(fSAED->Menus()));
  EXPECT_NE(captions(fSAED->Menus()), "");
  NewDocumentCommand();
  EXPECT_EQ(captions(fMainMD->menuBar()), "&File|&Edit|&View|&Window|&Help");
}

// A message box or another program in front deactivates the frame; its menu bar keeps the
// menus of the child in front instead of going empty (and shifting every child upwards).
TEST_F(ShellTest, TheMenusStayWhileTheFrameIsInactive) {
  StartQuietly();
  fSAED->ShowWindow();
  fSAED->BringToFront();
  const int shown = fMainMD->menuBar()->actions().size();
  ASSERT_GT(shown, 0);
  // What the area reports when its frame loses the activation.
  auto* area = fMainMD->findChild<QMdiArea*>();
  emit area->subWindowActivated(nullptr);
  EXPECT_EQ(fMainMD->menuBar()->actions().size(), shown);
  // The last child closed: no menus are left to show.
  for (QMdiSubWindow* sub : area->subWindowList()) sub->hide();
  emit area->subWindowActivated(nullptr);
  EXPECT_EQ(fMainMD->menuBar()->actions().size(), 0);
}

TEST_F(ShellTest, ClosingTheFrameGoesTheQuitRoad) {
  StartQuietly();
  plat.AnswerMsgBox(MsgResult::Cancel, "Are you sure ?");
  EXPECT_FALSE(fMainMD->close());
  EXPECT_EQ(ended, 0);
  plat.AnswerMsgBox(MsgResult::Yes, "Are you sure ?");
  plat.AnswerMsgBox(MsgResult::No, "settings");
  EXPECT_TRUE(fMainMD->close());
  EXPECT_EQ(ended, 1);
}

TEST_F(ShellTest, AboutBoxClosesWithEscAndBringsThePatternWindowBack) {
  StartQuietly();
  frmAbout* about = fAbout;
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->windowTitle().toStdString(), "About Quorvane");
  EXPECT_EQ(about->Label2->text().toStdString(),
            "Processes SAED, NBD and CBED patterns. Download Manual and Examples for details!");
  EXPECT_EQ(about->cmdSysInfo->text().toStdString(), "&System Info...");

  plat.AnswerMsgBox(MsgResult::OK, "System Information Is Unavailable At This Time");
  about->cmdSysInfo->click();

  fSAED->SetEnabledWindow(false);
  QTest::keyClick(about, Qt::Key_Escape);
  EXPECT_EQ(fAbout, nullptr);
  EXPECT_TRUE(fSAED->IsShown());
  EXPECT_TRUE(fSAED->isEnabled());
  EXPECT_EQ(fMainMD->Workspace()->activeSubWindow(), fSAED->SubWindow());

  // Shown again, it is a fresh about box.
  ShowAbout();
  ASSERT_NE(fAbout, nullptr);
  EXPECT_TRUE(fAbout->IsShown());
}

}  // namespace
}  // namespace qv::test
