// Rectangular and circular selections on the pattern: the modes of the Edit menu, and the
// conversion of a rectangle or a circle drawn in picture-box pixels into pattern-file
// pixels, clamped to the picture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "state/ImageFilesState.h"  // SelectionLimits
#include "state/PatternState.h"          // SelectionFlags

namespace qv {

// Elements of SelectionFlags.
enum SelectionFlagIndex : size_t { kRectangleMode = 0, kRectangleSelected = 1, kCircleMode = 2, kCircleSelected = 3 };

// The rectangle in pixels of Picture1; start <= end per axis once the mouse is released.
struct ScreenSelectionRecord {
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;
};
inline ScreenSelectionRecord ScreenSelection;
// The circle in pixels of Picture1.
struct ScreenCircleRecord {
  float X = 0, Y = 0, Radius = 0;
};
inline ScreenCircleRecord ScreenCircle;
// The circle in file pixels.
struct CircleSelectionRecord {
  int16_t X = 0, Y = 0, Radius = 0;
};
inline CircleSelectionRecord CircleSelection;
inline bool FixedRadiusSelection = false;  // the circle's radius is the spot-mask radius
inline bool SavedHintActiveFlag = false;   // HintActiveFlag when a mode was switched on

// The three mode commands: each switches its mode on or off. The two circle commands
// share the check mark of mnuEditSelectCircle.
void mnuEditSelectRectangle_Click();
void mnuEditSelectCircle_Click();
void mnuEditSelectCircleFix_Click();
// "Select a Set of Single Crystal Diffraction Spots": a message only.
void mnuEditSelectSAEDSpots_Click();

// ScreenSelection (ordered) to file pixels. A rectangle that had to be clamped is redrawn
// at its clamped place (two beeps) and reported invalid when it has no width or height
// left. With a magnification of 0 or less nothing is converted.
void CheckSelectionLimits(int16_t& xMin, int16_t& yMin, int16_t& xMax, int16_t& yMax, bool& invalid);
// ScreenCircle to CircleSelection; clears ErrorOccurred. The radius is limited to Rdim
// pattern pixels.
void ConvertCircularSelectionLimits();

// The mask's reference centre when a mode is switched on: recorded while it is (0, 0),
// otherwise a warning when the pattern centre has moved since.
void RecordMaskCentre();

// The left mouse button on Picture1 (box pixels) while a selection mode is on: the press
// starts the rectangle or sets the circle's centre, a move draws it, the release converts
// it. Each returns false when the event is not the selection's (another mouse mode's).
bool SelectionMouseDown(int button, double x, double y);
bool SelectionMouseMove(int button, double x, double y);
bool SelectionMouseUp(int button, double x, double y);
// The radius in pattern pixels of a spot of SpotMaskRadius (1/nm); set by the calibration.
// Unset or not positive: the pattern is not calibrated.
inline std::function<double()> SpotMaskRadiusPixels;

// "Movement of ManualLabel has been selected, but not finished. ..."
extern const char* const kMoveLabelFirstText;

}  // namespace qv
