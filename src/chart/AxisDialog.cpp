#include "chart/AxisDialog.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <tuple>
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

// One box: empty gives the default; a malformed number has had its message (false), naming
// the box where its label is given.
bool ReadBox(const std::string& text, double fallback, double& value, const std::string& label = {}) {
  if (text.empty()) {
    value = fallback;
    ErrorOccurred = false;
    return true;
  }
  value = label.empty() ? DecNumberFromString(text) : DecNumberFromBox(text, label);
  return !ErrorOccurred;
}
const std::string kXMin = AxisLimitLabel(ChartAxisX, false), kXMax = AxisLimitLabel(ChartAxisX, true);
const std::string kYMin = AxisLimitLabel(ChartAxisY, false), kYMax = AxisLimitLabel(ChartAxisY, true);

// A number of divisions from its box: empty gives the default; otherwise the number read is
// a whole number the chart draws (1 to 100), or the box is refused in words naming it.
bool ReadDivisions(const std::string& text, int16_t fallback, int16_t& n, int axis) {
  ErrorOccurred = false;
  if (text.empty()) {
    n = fallback;
    return true;
  }
  // Read only where the reader takes the text, so that one message says what is wrong.
  const double v = TypedDecimalRefusal("", text).empty() ? DecNumberFromString(text) : 0;
  if (!(v >= 1 && v <= kMaxAxisDivisions && v == std::floor(v))) {
    MsgBox(AxisDivisionsRefusal(AxisBoxLabel(axis, axis == ChartAxisX ? "Number of divisions" : "Divisions"), text),
           MsgButtons::OK, MsgIcon::Exclamation);
    ErrorOccurred = true;
    return false;
  }
  n = static_cast<int16_t>(v);
  return true;
}

// One end read: its box's label, its text and its number.
struct EndRead {
  const std::string& label;
  const std::string& text;
  double value;
};

// The ends read are ends the chart draws: an end at or beyond 1E+30 would be kept, and saved,
// while the chart showed its automatic scale. The first that is not is refused in words
// naming its box.
bool DrawableEnds(std::initializer_list<EndRead> ends) {
  for (const auto& [label, text, value] : ends)
    if (!DrawableAxisEnd(value)) {
      MsgBox(TypedAxisEndRefusal(label, text), MsgButtons::OK, MsgIcon::Exclamation);
      ErrorOccurred = true;
      return false;
    }
  return true;
}

double QOf(double radius) {
  const PictureInfo& p = CurrentPictureInfo;
  return Q1pernmfromRpixel(p.ExperimentalInfo.Llambda, p.ScannerResolution, radius, p.ExperimentalInfo.LambdaA);
}

double TwoThetaOf(long channel) {
  if (channel < TwoThetaAxis.LBound() || channel > TwoThetaAxis.UBound()) return 0;
  return TwoThetaAxis(channel);
}

double RoundToTens(double v) { return std::floor(v / 10 + 0.5) * 10; }

// A unit holds a manual range of its own where its ends differ: an Apply refuses equal ends,
// so that equal ends (0 and 0 after a reset) are a range never set in that unit. Any other,
// below 0 or reversed too, is the user's.
bool HoldsManualRange(double minimum, double maximum) { return minimum != maximum; }

// The maximum a manual axis takes in a unit it holds none for: the channel axis's maximum
// converted, to tens where that leaves it above the minimum (a short range, such as a few
// mrad, would otherwise end at its minimum and be drawn about it).
double ConvertedMaximum(double converted, double minimum) {
  const double tens = RoundToTens(converted);
  return tens > minimum ? tens : converted;
}

void EndOfLongOperationPanels(const std::string& status) {
  Plat().SetProgress(false, 0, 0);
  Plat().ShowCancelPanel(false);
  Plat().SetStatusText(StatusPanel::Status, status);
}

}  // namespace

AxisBoxTexts AxisBoxesFromChart(const ChartControlModel& chart) {
  // The ends the chart draws (a logarithmic axis draws none at or below 0).
  const ChartScale x = chart.ScaleInUse(ChartAxisX), y = chart.ScaleInUse(ChartAxisY);
  AxisBoxTexts b;
  b.XMin = NumText(x.Minimum);
  b.XMax = NumText(x.Maximum);
  b.XDiv = NumText(x.MajorDivision);
  b.YMin = NumText(y.Minimum);
  b.YMax = NumText(y.Maximum);
  b.YDiv = NumText(y.MajorDivision);
  return b;
}

namespace {

// A number read from a box is the number the chart draws when it is that number to the 15
// digits the boxes are filled with.
bool SameAsDrawn(double typed, double drawn) {
  return typed == drawn || std::fabs(typed - drawn) <= 1e-13 * std::max(std::fabs(typed), std::fabs(drawn));
}

// The boxes of an axis hold what the chart draws on it.
bool BoxesAsDrawn(const ChartControlModel& chart, int axis, double mn, double mx, int16_t n) {
  const ChartScale s = chart.ScaleInUse(axis);
  return SameAsDrawn(mn, s.Minimum) && SameAsDrawn(mx, s.Maximum) && n == s.MajorDivision;
}

}  // namespace

bool ApplyAxisTexts(const AxisBoxTexts& boxes, ChartControlModel& chart) {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  int16_t nx = 5, ny = 5;
  if (!ReadBox(boxes.XMin, 0, xMin, kXMin) || !ReadBox(boxes.XMax, 10, xMax, kXMax) ||
      !ReadDivisions(boxes.XDiv, 5, nx, ChartAxisX) || !ReadBox(boxes.YMin, 0, yMin, kYMin) ||
      !ReadBox(boxes.YMax, 10, yMax, kYMax) || !ReadDivisions(boxes.YDiv, 5, ny, ChartAxisY) ||
      !DrawableEnds({{kXMin, boxes.XMin, xMin}, {kXMax, boxes.XMax, xMax}, {kYMin, boxes.YMin, yMin},
                     {kYMax, boxes.YMax, yMax}}))
    return false;
  // An automatic axis whose boxes hold other ends than it draws is drawn from its boxes from
  // now on: it becomes manual, so that every later redraw draws what the user applied. Boxes
  // that hold what the axis draws leave it automatic.
  const bool xManual = !XAxisAuto || !BoxesAsDrawn(chart, ChartAxisX, xMin, xMax, nx);
  const bool yManual = !YAxisAuto || !BoxesAsDrawn(chart, ChartAxisY, yMin, yMax, ny);
  // A manual axis draws from its minimum to its maximum: equal ends would be kept while the
  // chart drew a range about them.
  for (const auto& [manual, lo, hi, loText, hiText] :
       {std::tuple{xManual, xMin, xMax, &boxes.XMin, &boxes.XMax}, {yManual, yMin, yMax, &boxes.YMin, &boxes.YMax}})
    if (manual && lo == hi) {
      MsgBox(EqualAxisEndsRefusal(*loText, *hiText), MsgButtons::OK, MsgIcon::Exclamation);
      ErrorOccurred = true;
      return false;
    }
  // A logarithmic axis draws no end at or below 0: such an end would be kept while the chart
  // drew others.
  if (yManual && chart.AxisScaleType(ChartAxisY) == ChartScaleLog)
    for (const auto& [label, text, value] : {EndRead{kYMin, boxes.YMin, yMin}, EndRead{kYMax, boxes.YMax, yMax}})
      if (!(value > 0)) {
        MsgBox(LogarithmicEndRefusal(label, text), MsgButtons::OK, MsgIcon::Exclamation);
        ErrorOccurred = true;
        return false;
      }

  XDivManual = nx;
  YDivManual = ny;
  if (xManual) {
    XAxisAuto = false;
    chart.SetMinimum(ChartAxisX, xMin);
    chart.SetMaximum(ChartAxisX, xMax);
    chart.SetMajorDivision(ChartAxisX, nx);
    // An empty box is kept as the default the chart draws.
    const double lo = xMin, hi = xMax;
    const int16_t n = nx;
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
  if (yManual) {
    YAxisAuto = false;
    chart.SetMinimum(ChartAxisY, yMin);
    chart.SetMaximum(ChartAxisY, yMax);
    chart.SetMajorDivision(ChartAxisY, ny);
    YMinManual = yMin;
    YMaxManual = yMax;
  }
  ErrorOccurred = false;
  return true;
}

bool ApplyHistAxisTexts(const AxisBoxTexts& boxes, ChartControlModel& chart) {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  int16_t nx = 4, ny = 4;
  if (!ReadBox(boxes.XMin, 0, xMin, kXMin) || !ReadBox(boxes.XMax, 0, xMax, kXMax) ||
      !ReadDivisions(boxes.XDiv, 4, nx, ChartAxisX) || !ReadBox(boxes.YMin, 0, yMin, kYMin) ||
      !ReadBox(boxes.YMax, 0, yMax, kYMax) || !ReadDivisions(boxes.YDiv, 4, ny, ChartAxisY))
    return false;
  if (!DrawableEnds({{kXMin, boxes.XMin, xMin}, {kXMax, boxes.XMax, xMax}, {kYMin, boxes.YMin, yMin},
                     {kYMax, boxes.YMax, yMax}}))
    return false;
  // The manual X range keeps whole grey levels of 32 bits: checked before anything changes.
  for (const auto& [label, text, value] : {EndRead{kXMin, boxes.XMin, xMin}, EndRead{kXMax, boxes.XMax, xMax}})
    if (!(std::fabs(std::nearbyint(value)) <= 2147483647.0)) {
      MsgBox(TypedAxisEndRefusal(label, text, "the grey levels -2147483647 to 2147483647"), MsgButtons::OK,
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
        if (!HoldsManualRange(XMinQ, XMaxQ)) XMaxQ = ConvertedMaximum(QOf(XMaxR), XMinQ);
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
        if (!HoldsManualRange(XMin2Theta, XMax2Theta)) {
          const double channel = std::max(0.0, std::min(double(XMaxR), double(TwoThetaAxis.UBound())));
          XMax2Theta = ConvertedMaximum(TwoThetaOf(std::lround(channel)), XMin2Theta);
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
  // An automatic axis shows the ends it draws in the new unit: an Apply then keeps it automatic.
  if (XAxisAuto && ChartView)
    if (const ChartControlModel* c = ChartView->Chart()) {
      const AxisBoxTexts drawn = AxisBoxesFromChart(*c);
      boxes.XMin = drawn.XMin, boxes.XMax = drawn.XMax, boxes.XDiv = drawn.XDiv;
    }
  return XUnitSwitch::Switched;
}

}  // namespace qv
