// The look of the labels written over the pattern (manual, index, single-crystal and
// Kikuchi labels): they are drawn in the colours the window gives them whether the picture
// box under them takes the mouse or not. The box is disabled outside the mouse modes, and
// a disabled box would draw its labels grey on grey.
#pragma once

class QLabel;

namespace qv {

// Gives the label the same colours in every state, so that neither a disabled picture box
// nor a label that takes no clicks of its own greys it out.
void KeepLabelLook(QLabel* label);

}  // namespace qv
