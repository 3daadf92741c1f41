// A window opened by a command of another window and closed gives the front back to the window
// it was opened from, whose menus the frame's bar then shows, and shows no window that was
// hidden, nor does any command that ends: every entry of the menus of the structure window, a result document, the
// distribution window, the pattern window and the sample-information window that opens a
// window in front, that window closed by its close box; the about box also by its OK and by
// Esc, and over a project opened without its pictures, whose pattern window stays hidden. The
// sample-information window put away by its OK stays away through the commands that hold it
// while they work: each entry of every menu, the distribution integrated again, a file loaded
// into a compare memory and saved from it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FrameWindowsFixture.h"
#include "app/QtWindowFront.h"
#include "app/frmAbout.h"
#include "app/frmDocument.h"
#include "chart/frmChart.h"
#include "crystal/frmStructureDef.h"
#include "pattern/frmSampleInfo.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ResultDocuments.h"
#include "support/MenuClick.h"

namespace qv::test {
namespace {

class ToolWindowsFrontTest : public FrameWindowsTest {
 protected:
  void SetUp() override {
    FrameWindowsTest::SetUp();
    // Locations the options window accepts when it closes.
    for (std::string* path : {&Path_pattern, &Path_Env, &Path_distribution, &Path_output, &Path_structure, &Path_EDM,
                              &Path_XRDMarker, &Path_Pdf, &Path_PdfIndex})
      *path = TempDir();
    for (std::string* drive : {&Drive_pattern, &Drive_Env, &Drive_distribution, &Drive_output, &Drive_structure,
                               &Drive_EDM, &Drive_XRDMarker, &Drive_Pdf, &Drive_PdfIndex})
      drive->clear();
  }
  QtChildWindow* InFront() const { return ChildInSubWindow(Area()->activeSubWindow()); }
  std::set<QtChildWindow*> ShownWindows() const {
    std::set<QtChildWindow*> s;
    for (QMdiSubWindow* sub : Area()->subWindowList())
      if (sub->isVisible())
        if (QtChildWindow* c = ChildInSubWindow(sub)) s.insert(c);
    return s;
  }
  static std::string Name(const QtChildWindow* c) {
    return c ? c->metaObject()->className() : std::string("no window");
  }
  static std::string Names(const std::set<QtChildWindow*>& windows) {
    std::string s;
    for (const QtChildWindow* c : windows) s += Name(c) + " ";
    return s;
  }
  // The leaves of a menu bar, each menu told it is about to show (its entries enabled as then).
  static void Leaves(const QList<QAction*>& actions, std::vector<QAction*>& out) {
    for (QAction* a : actions) {
      if (a->isSeparator() || a->property("WindowList").toBool()) continue;
      if (QMenu* sub = a->menu()) {
        emit sub->aboutToShow();
        Leaves(sub->actions(), out);
      } else {
        out.push_back(a);
      }
    }
  }
  // After a window closed: `opener` in front with its menus in the frame's bar, the windows
  // shown those of `shown`.
  void ExpectTheFrontBack(QtChildWindow* opener, const std::set<QtChildWindow*>& shown, const std::string& when) {
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(Name(InFront()), Name(opener)) << when;
    EXPECT_EQ(Area()->activeSubWindow(), opener->SubWindow()) << when;
    ExpectFrameMenusOf(opener, when.c_str());
    EXPECT_EQ(Names(ShownWindows()), Names(shown)) << when;
  }
  // The pattern integrated, the sample information put away by its OK, a structure window and
  // a result document open.
  void OpenTheWindows() {
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_NE(fChart, nullptr);
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    ASSERT_TRUE(fSampleInfo && fSampleInfo->IsShown());
    fSampleInfo->CmdOKSample->click();
    ASSERT_FALSE(fSampleInfo->IsShown());
    MenuItem(w, "mnuStructureNew")->trigger();
    ASSERT_NE(LoadedInstance<frmStructureDef>(), nullptr);
    MenuItem(w, "mnuWindowNewWindow")->trigger();
    ASSERT_GE(NDocuments, 1);
  }
};

// Commands that end the program or the opener, replace the project, or wait in a modal window
// of their own (printing, the database search, which its own test closes); and the commands
// that show the sample information, whose close box ends the program (its OK puts it away).
bool NotWalked(const std::string& name) {
  for (const char* n : {"mnuFileExit", "mnuQuitCrystCalc", "mnuFileOpen", "mnuFileOpenWorking", "mnuFileSpeedLoad",
                        "mnuFileLoadInto", "mnuFileClose", "mnuShowPdf", "mnuMarkerAddPdf", "mnuEditSampleInfo",
                        "mnuFileSample"})
    if (name == n) return true;
  return name.find("Print") != std::string::npos || name.find("PageSetup") != std::string::npos;
}

TEST_F(ToolWindowsFrontTest, EveryWindowOpenedFromAMenuGivesTheFrontBackWhenClosed) {
  OpenTheWindows();
  if (HasFatalFailure()) return;
  QPointer<QtChildWindow> structure = LoadedInstance<frmStructureDef>(), document = Documents(NDocuments);
  plat.answerUnscripted = true;  // the questions of the commands are answered Cancel, their dialogs cancelled
  int opened = 0, about = 0;
  for (const bool infoShown : {false, true}) {
    std::vector<QPointer<QtChildWindow>> openers{structure, document, fChart, w};
    if (infoShown) {
      MenuItem(w, "mnuEditSampleInfo")->trigger();
      openers = {fSampleInfo};
    }
    for (const QPointer<QtChildWindow>& opener : openers) {
      ASSERT_TRUE(opener && opener->IsShown());
      std::vector<QAction*> items;
      Leaves(opener->Menus()->actions(), items);
      for (QAction* item : items) {
        const std::string name = item->objectName().toStdString();
        if (NotWalked(name) || !item->isEnabled()) continue;
        ClickTitle(opener);
        const std::set<QtChildWindow*> shown = ShownWindows();
        item->trigger();
        QApplication::processEvents();
        QApplication::processEvents();
        // The sample information put away stays away, whatever command ran and ended.
        if (!infoShown) {
          EXPECT_FALSE(fSampleInfo->IsShown()) << name << " of " << Name(opener);
          if (fSampleInfo->IsShown()) fSampleInfo->HideWindow();
        }
        QtChildWindow* tool = InFront();
        if (!tool || tool == opener || shown.count(tool)) continue;
        const std::string when = Name(tool) + " opened by " + name + " of " + Name(opener) + ", its close box";
        ++opened;
        about += qobject_cast<frmAbout*>(tool) != nullptr;
        QPointer<QtChildWindow> gone = tool;
        tool->SubWindow()->close();
        QApplication::processEvents();
        ASSERT_FALSE(gone && gone->IsShown()) << when;
        ExpectTheFrontBack(opener, shown, when);
      }
    }
  }
  plat.answerUnscripted = false;
  EXPECT_GE(opened, 20);
  EXPECT_EQ(about, 3);  // from the pattern, distribution and sample-information windows
}

// The about box of each window that offers it, closed by OK, by Esc and by its close box, also
// over a project opened without its pictures (the pattern window hidden) and while the
// sample-information window is hidden.
TEST_F(ToolWindowsFrontTest, TheAboutBoxGivesTheFrontBackToTheWindowItWasAskedFrom) {
  OpenFromFileMenu(WriteRingBmp());
  CalibrateAndIntegrate();
  ASSERT_NE(fChart, nullptr);
  const std::string project = TempDir() + "about.qve";
  plat.AnswerFile(project, 1, "Save As");
  MenuItem(w, "mnuFileSaveWorking")->trigger();
  for (const bool withoutPictures : {false, true}) {
    if (withoutPictures) {
      plat.AnswerFile(project, 1, "Open");
      MenuItem(fChart, "mnuFileSpeedLoad")->trigger();
      QApplication::processEvents();
      ASSERT_FALSE(w->IsShown());
    }
    (withoutPictures ? MenuItem(fChart, "mnuFileSample") : MenuItem(w, "mnuEditSampleInfo"))->trigger();
    ASSERT_TRUE(fSampleInfo && fSampleInfo->IsShown());
    for (QtChildWindow* opener : {static_cast<QtChildWindow*>(fSampleInfo), static_cast<QtChildWindow*>(fChart),
                                  static_cast<QtChildWindow*>(w)}) {
      if (!opener->IsShown()) continue;
      for (const char* way : {"OK", "Esc", "its close box"})
        for (const bool infoHidden : {false, true}) {
          if (infoHidden && opener == fSampleInfo) continue;
          if (infoHidden) fSampleInfo->CmdOKSample->click();
          ClickTitle(opener);
          const std::set<QtChildWindow*> shown = ShownWindows();
          const std::string when = std::string("about box of ") + Name(opener) + " closed by " + way +
                                   (withoutPictures ? ", project without pictures" : "") +
                                   (infoHidden ? ", sample information hidden" : "");
          MenuItem(opener, "mnuHelpAbout")->trigger();
          QApplication::processEvents();
          ASSERT_NE(fAbout, nullptr) << when;
          ASSERT_EQ(InFront(), fAbout) << when;
          if (std::string(way) == "OK") {
            fAbout->cmdOK->click();
          } else if (std::string(way) == "Esc") {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(fAbout, &esc);
          } else {
            fAbout->SubWindow()->close();
          }
          ExpectTheFrontBack(opener, shown, when);
          if (infoHidden) (withoutPictures ? MenuItem(fChart, "mnuFileSample") : MenuItem(w, "mnuEditSampleInfo"))->trigger();
        }
    }
  }
}

TEST_F(ToolWindowsFrontTest, TheSampleInformationPutAwayStaysAwayThroughTheWork) {
  OpenFromFileMenu(WriteRingBmp());
  CalibrateAndIntegrate();
  ASSERT_NE(fChart, nullptr);
  MenuItem(w, "mnuEditSampleInfo")->trigger();
  fSampleInfo->CmdOKSample->click();
  ASSERT_FALSE(fSampleInfo->IsShown());
  Drive_distribution.clear();
  Path_distribution = TempDir();
  const std::string distribution = TempDir() + "gross.dat";
  struct Road {
    const char* what;
    std::function<void()> run;
  };
  const Road roads[] = {
      {"Calculate distribution", [this] { w->CmdCalcDistr->click(); }},
      {"Copy to Compare Memory", [] { fChart->MenuEntry("mnuDistributionGross")->trigger(); }},
      {"Save from Compare Memory 1", [&] {
         plat.AnswerFile(distribution, 2, "Save as ... ");
         fChart->MenuEntry("mnuFileSaveAsFromIndividualMemory", 1)->trigger();
       }},
      {"Load to Compare Memory 2", [&] {
         plat.AnswerFile(distribution, 1, "Open");
         fChart->MenuEntry("mnuFileLoadToIndividualMemory", 2)->trigger();
       }},
      {"Load to Compare Memory 3, the dialog cancelled", [&] {
         plat.CancelFile();
         fChart->MenuEntry("mnuFileLoadToIndividualMemory", 3)->trigger();
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    road.run();
    QApplication::processEvents();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    plat.messages.clear();
    EXPECT_FALSE(fSampleInfo->IsShown());
    EXPECT_TRUE(fSampleInfo->isEnabled());
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    EXPECT_TRUE(fSampleInfo->IsShown());
    fSampleInfo->CmdOKSample->click();
  }
}

// Nor do the roads that enable it where no work held it: the structure window closed, the
// calibration frame left by its Cancel or its Start.
TEST_F(ToolWindowsFrontTest, TheSampleInformationPutAwayStaysAwayWhereNoWorkHeldIt) {
  OpenTheWindows();
  if (HasFatalFailure()) return;
  fChart->MenuEntry("mnuDistributionGross")->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  struct Road {
    const char* what;
    std::function<void()> run;
  };
  const auto calibration = [](const char* command, bool start) {
    return [command, start] {
      fChart->MenuEntry(command)->trigger();
      QApplication::processEvents();
      ASSERT_TRUE(fChart->FrmSelect->isVisibleTo(fChart));
      QPushButton* end = start ? fChart->CmdStartCalibrate : fChart->CmdCancelCalibrate;
      end->setEnabled(true);
      end->click();
    };
  };
  const Road roads[] = {
      {"the structure window closed by its close box",
       [] {
         QPointer<frmStructureDef> structure = LoadedInstance<frmStructureDef>();
         ASSERT_TRUE(structure);
         structure->SubWindow()->close();
         QApplication::processEvents();
         ASSERT_FALSE(structure && structure->IsShown());
       }},
      {"the calibration by a memory cancelled", calibration("mnuCalibrateByMemory", false)},
      {"the calibration by a memory started without its points", calibration("mnuCalibrateByMemory", true)},
  };
  plat.answerUnscripted = true;  // the words of a refused start
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    ASSERT_FALSE(fSampleInfo->IsShown());
    road.run();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(fSampleInfo->IsShown());
    EXPECT_TRUE(fSampleInfo->isEnabled());
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    EXPECT_TRUE(fSampleInfo->IsShown());
    fSampleInfo->CmdOKSample->click();
  }
  plat.answerUnscripted = false;
}

}  // namespace
}  // namespace qv::test
