// The view of the pattern window: which part of the picture is shown, how large, and
// where the reference circle stands on the screen. Picture positions are in the one picture
// measure (PictureMeasure.h: the value of column c at x = c), box coordinates screen pixels
// of the picture box; both with y downward.
//
//   box point (u, v) = ((x - CentreX) * M + PictureWidthPx / 2, (y - CentreY) * M + PictureHeightPx / 2)
//
// The window reads and fills its controls; everything that decides a number is here, so
// that it can be called without a window.
#pragma once
#include <cstdint>
#include <string>

#include "pattern/PictureMeasure.h"
#include "state/ChartState.h"  // TwipsPerPixelX
#include "state/ImageFilesState.h"

namespace qv {

// ---- view state
inline double Magnification = 1;         // screen pixels per picture pixel
inline double DefaultMagnification = 1;  // the whole picture fits
inline double CentreX = 0, CentreY = 0;  // picture point at the middle of the box
inline double PictureWidthPx = 0, PictureHeightPx = 0;  // the box after the aspect fit
inline double DisplayWidthPx = 0, DisplayHeightPx = 0;  // the box as laid out
inline double VisibleWidth = 0, VisibleHeight = 0;      // shown part, picture pixels
// Reference circle on the display (box pixels).
inline double DisplayCentreX = 0, DisplayCentreY = 0;
inline double RefCircleRadius = 0, MaxRefCircleRadius = 0;

// ---- labels and renderings
inline int16_t IndexLabelCount = 0;  // highest element of the index labels
inline bool MoveManualLabelFlag = false;
inline int16_t LabelFontSize = 0;  // 0: not chosen yet
// "_Filtered", "_Masked", "_Schematic", "_BKGCorr": set by the operation that changed the
// corrected pattern, before it is rendered.
inline std::string CorrectedFileSuffix;
// The rendering last written or shown.
inline std::string& FNameBmpOut = SaveFileName;

// The mapping between picture positions and box pixels, and the rendering's place under the
// view, are the one picture measure's (PictureMeasure.h).

// ---- layout of the window for the main window's size (screen pixels). The margins
// are pixels of the classic layout, scale screen pixels each.
struct SAEDLayout {
  int WindowWidth = 0, WindowHeight = 0;
  int PictureWidth = 0, PictureHeight = 0;  // Picture1 at (0, 0)
  int PanelLeft = 0;                        // FrPic
  bool LowResolution = false;               // "Unexpectedly low resolution" message
};
SAEDLayout ComputeSAEDLayout(int mainWidth, int mainHeight, int screenWidth, int screenHeight, double scale = 1);

// ---- the fit of the box to a loaded picture
struct PictureFit {
  double Magnification = 1;
  bool HeightLimits = false;  // the box (and the window) become narrower, else lower
  int NewWidthPx = 0, NewHeightPx = 0;  // the box after the fit
  double ShrinkTwips = 0;               // the window narrower / lower by this
};
// From the laid-out box (DisplayWidthPx x DisplayHeightPx) and the picture's size; box
// sizes in twips are rounded as the window system keeps them.
PictureFit FitPictureToBox(double displayWidthPx, double displayHeightPx, int pictureWidth, int pictureHeight,
                           double twipsPerPixel);
// Sets the view state after a fit: the sizes, the default magnification, the visible
// part, the view centre (the stored pattern centre, at the picture's edge when it lies beyond
// it, or the middle of the picture, PictureMiddle, when either coordinate is 0) and the
// reference circle (a quarter of the box's height, its
// ellipse axes from NumEcc).
void ApplyPictureFit(const PictureFit& fit);

// ---- the controls of the view (scroll bars count in 1/S picture pixels, the
// magnification bar in thousandths)
struct SAEDControlValues {
  int MagMin = 100, MagMax = 7000, MagValue = 0, MagSmall = 3, MagLarge = 15;
  double MagText = 0;
  int PosXMin = 1, PosXMax = 0, PosXValue = 0, PosXSmall = 2, PosXLarge = 0;
  double PosXText = 0;
  int PosYMin = 1, PosYMax = 0, PosYValue = 0, PosYSmall = 2, PosYLarge = 0;
  double PosYText = 0;
  int RadMin = 1, RadMax = 0, RadValue = 0, RadSmall = 1, RadLarge = 50;
  double RadText = 0;
  int CYAMin = 0, CYAMax = 0, CXAMin = 0, CXAMax = 0;  // reference-circle shift bars
};
// The ranges and values that InitSAEDControls writes; also moves the reference circle to
// the middle of the box. Values beyond a scroll bar's 16-bit range raise 6 "Overflow".
SAEDControlValues InitialControlValues();

// Int(S * value) / S: a coordinate as the text boxes show it (a value a hair below a step,
// as a division's rounding leaves it, is that step).
double StepText(double value, int16_t steps);
// A view-centre coordinate as the boxes "Centr_X pixels" and "Centr_Y pixels" show it: to the
// nearest tenth of a pixel, as the distribution's title shows the centre it was integrated
// about. A centre set by a scroll bar (steps of 1/S) is shown as it is.
double CentreBoxValue(double value);

// ---- zoom and pan (the change handlers' arithmetic)
// A typed magnification: clamped to the bar's range; updates the visible size and the
// radius limit; returns the bar value Int(M * 1000 + 0.5).
int TypedMagnification(double m, int barMin, int barMax);
// A magnification bar value: M = value / 1000 and the visible size; with a fixed reference
// circle its screen centre and radius follow the picture (radius clamped to the radius
// bar's range radMin / S .. radMax / S) and the ellipse axes follow the radius.
void ScrolledMagnification(int value, int radMin, int radMax);
// A typed centre coordinate (x when horizontal), clamped to [barMin / S, barMax / S];
// returns the bar value Int(S * centre).
int TypedCentre(bool horizontal, double value, int barMin, int barMax);
// A centre bar value: the centre = value / S; a fixed circle follows the picture.
void ScrolledCentre(bool horizontal, int value);
// The screen centre of a fixed reference circle from the integration centre.
void FollowFixedCircle();

// ---- the fixed centre
// The view placed with the integration centre in the middle of the picture box and the
// reference circle on it. A centre beyond the picture leaves the view centre at the
// picture's edge and the reference circle on the centre. With `show` the pattern window
// then shows the view (PatternToolsHooks.ShowViewCentre), with a repaint when it moved.
void PlaceViewOnIntegrationCentre(bool show = true);
// Every road that fixes the pattern centre (the integration from the view, "Fix center
// here", the refinement, the ellipse fit, the cursor's mirror spots) ends here once it has
// set the integration centre, so that what the panel shows is what is used: that centre
// becomes the last fixed centre ("Back to last Center") and the view is placed on it.
void IntegrationCentreFixed(bool show = true);
// The integration centre is the picture position under the reference circle's centre; it is
// then fixed (IntegrationCentreFixed).
void FixCentreAtReferenceCircle();
// The centre, in pattern pixels, that FixCentreAtReferenceCircle would take now: the
// reference circle's centre on the view. Changes nothing.
void ReferenceCircleCentre(double& x, double& y);
// The ellipse axes of the reference circle: a = R / (1 - e^2)^(1/4), b = R^2 / a.
void EllipseAxesFromRadius();

// ---- the values the pattern window sets as it loads: no picture, no distribution, the
// default look of the curves. The project reset gives them too, so that a new project
// begins as the program's start does, though the window is made only once.
void PatternWindowLoadValues();

// ---- the hints frame's drag
// Where a frame dropped at (left, top) lies: within the window, a negative value first
// becoming 0.
void ClampFramePosition(double& left, double& top, double windowWidth, double windowHeight, double frameWidth,
                        double frameHeight);

}  // namespace qv
