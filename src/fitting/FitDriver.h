// The whole-profile fit of the distribution window's "Fit" and "Continue" commands: start
// values (fresh fit), the parameter vector and its start simplex, one simplex run, the
// model left at the best vertex, the thermal write-back, the report and the prompt to save
// the structures the fit changed. The outcome is ErrorOccurred and the model itself.
#pragma once

namespace qv {

void PerformPeakFit();
// False, with the message that says so, when the fit target is neither the distribution the
// background was fitted to nor "Net": a fit to it would subtract a background of another
// curve. Fit and Continue ask it before they prepare anything, the fit itself again.
bool FitTargetAgreesWithBackground();
// True when the last PerformPeakFit was cancelled, at whatever step: what it had changed is
// put back (a cancel after the simplex moved first reports the best point reached, marked
// as not applied); the command that prepared it puts its own preparation back too.
bool LastFitCancelled();
// True when that cancel came before the fit's first cycle moved.
bool LastFitCancelledBeforeAnyCycle();
// True when the last PerformPeakFit was refused before its first cycle (a fit target that
// is not the background's, no marker, no counts in the fitting interval, no background, a start estimate or a background that
// could not be made, a start that could not be evaluated): its message has said why, and
// what it had changed is put back as on a cancel; the command that prepared it puts its own
// preparation back too.
bool LastFitRefused();

// The background fitted by BKGShape; an unknown shape is said and refused (ErrorOccurred).
void FitBackgroundByShape();

// A background held through the fit (not varied with the lines) that holds at least as many
// counts in the fitting interval as the measured data: it lies above the data, so no line
// can raise the model towards them wherever the calibration puts it, and a phase analysis
// ends with every phase scale 0 whatever the calibration.
bool HeldBackgroundAboveTheData();

}  // namespace qv
