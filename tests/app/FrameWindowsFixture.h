// The pattern window and the program's other windows inside a shown main frame of 1280 x
// 1000, as the shell makes them at the start.
#pragma once
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <string>

#include "app/AppWindows.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "app/frmMainMD.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "pattern/PatternWindowFixture.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/ResultDocuments.h"

namespace qv::test {

class FrameWindowsTest : public PatternWindowTest {
 protected:
  void SetUp() override {
    PatternWindowTest::SetUp();
    frame_ = new frmMainMD();
    fMainMD = frame_;
    frame_->setGeometry(0, 0, 1280, 1000);
    frame_->show();
    InstallWindowServices();
    InstallDocumentWindows();
    DValuesHintShownFlag = true;
    InitForms();
    ResetChartMenusToEmpryProject();
    w->ShowWindow();
  }
  void ResetHooks() override {
    RadialHooks = {};
    CalcQHook = nullptr;
    SetDocumentWindows(nullptr);
    ChartView = nullptr;
  }
  void TearDown() override {
    PatternWindowTest::TearDown();
    delete frame_;
    fMainMD = nullptr;
    DValuesHintShownFlag = false;
  }
  QMdiArea* Area() const { return frame_->Workspace(); }
  // A click on a window's title bar: the frame activates it.
  void ClickTitle(QtChildWindow* child) {
    Area()->setActiveSubWindow(child->SubWindow());
    QApplication::processEvents();
    QApplication::processEvents();
  }
  static std::string Captions(QMenuBar* bar) {
    QStringList list;
    for (QAction* a : bar->actions()) list << a->text();
    return list.join("|").toStdString();
  }
  void ExpectFrameMenusOf(QtChildWindow* child, const char* when) {
    EXPECT_EQ(Captions(frame_->menuBar()), Captions(child->Menus())) << when;
    EXPECT_NE(Captions(child->Menus()), "") << when;
  }
  QPointer<frmMainMD> frame_;
};


}  // namespace qv::test
