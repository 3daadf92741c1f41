#include "pattern/PatternView.h"

#include <algorithm>
#include <cmath>

#include "common/CheckedMath.h"
#include "common/Convert.h"
#include "common/RuntimeError.h"
#include "pattern/PatternTools.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

int Bar(double v) {
  if (!(v >= -32768.0 && v <= 32767.0)) Raise(ErrOverflow);
  return static_cast<int>(v);
}

}  // namespace

SAEDLayout ComputeSAEDLayout(int mainWidth, int mainHeight, int screenWidth, int screenHeight, double scale) {
  const auto px = [scale](int classic) { return static_cast<int>(std::lround(classic * scale)); };
  SAEDLayout l;
  l.WindowWidth = mainWidth - px(14);
  l.WindowHeight = mainHeight - px(120);
  l.PictureWidth = l.WindowWidth - px(115);
  l.PictureHeight = l.WindowHeight - px(35);
  l.PanelLeft = l.WindowWidth - px(115);
  l.LowResolution = screenWidth < 1024 && screenHeight < 768;
  return l;
}

PictureFit FitPictureToBox(double displayWidthPx, double displayHeightPx, int pictureWidth, int pictureHeight,
                           double twipsPerPixel) {
  if (pictureWidth < 1 || pictureHeight < 1) Raise(ErrDivisionByZero);
  PictureFit f;
  const double fw = displayWidthPx / pictureWidth;
  const double fh = displayHeightPx / pictureHeight;
  const double p = twipsPerPixel;
  f.NewWidthPx = static_cast<int>(displayWidthPx);
  f.NewHeightPx = static_cast<int>(displayHeightPx);
  if (fw > fh) {
    f.HeightLimits = true;
    f.Magnification = fh;
    const double width = displayWidthPx * p;
    const double newWidth = Int(fh * width / fw + 0.5);
    f.ShrinkTwips = width - newWidth;
    f.NewWidthPx = static_cast<int>(Int(newWidth / p + 0.5));
  } else {
    f.Magnification = fw;
    const double height = displayHeightPx * p;
    const double newHeight = Int(fw * height / fh + 0.5);
    f.ShrinkTwips = height - newHeight;
    f.NewHeightPx = static_cast<int>(Int(newHeight / p + 0.5));
  }
  return f;
}

namespace {

// A view centre coordinate within the range of the centre bars (1/S .. the picture's size):
// a centre beyond the picture leaves the view at the picture's edge.
double ViewCentreWithin(double v, int size) {
  const double low = ScrollStepsPerPixel > 0 ? 1.0 / ScrollStepsPerPixel : 0.0;
  return size > 0 ? std::clamp(v, low, static_cast<double>(size)) : v;
}

}  // namespace

void ApplyPictureFit(const PictureFit& fit) {
  auto& info = CurrentPictureInfo;
  Magnification = DefaultMagnification = fit.Magnification;
  DisplayWidthPx = fit.NewWidthPx;
  DisplayHeightPx = fit.NewHeightPx;
  PictureWidthPx = DisplayWidthPx;
  PictureHeightPx = DisplayHeightPx;
  MaxRefCircleRadius = PictureHeightPx > PictureWidthPx ? PictureHeightPx : PictureWidthPx;
  VisibleWidth = PictureWidthPx / Magnification;
  VisibleHeight = PictureHeightPx / Magnification;
  if (info.CentreX == 0 || info.CentreY == 0) {
    CentreX = PictureMiddle(info.Size[0]);
    CentreY = PictureMiddle(info.Size[1]);
  } else {
    CentreX = ViewCentreWithin(info.CentreX, info.Size[0]);
    CentreY = ViewCentreWithin(info.CentreY, info.Size[1]);
  }
  RefCircleRadius = PictureHeightPx / 4;
  EllipseAxesFromRadius();
}

SAEDControlValues InitialControlValues() {
  SAEDControlValues c;
  const double S = ScrollStepsPerPixel;
  const double M = Magnification;
  c.CYAMin = Bar(RoundHalfEven(-2.5 * DisplayHeightPx));
  c.CYAMax = Bar(RoundHalfEven(2.5 * DisplayHeightPx));
  c.CXAMin = Bar(RoundHalfEven(-2.5 * DisplayWidthPx));
  c.CXAMax = Bar(RoundHalfEven(2.5 * DisplayWidthPx));
  DisplayCentreX = DisplayWidthPx / 2;
  DisplayCentreY = DisplayHeightPx / 2;

  // A picture of a few pixels fits the box at a magnification beyond the bar's 16-bit
  // range: the bar then stops at its top and the box shows the true magnification.
  if (M * 1000 + 1 > 7000) c.MagMax = Bar(std::min(RoundHalfEven(M * 1000 + 1), 32767.0));
  c.MagValue = Bar(std::min(Int(M * 1000 + 0.5), 32767.0));
  c.MagText = Int(M * 10000) / 10000;

  c.PosXMax = Bar(S * CurrentPictureInfo.Size[0]);
  c.PosXValue = Bar(Int(S * CentreX));
  c.PosXLarge = Bar(Int(c.PosXMax / 100.0));
  c.PosXText = CentreBoxValue(CentreX);
  c.PosYMax = Bar(S * CurrentPictureInfo.Size[1]);
  c.PosYValue = Bar(Int(S * CentreY));
  c.PosYLarge = Bar(Int(c.PosYMax / 100.0));
  c.PosYText = CentreBoxValue(CentreY);

  c.RadMax = Bar(RoundHalfEven(S * MaxRefCircleRadius));
  c.RadValue = Bar(RoundHalfEven(S * RefCircleRadius));
  c.RadText = StepText(RefCircleRadius / M, ScrollStepsPerPixel);
  return c;
}

double StepText(double value, int16_t steps) {
  // A value a rounding of the division left a hair below a step (a radius typed as 15 at a
  // magnification of 1.1 comes back as 14.999999999999998) is that step.
  const double x = steps * value, nearest = RoundHalfEven(x);
  return (std::abs(x - nearest) <= 1e-9 * std::max(1.0, std::abs(x)) ? nearest : Int(x)) / steps;
}

double CentreBoxValue(double value) { return std::round(value * 10) / 10; }

int TypedMagnification(double m, int barMin, int barMax) {
  m = std::clamp(m, barMin / 1000.0, barMax / 1000.0);
  Magnification = m;
  VisibleWidth = PictureWidthPx / m;
  VisibleHeight = PictureHeightPx / m;
  if (RefCircleRadius > MaxRefCircleRadius) RefCircleRadius = MaxRefCircleRadius;
  return static_cast<int>(Int(m * 1000 + 0.5));
}

void FollowFixedCircle() {
  const auto& info = CurrentPictureInfo;
  PictureToBox(info.IntegrationCentreX, info.IntegrationCentreY, DisplayCentreX, DisplayCentreY);
}

void PlaceViewOnIntegrationCentre(bool show) {
  const auto& info = CurrentPictureInfo;
  const double oldX = CentreX, oldY = CentreY, oldU = DisplayCentreX, oldV = DisplayCentreY;
  CentreX = ViewCentreWithin(info.IntegrationCentreX, info.Size[0]);
  CentreY = ViewCentreWithin(info.IntegrationCentreY, info.Size[1]);
  FollowFixedCircle();
  if (!show || !PatternToolsHooks.ShowViewCentre) return;
  const bool moved = std::fabs(CentreX - oldX) > 1e-9 || std::fabs(CentreY - oldY) > 1e-9 || std::fabs(DisplayCentreX - oldU) > 1e-9 ||
                     std::fabs(DisplayCentreY - oldV) > 1e-9;
  PatternToolsHooks.ShowViewCentre(moved);
}

void IntegrationCentreFixed(bool show) {
  auto& info = CurrentPictureInfo;
  info.CentreX = info.IntegrationCentreX;
  info.CentreY = info.IntegrationCentreY;
  PlaceViewOnIntegrationCentre(show);
}

void ReferenceCircleCentre(double& x, double& y) {
  if (!(Magnification > 0)) Raise(ErrDivisionByZero);
  BoxToPicture(DisplayCentreX, DisplayCentreY, x, y);
}

void FixCentreAtReferenceCircle() {
  auto& info = CurrentPictureInfo;
  ReferenceCircleCentre(info.IntegrationCentreX, info.IntegrationCentreY);
  IntegrationCentreFixed();
}

void EllipseAxesFromRadius() {
  auto& info = CurrentPictureInfo;
  const double e = info.NumEcc;
  const double q = 1 - e * e;
  if (!(q > 0)) return;
  const double a = RefCircleRadius / std::pow(q, 0.25);
  info.EllipseAux1 = a;
  info.EllipseAux2 = a > 0 ? RefCircleRadius * RefCircleRadius / a : 0;
}

void ScrolledMagnification(int value, int radMin, int radMax) {
  const double r0 = RefCircleRadius, m0 = Magnification;
  Magnification = value / 1000.0;
  VisibleWidth = PictureWidthPx / Magnification;
  VisibleHeight = PictureHeightPx / Magnification;
  if (RefCircleRadius > MaxRefCircleRadius) RefCircleRadius = MaxRefCircleRadius;
  if (FixRefCircleFlag) {
    FollowFixedCircle();
    const double S = ScrollStepsPerPixel;
    RefCircleRadius = std::clamp(Magnification * r0 / m0, radMin / S, radMax / S);
    EllipseAxesFromRadius();
  }
}

int TypedCentre(bool horizontal, double value, int barMin, int barMax) {
  const double S = ScrollStepsPerPixel;
  value = std::clamp(value, barMin / S, barMax / S);
  (horizontal ? CentreX : CentreY) = value;
  return static_cast<int>(Int(S * value));
}

void ScrolledCentre(bool horizontal, int value) {
  (horizontal ? CentreX : CentreY) = static_cast<double>(value) / ScrollStepsPerPixel;
  if (FixRefCircleFlag) FollowFixedCircle();
}

void ClampFramePosition(double& left, double& top, double windowWidth, double windowHeight, double frameWidth,
                        double frameHeight) {
  if (left < 0) left = 0;
  if (left > windowWidth - frameWidth) left = windowWidth - frameWidth;
  if (top < 0) top = 0;
  if (top > windowHeight - frameHeight) top = windowHeight - frameHeight;
}

void PatternWindowLoadValues() {
  IndexLabelCount = 0;
  CompareMemoryFree = true;
  QAxisValidFlag = false;
  auto& info = CurrentPictureInfo;
  info.ResolutionGiven = false;
  info.ExperimentalInfo.CameraLengthValidFlag = false;
  IntegrationInProgress = false;
  SetDefaultGraphAppearance();
  ChartActive = false;
  GrossExistFlag = false;
  GrossAboveAverageExistFlag = false;
  SelectionFlags[1] = false;  // a rectangle is selected
  SelectionFlags[3] = false;  // a circle is selected
  info.EllipseFlag = false;
  PreprocessingOnly = true;
}

}  // namespace qv
