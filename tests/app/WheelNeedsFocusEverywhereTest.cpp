// The mouse wheel as the desktop delivers it (to the window under the pointer, spontaneous)
// over the drop-down lists, number boxes and number bars of every window: without the
// keyboard focus they neither change nor take the focus; with it, they change.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <memory>
#include <string>
#include <vector>

#include "EveryWindow.h"
#include "ProjectWindowsFixture.h"
#include "app/QtChildWindow.h"
#include "state/CrystalState.h"

namespace qv::test {
namespace {

class WheelNeedsFocusEverywhereTest : public ProjectWindowsTest {
 protected:
  void SetUp() override {
    ProjectWindowsTest::SetUp();
    fMainMD->showNormal();
    fMainMD->setGeometry(0, 0, 1600, 1200);
    QApplication::processEvents();
  }
  void TearDown() override {
    dialogs.clear();
    ProjectWindowsTest::TearDown();
  }

  // One notch of the wheel (down unless `up`) with the pointer over the middle of `target`,
  // sent as the window system sends it: to the top-level window, which finds the widget.
  // False when another widget covers that point.
  static bool Wheel(QWidget* target, bool up = false) {
    QWidget* top = target->window();
    QWindow* handle = top->windowHandle();
    if (!handle) return false;
    const QPoint at = target->mapTo(top, target->rect().center());
    QWidget* hit = top->childAt(at);
    if (hit != target && !target->isAncestorOf(hit)) return false;
    QWheelEvent e(QPointF(at), QPointF(top->mapToGlobal(at)), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    // Spontaneous, as from the window system (sendEvent would make it a synthesized one).
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(handle, &e);
    return true;
  }
  // A choice in a list, as a click on its item.
  static void Pick(QComboBox* list, const char* startOfText) {
    const int i = list->findText(startOfText, Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << startOfText;
    list->setCurrentIndex(i);
    emit list->activated(i);
  }
  // The value a wheel changes.
  static QString ValueOf(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w)) return QString::number(c->currentIndex());
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) return QString::number(s->value());
    if (auto* b = qobject_cast<QAbstractSpinBox*>(w)) return b->text();
    return {};
  }
  // The lists, number boxes and number bars of a window (not the bars that scroll a view).
  static std::vector<QWidget*> NumberControls(QWidget* window) {
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(window) || !w->isEnabled()) continue;
      // The frame's own controls, not those of the windows in its workspace.
      QWidget* owner = w->parentWidget();
      while (owner && owner != window && !qobject_cast<QtChildWindow*>(owner)) owner = owner->parentWidget();
      if (owner != window) continue;
      if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
        out.push_back(w);
      } else if (auto* bar = qobject_cast<QAbstractSlider*>(w)) {
        if (bar->property("qvWheelMovesView").toBool()) continue;
        // The bars of a scrolling area sit in its bar containers.
        bool ofView = false;
        for (QWidget* p = bar->parentWidget(); p; p = p->parentWidget())
          if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
            ofView = bar == area->horizontalScrollBar() || bar == area->verticalScrollBar();
            break;
          }
        if (!ofView) out.push_back(w);
      }
    }
    return out;
  }
  static void Front(QWidget* window) {
    if (auto* child = qobject_cast<QtChildWindow*>(window)) {
      if (QMdiSubWindow* sub = child->SubWindow()) {
        sub->raise();
        sub->move(0, 0);
      }
    }
    window->raise();
    window->activateWindow();
    QApplication::processEvents();
  }
  // A widget that holds the keyboard focus meanwhile: a text box of the window, or the
  // window itself.
  static QWidget* FocusHolder(QWidget* window) {
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
      if (e->isVisibleTo(window) && e->isEnabled() && !qobject_cast<QAbstractSpinBox*>(e->parentWidget()) &&
          !qobject_cast<QComboBox*>(e->parentWidget()))
        return e;
    return window;
  }

  std::vector<std::unique_ptr<QDialog>> dialogs;
};

TEST_F(WheelNeedsFocusEverywhereTest, EveryWindowsListsAndNumberBoxesNeedTheFocus) {
  // A pattern in the pattern window, a name in the structure window: their lists and bars
  // are live.
  plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
  MenuItem(TheInstance<FrmSAED>(), "mnuFileOpen")->trigger();
  ASSERT_TRUE(CurrentPictureInfo.PictureLoadedFlag);
  plat.answerUnscripted = true;  // a list or bar that does take the wheel may ask
  int wheeled = 0;
  for (const OpenableWindow& window : EveryWindow(dialogs)) {
    SCOPED_TRACE(window.name);
    QWidget* w = window.open();
    ASSERT_NE(w, nullptr);
    if (auto* s = qobject_cast<frmStructureDef*>(w)) {
      // Cubic, F m -3 m: the lists of the sites are live too.
      s->TxtStructure->setText("Test");
      Pick(s->CmbBravais, "Cubic");
      Pick(s->CmbSG, "225 ");
    }
    Front(w);
    QWidget* holder = FocusHolder(w);
    for (QWidget* control : NumberControls(w)) {
      SCOPED_TRACE(control->objectName().toStdString());
      holder->setFocus(Qt::OtherFocusReason);
      QApplication::processEvents();
      QWidget* focused = QApplication::focusWidget();
      ASSERT_TRUE(holder->hasFocus()) << "the window is active";
      // A wheel passed on scrolls the window's area: the control is brought back in view.
      for (QWidget* p = control->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(control, 0, 0);
      QApplication::processEvents();
      const QString before = ValueOf(control);
      bool reached = false;
      for (bool up : {false, true, false}) reached = Wheel(control, up) || reached;
      ASSERT_TRUE(reached) << "nothing covers it";
      ++wheeled;
      EXPECT_EQ(ValueOf(control), before);
      EXPECT_EQ(QApplication::focusWidget(), focused);
      EXPECT_FALSE(control->hasFocus());
    }
  }
  // The bars of the pattern window's panel and of the peak search, the lists of the sample,
  // structure and crystal windows.
  EXPECT_GE(wheeled, 14);
}

// The structure window as it was met: the pointer in the "a" box, the wheel turned over the
// space-group list and over the crystal-system list leaves P 2 3 and Cubic; the list with
// the focus takes the wheel.
TEST_F(WheelNeedsFocusEverywhereTest, TheStructureWindowsListsKeepTheirChoice) {
  auto* w = static_cast<frmStructureDef*>(Shown<frmStructureDef>());
  Front(w);
  w->TxtStructure->setText("Test");
  const int cubic = w->CmbBravais->findText("Cubic", Qt::MatchStartsWith);
  ASSERT_GE(cubic, 0);
  w->CmbBravais->setCurrentIndex(cubic);
  emit w->CmbBravais->activated(cubic);
  ASSERT_EQ(CurrentStructure.SGNumber, 195);
  w->TxtLattice[0]->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(w->TxtLattice[0]->hasFocus());
  for (QComboBox* list : {w->CmbSG, w->CmbBravais}) {
    SCOPED_TRACE(list->objectName().toStdString());
    for (int notch = 0; notch < 3; ++notch) ASSERT_TRUE(Wheel(list));
    EXPECT_EQ(CurrentStructure.SGNumber, 195);
    EXPECT_EQ(w->CmbBravais->currentIndex(), cubic);
    EXPECT_TRUE(w->TxtLattice[0]->hasFocus());
  }
  w->CmbSG->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(Wheel(w->CmbSG));
  EXPECT_EQ(CurrentStructure.SGNumber, 196);
}

}  // namespace
}  // namespace qv::test
