#include "app/QtChildWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <map>

#include "app/AppWindows.h"
#include "app/QtPassInputGate.h"
#include "app/QtWheelFocus.h"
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

// The dialogs that hold the program, in the order they began to.
std::vector<QPointer<QtChildWindow>>& Holders() {
  static std::vector<QPointer<QtChildWindow>> holders;
  return holders;
}

}  // namespace

QtChildWindow* HoldingDialog() {
  const auto& holders = Holders();
  for (auto it = holders.rbegin(); it != holders.rend(); ++it)
    if (*it && !(*it)->IsUnloaded() && (*it)->IsShown()) return it->data();
  return nullptr;
}

void KeepFrontWindowsInFront() {
  if (!fMainMD) return;
  for (QMdiSubWindow* sub : fMainMD->Workspace()->subWindowList(QMdiArea::StackingOrder)) {
    const QtChildWindow* child = ChildInSubWindow(sub);
    if (child && child->StaysInFront() && sub->isVisible()) sub->raise();
  }
  if (QtChildWindow* dialog = HoldingDialog(); dialog && dialog->SubWindow()) dialog->SubWindow()->raise();
}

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
  // The window in use active again (the workspace activates a window it shows first), which
  // raises it: the window shown is raised after it.
  if (area && active && active != sub && area->activeSubWindow() != active) area->setActiveSubWindow(active);
  if (sub) sub->raise();
  else window->raise();
  KeepFrontWindowsInFront();
}

QtChildWindow* ChildInSubWindow(const QMdiSubWindow* sub) {
  if (!sub) return nullptr;
  QWidget* w = sub->widget();
  if (auto* scroll = qobject_cast<QScrollArea*>(w)) w = scroll->widget();
  return qobject_cast<QtChildWindow*>(w);
}

QtChildWindow* WindowInUse() {
  QMdiArea* area = fMainMD ? fMainMD->Workspace() : nullptr;
  if (!area) return nullptr;
  QMdiSubWindow* sub = area->activeSubWindow();
  if (!sub) sub = area->currentSubWindow();
  return sub && sub->isVisible() ? ChildInSubWindow(sub) : nullptr;
}

bool GiveFrontBackTo(QtChildWindow* window) {
  if (!window || window->IsUnloaded() || !window->IsShown()) return false;
  window->BringToFront();
  return true;
}

QtChildWindow::QtChildWindow(QWidget* parent) : QWidget(parent), menus_(new QMenuBar(this)) {
  menus_->setObjectName("MenuBar");
  menus_->hide();  // the frame shows the active child's menus
  InstallPassInputGate();
  InstallWheelNeedsFocus();
}

QtChildWindow::~QtChildWindow() = default;

void QtChildWindow::ShowWindow() {
  MenuClickWatch::Of(this)->WatchMenus();
  if (!loaded_) {
    loaded_ = true;
    Loaded();
  }
  if (!sub_ && fMainMD) {
    // Where the window placed itself before (read before the sub-window takes it in).
    const bool placed = testAttribute(Qt::WA_Moved);
    const QPoint placedAt = pos();
    sub_ = fMainMD->AddChild(this);
    // What the window needs: the size it was given, and what a layout of its own asks.
    layout_ = size().expandedTo(minimumSizeHint());
    // The room the workspace shows; known once the frame is on the screen.
    QMdiArea* area = fMainMD->Workspace();
    const bool roomKnown = area->isVisible();
    const QSize room = fMainMD->WorkspaceRoom();
    placedBeforeRoom_ = !roomKnown || room != area->viewport()->size();
    if (fixedBorder_) {
      Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (controlBox_) flags |= Qt::WindowCloseButtonHint;
      sub_->setWindowFlags(flags);
      whole_ = sub_->sizeHint();
      if (roomKnown) SizeFixedToRoom(room);
      else sub_->setFixedSize(whole_);
      // A dialog-like window opens in the middle of the workspace (of the room it will have
      // once a maximise on its way has arrived).
      const QSize free = room - sub_->size();
      centredAt_ = QPoint(std::max(0, free.width() / 2), std::max(0, free.height() / 2));
      sub_->move(centredAt_);
    } else {
      // A resizable window takes its own size, as far as the workspace has room for it
      // (FitInWorkspace below). One that does not lay itself out again scrolls whenever
      // its sub-window is smaller than its layout.
      const QSize outer = sub_->sizeHint();
      border_ = outer - size();
      sub_->resize(outer);
      // A window that placed itself before it was shown (the distribution window at the
      // workspace's top left corner) keeps that place; the others go where the workspace puts
      // new windows.
      if (placed) sub_->move(placedAt);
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
  if (holds_) BeginHold();
  KeepFrontWindowsInFront();
  if (sub_ && fMainMD) fMainMD->ChildShown();
}

void QtChildWindow::SetHoldsProgram(bool holds) {
  holds_ = holds;
  if (holds && IsShown()) BeginHold();
  if (!holds) EndHold();
}

void QtChildWindow::BeginHold() {
  if (holding_ || !sub_ || !sub_->mdiArea()) return;
  holding_ = true;
  Holders().emplace_back(this);
  // The sub-windows are disabled, not the windows in them: what the windows' own commands
  // enable and disable stays theirs, and none of them takes input until the hold ends.
  for (QMdiSubWindow* s : sub_->mdiArea()->subWindowList()) {
    if (s == sub_ || !s->isEnabled()) continue;
    s->setEnabled(false);
    held_.emplace_back(s);
  }
  sub_->setEnabled(true);
  sub_->raise();
  sub_->mdiArea()->setActiveSubWindow(sub_);
}

void QtChildWindow::EndHold() {
  if (!holding_) return;
  holding_ = false;
  auto& holders = Holders();
  holders.erase(std::remove_if(holders.begin(), holders.end(), [this](const auto& h) { return !h || h == this; }),
                holders.end());
  // A dialog that holds on (one this dialog opened) keeps the others disabled.
  QtChildWindow* still = HoldingDialog();
  for (const auto& s : held_) {
    if (!s) continue;
    if (still && still->sub_ != s) still->held_.push_back(s);
    else s->setEnabled(true);
  }
  held_.clear();
}

void QtChildWindow::changeEvent(QEvent* e) {
  // A scrolled window's caption is that of its sub-window all the same.
  if (e->type() == QEvent::WindowTitleChange && scrolls_ && sub_ && sub_->widget()) {
    sub_->widget()->setWindowTitle(windowTitle());
    sub_->setWindowTitle(windowTitle());
  }
  QWidget::changeEvent(e);
}

void QtChildWindow::FitInWorkspace() {
  if (!sub_ || !fMainMD || sub_->isMaximized() || sub_->isMinimized()) return;
  QMdiArea* area = fMainMD->Workspace();
  if (!area->isVisible()) return;
  const QSize room = fMainMD->WorkspaceRoom();
  if (fixedBorder_) SizeFixedToRoom(room);
  if (!fixedBorder_) {
    const QSize want = sub_->size();
    QSize size = want.boundedTo(room);
    // A window that will scroll one way gets the room of that bar the other way, so that it
    // does not need the second bar too.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (!scrolls_ && !laysOutToSize_ && !Needs().isEmpty()) {
      if (size.height() < want.height()) size.setWidth(std::min(room.width(), size.width() + bar));
      if (size.width() < want.width()) size.setHeight(std::min(room.height(), size.height() + bar));
    } else if (!scrolls_ && laysOutToSize_ && !Needs().isEmpty()) {
      // One that lays itself out scrolls below its least layout: it grows to that layout as
      // far as the workspace has room, and where it still scrolls one way it takes the room
      // of that bar the other way.
      const QSize whole = Needs() + border_;
      size = size.expandedTo(whole.boundedTo(room));
      const QSize inner = size - border_;
      if (inner.width() < Needs().width()) size.setHeight(std::min(room.height(), std::max(size.height(), whole.height() + bar)));
      if (inner.height() < Needs().height()) size.setWidth(std::min(room.width(), std::max(size.width(), whole.width() + bar)));
    }
    if (size != sub_->size()) sub_->resize(size);
    ScrollIfSmaller();
  }
  const QPoint at(std::clamp(sub_->x(), 0, std::max(0, room.width() - sub_->width())),
                  std::clamp(sub_->y(), 0, std::max(0, room.height() - sub_->height())));
  if (at != sub_->pos()) sub_->move(at);
}

void QtChildWindow::SizeFixedToRoom(QSize room) {
  QSize outer = whole_;
  const bool wide = outer.width() > room.width(), high = outer.height() > room.height();
  if (wide || high) {
    // Larger than the workspace: the window scrolls inside a sub-window that fits, so that
    // every control stays reachable. A bar one way takes its room from the other way.
    const QSize border = outer - size();
    ScrollInSubWindow();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    outer = QSize(std::min(outer.width() + bar, room.width()), std::min(outer.height() + bar, room.height()));
    outer = outer.expandedTo(border + QSize(2 * bar, 2 * bar));
  }
  // A window scrolled in a smaller room takes its whole size again where the room has grown.
  if (outer != sub_->size()) sub_->setFixedSize(outer);
}

void QtChildWindow::WorkspaceSettled() {
  if (!sub_ || !fMainMD) return;
  QMdiArea* area = fMainMD->Workspace();
  if (!area->isVisible()) return;
  const QSize room = fMainMD->WorkspaceRoom();
  if (!placedBeforeRoom_) {
    // The room can still shrink after the window was placed in it: a window manager may add
    // the frame's title bar only after the maximised frame was shown, taking its height from
    // the workspace. A window that then reaches beyond the room is brought back in (a dialog
    // still where it opened, to the middle of the new room), and one that scrolls for want of
    // room takes its whole size again where the room has grown.
    if (sub_->isMaximized() || sub_->isMinimized()) return;
    const bool outside = !QRect(QPoint(0, 0), room).contains(sub_->geometry());
    if (!outside && !(fixedBorder_ && scrolls_)) return;
    const bool centred = fixedBorder_ && sub_->pos() == centredAt_;
    FitInWorkspace();
    if (centred) {
      const QSize free = room - sub_->size();
      centredAt_ = QPoint(std::max(0, free.width() / 2), std::max(0, free.height() / 2));
      sub_->move(centredAt_);
    }
    return;
  }
  if (fixedBorder_ && sub_->pos() == centredAt_) {
    const QSize free = room - sub_->size();
    centredAt_ = QPoint(std::max(0, free.width() / 2), std::max(0, free.height() / 2));
    sub_->move(centredAt_);
  }
  FitInWorkspace();
  // Placed for good once the room is the one the workspace shows.
  if (room == area->viewport()->size()) placedBeforeRoom_ = false;
}

void KeepOverTheFrame(QWidget* dialog) {
  if (!dialog || !fMainMD) return;
  dialog->winId();  // its window exists before it is shown
  if (QWindow* frame = fMainMD->windowHandle(); frame && dialog->windowHandle())
    dialog->windowHandle()->setTransientParent(frame);
}

void PlaceClearOf(QtChildWindow* window, const QWidget* keep) {
  QMdiSubWindow* sub = window ? window->SubWindow() : nullptr;
  if (!sub || !keep || !fMainMD || !keep->isVisible()) return;
  QWidget* viewport = fMainMD->Workspace()->viewport();
  const QRect room(QPoint(0, 0), fMainMD->WorkspaceRoom());
  // The part of `keep` the user sees (its window may scroll), in workspace coordinates.
  const auto at = [viewport](const QWidget* w) { return QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()); };
  QRect k = at(keep);
  for (const QWidget* w = keep->parentWidget(); w && w != viewport; w = w->parentWidget()) k &= at(w);
  k &= room;
  if (k.isEmpty()) return;
  const QSize size = sub->size();
  const auto inRoom = [&](QPoint p) {
    return QPoint(std::clamp(p.x(), 0, std::max(0, room.width() - size.width())),
                  std::clamp(p.y(), 0, std::max(0, room.height() - size.height())));
  };
  const auto overlap = [&](QPoint p) {
    const QRect r = QRect(p, size).intersected(k);
    return r.isEmpty() ? 0LL : static_cast<long long>(r.width()) * r.height();
  };
  // How far the window would stand from the boxes.
  const auto gap = [&](QPoint p) {
    const QRect r(p, size);
    return std::max({0, k.left() - r.right() - 1, r.left() - k.right() - 1}) +
           std::max({0, k.top() - r.bottom() - 1, r.top() - k.bottom() - 1});
  };
  // Right of the boxes, left of them, below, above; else wherever the room lets it cover
  // the least of them, as near to them as it can.
  std::vector<QPoint> candidates = {{k.right() + 1, k.top()},
                                    {k.left() - size.width(), k.top()},
                                    {k.left(), k.bottom() + 1},
                                    {k.left(), k.top() - size.height()}};
  const int xs[] = {k.right() + 1, k.left() - size.width(), k.left(), k.right() + 1 - size.width(), 0,
                    room.width() - size.width()};
  const int ys[] = {k.top(), k.bottom() + 1, k.top() - size.height(), k.bottom() + 1 - size.height(), 0,
                    room.height() - size.height()};
  for (int x : xs)
    for (int y : ys) candidates.emplace_back(x, y);
  QPoint best = inRoom(candidates.front());
  for (const QPoint& c : candidates) {
    const QPoint p = inRoom(c);
    if (std::pair(overlap(p), gap(p)) < std::pair(overlap(best), gap(best))) best = p;
  }
  sub->move(best);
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
  scroll->setWindowTitle(windowTitle());
  scroll->setFrameShape(QFrame::NoFrame);
  if (!fixedBorder_) {
    // The window follows the sub-window's size, never below what its layout needs.
    setMinimumSize(Needs());
    scroll->setWidgetResizable(true);
  }
  scroll->setWidget(this);
  sub_->setWidget(scroll);
  sub_->setWindowTitle(windowTitle());
  if (!fixedBorder_) sub_->resize(outer);  // the sub-window keeps the size it was given
  sub_->installEventFilter(new ClosesThroughWindow(sub_, this));
  scroll->show();
  show();
}

void QtChildWindow::HideWindow() {
  EndHold();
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
  // A window held by a dialog stays behind it: the dialog comes in front instead.
  if (QtChildWindow* dialog = HoldingDialog(); dialog && dialog != this && sub_ && !sub_->isEnabled()) {
    dialog->BringToFront();
    return;
  }
  if (sub_) {
    sub_->raise();
    if (auto* area = sub_->mdiArea()) area->setActiveSubWindow(sub_);
    // The keyboard goes with it: the frame gives the focus back to its focus widget (as a menu
    // closes), which would make the window that had it the active one again.
    if (const QWidget* focus = sub_->window()->focusWidget(); !focus || !sub_->isAncestorOf(focus)) sub_->setFocus();
    KeepFrontWindowsInFront();
    if (fMainMD) fMainMD->ChildShown();
  } else {
    raise();
    activateWindow();
  }
}

bool QtChildWindow::IsInUse() const {
  if (!sub_ || !sub_->mdiArea()) return true;
  const QMdiSubWindow* current = sub_->mdiArea()->currentSubWindow();
  return !current || current == sub_ || !current->isVisible();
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
  EndHold();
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
