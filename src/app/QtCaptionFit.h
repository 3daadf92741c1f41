// Captions kept whole whatever font the system substitutes for a family a window names.
#pragma once

class QPushButton;
class QWidget;

namespace qv {

// Keeps a control's caption (a label's text, a push button's or a check box's caption)
// whole in the room the layout gives it. A window that names a font family gets
// whatever font the system substitutes for it, whose letters can be wider or taller
// than the named one's: where the caption does not fit, the control's font shrinks by
// half points (to no less than `minPoints`) until it does. Call it once the control has
// its text, font and place.
void FitCaption(QWidget* w, double minPoints = 6);

// Every caption of the layout kept whole whatever the program's font: the layout's room
// follows the font through its average letter and its line (LayoutScale), but whether a
// caption wraps, and into how many lines, hangs on its own letters; a font whose lowercase
// is wide for its average and whose lines are tall (URW Gothic) wraps a caption onto a
// second line where the layout holds one and a bit. When a control placed by the layout
// shows or changes size, a caption that does not fit its room takes a font up to two points
// smaller (by half points) where it fits there; a caption that fits keeps the font the
// window gave it, so nothing changes where every caption fits. The push buttons of one row
// (one top, one height) or one column (one left, one width) with one font from the window
// keep one font: the smallest that any of their captions takes. Installed on the
// application with the program's style (InstallClassicStyle).
void InstallCaptionKeeper();
// The same for one control, now (its font back to the window's first, then fitted).
void KeepCaptionWhole(QWidget* w);

// The length a push button needs along its caption (its width, or its height where the
// caption reads upwards) to show the caption whole on one line at its present font.
int CaptionLength(const QPushButton* b);

// A row (or, `vertical`, a column) of `n` buttons placed at equal steps, whose steps are
// shorter than the buttons: each button ends where the next begins (the last one a step
// after its start), never shorter than its caption needs; a caption longer than its step
// moves the next buttons on. None covers the next.
void ShortenToSteps(QPushButton* const* buttons, int n, bool vertical);

}  // namespace qv
