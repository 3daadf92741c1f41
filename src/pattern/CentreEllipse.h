// The centre and the elliptical distortion of the rings, as the pattern window's
// reference-circle controls set them. The window reads its controls and calls these; the
// shared state is CurrentPictureInfo (centre, integration centre, NumEcc, EllipseAlpha,
// EllipseRatio, EllipseFlag, the reference ellipse's axes) and the view (PatternView.h).
#pragma once
#include <string>

namespace qv {

inline constexpr const char* kNoActivePictureText = "There is no active Picture in the Project. First load one!";
inline constexpr const char* kCursorActiveText =
    "Controls are inactive while the Cursor is active. Please select 'menu Correlation Stop' to activate other "
    "controls!!!";

// True after the refusal message while the correlation cursor is active.
bool RefusedWhileCursorActive();

// "Fix center here": the point under the reference circle's centre becomes the integration
// centre, and the view is placed on it (IntegrationCentreFixed). Without a picture:
// the message, false.
bool FixCenter();

// "Back to last Center": the view centre back on the last fixed centre (a fixed reference
// circle follows the picture); the window then shows the view. False after a message (no
// picture, or no centre fixed yet).
bool BackToLastCenter();

// What InitEllipsis writes into the ellipse controls.
struct EllipseControlValues {
  int Eccentricity = 0;  // HScrollExcentricity (thousandths), within 0 .. eccentricityMax
  std::string EccentricityText;
  int Orientation = 0;  // HScrollalfa0 (tenths of a degree), 0 .. 3599
  std::string OrientationText;
};
// An orientation outside 0 .. 180 degrees (a negative one included) is shown by its
// direction in 0 .. 360 degrees.
EllipseControlValues InitEllipsisValues(int eccentricityMax = 800);

// The eccentricity bar moved (thousandths): NumEcc, EllipseRatio, EllipseFlag and the
// reference ellipse's axes; returns the text for TextExc.
std::string ScrolledEccentricity(int value);
// The orientation bar moved (tenths of a degree): EllipseAlpha; returns the text for TextEps.
std::string ScrolledOrientation(int value);
// "Restore Circle": no distortion; the reference ellipse becomes the circle again.
void RestoreCircle();

// The reference ellipse as a whole, what a distribution is integrated over and what a change
// of it by hand moves: the distortion of the rings, the centre fixed and in view, the circle's
// place on the screen and its radius, and whether the project had changed.
struct ReferenceEllipse {
  double NumEcc = 0, EllipseAlpha = 0, EllipseRatio = 1;
  bool EllipseFlag = false;
  double EllipseAux1 = 10, EllipseAux2 = 10;
  double CentreX = 0, CentreY = 0, IntegrationCentreX = 0, IntegrationCentreY = 0;  // of the picture
  double ViewCentreX = 0, ViewCentreY = 0, DisplayCentreX = 0, DisplayCentreY = 0, RefCircleRadius = 0;
  bool ProjectChanged = false;
};
ReferenceEllipse EllipseInUse();
void UseEllipse(const ReferenceEllipse& e);

// The reference radius bar moved: RefCircleRadius = value / ScrollStepsPerPixel and the
// axes; returns the radius in picture pixels for Rad.
double ScrolledReferenceRadius(int value);
// A radius typed into Rad (picture pixels): RefCircleRadius within the bar's range, the
// axes; returns the bar value.
int TypedReferenceRadius(double radius, int barMin, int barMax);

// The reference circle's centre in picture pixels.
void ReferenceCentreInPicture(double& x, double& y);
// "Fix Reference Circle to Picture" may be ticked: the reference circle stands within half
// a pixel of the integration centre.
bool ReferenceCircleOnCentre();
inline constexpr const char* kFixCenterFirstText =
    "Fix center before checking this CheckBox!\r\nYou might have moved since last fixing of center.";

// "Keep present center and eccentricity during next Load": switches KeepCenterFlag and
// returns its new state.
bool ToggleKeepCenter();

}  // namespace qv
