// The report of a profile fit: the fit's curves on the chart and the text in the newest
// result document.
#pragma once

namespace qv {

// Brings the fit's curves up to date (for a starting guess after evaluating the start
// point), selects the curves the distribution window shows and redraws it, then appends
// the report text. Called by the fit driver before the run of a fresh fit (when
// ShowDetailsOfFitFlag), after a cancel and at the end of a fit. A "Cancel" while the chart
// is built (UserAbort left set) ends it there, without the chart drawn from the unfinished
// table and without the report: the caller puts back what the fit changed.
void ShowFitResults();
// The difference and amorphous-on-background curves over the fitting window.
void UpdateFitCurves();

// The text half of the report: opens a result document when none is open and appends the
// fit summary, the per-phase texts and the manual peaks. startingGuess tells which header
// the report carries ("Starting guess " or "Cycle "). Sets LastReportedCycle =
// FitCycleCount as its last step when it ran to its end; on a failure it shows
// "Error in ShowFitResults. #..." and sets ErrorOccurred.
void WriteFitReportText(bool startingGuess);

}  // namespace qv
