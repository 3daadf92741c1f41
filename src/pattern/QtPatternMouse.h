// The pattern window's centre and distortion controls, the mouse modes of its picture box
// and the correlation cursor on the screen. The decisions are in CentreEllipse.h,
// PatternMouse.h and CursorReadout.h; this file connects them to the window's controls:
//
//   InstallPatternCentreTools(this);   // once, in the pattern window's constructor
//
// connects "Fix center here", "Back to last Center", "Restore Circle", the radius, the
// eccentricity and orientation bars, the reference-circle frame, "Keep present center ..."
// and the correlation commands, "Determine Elliptical Distortion", the mouse of Picture1, and
// installs InitEllipsis (SAEDHooks), the centre fixing of the integration (RadialHooks), the
// spot-mask radius of the circle selection and the distribution window's "&Print
// Distribution" (PrintDistribution).
#pragma once

namespace qv {

class FrmSAED;

void InstallPatternCentreTools(FrmSAED* w);

// Puts NumEcc and EllipseAlpha into the ellipse controls of the pattern window.
void InitEllipsis();

// "Show Cursor and Correlation St&art" of the pattern window, and "Cursor and Correlation
// St&art" of the distribution window.
void CorrelationStartFromPattern();
void CorrelationStartFromChart();
// Ends the cursor-and-correlation mode, whichever window started it.
void Corr_Stop();

}  // namespace qv
