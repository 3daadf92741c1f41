// The pattern window at the program's own font, before and after a pattern is opened:
// its control panel shows whole, inside the window, also in the main frame of the
// smallest screen the program accepts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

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
  // The panel's bars, shown when the window is lower or narrower than the panel.
  QScrollBar* Down() const { return w->findChild<QScrollBar*>("VScrollPanel"); }
  QScrollBar* Across() const { return w->findChild<QScrollBar*>("HScrollPanel"); }
  // Every button of the panel lies in the window, or comes into it with the panel's bars
  // at one end or the other.
  void ExpectThePanelReachable(const char* when) {
    for (QPushButton* b : w->FrPic->findChildren<QPushButton*>()) {
      if (!b->isVisibleTo(w)) continue;
      const auto inside = [&] { return w->rect().contains(QRect(b->mapTo(w, QPoint(0, 0)), b->size())); };
      bool reached = false;
      for (int down : {0, Down()->maximum()})
        for (int across : {0, Across()->maximum()}) {
          Down()->setValue(down);
          Across()->setValue(across);
          reached = reached || inside();
        }
      Down()->setValue(0);
      Across()->setValue(0);
      EXPECT_TRUE(reached) << b->objectName().toStdString() << " " << when;
    }
  }

  QPointer<frmMainMD> frame_;  // the windows' end may take it along
};

TEST_F(PatternWindowLayoutTest, ThePanelShowsBeforeAndAfterAPatternIsOpened) {
  w->ShowWindow();
  ExpectThePanelShows("before a pattern");
  OpenFromFileMenu(WriteRingBmp());
  ExpectThePanelShows("with a pattern");
}

// In the frame of a small screen the window stays inside the workspace; the panel, higher
// than the workspace, scrolls with its own bar.
TEST_F(PatternWindowLayoutTest, InTheFrameOfASmallScreenTheWindowHoldsItsPanel) {
  ShowInFrame(1024, 768);
  ExpectThePanelReachable("in the frame");
  OpenFromFileMenu(WriteRingBmp());
  QApplication::processEvents();
  ExpectThePanelReachable("in the frame, with a pattern");
  ASSERT_NE(w->SubWindow(), nullptr);
  EXPECT_TRUE(frame_->Workspace()->viewport()->rect().contains(w->SubWindow()->geometry()));
  if (w->height() < w->FrPic->height()) {
    EXPECT_TRUE(Down()->isVisible());
  }
}

// Made lower than its control panel, the window shows a bar beside the panel that scrolls
// it through; narrower than the panel, a bar below it. Made large again, the bars go and
// the panel stands beside the picture from its top.
TEST_F(PatternWindowLayoutTest, AWindowLowerOrNarrowerThanItsPanelScrollsIt) {
  ShowInFrame(1280, 1000);
  OpenFromFileMenu(WriteRingBmp());
  QApplication::processEvents();
  const int besidePicture = w->FrPic->x();
  QMdiSubWindow* sub = w->SubWindow();
  ASSERT_NE(sub, nullptr);
  EXPECT_FALSE(Down()->isVisible());
  EXPECT_FALSE(Across()->isVisible());
  const QSize border = sub->size() - w->size();

  sub->resize(sub->width(), border.height() + w->FrPic->height() / 2);
  QApplication::processEvents();
  ASSERT_TRUE(Down()->isVisible());
  EXPECT_FALSE(Across()->isVisible());
  EXPECT_EQ(Down()->maximum(), w->FrPic->height() - w->height());
  EXPECT_TRUE(w->rect().contains(Down()->geometry()));
  EXPECT_FALSE(Down()->geometry().intersects(w->FrPic->geometry()));
  ExpectThePanelReachable("lower than the panel");
  Down()->setValue(Down()->maximum());
  EXPECT_EQ(w->FrPic->geometry().bottom(), w->height() - 1);  // the panel's foot in view

  sub->resize(border.width() + w->FrPic->width() - 10, sub->height());
  QApplication::processEvents();
  EXPECT_TRUE(Down()->isVisible());
  ASSERT_TRUE(Across()->isVisible());
  EXPECT_TRUE(w->rect().contains(Across()->geometry()));
  // The bar brings in the panel's right edge, beside the other bar.
  EXPECT_EQ(Across()->maximum(), w->FrPic->width() - Down()->x());
  Across()->setValue(Across()->maximum());
  EXPECT_EQ(w->FrPic->geometry().right(), Down()->x() - 1);
  Across()->setValue(0);
  EXPECT_EQ(w->FrPic->x(), 0);

  sub->resize(besidePicture + w->FrPic->width() + 40 + border.width(), w->FrPic->height() + 40 + border.height());
  QApplication::processEvents();
  EXPECT_FALSE(Down()->isVisible());
  EXPECT_FALSE(Across()->isVisible());
  EXPECT_EQ(w->FrPic->pos(), QPoint(besidePicture, 0));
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
