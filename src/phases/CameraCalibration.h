// Calibration of the camera constant on the distribution chart: the user picks a reference
// position (a marker line, or a point of a compare memory converted to channels) and the
// measured position of the same reflection; "Start" scales the camera constant by their
// ratio and everything that hangs on the calibration follows (camera length, axes, marker
// line positions). The picks themselves are taken by the chart's double-click dispatcher
// (CalibrMarkerR: reference, CalibrMeasuredR: measured, both in channels).
#pragma once
#include <string>

namespace qv {

enum class CalibrationStart {
  NotCalibrated,  // no resolution or no valid camera length: message shown, no mode
  NothingToPick,  // no marker (or no compare memory): message shown, no mode
  Ready,
};

// The checks before a mode starts, with their messages.
CalibrationStart CheckCalibrationStart(bool againstMemory);
// Enters the mode: the curves to pick on shown, both picks cleared, the mode flag set.
void BeginCalibrationMode(bool againstMemory);
// Leaves either mode without touching the calibration.
void EndCalibrationMode();

// What "Start" leaves for the sample-information window.
struct CalibrationOutcome {
  bool showValues = false;  // false: nothing to show (no valid picks, or a failure)
  std::string LlambdaText;  // the camera constant cut to two decimals
  std::string CameraLengthText;  // "" when there is no wavelength or voltage
};
// "Start": checks the mode and the picks, scales the camera constant, recomputes the axes
// (CalcQHook) and the marker lines, and takes the new constant (TakeNewCameraConstant). Messages as it goes;
// the mode ends, and ProjectChanged is set unless the picks are refused (the work is then as it was).
CalibrationOutcome ApplyCalibration();

// A camera constant found by a calibration or a fit: the camera length follows it while the
// wavelength is known (a voltage given), and is 0 otherwise; the calibration stays valid in
// the mode the user chose, also when it was given by the camera constant alone.
void TakeNewCameraConstant(double llambda);

// The camera constant shown in the sample-information window: cut, never rounded up, to
// two decimals (25.089 -> "25.08").
std::string CameraConstantCutText(double llambda);

// Moves every line of every marker to its channel under the present calibration: the ring
// radius and the fit's start position, and, while limit setting is on, the fit's position
// limits. A failure: "Error in RefreshMarkerRSpace: ..."; the markers before the failing one
// are moved.
void RefreshMarkerRSpace();

}  // namespace qv
