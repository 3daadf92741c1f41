#include "pattern/EllipseFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/CommonState.h"
#include "common/LinearAlgebra.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "pattern/CentreEllipse.h"
#include "pattern/PatternView.h"
#include "pattern/PictureMeasure.h"
#include "platform/Platform.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;

// The intensity at a picture position, interpolated between the four nearest pixels;
// nothing off the picture.
bool PixelAt(double x, double y, double& value) {
  const auto& p = CurrentPictureInfo;
  return InterpolatedValue(PatternPixels, p.Size[0], p.Size[1], x, y, value);
}

// The radius of the intensity maximum along one direction: the centroid, above the band's
// minimum, of the samples around the highest one that stand above half its height. False
// when the band leaves the picture or holds no contrast.
bool TraceDirection(double cx, double cy, double angle, double radius, double band, double& found) {
  const double dx = std::cos(angle), dy = std::sin(angle);
  const double step = 0.5;
  std::vector<double> rs, vs;
  for (double r = std::max(1.0, radius - band); r <= radius + band; r += step) {
    double v = 0;
    if (!PixelAt(cx + r * dx, cy + r * dy, v)) return false;
    rs.push_back(r);
    vs.push_back(v);
  }
  if (rs.size() < 3) return false;
  const auto top = std::max_element(vs.begin(), vs.end());
  const double low = *std::min_element(vs.begin(), vs.end());
  if (!(*top > low)) return false;
  // The centroid of the peak above its half height (a flat-topped ring as well).
  const size_t k = static_cast<size_t>(top - vs.begin());
  const double half = low + (*top - low) / 2;
  size_t first = k, last = k;
  while (first > 0 && vs[first - 1] > half) --first;
  while (last + 1 < vs.size() && vs[last + 1] > half) ++last;
  double sw = 0, swr = 0;
  for (size_t i = first; i <= last; ++i) {
    const double w = vs[i] - low;
    sw += w;
    swr += w * rs[i];
  }
  if (!(sw > 0)) return false;
  found = swr / sw;
  return true;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  const size_t m = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(m), v.end());
  return v[m];
}

// The ellipse through points (u, v) about the reference centre (cx, cy), by least squares;
// `s` scales the unknowns. Fills the centre, the axes, the eccentricity and the direction of
// the long axis of `out`; false when the points do not lie on an ellipse.
bool FitConic(const std::vector<double>& us, const std::vector<double>& vs, double cx, double cy, double s,
              EllipseFitResult& out) {
  // A u^2 + B u v + C v^2 + D u + E v = 1 about the reference centre (inside the ring), by
  // the normal equations; the unknowns are scaled by the radius for a well-conditioned system.
  VbArray2<double> a(0, 4, 0, 4);
  VbArray<double> b(0, 4);
  for (size_t i = 0; i < us.size(); ++i) {
    const double u = us[i] / s, v = vs[i] / s;
    const double row[5] = {u * u, u * v, v * v, u, v};
    for (int p = 0; p < 5; ++p) {
      for (int q = 0; q < 5; ++q) a(p, q) += row[p] * row[q];
      b(p) += row[p];
    }
  }
  const bool quiet = ErrorOccurred;
  if (!MatInv_GJ(a, 5, b) || ErrorOccurred) {
    ErrorOccurred = quiet;
    return false;
  }
  const double A = b(0), B = b(1), C = b(2), D = b(3), E = b(4);
  // The centre: where the gradient of the conic vanishes.
  const double det = 4 * A * C - B * B;
  if (!(det > 0)) return false;  // not an ellipse
  const double uc = (B * E - 2 * C * D) / det, vc = (B * D - 2 * A * E) / det;
  const double K = 1 - (A * uc * uc + B * uc * vc + C * vc * vc + D * uc + E * vc);
  // Eigenvalues of [[A, B/2], [B/2, C]]: the smaller one belongs to the long axis.
  const double mean = (A + C) / 2, diff = std::sqrt((A - C) * (A - C) / 4 + B * B / 4);
  const double l1 = mean - diff, l2 = mean + diff;
  if (!(K > 0) || !(l1 > 0)) return false;
  out.LongAxis = std::sqrt(K / l1) * s;
  out.ShortAxis = std::sqrt(K / l2) * s;
  out.CentreX = cx + uc * s;
  out.CentreY = cy + vc * s;
  out.Eccentricity = std::sqrt(std::max(0.0, 1 - (out.ShortAxis * out.ShortAxis) / (out.LongAxis * out.LongAxis)));
  // Direction of the eigenvector of l1.
  double alpha = std::fabs(B) > 1e-15 ? std::atan2(l1 - A, B / 2) : (A <= C ? 0.0 : kPi / 2);
  alpha = std::fmod(alpha, kPi);
  if (alpha < 0) alpha += kPi;
  out.Alpha = alpha;
  return true;
}

// How far a traced point (u, v about the reference centre (cx, cy)) lies from the fitted
// ellipse, along the line from the ellipse's centre.
double Residual(const EllipseFitResult& f, double cx, double cy, double u, double v) {
  const double x = cx + u - f.CentreX, y = cy + v - f.CentreY;
  const double t = std::atan2(y, x) - f.Alpha, c = std::cos(t) / f.LongAxis, sn = std::sin(t) / f.ShortAxis;
  return std::hypot(x, y) - 1 / std::sqrt(c * c + sn * sn);
}

}  // namespace

EllipseFitResult FitRingEllipse(double cx, double cy, double radius, double band, int directions) {
  EllipseFitResult out;
  if (!(radius > 0) || directions < 8) return out;
  std::vector<double> us, vs;
  for (int k = 0; k < directions; ++k) {
    const double angle = 2 * kPi * k / directions;
    double r = 0;
    if (!TraceDirection(cx, cy, angle, radius, band, r)) continue;
    us.push_back(r * std::cos(angle));
    vs.push_back(r * std::sin(angle));
  }
  out.Points = static_cast<int>(us.size());
  if (out.Points < 8) return out;
  if (!FitConic(us, vs, cx, cy, radius, out)) return out;
  // Points far off the ellipse of the others are passed over, and the ellipse is fitted again
  // to the rest: where the ring is hidden (the beam stop's arm across it) the direction's
  // maximum is the background's, anywhere in the band, and a spot or another ring in the
  // band draws the maximum off the ring. Off means by more than three robust standard
  // deviations (1.4826 median absolute residuals) and by more than half a pixel, so that the
  // points of a clean ring all stay.
  for (int round = 0; round < 3; ++round) {
    std::vector<double> res(us.size()), absRes(us.size());
    for (size_t i = 0; i < us.size(); ++i) {
      res[i] = Residual(out, cx, cy, us[i], vs[i]);
      absRes[i] = std::fabs(res[i]);
    }
    const double limit = std::max(0.5, 3 * 1.4826 * Median(absRes));
    std::vector<double> ku, kv;
    for (size_t i = 0; i < us.size(); ++i)
      if (absRes[i] <= limit) ku.push_back(us[i]), kv.push_back(vs[i]);
    if (ku.size() == us.size() || ku.size() < 8) break;
    EllipseFitResult refit;
    if (!FitConic(ku, kv, cx, cy, radius, refit)) break;
    us.swap(ku);
    vs.swap(kv);
    out = refit;
    out.Points = static_cast<int>(us.size());
  }
  out.Valid = true;

  // A round ring gives a small eccentricity from the scatter of the traced points alone: the
  // distortion is kept only when the two-fold modulation of the radii about the fitted
  // centre stands clear (three standard errors) of that scatter.
  const size_t n = us.size();
  double sr = 0, sc = 0, ss = 0;
  std::vector<double> r(n), t(n);
  for (size_t i = 0; i < n; ++i) {
    const double u = cx + us[i] - out.CentreX, v = cy + vs[i] - out.CentreY;
    r[i] = std::hypot(u, v);
    t[i] = 2 * std::atan2(v, u);
    sr += r[i];
  }
  const double meanR = sr / static_cast<double>(n);
  for (size_t i = 0; i < n; ++i) {
    sc += (r[i] - meanR) * std::cos(t[i]);
    ss += (r[i] - meanR) * std::sin(t[i]);
  }
  sc *= 2.0 / static_cast<double>(n);
  ss *= 2.0 / static_cast<double>(n);
  double scatter = 0;
  for (size_t i = 0; i < n; ++i) {
    const double e = r[i] - meanR - sc * std::cos(t[i]) - ss * std::sin(t[i]);
    scatter += e * e;
  }
  scatter = std::sqrt(scatter / static_cast<double>(n > 3 ? n - 3 : 1));
  const double modulation = std::hypot(sc, ss), standardError = scatter * std::sqrt(2.0 / static_cast<double>(n));
  if (modulation <= 3 * standardError) {
    out.NotSignificant = true;
    out.FoundEccentricity = out.Eccentricity;
    out.FoundAlpha = out.Alpha;
    out.LongAxis = out.ShortAxis = std::sqrt(out.LongAxis * out.ShortAxis);
    out.Eccentricity = 0;
    out.Alpha = 0;
  }
  return out;
}

bool GetEllipseParameters() {
  try {
    auto& p = CurrentPictureInfo;
    if (!p.BmpVersionReadyFlag) {
      MsgBox(kNoActivePictureText);
      return false;
    }
    if (RefusedWhileCursorActive()) return false;
    if (!(Magnification > 0) || !(RefCircleRadius > 0)) {
      MsgBox("Lay the reference circle on a ring first!");
      return false;
    }
    double cx = 0, cy = 0;
    ReferenceCentreInPicture(cx, cy);
    const double radius = RefCircleRadius / Magnification;
    const EllipseFitResult fit = FitRingEllipse(cx, cy, radius, std::max(3.0, 0.15 * radius));
    if (!fit.Valid || fit.Eccentricity >= 0.8) {
      MsgBox(std::string("No elliptical ring was found under the reference circle.") + "\r\n" +
             "Move the reference circle onto a clear ring and try again.");
      return false;
    }
    p.NumEcc = fit.Eccentricity;
    p.EllipseAlpha = fit.Alpha;
    p.EllipseRatio = fit.ShortAxis / fit.LongAxis;
    p.EllipseFlag = fit.Eccentricity > 0;
    p.IntegrationCentreX = fit.CentreX;
    p.IntegrationCentreY = fit.CentreY;
    IntegrationCentreFixed();
    RefCircleRadius = std::sqrt(fit.LongAxis * fit.ShortAxis) * Magnification;
    EllipseAxesFromRadius();
    ProjectChanged = true;
    // A distortion too small against the scatter of the ring is not taken, but the user
    // learns what was found: a ring crossed by the beam stop can hide a real one.
    if (fit.NotSignificant && fit.FoundEccentricity >= 0.0005)
      MsgBox("The elliptical distortion found (eccentricity " + FormatNumber(fit.FoundEccentricity, "0.000") +
             ", long axis at " + FormatNumber(fit.FoundAlpha * 180 / kPi, "0") +
             " degrees) is not significant against the scatter of the ring's traced points, so the ring is taken "
             "as a circle (eccentricity 0)." + "\r\n" +
             "A ring crossed by the beam stop or by another ring can hide a distortion: lay the reference circle "
             "on a clear ring and try again.");
    return true;
  } catch (const std::exception& e) {
    ShowError("GetEllipseParameters", ": ", e);
    return false;
  }
}

}  // namespace qv
