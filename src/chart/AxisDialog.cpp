#include "chart/AxisDialog.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "chart/ChartControlModel.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ScatteringAxes.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/RuntimeError.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "pattern/GreyHistogram.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

// One box: empty gives the default; a malformed number has had its message (false).
bool ReadBox(const std::string& text, double fallback, double& value) {
  if (text.empty()) {
    value = fallback;
    ErrorOccurred = false;
    return true;
  }
  value = DecNumberFromString(text);
  return !ErrorOccurred;
}

// A number of divisions: the nearest whole number, halves to the even one, within 1..32767.
bool Divisions(double value, int16_t& n) {
  const double r = std::nearbyint(value);
  if (!(r >= 1 && r <= 32767)) {
    MsgBox("The number of divisions must be a whole number from 1 to 32767", MsgButtons::OK, MsgIcon::Exclamation);
    ErrorOccurred = true;
    return false;
  }
  n = static_cast<int16_t>(r);
  return true;
}

// The ends read are ends the chart draws: an end at or beyond 1E+30 would be kept, and saved,
// while the chart showed its automatic scale. The first that is not is refused in words.
bool DrawableEnds(std::initializer_list<std::pair<const std::string&, double>> ends) {
  for (const auto& [text, value] : ends)
    if (!DrawableAxisEnd(value)) {
      MsgBox(TypedAxisEndRefusal(text), MsgButtons::OK, MsgIcon::Exclamation);
      ErrorOccurred = true;
      return false;
    }
  return true;
}

int16_t StoredDivisions(const std::string& text, int16_t n) { return text.empty() ? 0 : n; }
double Stored(const std::string& text, double v) { return text.empty() ? 0 : v; }

double QOf(double radius) {
  const PictureInfo& p = CurrentPictureInfo;
  return Q1pernmfromRpixel(p.ExperimentalInfo.Llambda, p.ScannerResolution, radius, p.ExperimentalInfo.LambdaA);
}

double TwoThetaOf(long channel) {
  if (channel < TwoThetaAxis.LBound() || channel > TwoThetaAxis.UBound()) return 0;
  return TwoThetaAxis(channel);
}

double RoundToTens(double v) { return std::floor(v / 10 + 0.5) * 10; }

void EndOfLongOperationPanels(const std::string& status) {
  Plat().SetProgress(false, 0, 0);
  Plat().ShowCancelPanel(false);
  Plat().SetStatusText(StatusPanel::Status, status);
}

}  // namespace

AxisBoxTexts AxisBoxesFromChart(const ChartControlModel& chart) {
  AxisBoxTexts b;
  b.XMin = NumText(chart.Minimum(ChartAxisX));
  b.XMax = NumText(chart.Maximum(ChartAxisX));
  b.XDiv = NumText(chart.MajorDivision(ChartAxisX));
  b.YMin = NumText(chart.Minimum(ChartAxisY));
  b.YMax = NumText(chart.Maximum(ChartAxisY));
  b.YDiv = NumText(chart.MajorDivision(ChartAxisY));
  return b;
}

bool ApplyAxisTexts(const AxisBoxTexts& boxes, ChartControlModel& chart) {
  double xMin = 0, xMax = 0, xDiv = 0, yMin = 0, yMax = 0, yDiv = 0;
  int16_t nx = 5, ny = 5;
  if (!ReadBox(boxes.XMin, 0, xMin) || !ReadBox(boxes.XMax, 10, xMax) || !ReadBox(boxes.XDiv, 5, xDiv) ||
      !ReadBox(boxes.YMin, 0, yMin) || !ReadBox(boxes.YMax, 10, yMax) || !ReadBox(boxes.YDiv, 5, yDiv) ||
      !DrawableEnds({{boxes.XMin, xMin}, {boxes.XMax, xMax}, {boxes.YMin, yMin}, {boxes.YMax, yMax}}) ||
      !Divisions(xDiv, nx) || !Divisions(yDiv, ny))
    return false;

  chart.SetMinimum(ChartAxisX, xMin);
  chart.SetMaximum(ChartAxisX, xMax);
  XDivManual = nx;
  chart.SetMajorDivision(ChartAxisX, nx);
  chart.SetMinimum(ChartAxisY, yMin);
  chart.SetMaximum(ChartAxisY, yMax);
  YDivManual = ny;
  chart.SetMajorDivision(ChartAxisY, ny);

  if (!XAxisAuto) {
    // An empty box is kept as 0 here, not as its default.
    const double lo = Stored(boxes.XMin, xMin), hi = Stored(boxes.XMax, xMax);
    const int16_t n = StoredDivisions(boxes.XDiv, nx);
    switch (ChartXUnit) {
      case 1:
        XMinR = lo, XMaxR = hi, XDivR = n;
        break;
      case 2:
        XMinQ = lo, XMaxQ = hi, XDivQ = n;
        break;
      case 3:
        XMin2Theta = lo, XMax2Theta = hi, XDiv2Theta = n;
        break;
      default:
        break;
    }
  }
  if (!YAxisAuto) {
    YMinManual = Stored(boxes.YMin, yMin);
    YMaxManual = Stored(boxes.YMax, yMax);
    YDivManual = StoredDivisions(boxes.YDiv, ny);
  }
  ErrorOccurred = false;
  return true;
}

bool ApplyHistAxisTexts(const AxisBoxTexts& boxes, ChartControlModel& chart) {
  double xMin = 0, xMax = 0, xDiv = 0, yMin = 0, yMax = 0, yDiv = 0;
  int16_t nx = 4, ny = 4;
  if (!ReadBox(boxes.XMin, 0, xMin) || !ReadBox(boxes.XMax, 0, xMax) || !ReadBox(boxes.XDiv, 4, xDiv) ||
      !ReadBox(boxes.YMin, 0, yMin) || !ReadBox(boxes.YMax, 0, yMax) || !ReadBox(boxes.YDiv, 4, yDiv) ||
      !Divisions(xDiv, nx) || !Divisions(yDiv, ny))
    return false;
  if (!DrawableEnds({{boxes.XMin, xMin}, {boxes.XMax, xMax}, {boxes.YMin, yMin}, {boxes.YMax, yMax}})) return false;
  // The manual X range keeps whole grey levels of 32 bits: checked before anything changes.
  for (const auto& [text, value] : {std::pair<const std::string&, double>{boxes.XMin, xMin}, {boxes.XMax, xMax}})
    if (!(std::fabs(std::nearbyint(value)) <= 2147483647.0)) {
      MsgBox(TypedAxisEndRefusal(text, "the grey levels -2147483647 to 2147483647"), MsgButtons::OK,
             MsgIcon::Exclamation);
      ErrorOccurred = true;
      return false;
    }
  const auto loLevel = static_cast<int32_t>(std::nearbyint(xMin)), hiLevel = static_cast<int32_t>(std::nearbyint(xMax));
  chart.SetMinimum(ChartAxisX, xMin);
  chart.SetMaximum(ChartAxisX, xMax);
  chart.SetMajorDivision(ChartAxisX, nx);
  chart.SetMinimum(ChartAxisY, yMin);
  chart.SetMaximum(ChartAxisY, yMax);
  chart.SetMajorDivision(ChartAxisY, ny);
  if (!HistXAuto) HistManualXRange = {loLevel, hiLevel};
  if (!HistYAuto) HistManualYRange = {yMin, yMax};
  ErrorOccurred = false;
  return true;
}

void BackToDefaultAxes() {
  XAxisAuto = true;
  if (ShowNormalizedFlag) {
    YMaxManual = FullScaleValue;
    YMinManual = 0;
  } else {
    YAxisAuto = true;
  }
  ErrorOccurred = false;
  FillTomb();
  ShowTomb();
}

XUnitSwitch SwitchXUnit(int unit, AxisBoxTexts& boxes) {
  ChartXUnit = static_cast<int16_t>(unit);
  const PictureInfo& p = CurrentPictureInfo;
  const bool calibrated = p.ResolutionGiven && p.ExperimentalInfo.CameraLengthValidFlag;
  if (!calibrated) {
    AdjustXUnitToCurrentCalibration();
    EndOfLongOperationPanels("Status");
    if (unit != 1) MsgBox(kXUnitNeedsCalibrationText);
    return XUnitSwitch::NotCalibrated;
  }
  if (unit == 3 && !TwoThetaAxisKnown()) {
    // Every angle would be drawn at 0.
    AdjustXUnitToCurrentCalibration();
    EndOfLongOperationPanels("Status");
    MsgBox(kXUnitNeedsWavelengthText);
    return XUnitSwitch::NotCalibrated;
  }
  if (unit != 1 && !QAxisValidFlag) {
    // Only a cancel of this build aborts the switch.
    UserAbort = false;
    if (ChartView) ChartView->CalcQ();
    if (UserAbort) {
      AdjustXUnitToCurrentCalibration();
      EndOfLongOperationPanels("Operation aborted by User");
      return XUnitSwitch::Aborted;
    }
  }

  {
  const QuietEvents quiet;
  switch (unit) {
    case 1:
      if (XAxisAuto) {
        boxes.XMin = NumText(LowerChannel - 1.0);
        boxes.XMax = NumText(RoundToTens(RautoMax));
      } else {
        boxes.XMin = NumText(XMinR);
        boxes.XMax = NumText(XMaxR);
      }
      break;
    case 2:
      if (XAxisAuto) {
        boxes.XMin = NumText(std::floor(QOf(LowerChannel - 1.0) + 0.5));
        boxes.XMax = NumText(RoundToTens(QOf(RautoMax)));
      } else {
        if (XMaxQ <= 0) XMaxQ = RoundToTens(QOf(XMaxR));
        boxes.XMin = NumText(XMinQ);
        boxes.XMax = NumText(XMaxQ);
      }
      break;
    default:
      if (XAxisAuto) {
        boxes.XMin = NumText(std::floor(TwoThetaOf(LowerChannel) + 0.5));
        boxes.XMax = NumText(RoundToTens(TwoThetaOf(RautoMax)));
      } else {
        // A manual channel axis may end past the last channel (widened by the navigation
        // buttons): the angle axis then ends at the angle of the last channel.
        if (XMax2Theta <= 0) {
          const double channel = std::max(0.0, std::min(double(XMaxR), double(TwoThetaAxis.UBound())));
          XMax2Theta = RoundToTens(TwoThetaOf(std::lround(channel)));
        }
        boxes.XMin = NumText(XMin2Theta);
        boxes.XMax = NumText(XMax2Theta);
      }
      break;
  }
  boxes.XDiv = "5";
  }
  ErrorOccurred = false;
  FillTomb();
  ShowTomb();
  return XUnitSwitch::Switched;
}

}  // namespace qv
