// What the axis dialog of the distribution chart does with its six boxes and its options:
// apply the limits to the chart control and keep them as the manual limits of the X unit,
// return to automatic scaling, and switch the X unit (R [pixels], Q [1/nm], 2ThetaB [mrad]).
// The dialog (frmAxis) reads its controls, calls these and shows what they return; the
// distribution window's navigation buttons call the same through the dialog.
#pragma once
#include <string>

namespace qv {

class ChartControlModel;

// The six boxes of the dialog as typed.
struct AxisBoxTexts {
  std::string XMin, XMax, XDiv, YMin, YMax, YDiv;
};

// The boxes filled from the chart's X and Y axes (limits as numbers, divisions as integers).
AxisBoxTexts AxisBoxesFromChart(const ChartControlModel& chart);

// Applies the boxes to the chart at once (an empty box gives its default: limits 0 and 10,
// 5 divisions) and keeps them as the manual limits of the current X unit while the X axis
// is manual, and as YMinManual, YMaxManual, YDivManual while the Y axis is manual. Every
// box is read before anything changes: a malformed number shows its message and stops the
// apply with ErrorOccurred set; a number of divisions outside 1..32767 likewise. True when
// applied.
bool ApplyAxisTexts(const AxisBoxTexts& boxes, ChartControlModel& chart);

// Both axes back to automatic scaling (the Y axis kept manual from 0 to FullScaleValue in
// the normalised display), then the chart is redrawn.
void BackToDefaultAxes();

// The outcome of a change of the X unit.
enum class XUnitSwitch {
  Switched,       // the chart is redrawn in the new unit; the X boxes hold its limits
  NotCalibrated,  // the calibration is incomplete (for 2ThetaB: no wavelength and no camera
                  // length): the unit falls back to what it allows
  Aborted,        // building the Q axes was cancelled: the unit falls back
};
// Switches ChartXUnit to `unit` (1..3), fills the X boxes for it (automatic: from the
// displayed channel range; manual: the unit's stored limits) and redraws. The Q and 2ThetaB
// axes are built first when they are not valid. Only a cancel of that build counts as an
// abort; a cancel left over from an earlier operation does not.
XUnitSwitch SwitchXUnit(int unit, AxisBoxTexts& boxes);

// The histogram chart's twin of ApplyAxisTexts: empty boxes give 0, 0 and 4 divisions; the
// manual limits go to HistManualXRange (whole grey levels, halves to even) and
// HistManualYRange while the axis is manual (HistXAuto, HistYAuto off); no divisions are
// kept. A malformed number stops the apply like there.
bool ApplyHistAxisTexts(const AxisBoxTexts& boxes, ChartControlModel& chart);

inline constexpr const char* kXUnitNeedsCalibrationText =
    "First you must specify scanner resolution and camera constant to facilitate conversion";
// The angle needs the camera length, which the camera constant alone does not give.
inline constexpr const char* kXUnitNeedsWavelengthText =
    "First you must specify the accelerating voltage (or the camera length) to facilitate conversion to 2TetaB";

}  // namespace qv
