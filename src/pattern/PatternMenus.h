// The overlay switches of the pattern window's Overlay menu and its hints entry: each
// entry turns to the opposite of its present check mark, copies the state into the flag
// that the repaint reads, and repaints.
#pragma once

namespace qv {

// "Mask": on only while the composite mask has a part ("Mask does not exist. => No
// action" otherwise); off always.
void mnuOverlayMask_Click();
// "Kikuchi-band Indices" and "Beam-Label": only with a Kikuchi solution ("Solution does
// NOT exists ...") and a picture.
void mnuOverlayKikuchi_Click();
void mnuOverlayBeam_Click();
// "Single Crystal Indices": only with a picture.
void mnuOverlaySingleCrystalIndices_Click();

}  // namespace qv
