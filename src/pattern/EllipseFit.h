// The determination of the elliptical distortion of the rings: the ring that the reference
// circle has been laid on is traced along many directions from the reference centre (the
// intensity maximum within a band around the reference radius), and an ellipse is fitted
// to the traced points by least squares. The fit gives the centre, the numerical
// eccentricity and the direction of the long axis.
#pragma once

namespace qv {

struct EllipseFitResult {
  bool Valid = false;
  int Points = 0;               // traced points used
  double CentreX = 0, CentreY = 0;  // picture coordinates
  double LongAxis = 0, ShortAxis = 0;  // semi-axes [picture pixels]
  double Eccentricity = 0;     // sqrt(1 - b^2 / a^2)
  double Alpha = 0;            // direction of the long axis [radians], 0 .. pi
  // The fitted distortion did not stand clear of the scatter of the traced points: the
  // result is a circle, and these keep what the fit found.
  bool NotSignificant = false;
  double FoundEccentricity = 0, FoundAlpha = 0;
};

// Traces the ring of radius `radius` about (cx, cy) in PatternPixels within +- `band`
// pixels along `directions` directions and fits the ellipse. Points far off the ellipse of
// the others (where the beam stop's arm hides the ring, a spot in the band) are passed over
// and the ellipse fitted again; `Points` counts the points used. Invalid when fewer than 8
// points are found inside the picture or the points do not lie on an ellipse.
EllipseFitResult FitRingEllipse(double cx, double cy, double radius, double band, int directions = 72);

// "Determine Elliptical Distortion": fits the ring under the reference circle and, when the
// fit succeeds, sets NumEcc, EllipseAlpha, EllipseRatio and EllipseFlag, moves the
// integration centre and the reference circle onto the fitted centre and gives the
// reference circle the radius of the circle of equal area. A distortion that is not
// significant against the scatter of the ring is not taken (a circle), and a message gives
// the eccentricity that was found. False after a message of failure.
bool GetEllipseParameters();

}  // namespace qv
