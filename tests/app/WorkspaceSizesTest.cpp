// The program on screens of the sizes a user meets (1600 x 1000, 1280 x 800, 1000 x 600),
// its frame maximised as the start leaves it: every window opens inside the workspace it
// opens in, beside the boxes it belongs to, with every button and caption whole.
//
// These tests need the three screens of tests/data/screens/workspaces.json, which the test
// run "app_workspaces" gives the offscreen platform; without them they are skipped.
#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <sstream>

#include "ShellFixture.h"
#include "app/frmAbout.h"
#include "app/frmMainMD.h"

namespace qv::test {
namespace {

class WorkspaceSizesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    for (const QSize size : Sizes())
      if (!ScreenOf(size))
        GTEST_SKIP() << "no " << size.width() << " x " << size.height()
                     << " screen: run with QT_QPA_PLATFORM=offscreen:configfile=tests/data/screens/workspaces.json";
  }

  static std::vector<QSize> Sizes() { return {{1600, 1000}, {1280, 800}, {1000, 600}}; }
  static QScreen* ScreenOf(QSize size) {
    for (QScreen* s : QGuiApplication::screens())
      if (s->geometry().size() == size) return s;
    return nullptr;
  }

  // Starts the program on the screen of `size`, after a session whose frame covered a
  // larger screen, and waits until the frame has its maximised size.
  void StartOn(QSize size) {
    DestroyAllWindows();
    QApplication::processEvents();
    for (const auto& [key, px] : {std::pair{"MainLeft", 0}, {"MainTop", 0}, {"MainWidth", 1600}, {"MainHeight", 1000}})
      plat.settings["Quorvane/Settings/" + std::string(key)] = std::to_string(px * 15);
    QScreen* screen = ScreenOf(size);
    fMainMD = new frmMainMD();
    fMainMD->setScreen(screen);
    StartQuietly();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return fMainMD->frameGeometry() == screen->availableGeometry(); }))
        << "the frame maximised on its screen";
    QApplication::processEvents();
  }

  // The workspace's own rectangle, in which every sub-window has to lie.
  static QRect Room() { return fMainMD->Workspace()->viewport()->rect(); }
  static std::string Text(QRect r) {
    std::ostringstream s;
    s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return s.str();
  }
  // The part of `widget` the user sees without scrolling, in workspace coordinates: clipped
  // by every widget that holds it up to the workspace.
  static QRect Shown(const QWidget* widget) {
    const QWidget* viewport = fMainMD->Workspace()->viewport();
    QRect r(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    for (const QWidget* w = widget->parentWidget(); w && w != viewport; w = w->parentWidget())
      r &= QRect(w->mapTo(viewport, QPoint(0, 0)), w->size());
    return r & Room();
  }
  static QRect At(const QWidget* widget) {
    return QRect(widget->mapTo(fMainMD->Workspace()->viewport(), QPoint(0, 0)), widget->size());
  }
  // Every button of the window is shown whole without scrolling.
  static void ExpectButtonsShownWhole(const QtChildWindow* window) {
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
      if (!b->isVisibleTo(window) || b->objectName().isEmpty()) continue;
      EXPECT_EQ(Shown(b), At(b)) << b->objectName().toStdString() << " \"" << b->text().toStdString()
                                 << "\" at " << Text(At(b)) << ", shown " << Text(Shown(b));
    }
  }
};

// The about box at the start: inside the workspace of the screen the program starts on,
// however large the frame of the session before was, with its buttons in view.
TEST_F(WorkspaceSizesTest, TheAboutBoxOpensInsideTheWorkspaceWithItsButtonsInView) {
  for (const QSize size : Sizes()) {
    SCOPED_TRACE(Text(QRect(QPoint(), size)));
    StartOn(size);
    ASSERT_NE(fAbout, nullptr);
    ASSERT_TRUE(fAbout->IsShown());
    const QMdiSubWindow* sub = fAbout->SubWindow();
    EXPECT_TRUE(Room().contains(sub->geometry())) << Text(sub->geometry()) << " in " << Text(Room());
    ExpectButtonsShownWhole(fAbout);
    // Where the room allows it, the box is whole and in the workspace's middle.
    if (!qobject_cast<QScrollArea*>(sub->widget())) {
      EXPECT_LE(std::abs(sub->geometry().center().x() - Room().center().x()), 1);
      EXPECT_LE(std::abs(sub->geometry().center().y() - Room().center().y()), 1);
    }
    // OK closes it and the pattern window takes its place.
    QTest::mouseClick(fAbout->cmdOK, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(fAbout, nullptr);
  }
}

}  // namespace
}  // namespace qv::test
