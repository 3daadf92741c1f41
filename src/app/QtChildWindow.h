// Base of every window of the program. A window is a child of the main frame (a
// sub-window of its workspace); without a frame (tests, or before the frame exists) it
// stands on its own. Its menu bar is shown by the frame while it is the active child.
//
// One instance per window class: TheInstance<FrmSAED>() creates it on first use ("load")
// and returns it until it is unloaded. The global reference (fSAED) is bound to it and
// released by the project reset and the quit road.
#pragma once
#include <QPointer>
#include <QWidget>
#include <vector>

class QMenuBar;
class QMdiSubWindow;

namespace qv {

class QtChildWindow : public QWidget {
  Q_OBJECT
 public:
  explicit QtChildWindow(QWidget* parent = nullptr);
  ~QtChildWindow() override;

  // Shows the window without waiting, inside the frame when there is one.
  void ShowWindow();
  void HideWindow();
  bool IsShown() const;
  void BringToFront();
  // Whether the user works in this window: it is the frame's current child, or no other
  // shown child is. A window enabled again at the end of a command comes in front only then.
  bool IsInUse() const;
  // Closes the window: its closing handler runs and may refuse. When it closes, the
  // window is destroyed; returns false when it stays open.
  bool Unload();
  bool IsUnloaded() const { return unloaded_; }
  void SetEnabledWindow(bool enabled);
  // A dialog that waits for an answer: each time it is shown it holds the whole program as
  // a modal dialog does, until it is hidden or closed. The frame's other windows take no
  // input and do not come in front of it, and the frame does not close meanwhile.
  void SetHoldsProgram(bool holds);
  bool HoldsProgram() const { return holds_; }
  // A window that stays in front of the others while it is open, whichever window the user
  // works in (a dialog that holds the program stays in front of it all the same).
  void SetStaysInFront(bool stays) { staysInFront_ = stays; }
  bool StaysInFront() const { return staysInFront_; }
  // Keeps the window's sub-window inside the room the workspace shows: a resizable one no
  // larger than the room, every one moved in where it reaches beyond it. Runs whenever the
  // window is shown; a window that sizes its sub-window itself calls it afterwards.
  void FitInWorkspace();
  // The workspace took its size: a window that opened before the room was known is placed
  // again in the room it has now (a dialog-like one in its middle, unless it was moved).
  void WorkspaceSettled();
  // A resizable window that does not lay itself out again scrolls once its sub-window is
  // smaller than its layout, so that every control stays reachable.
  void ScrollIfSmaller();

  QMenuBar* Menus() const { return menus_; }
  // The frame's sub-window that holds this window, if any.
  QMdiSubWindow* SubWindow() const { return sub_; }
  // Fixed-size windows (dialog border, no minimise or maximise button).
  void SetFixedBorder(int width, int height);
  // Without a control box the frame gives the window no close button: it closes only
  // through its own commands.
  void SetControlBox(bool present) { controlBox_ = present; }
  // The window lays its controls out again whenever it is resized: it scrolls as a whole
  // only below `smallest`, the least size its layout keeps every control in (none: never).
  void SetLaysOutToSize(QSize smallest = {}) {
    laysOutToSize_ = true;
    smallest_ = smallest;
  }
  // The size the window was given, for its frame.
  QSize sizeHint() const override;

 signals:
  void Closed();

 protected:
  void closeEvent(class QCloseEvent* e) override;
  // The window's closing handler ("query unload"): return false to stay open.
  virtual bool QueryUnload() { return true; }
  // Runs when the window is shown for the first time (its "load").
  virtual void Loaded() {}
  // Runs once the window has agreed to close, before it is destroyed.
  virtual void Unloaded() {}

  void changeEvent(QEvent* e) override;

  QMenuBar* menus_;

 private:
  void BeginHold();
  void EndHold();
  QMdiSubWindow* sub_ = nullptr;
  bool unloaded_ = false;
  bool fixedBorder_ = false;
  bool controlBox_ = true;
  bool loaded_ = false;
  bool laysOutToSize_ = false;
  bool scrolls_ = false;
  bool holds_ = false;
  bool staysInFront_ = false;
  bool placedBeforeRoom_ = false;  // opened while the workspace had not its size yet
  QPoint centredAt_{-1, -1};       // where a dialog-like window was put in the middle
  bool holding_ = false;
  std::vector<QPointer<QMdiSubWindow>> held_;  // the sub-windows disabled by the hold
  QSize layout_;  // the size the window was given when it first showed
  QSize border_;  // what the sub-window adds around the window
  QSize smallest_;  // of a window that lays itself out
  // The size below which the window scrolls as a whole; empty: it never does.
  QSize Needs() const { return laysOutToSize_ ? smallest_ : layout_; }
  void ScrollInSubWindow();
  // A fixed-border window's sub-window: its whole size, or as much as the room has, the
  // window scrolling in it.
  void SizeFixedToRoom(QSize room);
  QSize whole_;  // a fixed-border window's sub-window with the whole window in it
};

// The one instance of a window class, created when none exists.
template <class W>
QPointer<W>& InstanceSlot() {
  static QPointer<W> slot;
  return slot;
}
template <class W>
W* TheInstance() {
  auto& slot = InstanceSlot<W>();
  if (!slot || slot->IsUnloaded()) slot = new W();
  return slot.data();
}
// The instance when one is loaded, else nullptr.
template <class W>
W* LoadedInstance() {
  auto& slot = InstanceSlot<W>();
  return (slot && !slot->IsUnloaded()) ? slot.data() : nullptr;
}
// Unloads the loaded instance, if any; true when none remains.
template <class W>
bool UnloadInstance() {
  W* w = LoadedInstance<W>();
  return !w || w->Unload();
}

}  // namespace qv
