// Which child window stands in front in the main frame, so that no window traps the user:
// a dialog that a disabled window waits for comes back in front of it, a window can be
// shown beside the one in use without taking it over, and a window larger than the
// workspace scrolls inside a sub-window that fits (see frmMainMD and QtChildWindow).
#pragma once

class QMdiSubWindow;
class QWidget;

namespace qv {

class QtChildWindow;

// The window that waits (disabled) while `dialog` is shown: activating it brings the dialog
// back in front. Null clears it.
void SetWaitingOwner(QtChildWindow* dialog, QtChildWindow* owner);
QtChildWindow* WaitingOwner(const QtChildWindow* dialog);
// A dialog-like window: one with a fixed border.
bool IsDialogLike(const QtChildWindow* window);
// Shows the window in front of the others while the window the user is in stays active
// (keeps its menus and the keyboard).
void ShowInFrontInactive(QtChildWindow* window);
// The dialog that holds the program now (SetHoldsProgram), the one shown last; else null.
QtChildWindow* HoldingDialog();
// Raises the windows that stay in front, and above them a dialog that holds the program.
void KeepFrontWindowsInFront();
// Moves the window (shown) to where it leaves `keep` (a control of another window, such as
// the boxes it belongs to) in view: beside it where the workspace has room, else where it
// covers the least of the part of it that shows, as near to it as it can.
void PlaceClearOf(QtChildWindow* window, const QWidget* keep);
// A modal dialog of the program that is not a child window of the frame (the raw-image
// dialogs): the window system keeps it over the frame, also while a message of its own is
// up. Called before it is shown.
void KeepOverTheFrame(QWidget* dialog);
// The child window that a frame's sub-window holds, also when it scrolls in it.
QtChildWindow* ChildInSubWindow(const QMdiSubWindow* sub);
// The child window the user works in: the frame's active child (its current one while a
// message box is in front); null when none is shown.
QtChildWindow* WindowInUse();
// A tool window closing gives the front back to the window it was opened from (taken with
// WindowInUse as it opened), when that window is still open and shown; false when it is not.
bool GiveFrontBackTo(QtChildWindow* window);

}  // namespace qv
