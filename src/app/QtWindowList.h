// The list of the frame's open child windows that a window's "&Window" menu carries below its
// own entries: each window by its caption, the active one checked; choosing one brings it in
// front (a dialog that holds the program stays in front of it).
#pragma once

class QMenu;

namespace qv {

// Keeps the list under the menu's own entries, renewed each time the menu opens.
void KeepWindowList(QMenu* windowMenu);
// Renews the list now (the menu calls it as it opens).
void FillWindowList(QMenu* windowMenu);

}  // namespace qv
