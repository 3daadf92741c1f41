// The distribution window's "&Quantify Peaks" commands: the fitting interval picked on the
// chart, and "Fit" and "Continue", which check that a fit can run, bring every phase into
// the state the fit needs and hand over to PerformPeakFit.
#pragma once

namespace qv {

void mnuSetFittingInterval_Click();
void mnuQuantifyFit_Click();
void mnuQuantifyContinue_Click();

// Installs the fit's services into the hooks of the background refit, the options window
// and the chart's interval pick (core; the windows add theirs).
void InstallFitServices();

}  // namespace qv
