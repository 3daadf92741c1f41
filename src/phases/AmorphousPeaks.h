// Broad amorphous humps of the fitted profile, defined by three double-clicked points
// each. From the three heights above the fitted background a Gaussian through them gives
// each peak's start position, width and area; limits bound them in a fit with limits.
//
//   BeginAmorphousDefinition();            // peak 1, no points
//   ... three double-clicks (the chart's dispatcher stores points and heights) ...
//   NextAmorphousPeak();                   // optional: peak 2, ...
//   FinishAmorphousDefinition();           // parameters and limits, or a refusal
#pragma once

namespace qv {

// A new definition: the definition mode on, peak 1 without points; earlier amorphous peaks
// are replaced.
void BeginAmorphousDefinition();
// The next peak (only while a definition holds a peak): its points start at 0.
void NextAmorphousPeak();
// "OK": refused with a message (false, nothing changed, the definition goes on) without a
// calibration; otherwise the definition mode ends, the peak arrays are sized afresh (no
// peak included yet) and DetermineAmorphousParameters and SetAmorphousLimits run; a failure
// of either sets ErrorOccurred (the frame's OK then puts back what the definition found).
bool FinishAmorphousDefinition();
// "Cancel": no amorphous peaks, both amorphous settings off.
void CancelAmorphousDefinition();

// x0, w and area of every peak from the parabola through the logarithms of its three
// heights. A peak without a maximum, with a height below 1, with fewer than three points,
// two points at one channel or a point not above the background, or whose Gaussian is no
// peak of the distribution (wider than its channels, as level points give, narrower than a
// tenth of the points' span, its top outside the channels, its height or area beyond what a
// number holds) is refused in words: it drops every amorphous peak, switches both amorphous
// settings off and sets ErrorOccurred (the frame's OK then puts back what the definition
// found). A broad peak picked near its top or on a flank is the Gaussian its points give.
void DetermineAmorphousParameters();
// The limits of the fit state (fitting/FitState.h): position 0.8 x0 .. 1.2 x0, area
// 0 .. 1e38, width 3/R .. 50/R channels. A failure sets ErrorOccurred.
void SetAmorphousLimits();

}  // namespace qv
