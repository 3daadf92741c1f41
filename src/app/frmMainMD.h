// The main frame: the multiple-document window that holds every other window, the
// status bar with its "Cancel" panel, the progress bar, and its own placement.
#pragma once
#include <QMainWindow>
#include <QPointer>
#include <string>

#include "platform/Platform.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QStatusBar;
class QTimer;

namespace qv {

class QtChildWindow;

// Settings of the frame's placement: application "Quorvane", section "Settings", each
// value the text of a number of twips.
inline constexpr const char* kPlacementSection = "Settings";

class frmMainMD final : public QMainWindow {
  Q_OBJECT
 public:
  frmMainMD();
  ~frmMainMD() override;

  // Connects the status bar, the progress bar and the message boxes of the desktop platform
  // in use (the frame does so when it is made).
  void ConnectPlatform();
  // Loads the frame (title, placement, status bar) if not done and shows it maximised.
  void ShowFrame();
  // The placement the frame takes when restored (in pixels), read from the settings.
  QRect RestoredPlacement() const { return restored_; }
  // Writes left, top, width and height as twips; nothing while minimised.
  void SavePlacement();

  QMdiSubWindow* AddChild(QtChildWindow* child);
  // A child window was hidden or closed: when it was the active one, the window that
  // becomes active (the last one used before it) gets the menu bar.
  void ChildLeft(QMdiSubWindow* sub);
  // A child window was shown or brought forward: the bar shows the menus of the window in
  // front, also where the workspace reports no new active window (a window hidden and shown
  // again while a message box was up is still the workspace's active one).
  void ChildShown();
  QMdiArea* Workspace() const { return mdi_; }
  // 0 cascade, 1 tile horizontally, 2 tile vertically, 3 arrange icons.
  void Arrange(int how);

  // Status bar panels 1..4 and the progress bar.
  void SetPanelText(StatusPanel panel, const std::string& text);
  std::string PanelText(StatusPanel panel) const;
  void ShowCancelPanel(bool visible);
  bool CancelPanelShown() const;
  void SetProgress(bool visible, long value, long maximum);
  void SetStatusBarVisible(bool visible);
  // A click on status panel 1..4.
  void PanelClick(int panel);

  void UpdateTitle();

  // The frame's size as the windows that size themselves to it read it: outer (with the
  // window border and title) or inner. A frame shown maximised answers with the size of
  // its screen's work area even before the window system has applied the state, so that
  // windows laid out right after the start get the maximised size.
  QSize FrameSize(bool outer) const;
  // The room the workspace shows for child windows. While a maximise asked for is still on
  // its way (the window manager answers later), the room it will have.
  QSize WorkspaceRoom() const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadFrame();
  // The frame is active again: the keyboard goes back to the child window in use.
  void FocusBackToCurrentChild();
  void AdoptMenus(QMdiSubWindow* sub);
  // The window whose menus the bar shows for `sub`: `sub` when it is shown; else the
  // workspace's current window when shown; else the shown window used last. None only while
  // no window is shown.
  QMdiSubWindow* MenuHolder(QMdiSubWindow* sub) const;
  void ShowMenusOf(QMdiSubWindow* sub);
  // The shown window that the disabled child waits for, if any.
  QMdiSubWindow* WaitedFor(QMdiSubWindow* waiting) const;
  void UpdateClock();
  QLabel* Panel(StatusPanel panel) const;

  QMdiArea* mdi_;
  QStatusBar* status_;
  QLabel* panels_[4];
  QProgressBar* progress_;
  QTimer* clock_;
  QRect restored_;
  bool loaded_ = false;
  QPointer<QMdiSubWindow> menusOf_;  // the window whose menus the bar shows
};

// The inner size of the main frame (FrameSize(false)), or 1024 x 768 while there is none.
QSize MainFrameInnerSize();

}  // namespace qv
