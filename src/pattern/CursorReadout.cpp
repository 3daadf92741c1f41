#include "pattern/CursorReadout.h"

#include <algorithm>
#include <cmath>

#include "common/PatternGeometry.h"
#include "pattern/PatternView.h"
#include "pattern/PictureMeasure.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"

namespace qv {

namespace {

constexpr double kDegPerRad = 57.2957795130823;

bool Calibrated() {
  const auto& p = CurrentPictureInfo;
  return p.ResolutionGiven && p.ScannerResolution > 0 && p.ExperimentalInfo.CameraLengthValidFlag &&
         p.ExperimentalInfo.Llambda > 0;
}

int Width() { return CurrentPictureInfo.Size[0]; }
int Height() { return CurrentPictureInfo.Size[1]; }

bool HasPixels() {
  return Width() > 0 && Height() > 0 && PatternPixels.UBound(1) >= Height() && PatternPixels.UBound(2) >= Width();
}

// The radius of a point about the shown centre in the metric of the ring ellipse (as CalcD
// for whole pixels).
double EllipseRadius(double x, double y) {
  const auto& p = CurrentPictureInfo;
  const double e = p.NumEcc;
  const double q2 = 1 - e * e;
  double cx = 0, cy = 0;
  ShownCentre(cx, cy);
  const double dx = x - cx, dy = y - cy;
  if (!(q2 > 0)) return std::hypot(dx, dy);
  const double q = std::sqrt(q2);
  const double c = std::cos(p.EllipseAlpha), s = std::sin(p.EllipseAlpha);
  const double a = c * dx + s * dy, b = -s * dx + c * dy;
  return std::sqrt(a * a * q + b * b / q);
}

// Signed angle from (ax, ay) to (bx, by) in degrees, -180 .. 180.
double AngleBetween(double ax, double ay, double bx, double by) {
  return std::atan2(ax * by - ay * bx, ax * bx + ay * by) * kDegPerRad;
}

}  // namespace

void ShownCentre(double& x, double& y) {
  const auto& p = CurrentPictureInfo;
  if (!(Magnification > 0) || !(VisibleWidth > 0) || !(VisibleHeight > 0)) {
    x = p.IntegrationCentreX;
    y = p.IntegrationCentreY;
    return;
  }
  BoxToPatternFile(DisplayCentreX, DisplayCentreY, x, y);
}

double SpacingOfRadius(double radius) {
  if (!Calibrated() || !(radius > 0)) return 0;
  const auto& p = CurrentPictureInfo;
  const double rmm = radius * 25.4 / p.ScannerResolution;
  return p.ExperimentalInfo.Llambda / rmm;
}

PointReadout ReadPicturePoint(double x, double y) {
  PointReadout r;
  r.FileX = x;
  r.FileY = y;
  const long col = PixelOf(x), row = PixelOf(y);
  r.Inside = HasPixels() && col >= 1 && row >= 1 && col <= Width() && row <= Height();
  if (r.Inside) r.Value = PatternPixels(row, col);
  r.Radius = EllipseRadius(x, y);
  r.Calibrated = Calibrated();
  if (r.Calibrated) {
    const auto& p = CurrentPictureInfo;
    r.d = SpacingOfRadius(r.Radius);
    if (r.Radius > 0)
      r.Q = Q1pernmfromRpixel(p.ExperimentalInfo.Llambda, p.ScannerResolution, r.Radius, p.ExperimentalInfo.LambdaA);
  }
  return r;
}

PointReadout ReadPoint(double u, double v) {
  double x = 0, y = 0;
  BoxToPicture(u, v, x, y);
  return ReadPicturePoint(x + ViewShiftX, y + ViewShiftY);
}

void CentreOfGravity(double& x, double& y, int half) {
  if (!HasPixels() || half < 1) return;
  // A square that is not centred on the spot cuts more of its flank on one side than on the
  // other and draws the centre of gravity towards the click: the square is laid again about
  // the pixel under the centre found until that pixel is its middle.
  double gx = x, gy = y;
  for (int pass = 0; pass < 8; ++pass) {
    const long c0 = PixelOf(gx), r0 = PixelOf(gy);
    const long c1 = std::max(1L, c0 - half), c2 = std::min<long>(Width(), c0 + half);
    const long r1 = std::max(1L, r0 - half), r2 = std::min<long>(Height(), r0 + half);
    if (c1 > c2 || r1 > r2) return;
    float low = PatternPixels(r1, c1);
    for (long c = c1; c <= c2; ++c)
      for (long r = r1; r <= r2; ++r) low = std::min(low, PatternPixels(r, c));
    // A flat square leaves the point where it was.
    double nx = 0, ny = 0;
    if (!CentreOfGravityOfPixels(PatternPixels, c1, c2, r1, r2, low, nx, ny)) return;
    x = nx;
    y = ny;
    if (PixelOf(nx) == c0 && PixelOf(ny) == r0) return;
    gx = nx;
    gy = ny;
  }
}

bool RefineCentreWithMirrorSpot(double spotX, double spotY, int half) {
  auto inside = [](double x, double y) { return HasPixels() && OnPicture(x, y, Width(), Height()); };
  if (!inside(spotX, spotY)) return false;
  double cx = 0, cy = 0;
  ShownCentre(cx, cy);
  double mx = 2 * cx - spotX, my = 2 * cy - spotY;
  if (!inside(mx, my)) return false;
  CentreOfGravity(spotX, spotY, half);
  CentreOfGravity(mx, my, half);
  CursorRefinedCentreX = (spotX + mx) / 2;
  CursorRefinedCentreY = (spotY + my) / 2;
  // The cross-hair follows, so that the read-outs measure from the refined centre.
  if (Magnification > 0 && VisibleWidth > 0 && VisibleHeight > 0)
    PatternFileToBox(CursorRefinedCentreX, CursorRefinedCentreY, DisplayCentreX, DisplayCentreY);
  CursorCentreRefined = true;
  ProjectChanged = true;
  return true;
}

std::optional<TwoSpotGeometry> TwoSpots(double x1, double y1, double x2, double y2, double refX, double refY) {
  const double ax = x1 - refX, ay = y1 - refY, bx = x2 - refX, by = y2 - refY;
  // A spot on the reference point has no direction.
  if ((ax == 0 && ay == 0) || (bx == 0 && by == 0)) return std::nullopt;
  TwoSpotGeometry g;
  g.Spot3X = x2 + x1 - refX;
  g.Spot3Y = y2 + y1 - refY;
  const double cx = g.Spot3X - refX, cy = g.Spot3Y - refY;
  g.R1 = std::hypot(ax, ay);
  g.R2 = std::hypot(bx, by);
  g.R3 = std::hypot(cx, cy);
  g.d1 = SpacingOfRadius(g.R1);
  g.d2 = SpacingOfRadius(g.R2);
  g.d3 = SpacingOfRadius(g.R3);
  g.Angle12 = AngleBetween(ax, ay, bx, by);
  if (g.R3 > 0) {
    g.Angle13 = AngleBetween(ax, ay, cx, cy);
    g.Angle23 = AngleBetween(bx, by, cx, cy);
  }
  return g;
}

std::vector<LatticePoint> SpotLattice(double x1, double y1, double x2, double y2, double refX, double refY, int n,
                                      int width, int height) {
  std::vector<LatticePoint> points;
  const double ax = x1 - refX, ay = y1 - refY, bx = x2 - refX, by = y2 - refY;
  // Parallel (or vanishing) vectors span no lattice.
  if (std::fabs(ax * by - ay * bx) < 1e-9) return points;
  for (int i = -n; i <= n; ++i)
    for (int j = -n; j <= n; ++j) {
      const double x = refX + i * ax + j * bx, y = refY + i * ay + j * by;
      if (OnPicture(x, y, width, height)) points.push_back({x, y});
    }
  return points;
}

double SpotMaskRadiusInPixels() {
  const auto& p = CurrentPictureInfo;
  const auto& x = p.ExperimentalInfo;
  if (!(x.Llambda > 0) || !(p.ScannerResolution > 0)) return 0;
  return SpotMaskRadius * RpixelfromQ1pernm(1, x.Llambda, p.ScannerResolution, x.LambdaA);
}

}  // namespace qv
