// The metric of the ring ellipse of the current picture: the radius of a pixel about the
// integration centre, read from the shared ellipse state.
#pragma once
#include <cmath>

#include "state/PictureState.h"

namespace qv {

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
