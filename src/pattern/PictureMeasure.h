// The one picture measure: where a pixel's value sits, and how a position on the pattern
// window's picture box becomes a picture position and back. Every road that reads, fixes or
// draws a position on the pattern goes through these; none adds or takes half a pixel of
// its own.
//
//   A picture position (x, y) is in pattern-file pixels. The value of the pixel in column c
//   and row r (1-based, PatternPixels(r, c)) sits at x = c, y = r; the pixel covers
//   c - 1/2 <= x < c + 1/2 and r - 1/2 <= y < r + 1/2. The picture spans 1/2 .. W + 1/2 and
//   1/2 .. H + 1/2; its middle is ((W + 1) / 2, (H + 1) / 2). This is the integration's
//   measure (CalcD): the integration centre, the view centre, the reference circle's centre,
//   the ellipse, the mask, the cursor's points, the calculator's spots, the Kikuchi lines and
//   the beam are all positions in it.
//
//   The view (PatternView.h) shows the picture position (CentreX, CentreY) at the middle of
//   the box, Magnification box pixels to a picture pixel:
//     u = (x - CentreX) * M + PictureWidthPx / 2,   v = (y - CentreY) * M + PictureHeightPx / 2.
//
//   The rendering (an 8-bit image of the picture, its pixel i covering i <= s < i + 1 with
//   i = c - 1) is the one thing laid in another measure: a picture position x is the
//   rendering's s = x - 1/2. RenderedPart() gives the part of the rendering the view shows.
#pragma once
#include <cmath>

#include "common/VbArray.h"

namespace qv {

// The column (row) whose pixel covers the picture position x: floor(x + 1/2).
inline long PixelOf(double x) { return static_cast<long>(std::floor(x + 0.5)); }

// The edges of the pixel in column (row) c: c - 1/2 and c + 1/2.
inline double LowEdgeOf(double c) { return c - 0.5; }
inline double HighEdgeOf(double c) { return c + 0.5; }

// The middle of a picture side of `size` pixels: (size + 1) / 2.
inline double PictureMiddle(int size) { return (size + 1) / 2.0; }

// True when (x, y) lies on a picture of width x height pixels: 1/2 <= x < width + 1/2.
inline bool OnPicture(double x, double y, int width, int height) {
  return x >= 0.5 && y >= 0.5 && x < width + 0.5 && y < height + 0.5;
}

// The rendering's coordinate of a picture position, and back.
inline double RenderingOf(double x) { return x - 0.5; }
inline double PictureOfRendering(double s) { return s + 0.5; }

// ---- the view: box pixels of the picture box and picture positions
void PictureToBox(double x, double y, double& u, double& v);
void BoxToPicture(double u, double v, double& x, double& y);
// The same with the view shift (ViewShiftX, ViewShiftY): the pattern-file point of a box
// point, as the marked Kikuchi lines, the beam and the manual line take it.
void BoxToPatternFile(double u, double v, double& x, double& y);
void PatternFileToBox(double x, double y, double& u, double& v);

// A rectangle of the rendering (its own coordinates) or of the picture.
struct PictureRect {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};
// The picture positions the view shows: left edge CentreX - VisibleWidth / 2 and so on.
PictureRect VisiblePart();
// The part of the rendering that the view shows: VisiblePart in the rendering's coordinates.
PictureRect RenderedPart();

// ---- values at picture positions
// The value at (x, y), interpolated between the four nearest pixel values (each at its
// column and row); false off the picture (w x h of `pixels`, rows x columns).
bool InterpolatedValue(const VbArray2<float>& pixels, long w, long h, double x, double y, double& value);

// The centre of gravity of the pixels in columns c1..c2 and rows r1..r2 of `pixels`, each
// weighed by its value above `low`, as a picture position; false when no pixel stands above.
bool CentreOfGravityOfPixels(const VbArray2<float>& pixels, long c1, long c2, long r1, long r2, float low, double& x,
                             double& y);

}  // namespace qv
