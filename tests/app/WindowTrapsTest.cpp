// No traps in the main frame: a dialog that a window waits for stays in front of it, the
// cursor mode is left from the window the user is in, the menu bar follows the window that
// becomes active when another is hidden, windows open inside a small workspace (scrolling
// when larger), the chart's source frames can be cancelled, and the generated ring pattern's
// centre is found through the real windows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FrameWindowsFixture.h"
#include "app/AppWindows.h"
#include "app/QtApplication.h"
#include "app/QtWindowFront.h"
#include "app/frmAbout.h"
#include "app/frmDocument.h"
#include "app/frmMainMD.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "chart/frmGraph.h"
#include "crystal/frmStructureDef.h"
#include "options/frmOptions.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmCursor.h"
#include "pattern/frmHistogram.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/ResultDocuments.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmMath.h"
#include "sample/frmRelativeOrientation.h"
#include "sample/frmSample.h"
#include <QTest>
#include "support/MenuClick.h"

namespace qv::test {
namespace {

using WindowTrapsTest = FrameWindowsTest;

TEST_F(WindowTrapsTest, TheCurveDialogStaysInFrontOfTheChartThatWaitsForIt) {
  OpenFromFileMenu(WriteRingBmp());
  CalibrateAndIntegrate();
  ASSERT_NE(fChart, nullptr);
  ShowCurveStyleDialog(1);
  ASSERT_NE(fGraph, nullptr);
  EXPECT_FALSE(fChart->isEnabled());
  // The greyed chart's title bar clicked: the dialog comes back in front and active.
  ClickTitle(fChart);
  EXPECT_EQ(Area()->activeSubWindow(), fGraph->SubWindow());
  const auto order = Area()->subWindowList(QMdiArea::StackingOrder);
  EXPECT_GT(order.indexOf(fGraph->SubWindow()), order.indexOf(fChart->SubWindow()));
  // Cancel leaves the dialog; the chart is the window in use again, with its menus.
  fGraph->CmdCancelGraph->click();
  QApplication::processEvents();
  EXPECT_TRUE(fChart->isEnabled());
  EXPECT_EQ(Area()->activeSubWindow(), fChart->SubWindow());
  ExpectFrameMenusOf(fChart, "after Cancel");
  // An enabled window clicked is simply activated.
  ClickTitle(w);
  EXPECT_EQ(Area()->activeSubWindow(), w->SubWindow());
}

TEST_F(WindowTrapsTest, HidingTheSampleInformationHandsTheMenusToThePatternWindow) {
  OpenFromFileMenu(WriteRingBmp());
  ClickTitle(w);
  MenuItem(w, "mnuEditSampleInfo")->trigger();
  ASSERT_NE(fSampleInfo, nullptr);
  ClickTitle(fSampleInfo);
  ASSERT_EQ(Area()->activeSubWindow(), fSampleInfo->SubWindow());
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->TxtL->setText("1000");
  fSampleInfo->TxtPixelSize->setText("100");
  fSampleInfo->CmdOKSample->click();
  QApplication::processEvents();
  EXPECT_FALSE(fSampleInfo && fSampleInfo->IsShown());
  EXPECT_EQ(Area()->activeSubWindow(), w->SubWindow());
  ExpectFrameMenusOf(w, "after OK");
}

TEST_F(WindowTrapsTest, TheCursorModeIsLeftFromTheDistributionWindow) {
  OpenFromFileMenu(WriteRingBmp());
  CalibrateAndIntegrate();
  ASSERT_NE(fChart, nullptr);
  ClickTitle(fChart);
  ASSERT_TRUE(ClickMenu(frame_->menuBar(), "mnuProcess", "mnuCorrelationStart"));
  QApplication::processEvents();
  ASSERT_TRUE(CorrelationModeActive);
  ASSERT_NE(fCursor, nullptr);
  EXPECT_TRUE(fCursor->IsShown());
  // The cursor window opens in front, the chart stays the window in use, and its Window menu
  // reaches the other windows.
  EXPECT_EQ(Area()->activeSubWindow(), fChart->SubWindow());
  EXPECT_EQ(Area()->subWindowList(QMdiArea::StackingOrder).last(), fCursor->SubWindow());
  EXPECT_TRUE(MenuItem(fChart, "mnuWindow")->isEnabled());
  ClickTitle(fChart);
  fChart->GotFocusAction();
  QApplication::processEvents();
  EXPECT_EQ(Area()->activeSubWindow(), fChart->SubWindow());
  const auto order = Area()->subWindowList(QMdiArea::StackingOrder);
  EXPECT_GT(order.indexOf(fCursor->SubWindow()), order.indexOf(fChart->SubWindow()));
  ExpectFrameMenusOf(fChart, "in the cursor mode");
  QAction* stop = MenuItem(fChart, "mnuCorrelationStop");
  ASSERT_TRUE(stop->isEnabled());
  stop->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(CorrelationModeActive);
  EXPECT_EQ(Area()->activeSubWindow(), fChart->SubWindow());
  ExpectFrameMenusOf(fChart, "after the stop");
}

// A tool window closed gives the front back to the window used before it: the arithmetic
// window cancelled from the chart leaves the chart in front, the relative orientation closed
// by its close box the sample window; the pattern window stays where it stood behind them.
TEST_F(WindowTrapsTest, AToolWindowClosedGivesTheFrontBackToTheWindowUsedBefore) {
  OpenFromFileMenu(WriteRingBmp());
  CalibrateAndIntegrate();
  ASSERT_NE(fChart, nullptr);
  ClickTitle(fChart);
  // The stacking order, the closed window left out.
  const auto stack = [this](const QMdiSubWindow* gone = nullptr) {
    QList<QMdiSubWindow*> order;
    for (QMdiSubWindow* s : Area()->subWindowList(QMdiArea::StackingOrder))
      if (s != gone && s->isVisible()) order << s;
    return order;
  };
  auto before = stack();
  QMenuBar* bar = frame_->menuBar();
  QAction* math = MenuItem(fChart, "mnuMath");
  ASSERT_TRUE(bar->actions().contains(math));
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(math).center());
  QApplication::processEvents();
  ASSERT_NE(fMath, nullptr);
  ASSERT_TRUE(fMath->IsShown());
  QTest::mouseClick(fMath->CmdCancelMath, Qt::LeftButton);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(Area()->activeSubWindow(), fChart->SubWindow());
  EXPECT_EQ(stack(), before);
  ExpectFrameMenusOf(fChart, "after the arithmetic window");

  plat.AnswerInput("Bicrystal", "Give name for the complex structure !");
  MenuItem(w, "mnuStructureSample")->trigger();
  QApplication::processEvents();
  frmSample* sample = LoadedInstance<frmSample>();
  frmRelativeOrientation* relative = LoadedInstance<frmRelativeOrientation>();
  ASSERT_NE(sample, nullptr);
  ASSERT_NE(relative, nullptr);
  ClickTitle(fChart);
  ClickTitle(sample);
  relative->BringToFront();
  QApplication::processEvents();
  before = stack();
  relative->SubWindow()->close();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(Area()->activeSubWindow(), sample->SubWindow());
  EXPECT_EQ(stack(), before.mid(0, before.size() - 1));
  ExpectFrameMenusOf(sample, "after the relative orientation");
}

// A dialog larger than the workspace scrolls in a sub-window that fits, and still closes
// through its own closing handling.
TEST_F(WindowTrapsTest, ADialogLargerThanTheWorkspaceScrolls) {
  frame_->setGeometry(0, 0, 1000, 600);
  QApplication::processEvents();
  const QRect room = Area()->viewport()->rect();
  OpenFromFileMenu(WriteRingBmp());
  MenuItem(w, "mnuStructureNew")->trigger();
  frmStructureDef* s = LoadedInstance<frmStructureDef>();
  ASSERT_NE(s, nullptr);
  QApplication::processEvents();
  ASSERT_GT(s->height(), room.height());  // the window's own layout is taller than the room
  QMdiSubWindow* sub = s->SubWindow();
  EXPECT_LE(sub->width(), room.width());
  EXPECT_LE(sub->height(), room.height());
  auto* scroll = qobject_cast<QScrollArea*>(sub->widget());
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->widget(), s);
  EXPECT_EQ(ChildInSubWindow(sub), s);
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
  // Its menus go to the frame while it is active.
  ClickTitle(s);
  ExpectFrameMenusOf(s, "scrolled window");
  // Closed by its title bar: the window itself is unloaded.
  sub->close();
  QApplication::processEvents();
  EXPECT_EQ(LoadedInstance<frmStructureDef>(), nullptr);
}

// Whether a button of a window can be seen, or scrolled into view: the window scrolled as a
// whole in its sub-window, or the pattern window's control panel scrolled by its own bars.
// `why` names what hides it otherwise.
bool Reachable(QtChildWindow* window, QAbstractButton* button, std::string& why) {
  QMdiSubWindow* sub = window->SubWindow();
  const QRect inWindow(button->mapTo(window, QPoint(0, 0)), button->size());
  if (auto* scroll = qobject_cast<QScrollArea*>(sub->widget())) {
    // Scrolled: the button lies in the window, and the bars reach the window's far edges.
    const QSize hidden = window->size() - scroll->viewport()->size();
    if (!window->rect().contains(inWindow)) why = "outside its scrolled window";
    else if (scroll->horizontalScrollBar()->maximum() < hidden.width()) why = "beyond the horizontal scroll";
    else if (scroll->verticalScrollBar()->maximum() < hidden.height()) why = "beyond the vertical scroll";
    return why.empty();
  }
  // Not scrolled: the button shows inside the sub-window's room for the window.
  const QRect shown = QRect(window->mapTo(sub, QPoint(0, 0)), window->size()).intersected(sub->contentsRect());
  const auto visible = [&] { return shown.contains(QRect(button->mapTo(sub, QPoint(0, 0)), button->size())); };
  if (visible()) return true;
  auto* pattern = qobject_cast<FrmSAED*>(window);
  if (pattern && pattern->FrPic->isAncestorOf(button)) {
    // The panel's bars bring it in.
    auto* down = pattern->findChild<QScrollBar*>("VScrollPanel");
    auto* across = pattern->findChild<QScrollBar*>("HScrollPanel");
    for (int v : {down->minimum(), down->maximum()})
      for (int h : {across->minimum(), across->maximum()}) {
        down->setValue(v);
        across->setValue(h);
        if (visible()) {
          down->setValue(0);
          across->setValue(0);
          return true;
        }
      }
    down->setValue(0);
    across->setValue(0);
  }
  why = "cut off by the sub-window";
  return false;
}

// At 1000 x 600 and 800 x 600 every window opened through its menu opens inside the
// workspace, and every one of its buttons is in view or scrolls into view.
class SmallWorkspaceTest : public WindowTrapsTest, public ::testing::WithParamInterface<QSize> {};

TEST_P(SmallWorkspaceTest, EveryWindowOpensInsideTheWorkspace) {
  frame_->setGeometry(QRect(QPoint(0, 0), GetParam()));
  QApplication::processEvents();
  OpenFromFileMenu(WriteRingBmp());
  MenuItem(w, "mnuEditSampleInfo")->trigger();
  ASSERT_NE(fSampleInfo, nullptr);
  std::vector<std::pair<const char*, QtChildWindow*>> windows{{"pattern", w}, {"sample information", fSampleInfo}};
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->TxtL->setText("1000");
  fSampleInfo->TxtPixelSize->setText("100");
  fSampleInfo->CmdOKSample->click();
  MenuItem(w, "mnuProcessRadial")->trigger();
  ASSERT_NE(fChart, nullptr);
  windows.emplace_back("distribution", fChart);
  MenuItem(w, "mnuStructureNew")->trigger();
  ASSERT_NE(LoadedInstance<frmStructureDef>(), nullptr);
  windows.emplace_back("structure", LoadedInstance<frmStructureDef>());
  MenuItem(w, "mnuEditHistogram")->trigger();
  ASSERT_NE(LoadedInstance<frmHistogram>(), nullptr);
  windows.emplace_back("histogram", LoadedInstance<frmHistogram>());
  MenuItem(fChart, "mnuCorrelationStart")->trigger();
  ASSERT_NE(fCursor, nullptr);
  windows.emplace_back("cursor", fCursor);
  MenuItem(w, "mnuOptions")->trigger();
  ASSERT_NE(LoadedInstance<frmOptions>(), nullptr);
  windows.emplace_back("options", LoadedInstance<frmOptions>());
  MenuItem(w, "mnuHelpAbout")->trigger();
  ASSERT_NE(LoadedInstance<frmAbout>(), nullptr);
  windows.emplace_back("about", LoadedInstance<frmAbout>());
  MenuItem(w, "mnuWindowNewWindow")->trigger();
  ASSERT_FALSE(frame_->findChildren<frmDocument*>().isEmpty());
  windows.emplace_back("document", frame_->findChildren<frmDocument*>().last());
  MenuItem(w, "mnuEditSampleInfo")->trigger();  // shown again over the others
  QApplication::processEvents();
  QApplication::processEvents();
  const QRect room = Area()->viewport()->rect();
  for (auto [name, window] : windows) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(window->IsShown());
    EXPECT_TRUE(window->isVisible());
    const QRect g = window->SubWindow()->geometry();
    EXPECT_TRUE(room.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << " in "
                                  << room.width() << "x" << room.height();
    int buttons = 0;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
      if (!b->isVisibleTo(window)) continue;
      std::string why;
      EXPECT_TRUE(Reachable(window, b, why)) << b->objectName().toStdString() << " " << why;
      ++buttons;
    }
    if (!qobject_cast<frmDocument*>(window)) {
      EXPECT_GT(buttons, 0);  // a document has none
    }
  }
  // The room stays the same whichever window is in use (with menus or without).
  for (auto [name, window] : windows) {
    ClickTitle(window);
    EXPECT_EQ(Area()->viewport()->rect(), room) << name;
  }
  EXPECT_TRUE(plat.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Frames, SmallWorkspaceTest, ::testing::Values(QSize(1000, 600), QSize(800, 600)));

// The generated ring pattern (tools/gen_ring_pattern.py, centre 181.28, 202.48) opened from
// the File menu and integrated: the refinement starts from the middle of the picture, some
// 15 pixels off, and ends within half a pixel of the true centre.
TEST_F(WindowTrapsTest, CalculateDistributionFindsTheCentreOfTheGeneratedPattern) {
  const char* data = std::getenv("QV_TEST_DATA");
  const std::string copy = TempDir() + "ring_centre.bmp";  // the test folder takes what opening writes
  std::filesystem::copy_file(std::string(data ? data : "../../tests/data") + "/pattern/ring_centre.bmp", copy,
                             std::filesystem::copy_options::overwrite_existing);
  OpenFromFileMenu(copy);
  CalibrateAndIntegrate();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, 181.28, 0.5);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, 202.48, 0.5);
}

// The source frames of "Add to Merged" and "Calculate Q*i(Q)" are left by their Cancel;
// every tool frame over the chart is opaque.
TEST_F(WindowTrapsTest, TheSourceFramesOfTheChartCanBeCancelled) {
  OpenFromFileMenu(WriteRingBmp());
  CalibrateAndIntegrate();
  ASSERT_NE(fChart, nullptr);
  MenuItem(fChart, "mnuMergeWith")->trigger();
  ASSERT_TRUE(fChart->FrmMergeSource->isVisible());
  fChart->findChild<QPushButton*>("CmdCancelMergeSource")->click();
  EXPECT_FALSE(fChart->FrmMergeSource->isVisible());
  EXPECT_FALSE(MergedExistFlag);

  plat.AnswerMsgBox(MsgResult::Yes, "This operation may modify your original Gross");
  MenuItem(fChart, "mnuProcessQiQ")->trigger();
  ASSERT_TRUE(fChart->FrmSelectQiQSource->isVisible());
  fChart->findChild<QPushButton*>("CmdCancelQiQSource")->click();
  EXPECT_FALSE(fChart->FrmSelectQiQSource->isVisible());
  frmStructureDef* structure = LoadedInstance<frmStructureDef>();
  EXPECT_FALSE(structure && structure->IsShown());  // nothing was chosen

  for (QGroupBox* f : fChart->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(f->autoFillBackground()) << f->objectName().toStdString();
}

}  // namespace
}  // namespace qv::test
