#include "pattern/CentreEllipse.h"

#include <algorithm>
#include <cmath>

#include "common/CheckedMath.h"
#include "common/Convert.h"
#include "common/NumberText.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"

namespace qv {

namespace {
constexpr double kPi = 3.14159265358979;
}

bool RefusedWhileCursorActive() {
  if (!CursorActiveFlags[0]) return false;
  MsgBox(kCursorActiveText);
  return true;
}

bool FixCenter() {
  auto& p = CurrentPictureInfo;
  if (!p.BmpVersionReadyFlag) {
    MsgBox(kNoActivePictureText);
    return false;
  }
  FixCentreAtReferenceCircle();
  ProjectChanged = true;
  return true;
}

bool BackToLastCenter() {
  const auto& p = CurrentPictureInfo;
  if (!p.BmpVersionReadyFlag) {
    MsgBox(kNoActivePictureText);
    return false;
  }
  if (!(p.CentreY > 0)) {
    MsgBox("Either calculate distribution OR use command button >>Fix center here<<\r\nCenter has not been fixed yet");
    return false;
  }
  // The view goes back to the fixed centre itself, not to the scroll step below it.
  CentreX = p.CentreX;
  CentreY = p.CentreY;
  if (FixRefCircleFlag) FollowFixedCircle();
  return true;
}

EllipseControlValues InitEllipsisValues(int eccentricityMax) {
  const auto& p = CurrentPictureInfo;
  EllipseControlValues v;
  v.Eccentricity = std::clamp(static_cast<int>(CInt(p.NumEcc * 1000)), 0, eccentricityMax);
  // Three decimals, as the bar and the ellipse fit show it: the box is narrow, and a number of
  // all its digits would show only its last ones.
  v.EccentricityText = FormatNumber(p.NumEcc, "####0.000");
  double tenths = p.EllipseAlpha * 1800 / kPi;
  tenths = std::fmod(tenths, 3600.0);
  if (tenths < 0) tenths += 3600;
  v.Orientation = static_cast<int>(CInt(tenths)) % 3600;
  v.OrientationText = NumText(Int(tenths) / 10);
  return v;
}

std::string ScrolledEccentricity(int value) {
  auto& p = CurrentPictureInfo;
  p.NumEcc = std::clamp(value / 1000.0, 0.0, 0.999);
  p.EllipseRatio = std::sqrt(1 - p.NumEcc * p.NumEcc);
  p.EllipseFlag = p.NumEcc > 0;
  EllipseAxesFromRadius();
  ProjectChanged = true;
  return FormatNumber(p.NumEcc, "####0.000");
}

std::string ScrolledOrientation(int value) {
  auto& p = CurrentPictureInfo;
  p.EllipseAlpha = value * kPi / 1800;
  ProjectChanged = true;
  return NumText(value / 10.0);
}

void RestoreCircle() {
  auto& p = CurrentPictureInfo;
  p.NumEcc = 0;
  p.EllipseAlpha = 0;
  p.EllipseRatio = 1;
  p.EllipseFlag = false;
  p.EllipseAux1 = p.EllipseAux2 = RefCircleRadius;
  ProjectChanged = true;
}

ReferenceEllipse EllipseInUse() {
  const auto& p = CurrentPictureInfo;
  return {p.NumEcc,       p.EllipseAlpha,         p.EllipseRatio,         p.EllipseFlag, p.EllipseAux1,
          p.EllipseAux2,  p.CentreX,              p.CentreY,              p.IntegrationCentreX,
          p.IntegrationCentreY, CentreX,          CentreY,                DisplayCentreX, DisplayCentreY,
          RefCircleRadius, ProjectChanged};
}

void UseEllipse(const ReferenceEllipse& e) {
  auto& p = CurrentPictureInfo;
  p.NumEcc = e.NumEcc;
  p.EllipseAlpha = e.EllipseAlpha;
  p.EllipseRatio = e.EllipseRatio;
  p.EllipseFlag = e.EllipseFlag;
  p.EllipseAux1 = e.EllipseAux1;
  p.EllipseAux2 = e.EllipseAux2;
  p.CentreX = e.CentreX;
  p.CentreY = e.CentreY;
  p.IntegrationCentreX = e.IntegrationCentreX;
  p.IntegrationCentreY = e.IntegrationCentreY;
  CentreX = e.ViewCentreX;
  CentreY = e.ViewCentreY;
  DisplayCentreX = e.DisplayCentreX;
  DisplayCentreY = e.DisplayCentreY;
  RefCircleRadius = e.RefCircleRadius;
  ProjectChanged = e.ProjectChanged;
}

double ScrolledReferenceRadius(int value) {
  RefCircleRadius = static_cast<double>(value) / ScrollStepsPerPixel;
  EllipseAxesFromRadius();
  return Magnification > 0 ? StepText(RefCircleRadius / Magnification, ScrollStepsPerPixel) : 0.0;
}

int TypedReferenceRadius(double radius, int barMin, int barMax) {
  const double s = ScrollStepsPerPixel;
  RefCircleRadius = std::clamp(radius * Magnification, barMin / s, barMax / s);
  EllipseAxesFromRadius();
  return static_cast<int>(RoundHalfEven(s * RefCircleRadius));
}

void ReferenceCentreInPicture(double& x, double& y) { ReferenceCircleCentre(x, y); }

bool ReferenceCircleOnCentre() {
  if (!(Magnification > 0)) return false;
  double x = 0, y = 0;
  ReferenceCentreInPicture(x, y);
  const auto& p = CurrentPictureInfo;
  return std::fabs(x - p.IntegrationCentreX) < 0.5 && std::fabs(y - p.IntegrationCentreY) < 0.5;
}

bool ToggleKeepCenter() {
  KeepCenterFlag = !KeepCenterFlag;
  return KeepCenterFlag;
}

}  // namespace qv
