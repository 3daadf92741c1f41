// Number boxes (scroll bars and sliders that set a value, spin boxes, drop-down lists) take
// the mouse wheel only while they have the keyboard focus. Elsewhere the wheel passes on to
// what holds them (a panel or a list that scrolls), so a wheel turned over a window's
// controls never changes a value the user did not pick. A click on a number bar gives it
// the focus. The wheel itself gives no widget the focus (Qt would give it to lists and
// spin boxes before any filter sees the wheel). The scroll bars that move a view (those of
// a scrolling area, and bars marked with `WheelMovesView`) keep the wheel as before.
#pragma once

class QWidget;

namespace qv {

// Installs the rule on the application once (every window does so when it is made).
void InstallWheelNeedsFocus();

// The bar moves a view, not a value: it takes the wheel without the focus.
void WheelMovesView(QWidget* bar);

}  // namespace qv
