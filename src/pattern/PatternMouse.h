// The mouse modes of the pattern window's picture box (Picture1): manual Kikuchi indexing,
// the read-out of the measured vector (right button), the correlation cursor's read-out and
// the marking of dark and bright Kikuchi lines. The rectangular and circular selections
// take their own part of the same events (Selections.h); these handlers leave them alone. Positions come in box pixels with the classic
// button codes (1 left, 2 right, 4 middle) and shift codes; the window passes its view for
// the drawing and the services of other windows.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "pattern/CursorReadout.h"

namespace qv {

// Manual indexing of a Kikuchi line (set by the Kikuchi-line window's menus).
inline bool ManualDirectionIndexingFlag = false;
inline bool ManualPlaneIndexingFlag = false;
// The drawn line: dx, dy divided by Magnification, then its end as a pattern-file point.
inline std::array<float, 4> ManualIndexingLine{};
// Kikuchi line pairs marked with the mouse (pattern-file pixels with the view shift, rounded
// half to even).
inline bool MarkBrightLineFlag = false;
inline int16_t DarkLineX1 = 0, DarkLineY1 = 0, DarkLineX2 = 0, DarkLineY2 = 0;
inline int16_t BrightLineX1 = 0, BrightLineY1 = 0, BrightLineX2 = 0, BrightLineY2 = 0;
inline bool DarkLineSelectedFlag = false, BrightLineSelectedFlag = false;

// The Kikuchi-line window's manual indexing of the drawn line (dx, dy in picture pixels);
// installed by that window.
inline std::function<void(float dx, float dy)> IndexManualDirectionHook, IndexManualPlaneHook;

// The two points of the correlation cursor (box pixels) and whether each is set.
struct CursorPoint {
  bool Set = false;
  double X = 0, Y = 0;  // box pixels
  PointReadout Readout;
};
inline std::array<CursorPoint, 2> CursorPoints{};
// The geometry of the two points about the reference point, once both are set.
inline TwoSpotGeometry CursorGeometry;
inline bool CursorGeometryValid = false;

// What the mouse modes draw and whom they tell.
class PatternMouseView {
 public:
  virtual ~PatternMouseView() = default;
  // The view painted afresh (drops the drawings of a previous move).
  virtual void Repaint() = 0;
  virtual void DrawLine(double x1, double y1, double x2, double y2, int r, int g, int b, int width) = 0;
  virtual void HideHints() = 0;
  virtual void ShowHint(const std::string& text) = 0;
  virtual void RefreshMenus() = 0;
  virtual void EnableMenu(const std::string& name, bool enabled) = 0;
  virtual void DisablePicture() = 0;
  // The caption of LblManual(0): the read-out of the measured vector.
  virtual void SetManualLabelCaption(const std::string& text) = 0;
  // The Kikuchi-line window's manual indexing.
  virtual void IndexManualDirection(float dx, float dy) = 0;
  virtual void IndexManualPlane(float dx, float dy) = 0;
  // The cursor window: the live read-out under the pointer, and a point taken.
  virtual void ShowLiveReadout(double u, double v, const PointReadout& r) = 0;
  virtual void ShowCursorPoint(int index) = 0;
};

// Whether a mouse mode runs on the picture box, which then takes the mouse: the correlation
// cursor, a rectangular or circular selection, a manual label being moved or the manual
// indexing of a Kikuchi line.
bool PictureMouseModeRuns();

void Picture1_MouseDown(int button, int shift, double x, double y, PatternMouseView& view);
void Picture1_MouseMove(int button, int shift, double x, double y, PatternMouseView& view);
void Picture1_MouseUp(int button, int shift, double x, double y, PatternMouseView& view);

// The read-out text of the vector from the shown centre (ShownCentre) to the box point.
std::string MeasuredVectorText(double u, double v);

// Takes the box point as cursor point `index` (0 or 1): moved to the centre of gravity of
// its spot when JumpToCenterOfGravityFlag is set; with RefineCenterWithMirrorSpotFlag the
// centre is refined with the spot's mirror first. Radii and angles are measured from the
// shown centre (ShownCentre). Sets CursorRadius and, once
// both points are set, CursorGeometry.
void TakeCursorPoint(int index, double u, double v);

// The cursor window's "Mask Generator (Show Lattice and convert it to Mask)": one mask
// circle of the spot-mask radius on every point of the lattice spanned by the two cursor
// points about the reference point (indices -10 to 10) that lies inside the picture; then
// the circle mode ends and the mask is shown. Needs both points and a calibrated pattern.
void mnuCursorCopyToMaskGenerator_Click();

// The correlation cursor: the start refuses with "Please calibrate the image first!" unless
// the scanner resolution and the camera constant are above 0; true when it started.
bool BeginCorrelationCursor();
// Ends it: the flags cleared, the magnification of the start given back.
void EndCorrelationCursor();

}  // namespace qv
