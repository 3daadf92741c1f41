// The distribution window's manual point adjustment: the keys that move the spline knots
// and the background points on the chart, the frame "Manual adjustment of points" with its
// "OK" and "Cancel"; and the background refit with the fitted peaks. Installed once at
// start-up.
#pragma once

namespace qv {

void InstallManualPointCommands();

// Starts an adjustment on the working curve that the caller has prepared (with
// SplineForCorrectionFlag set for the corrections, clear for the arithmetic window): the
// knots are placed and drawn, the frame is shown and "Show All" is disabled.
void InitFitWithSpline();

// The adjustment begun by the arithmetic window, if one waits on the chart, ends as by the
// frame's "Cancel".
void CancelMathSplineAdjustment();

}  // namespace qv
