// The windows' side of the profile fit: the "&Quantify Peaks" entries of the distribution
// window, the options window pressed by Fit and Continue, the sample-information window
// following a fitted camera constant, the menus after a fit.
#pragma once

namespace qv {

void InstallFitCommands();

}  // namespace qv
