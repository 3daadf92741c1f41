// The composite mask: rectangles, circles and a band along the brims of the picture, in
// pattern-file pixels, kept in CurrentPictureInfo. Built from the selections, drawn over
// the pattern, and applied to the corrected pattern (masked points set to 0).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/ImageFilesState.h"
#include "state/PictureState.h"

namespace qv {

// True while the pattern opened last has not been cropped since.
inline bool& LoadFinishedFlag = PatternLoadSuccessFlag;

// Any rectangle, circle or brim band.
bool MaskHasParts(const PictureInfo& info);

// Edit menu "Masking": add the last selected rectangle or circle, delete the whole mask,
// the brim band (asks its width).
void mnuEditMaskAddRec_Click();
void mnuEditMaskAddCirc_Click();
void mnuEditMaskDelete_Click();
// The question before the mask is deleted together with the corrected pattern (and the
// distribution integrated from it).
std::string DeleteMaskQuestion();
void mnuEditMaskNeglectBrims_Click();
// "Neglect the brims of the pattern [b]", or "... ..." while no band was entered.
std::string BrimMenuCaption(int brimWidth);
extern const char* const kBrimMenuCaptionNone;

// True when the rectangle (x, y, w, h) of a width x height picture lies on a brim: it
// starts in the first column or row, or reaches the last one (x + w >= width covers a
// rectangle that ends in the last column, x + w = width + 1, as well as one that stops
// just before it).
bool RectangularIsTouchingBrim(int16_t width, int16_t height, double x, double y, double w, double h);

// Sets every masked pixel of a height x width picture to 0. Rectangles and the band are
// clipped to the picture like the circles, so a mask made for a larger picture never
// reaches outside it. step(n) is called after each rectangle and each circle with their
// running number (rectangles, then circles) and stops the work when it returns true.
// Returns false when stopped.
bool ZeroMaskedPixels(VbArray2<float>& pixels, const PictureInfo& info,
                      const std::function<bool(int kind, long n)>& step = {});

// Process menu "Apply Composite Mask ...": the corrected pattern (a copy of the measured
// one when none exists) gets its masked points zeroed, is rendered as "_Masked" and shown.
void mnuProcessMaskApply_Click();

// The outlines that ShowMask draws, in picture-box pixels: for each rectangle (and the
// band) a white box and a black box one pixel inside; for each circle a white circle and
// a black one of radius less 1. All dashed.
struct MaskOutline {
  bool Circle = false;
  bool White = true;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // box corners
  double CX = 0, CY = 0, Radius = 0;      // circle
};
std::vector<MaskOutline> MaskOutlines();

// Draws the mask over the picture box now (message when there is none).
void ShowMask();

}  // namespace qv
