// Saving the rectangular selection (its rendering and its floating-point copy) and
// cropping the pattern to it.
#pragma once
#include <string>

namespace qv {

// "<base>_4B_H0_W<width>_H<height>.dat": base is the rendering's name without its
// extension (the whole name when it has none).
std::string FloatCopyName(const std::string& renderingName, int width, int height);

// File menu "&Save Rectangular Selection as ...".
void mnuFileSaveSelection_Click();
// File menu "&Crop Pattern To Rectangular Selection"; also the last step of a cumulation.
void mnuFileCrop_Click();
// The same, telling whether the pattern was cut (false after a cancel or a failure).
bool CropToRectangularSelection();

// Cuts the picture to SelectionLimits: the measured pattern and the composite mask (moved
// with the picture's corner, clipped to it), the picture size, the row stride, the channel
// count (only where no distribution is in use: one in use keeps its channels until the cut
// picture is integrated) and the scroll steps, and loads FNameBmpOut for display. The cut picture is a new
// picture: the corrected pattern of the old one is dropped (ForgetCorrectedPattern). Builds
// the cut array first and changes nothing when cancelled or failing (ErrorOccurred then
// True).
void ReDimFast();

}  // namespace qv
