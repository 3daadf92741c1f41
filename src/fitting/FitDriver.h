// The whole-profile fit of the distribution window's "Fit" and "Continue" commands: start
// values (fresh fit), the parameter vector and its start simplex, one simplex run, the
// model left at the best vertex, the thermal write-back, the report and the prompt to save
// the structures the fit changed. The outcome is ErrorOccurred and the model itself.
#pragma once

namespace qv {

void PerformPeakFit();
// True when the last PerformPeakFit was cancelled before its first cycle moved (what it had
// set up is put back; the command that prepared it puts its own preparation back too).
bool LastFitCancelledBeforeAnyCycle();

// The background fitted by BKGShape; an unknown shape is said and refused (ErrorOccurred).
void FitBackgroundByShape();

}  // namespace qv
