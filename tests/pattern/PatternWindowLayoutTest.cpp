// The pattern window at the program's own font, before and after a pattern is opened:
// its control panel shows whole, inside the window, also in the main frame of the
// smallest screen the program accepts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include "app/AppWindows.h"
#include "app/QtLayout.h"
#include "app/frmMainMD.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindowFixture.h"
#include "support/LayoutCheck.h"

namespace qv::test {
namespace {

class PatternWindowLayoutTest : public PatternWindowTest {
 protected:
  void TearDown() override {
    PatternWindowTest::TearDown();
    delete frame_;
    fMainMD = nullptr;
  }

  // The window in a main frame of the given inner size.
  void ShowInFrame(int width, int height) {
    frame_ = new frmMainMD();
    fMainMD = frame_;
    frame_->setGeometry(0, 0, width, height);
    frame_->show();
    w->ShowWindow();
    w->SetForm();
    QApplication::processEvents();
  }

  // The panel's controls that the window shows from its load on.
  void ExpectThePanelShows(const char* when) {
    for (QWidget* c : std::initializer_list<QWidget*>{w->FrEllipse, w->CmdCalcDistr, w->CmdDefaultMag,
                                                      w->CmdBackToLAstCenter, w->CmdRestoreCircle}) {
      EXPECT_TRUE(c->isVisibleTo(w)) << c->objectName().toStdString() << " " << when;
      const QRect inWindow(c->mapTo(w, QPoint(0, 0)), c->size());
      EXPECT_TRUE(w->rect().contains(inWindow)) << c->objectName().toStdString() << " " << when;
    }
    const auto faults = LayoutFaults(w);
    EXPECT_TRUE(faults.empty()) << when << ":" << FaultText(faults);
  }

  QPointer<frmMainMD> frame_;  // the windows' end may take it along
};

TEST_F(PatternWindowLayoutTest, ThePanelShowsBeforeAndAfterAPatternIsOpened) {
  w->ShowWindow();
  ExpectThePanelShows("before a pattern");
  OpenFromFileMenu(WriteRingBmp());
  ExpectThePanelShows("with a pattern");
}

TEST_F(PatternWindowLayoutTest, InTheFrameOfASmallScreenTheWindowHoldsItsPanel) {
  ShowInFrame(1024, 768);
  ExpectThePanelShows("in the frame");
  OpenFromFileMenu(WriteRingBmp());
  QApplication::processEvents();
  ExpectThePanelShows("in the frame, with a pattern");
  // The window reaches below the workspace; the workspace scrolls to it.
  ASSERT_NE(w->SubWindow(), nullptr);
  EXPECT_GE(w->height(), w->FrPic->height());
}

// Narrowed by the user below its layout, the window keeps its control panel at its right
// edge; widened again, the panel goes back beside the picture.
TEST_F(PatternWindowLayoutTest, ANarrowedWindowKeepsItsPanel) {
  ShowInFrame(1280, 1000);
  OpenFromFileMenu(WriteRingBmp());
  QApplication::processEvents();
  const int besidePicture = w->FrPic->x();
  QMdiSubWindow* sub = w->SubWindow();
  ASSERT_NE(sub, nullptr);
  sub->resize(besidePicture, sub->height());  // the picture's width: no room for the panel
  QApplication::processEvents();
  ASSERT_LT(w->width(), besidePicture + w->FrPic->width());
  EXPECT_TRUE(w->rect().contains(w->FrPic->geometry()));
  EXPECT_TRUE(w->FrPic->isVisible());
  sub->resize(besidePicture + w->FrPic->width() + 40, sub->height());
  QApplication::processEvents();
  EXPECT_EQ(w->FrPic->x(), besidePicture);
}

TEST_F(PatternWindowLayoutTest, TheHintsFrameShowsWhole) {
  HintActiveFlag = true;
  w->ShowWindow();
  w->GotFocusAction();
  ASSERT_TRUE(w->FrmWarn->isVisible());
  EXPECT_TRUE(w->rect().contains(w->FrmWarn->geometry()));
  const auto faults = LayoutFaults(w);
  EXPECT_TRUE(faults.empty()) << FaultText(faults);
}

}  // namespace
}  // namespace qv::test
