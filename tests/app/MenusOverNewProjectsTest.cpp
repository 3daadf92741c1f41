// The menus over a new project or picture. The main frame's menu bar shows the menus of the
// window in front, whatever road hid and showed the windows: a new project or picture opened
// over a picture, with the program's message boxes up while the windows are hidden and shown
// again, leaves a bar whose menus open and run under the user's clicks. And the menus of the
// new picture are its own: no menu state of the picture before is put back over it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <string>

#include "app/ProjectWindowsFixture.h"
#include "app/QtWindowFront.h"
#include "app/frmAbout.h"
#include "app/frmMainMD.h"
#include "chart/frmChart.h"
#include "pattern/QtPatternPicture.h"
#include "phases/frmFilter.h"
#include "state/DistributionState.h"
#include "state/PatternState.h"
#include "state/ProjectSaveQuestion.h"
#include "support/MenuClick.h"
#include "support/ModalDialog.h"

namespace qv::test {
namespace {

class MenusOverNewProjectsTest : public ProjectWindowsTest {
 protected:
  void SetUp() override {
    ProjectWindowsTest::SetUp();
    ASSERT_NE(fAbout, nullptr);
    QTest::mouseClick(fAbout->cmdOK, Qt::LeftButton);  // the about box of the start
    Settle();
    // Every message the program shows is a real modal box while it is up.
    plat.onMessage = [](const std::string& text) { ShowMessageBoxBriefly(text); };
  }
  void TearDown() override {
    plat.onMessage = nullptr;
    ProjectWindowsTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  static std::string Captions(QMenuBar* bar) {
    QStringList list;
    for (QAction* a : bar->actions()) list << a->text();
    return list.join("|").toStdString();
  }
  // The bar holds the menus of the window in front, and that window has menus.
  void ExpectMenusOfTheWindowInFront(const char* when) {
    SCOPED_TRACE(when);
    QMdiSubWindow* front = fMainMD->Workspace()->currentSubWindow();
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(front->isVisible());
    QtChildWindow* child = ChildInSubWindow(front);
    ASSERT_NE(child, nullptr);
    EXPECT_NE(Captions(child->Menus()), "");
    EXPECT_EQ(Captions(fMainMD->menuBar()), Captions(child->Menus()));
  }
  // The composite mask of brims 4 pixels wide applied; its rendering is not saved.
  void ApplyBrims() {
    plat.AnswerInput("4");
    Pattern("mnuEditMaskNeglectBrims");
    plat.CancelFile("Save as");
    Pattern("mnuProcessMaskApply");
    EXPECT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  }
  // A project saved with its composite mask applied.
  std::string MaskedProject() {
    plat.AnswerFile(RingBmp("masked.bmp", 64, 48, 15), 1, "Open");
    Pattern("mnuFileOpen");
    ApplyBrims();
    const std::string project = TempDir() + "masked.qve";
    plat.AnswerFile(project, 1, "Save As");
    Pattern("mnuFileSaveWorking");
    return project;
  }
};

TEST_F(MenusOverNewProjectsTest, AProjectOrPictureOpenedOverAPictureLeavesTheMenusOfTheWindowInFront) {
  const std::string project = MaskedProject();
  const std::string picture = RingBmp("next.bmp", 56, 44, 12);
  struct Road {
    const char* name;
    const char* command;  // of the pattern window's File menu, clicked on the frame's bar
    std::function<void()> answers;
  };
  const Road roads[] = {
      {"a masked project: the box on its corrected pattern comes while the windows are hidden",
       "mnuFileOpenWorking",
       [&] {
         plat.AnswerFile(project, 1, "Open");
         plat.AnswerMsgBox(MsgResult::OK, "is not kept in the project file");
       }},
      {"a new picture over a changed project: No to saving it", "mnuFileOpen",
       [&] {
         ProjectChanged = true;
         plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
         plat.AnswerFile(picture, 1, "Open");
       }},
      {"the masked project again, over that picture", "mnuFileOpenWorking",
       [&] {
         plat.AnswerFile(project, 1, "Open");
         plat.AnswerMsgBox(MsgResult::OK, "is not kept in the project file");
       }},
      {"a picture loaded into the project just opened", "mnuFileLoadInto",
       [&] { plat.AnswerFile(picture, 1, "Open"); }},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(r.name);
    ExpectMenusOfTheWindowInFront("before");
    r.answers();
    ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuFile", r.command));
    Settle();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_TRUE(fSAED->IsShown());
    ExpectMenusOfTheWindowInFront("after");
    // The bar's menus open and run: File > Reset Project ..., given up in its dialog.
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::Cancel, kSaveProjectQuestion);
    else plat.CancelFile("Open");
    ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuFile", "mnuFileOpen"));
    Settle();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  }
  ProjectChanged = false;
}

// The frame alone: the window in front hidden and shown again while a message box holds the
// activation keeps the bar, as does one shown again after the box.
TEST_F(MenusOverNewProjectsTest, AWindowHiddenAndShownAgainUnderAMessageBoxKeepsTheBar) {
  plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
  Pattern("mnuFileOpen");
  Settle();
  ExpectMenusOfTheWindowInFront("a picture shown");
  for (bool showUnderTheBox : {true, false}) {
    SCOPED_TRACE(showUnderTheBox ? "shown again under the box" : "shown again after the box");
    fSAED->HideWindow();
    if (showUnderTheBox) fSAED->ShowWindow();
    ShowMessageBoxBriefly("a box while the pattern window is away");
    fSAED->ShowWindow();
    fSAED->BringToFront();
    Settle();
    ExpectMenusOfTheWindowInFront("back");
  }
}

// The window in front hidden while the only other open window is minimised (a results
// document the user put aside): the bar shows that window's menus, the window used last,
// never none while a window is open; the window in front shown again takes its own back.
TEST_F(MenusOverNewProjectsTest, WhileTheWindowInFrontIsHiddenTheBarShowsTheWindowUsedLast) {
  plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
  Pattern("mnuFileOpen");
  LoadNewDoc();
  Settle();
  auto* document = qobject_cast<frmDocument*>(ChildInSubWindow(fMainMD->Workspace()->currentSubWindow()));
  ASSERT_NE(document, nullptr);
  ExpectMenusOfTheWindowInFront("the document opened");
  document->SubWindow()->showMinimized();
  fSAED->BringToFront();
  Settle();
  ExpectMenusOfTheWindowInFront("the pattern window in front, the document minimised");

  fSAED->HideWindow();  // as opening a project does for a while
  Settle();
  EXPECT_EQ(Captions(fMainMD->menuBar()), Captions(document->Menus()));
  EXPECT_NE(Captions(document->Menus()), "");

  fSAED->ShowWindow();
  fSAED->BringToFront();
  Settle();
  ExpectMenusOfTheWindowInFront("the pattern window back");
  EXPECT_EQ(fMainMD->Workspace()->currentSubWindow(), fSAED->SubWindow());
}

// The Show menu belongs to the corrected pattern of the picture in hand: after "Reset Project
// and Load a new picture" over a masked picture it offers nothing, through any number of
// resets, until the new picture has a corrected pattern of its own; then each rendering it
// offers shows without a word.
TEST_F(MenusOverNewProjectsTest, TheShowMenuOfANewPictureOffersNothingOfThePictureBefore) {
  plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
  Pattern("mnuFileOpen");
  ApplyBrims();
  ASSERT_TRUE(MenuItem(fSAED, "mnuShow")->isEnabled());
  const std::string next = RingBmp("next.bmp", 56, 44, 12);
  for (int reset = 1; reset <= 3; ++reset) {
    SCOPED_TRACE("reset " + std::to_string(reset));
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(next, 1, "Open");
    fSAED->BringToFront();
    ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuFile", "mnuFileOpen"));
    Settle();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_FALSE(CurrentPictureInfo.CorrectedPatternFlag);
    EXPECT_FALSE(MenuItem(fSAED, "mnuShow")->isEnabled());
    EXPECT_TRUE(MenuItem(fSAED, "mnuOverlay")->isEnabled());
    EXPECT_TRUE(MenuItem(fSAED, "mnuFile")->isEnabled());
  }
  // The new picture's own corrected pattern: the Show menu offers the rendering not shown.
  ApplyBrims();
  plat.messages.clear();
  const bool correctedOffered = MenuItem(fSAED, "mnuShowCorrected")->isEnabled();
  EXPECT_NE(correctedOffered, MenuItem(fSAED, "mnuShowOriginal")->isEnabled()) << "one of the two";
  for (const char* rendering : {correctedOffered ? "mnuShowCorrected" : "mnuShowOriginal",
                                correctedOffered ? "mnuShowOriginal" : "mnuShowCorrected"}) {
    SCOPED_TRACE(rendering);
    ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuShow", rendering));
    Settle();
    EXPECT_FALSE(MenuItem(fSAED, rendering)->isEnabled()) << "now on the screen";
  }
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ProjectChanged = false;
}

// A distribution window left over from a picture before (shown, disabled, no longer in use)
// does not take the front from the pattern window that a new project or picture brings up.
TEST_F(MenusOverNewProjectsTest, ALeftOverDistributionWindowStaysBehindTheNewPicture) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40), "mnuProcessDirstibutionWithoutCenter");
  ASSERT_FALSE(HasFatalFailure());
  ProjectChanged = false;
  plat.AnswerFile(RingBmp("into.bmp", 64, 48, 15), 1, "Open");
  fSAED->BringToFront();
  ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuFile", "mnuFileLoadInto"));
  Settle();
  ASSERT_FALSE(ChartInUseFlag);
  const std::string project = MaskedProject();
  const std::string picture = RingBmp("next.bmp", 56, 44, 12);
  const struct {
    const char* name;
    const char* command;
    std::function<void()> answers;
  } roads[] = {
      {"a new picture", "mnuFileOpen", [&] { plat.AnswerFile(picture, 1, "Open"); }},
      {"the masked project, its box on the corrected pattern answered", "mnuFileOpenWorking",
       [&] {
         plat.AnswerFile(project, 1, "Open");
         plat.AnswerMsgBox(MsgResult::OK, "is not kept in the project file");
       }},
      {"a picture loaded into that project", "mnuFileLoadInto", [&] { plat.AnswerFile(picture, 1, "Open"); }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.name);
    ProjectChanged = false;
    r.answers();
    ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuFile", r.command));
    Settle();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    QMdiSubWindow* front = fMainMD->Workspace()->currentSubWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(ChildInSubWindow(front), fSAED) << "in front: " << front->windowTitle().toStdString();
    ExpectMenusOfTheWindowInFront("after");
  }
  ProjectChanged = false;
}

// The schematic half-circles belong to the corrected pattern of the picture that had them: a
// picture loaded into the project in their place is a measured pattern again. Its ring
// commands and its rectangle selection are offered and its reference circle is drawn, on
// every road that opens it.
TEST_F(MenusOverNewProjectsTest, TheHalfCirclesOfThePictureBeforeDoNotHoldTheNextPicture) {
  const std::string next = RingBmp("next.bmp", 128, 128, 40);
  const struct {
    const char* name;
    const char* command;
    std::function<void()> answers;
  } roads[] = {
      {"a picture loaded into the project", "mnuFileLoadInto",
       [&] {
         plat.AnswerMsgBox(MsgResult::No, "is replaced by the new one");
         plat.AnswerFile(next, 1, "Open");
       }},
      {"a new project and picture", "mnuFileOpen",
       [&] {
         ProjectChanged = true;
         plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
         plat.AnswerFile(next, 1, "Open");
       }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.name);
    OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40), "mnuProcessDirstibutionWithoutCenter");
    ASSERT_FALSE(HasFatalFailure());
    Chart("mnuProcessFindPeaks");
    ASSERT_NE(fFilter, nullptr);
    fFilter->CmdSearch->click();
    ASSERT_GT(IdentifiedPeakCount, 0);
    plat.AnswerFile(TempDir() + "schematic.bmp", 2, "Save as");
    Pattern("mnuProcessSchematic");
    ASSERT_TRUE(SchematicShownFlag);
    ASSERT_FALSE(MenuItem(fSAED, "mnuProcessRadial")->isEnabled()) << "the half-circles cannot be integrated";
    r.answers();
    fSAED->BringToFront();
    ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuFile", r.command));
    Settle();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_FALSE(CurrentPictureInfo.CorrectedPatternFlag);
    EXPECT_FALSE(SchematicShownFlag);
    for (const char* offered : {"mnuProcessRadial", "mnuProcessDirstibutionWithoutCenter", "mnuEditSelectRectangle",
                                "mnuProcessCumulateStart"})
      EXPECT_TRUE(MenuItem(fSAED, offered)->isEnabled()) << offered;
    // The reference circle of the new picture is on the screen: red pixels in the picture box.
    QApplication::processEvents();
    const QImage box = fSAED->Picture1->grab().toImage();
    int red = 0;
    for (int y = 0; y < box.height(); ++y)
      for (int x = 0; x < box.width(); ++x) {
        const QColor c = box.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
      }
    EXPECT_GT(red, 20) << "the reference circle";
    ProjectChanged = false;
  }
}

}  // namespace
}  // namespace qv::test
