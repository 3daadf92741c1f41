// Pattern pixels and the physics of the diffraction: radius in pixels to the scattering
// vector Q [1/nm] and back, the radius of a pixel in the metric of the ring ellipse, and
// the polar angle of a displacement.
#pragma once
#include <cmath>

#include "app/AppState.h"

namespace qv {

// Q [1/nm] of a radius R [pixels] with the camera constant C [mm·Å], the scanner
// resolution [pixels per inch] and the wavelength lambda [Å]. 0 after its message.
double Q1pernmfromRpixel(double C, float resolution, double R, double lambda);
// The radius [pixels] of Q [1/nm]; the exact inverse of Q1pernmfromRpixel.
double RpixelfromQ1pernm(double Q, double C, float resolution, double lambda);

// Polar angle of (dx, dy) in radians, 0 to 2·pi, counted from +dx towards +dy.
double AngleInRad(double dx, double dy);

// Sets the points under the composite mask to zero in the corrected pattern: runs the
// pattern window's command, which the window installs in ImageFilesHooks. Failures inside
// the command reach the caller.
void ApplyCompositeMask();

namespace detail {
// Reports a numerical eccentricity of 1 or more; returns 0.
double CalcDFault(double eccentricity);
}  // namespace detail

// Radius of the pixel (row, column) about the integration centre in the metric of the
// ring ellipse: the radius of the circle with the area of the ellipse of eccentricity
// NumEcc, long axis at EllipseAlpha, that passes through the pixel. Called once per pixel
// by the radial integration; reads the shared ellipse state on every call.
inline double CalcD(int row, int column) {
  const PictureInfo& p = CurrentPictureInfo;
  const double e = p.NumEcc;
  const double q2 = 1.0 - e * e;
  if (!(q2 > 0.0)) [[unlikely]]
    return detail::CalcDFault(e);
  // The sine and cosine of the ellipse angle, recomputed only when the angle changes.
  struct AngleCache {
    double alpha = 0, c = 1, s = 0;
  };
  static thread_local AngleCache cache;
  if (p.EllipseAlpha != cache.alpha) [[unlikely]]
    cache = {p.EllipseAlpha, std::cos(p.EllipseAlpha), std::sin(p.EllipseAlpha)};
  const double q = std::sqrt(q2);
  const double dx = column - p.IntegrationCentreX;
  const double dy = row - p.IntegrationCentreY;
  const double u = cache.c * dx + cache.s * dy;
  const double v = -cache.s * dx + cache.c * dy;
  return std::sqrt(u * u * q + v * v / q);
}

}  // namespace qv
