#include "app/QtChildWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <map>

#include "app/AppWindows.h"
#include "app/QtPassInputGate.h"
#include "app/QtWindowFront.h"
#include "app/frmMainMD.h"

namespace qv {

namespace {

// The windows that wait for a dialog, by dialog.
std::map<const QtChildWindow*, QPointer<QtChildWindow>>& Owners() {
  static std::map<const QtChildWindow*, QPointer<QtChildWindow>> owners;
  return owners;
}

// The sub-window of a scrolled window closes through the window itself, so that its closing
// handler runs and may refuse.
class ClosesThroughWindow final : public QObject {
 public:
  ClosesThroughWindow(QObject* sub, QtChildWindow* window) : QObject(sub), window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && window_ && !window_->IsUnloaded() && !window_->close()) {
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QtChildWindow> window_;
};

// A command of a window's menu runs inside the menu's handling of the release or key that
// chose it. When the command closes the window, the window (and its menus) must not be
// destroyed before that handling has returned: a message box or pending events later in
// the command would otherwise free the menu whose click is still running. The watch runs
// the menus' release and key handling itself and counts it; a window closed meanwhile goes
// once the count is back at 0.
class MenuClickWatch final : public QObject {
 public:
  static MenuClickWatch* Of(QtChildWindow* window) {
    QObject* w = window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly);
    return w ? static_cast<MenuClickWatch*>(w) : new MenuClickWatch(window);
  }
  void WatchMenus() {
    for (QMenu* m : window_->Menus()->findChildren<QMenu*>()) m->installEventFilter(this);
  }
  bool Busy() const { return clicks_ > 0; }
  // The window was closed while a click of its menus runs: it goes when the click has ended.
  void GoAfterClick() { goesAfterClick_ = true; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if ((t != QEvent::MouseButtonRelease && t != QEvent::KeyPress) || !qobject_cast<QMenu*>(watched))
      return QObject::eventFilter(watched, event);
    QPointer<QtChildWindow> window(window_);
    ++clicks_;
    watched->event(event);
    if (!window) return true;
    if (--clicks_ == 0 && goesAfterClick_) {
      goesAfterClick_ = false;
      Destroy(window_);
    }
    return true;
  }

  static void Destroy(QtChildWindow* window) {
    if (QMdiSubWindow* sub = window->SubWindow()) sub->deleteLater();
    else window->deleteLater();
  }

 private:
  static constexpr const char* kName = "qvMenuClickWatch";
  explicit MenuClickWatch(QtChildWindow* window) : QObject(window), window_(window) { setObjectName(kName); }
  QtChildWindow* window_;
  int clicks_ = 0;
  bool goesAfterClick_ = false;
};

// A resizable window that does not lay itself out again scrolls once its sub-window is made
// smaller than its layout (by the user or by the frame).
class ScrollsWhenSmaller final : public QObject {
 public:
  ScrollsWhenSmaller(QObject* sub, QtChildWindow* window) : QObject(sub), window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && window_)
      QTimer::singleShot(0, this, [w = window_] {
        if (w) w->ScrollIfSmaller();
      });
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QtChildWindow> window_;
};

}  // namespace

void SetWaitingOwner(QtChildWindow* dialog, QtChildWindow* owner) {
  if (!dialog) return;
  if (!owner) {
    Owners().erase(dialog);
    return;
  }
  if (!Owners().count(dialog))
    QObject::connect(dialog, &QObject::destroyed, [dialog] { Owners().erase(dialog); });
  Owners()[dialog] = owner;
}

QtChildWindow* WaitingOwner(const QtChildWindow* dialog) {
  const auto it = Owners().find(dialog);
  return it == Owners().end() ? nullptr : it->second.data();
}

bool IsDialogLike(const QtChildWindow* window) {
  return window && window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

void ShowInFrontInactive(QtChildWindow* window) {
  QMdiArea* area = fMainMD ? fMainMD->Workspace() : nullptr;
  QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
  window->ShowWindow();
  QMdiSubWindow* sub = window->SubWindow();
  if (sub) sub->raise();
  else window->raise();
  if (area && active && active != sub && area->activeSubWindow() != active) area->setActiveSubWindow(active);
}

QtChildWindow* ChildInSubWindow(const QMdiSubWindow* sub) {
  if (!sub) return nullptr;
  QWidget* w = sub->widget();
  if (auto* scroll = qobject_cast<QScrollArea*>(w)) w = scroll->widget();
  return qobject_cast<QtChildWindow*>(w);
}

QtChildWindow::QtChildWindow(QWidget* parent) : QWidget(parent), menus_(new QMenuBar(this)) {
  menus_->setObjectName("MenuBar");
  menus_->hide();  // the frame shows the active child's menus
  InstallPassInputGate();
}

QtChildWindow::~QtChildWindow() = default;

void QtChildWindow::ShowWindow() {
  MenuClickWatch::Of(this)->WatchMenus();
  if (!loaded_) {
    loaded_ = true;
    Loaded();
  }
  if (!sub_ && fMainMD) {
    sub_ = fMainMD->AddChild(this);
    // What the window needs: the size it was given, and what a layout of its own asks.
    layout_ = size().expandedTo(minimumSizeHint());
    // The room the workspace shows; known once the frame is on the screen.
    QMdiArea* area = fMainMD->Workspace();
    const bool roomKnown = area->isVisible();
    const QSize room = fMainMD->WorkspaceRoom();
    if (fixedBorder_) {
      Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (controlBox_) flags |= Qt::WindowCloseButtonHint;
      sub_->setWindowFlags(flags);
      QSize outer = sub_->sizeHint();
      if (roomKnown && (outer.width() > room.width() || outer.height() > room.height())) {
        // Larger than the workspace: the window scrolls inside a sub-window that fits, so
        // that every control stays reachable.
        const QSize border = outer - size();
        ScrollInSubWindow();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        outer = QSize(std::min(outer.width() + bar, room.width()), std::min(outer.height() + bar, room.height()));
        outer = outer.expandedTo(border + QSize(2 * bar, 2 * bar));
      }
      sub_->setFixedSize(outer);
      // A dialog-like window opens in the middle of the workspace.
      const QSize free = area->size() - sub_->size();
      sub_->move(std::max(0, free.width() / 2), std::max(0, free.height() / 2));
    } else {
      // A resizable window takes its own size, as far as the workspace has room for it
      // (FitInWorkspace below). One that does not lay itself out again scrolls whenever
      // its sub-window is smaller than its layout.
      const QSize outer = sub_->sizeHint();
      border_ = outer - size();
      sub_->resize(outer);
      if (!Needs().isEmpty()) sub_->installEventFilter(new ScrollsWhenSmaller(sub_, this));
    }
  }
  if (sub_) {
    sub_->show();
    show();
    FitInWorkspace();
  } else {
    show();
  }
}

void QtChildWindow::FitInWorkspace() {
  if (!sub_ || !fMainMD || sub_->isMaximized() || sub_->isMinimized()) return;
  QMdiArea* area = fMainMD->Workspace();
  if (!area->isVisible()) return;
  const QSize room = fMainMD->WorkspaceRoom();
  if (!fixedBorder_) {
    const QSize size = sub_->size().boundedTo(room);
    if (size != sub_->size()) sub_->resize(size);
    ScrollIfSmaller();
  }
  const QPoint at(std::clamp(sub_->x(), 0, std::max(0, room.width() - sub_->width())),
                  std::clamp(sub_->y(), 0, std::max(0, room.height() - sub_->height())));
  if (at != sub_->pos()) sub_->move(at);
}

void QtChildWindow::ScrollIfSmaller() {
  if (!sub_ || fixedBorder_ || scrolls_ || Needs().isEmpty()) return;
  const QSize inner = sub_->size() - border_;
  if (inner.width() >= Needs().width() && inner.height() >= Needs().height()) return;
  ScrollInSubWindow();
}

void QtChildWindow::ScrollInSubWindow() {
  if (!sub_ || scrolls_) return;
  scrolls_ = true;
  const QSize outer = sub_->size();
  sub_->setWidget(nullptr);
  auto* scroll = new QScrollArea;
  scroll->setObjectName("qvScrolledWindow");
  scroll->setFrameShape(QFrame::NoFrame);
  if (!fixedBorder_) {
    // The window follows the sub-window's size, never below what its layout needs.
    setMinimumSize(Needs());
    scroll->setWidgetResizable(true);
  }
  scroll->setWidget(this);
  sub_->setWidget(scroll);
  if (!fixedBorder_) sub_->resize(outer);  // the sub-window keeps the size it was given
  sub_->installEventFilter(new ClosesThroughWindow(sub_, this));
  scroll->show();
  show();
}

void QtChildWindow::HideWindow() {
  if (sub_) {
    const bool shown = sub_->isVisible();
    sub_->hide();
    if (shown && fMainMD) fMainMD->ChildLeft(sub_);
  } else {
    hide();
  }
}

QSize QtChildWindow::sizeHint() const {
  if (testAttribute(Qt::WA_Resized)) return size();
  return QWidget::sizeHint();
}

bool QtChildWindow::IsShown() const { return sub_ ? sub_->isVisible() : isVisible(); }

void QtChildWindow::BringToFront() {
  if (sub_) {
    sub_->raise();
    if (auto* area = sub_->mdiArea()) area->setActiveSubWindow(sub_);
  } else {
    raise();
    activateWindow();
  }
}

bool QtChildWindow::Unload() {
  if (unloaded_) return true;
  const bool closed = sub_ ? sub_->close() : close();
  return closed;
}

void QtChildWindow::SetEnabledWindow(bool enabled) { setEnabled(enabled); }

void QtChildWindow::SetFixedBorder(int width, int height) {
  fixedBorder_ = true;
  setFixedSize(width, height);
  setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
}

void QtChildWindow::closeEvent(QCloseEvent* e) {
  if (unloaded_) {
    e->accept();
    return;
  }
  if (!QueryUnload()) {
    e->ignore();
    return;
  }
  unloaded_ = true;
  e->accept();
  Unloaded();
  emit Closed();
  if (sub_ && fMainMD) fMainMD->ChildLeft(sub_);
  // The sub-window (closed with us or left empty by a direct close) goes too; while a click
  // on one of our menus is being handled, only once it has ended (the sub-window then does
  // not delete itself on closing either).
  MenuClickWatch* watch = MenuClickWatch::Of(this);
  if (watch->Busy()) {
    watch->GoAfterClick();
    if (sub_) sub_->setAttribute(Qt::WA_DeleteOnClose, false);
    return;
  }
  MenuClickWatch::Destroy(this);
}

}  // namespace qv
