// The point read-out of the cursor: what lies under the mouse on the pattern (file pixel,
// value, ellipse-corrected radius, spacing, scattering vector), the spot analysis that
// moves a point onto the centre of gravity of its spot or refines the centre with the
// mirror spot, and the geometry of two measured spots about the reference point.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/VbArray.h"

namespace qv {

// Cursor state shared with the distribution window and the calculators.
inline double CursorRadius = 0;             // radius of the last read-out point [picture pixels]
inline bool CursorFromPatternFlag = false;  // the latest reading came from the pattern window
inline double CorrelationMagnification = 1;  // Magnification at the correlation start
inline int16_t CursorPointIndex = 0;         // 0: the next pick is point 1, 1: point 2
// A spot and its mirror spot have refined the centre since the cursor started. The refined
// centre waits here while the cursor runs (its read-outs measure from it, through the
// reference circle laid on it); the stored integration centre stays the one the distribution
// was made about until the cursor stops, which fixes the refined centre and integrates about
// it where a distribution exists.
inline bool CursorCentreRefined = false;
inline double CursorRefinedCentreX = 0, CursorRefinedCentreY = 0;  // picture position
// Half the side of the square searched for a spot's centre of gravity [picture pixels].
inline int16_t SpotSearchHalfWidth = 5;

// Picture positions are in the one picture measure (PictureMeasure.h): the pixel in column c
// and row r of PatternPixels sits at (c, r).
struct PointReadout {
  double FileX = 0, FileY = 0;  // picture position
  bool Inside = false;          // within the picture
  float Value = 0;              // PatternPixels at the nearest pixel
  double Radius = 0;            // ellipse-corrected radius about the shown centre
  bool Calibrated = false;      // resolution and camera constant known
  double Q = 0;                 // [1/nm]
  double d = 0;                 // [Å]; 0 at the centre itself
};

// The centre the pattern window shows (the centre of its reference circle, where the
// cross-hair stands), in picture coordinates. Every read-out measures from it, whether the
// centre was typed, found or fixed; the stored integration centre while no view is set up.
void ShownCentre(double& x, double& y);

// The read-out of the box point (u, v) of the pattern window.
PointReadout ReadPoint(double u, double v);
// The same for a picture point.
PointReadout ReadPicturePoint(double x, double y);

// The spacing [Å] of a ring of `radius` picture pixels: d = Llambda / r with r in mm;
// 0 when the picture is not calibrated or the radius is 0.
double SpacingOfRadius(double radius);

// The centre of gravity of the spot around (x, y): pixel values above the smallest one in
// the square of half width `half` about the pixel under (x, y), clipped to the picture, the
// square laid again about the pixel under the centre found until it is the square's middle.
// The point itself when the square holds no contrast.
void CentreOfGravity(double& x, double& y, int half);

// The shown centre refined with a spot and its mirror spot (through that centre): both
// moved to their centres of gravity, the refined centre the middle between them, held as
// CursorRefinedCentreX/Y, and the view's reference circle moved onto it (the view itself
// stays while the cursor picks points). The integration centre is left as it is until the
// cursor stops. False (and nothing changed) when a spot is outside the picture.
bool RefineCentreWithMirrorSpot(double spotX, double spotY, int half);

// Two measured spots about the reference point (picture pixels): their spacings, the angle
// between them, the third spot P1 + P2 - reference and its spacing and angles.
struct TwoSpotGeometry {
  double d1 = 0, d2 = 0, d3 = 0;  // [Å] (0 when not calibrated)
  double R1 = 0, R2 = 0, R3 = 0;  // [picture pixels]
  double Angle12 = 0;             // [degrees], signed, from spot 1 to spot 2
  double Angle13 = 0, Angle23 = 0;
  double Spot3X = 0, Spot3Y = 0;
};
std::optional<TwoSpotGeometry> TwoSpots(double x1, double y1, double x2, double y2, double refX, double refY);

// The points ref + i * (p1 - ref) + j * (p2 - ref), i and j from -n to n, that lie on a
// width x height picture (OnPicture), as picture positions.
struct LatticePoint {
  double X = 0, Y = 0;
};
std::vector<LatticePoint> SpotLattice(double x1, double y1, double x2, double y2, double refX, double refY, int n,
                                      int width, int height);

// The radius [picture pixels] of a spot of SpotMaskRadius [1/nm]: SpotMaskRadius times the
// radius of Q = 1/nm; 0 while the camera constant or the resolution is missing.
double SpotMaskRadiusInPixels();

}  // namespace qv
