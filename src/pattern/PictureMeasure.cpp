#include "pattern/PictureMeasure.h"

#include <algorithm>

#include "pattern/PatternView.h"
#include "state/PatternState.h"

namespace qv {

void PictureToBox(double x, double y, double& u, double& v) {
  u = (x - CentreX) * Magnification + PictureWidthPx / 2;
  v = (y - CentreY) * Magnification + PictureHeightPx / 2;
}

void BoxToPicture(double u, double v, double& x, double& y) {
  x = CentreX - VisibleWidth / 2 + u / Magnification;
  y = CentreY - VisibleHeight / 2 + v / Magnification;
}

void BoxToPatternFile(double u, double v, double& x, double& y) {
  BoxToPicture(u, v, x, y);
  x += ViewShiftX;
  y += ViewShiftY;
}

void PatternFileToBox(double x, double y, double& u, double& v) { PictureToBox(x - ViewShiftX, y - ViewShiftY, u, v); }

PictureRect VisiblePart() {
  return {CentreX - VisibleWidth / 2, CentreY - VisibleHeight / 2, VisibleWidth, VisibleHeight};
}

PictureRect RenderedPart() {
  PictureRect r = VisiblePart();
  r.Left = RenderingOf(r.Left);
  r.Top = RenderingOf(r.Top);
  return r;
}

bool InterpolatedValue(const VbArray2<float>& pixels, long w, long h, double x, double y, double& value) {
  w = std::min<long>(w, pixels.UBound(2));
  h = std::min<long>(h, pixels.UBound(1));
  if (w < 1 || h < 1 || !OnPicture(x, y, static_cast<int>(w), static_cast<int>(h))) return false;
  // The pixels at the columns and rows on either side of the position.
  const double fx = std::floor(x), fy = std::floor(y);
  const long c0 = static_cast<long>(fx), r0 = static_cast<long>(fy);
  const double tx = x - fx, ty = y - fy;
  auto at = [&](long r, long c) { return static_cast<double>(pixels(std::clamp(r, 1L, h), std::clamp(c, 1L, w))); };
  value = (1 - ty) * ((1 - tx) * at(r0, c0) + tx * at(r0, c0 + 1)) + ty * ((1 - tx) * at(r0 + 1, c0) + tx * at(r0 + 1, c0 + 1));
  return true;
}

bool CentreOfGravityOfPixels(const VbArray2<float>& pixels, long c1, long c2, long r1, long r2, float low, double& x,
                             double& y) {
  double sum = 0, sx = 0, sy = 0;
  for (long c = c1; c <= c2; ++c)
    for (long r = r1; r <= r2; ++r) {
      const double wgt = static_cast<double>(pixels(r, c)) - low;
      sum += wgt;
      sx += wgt * static_cast<double>(c);
      sy += wgt * static_cast<double>(r);
    }
  if (!(sum > 0)) return false;
  x = sx / sum;
  y = sy / sum;
  return true;
}

}  // namespace qv
