// The chart table of the distribution chart: every curve chosen for display gathered into
// Tomb in the X unit of the chart (ChartXUnit), two columns per curve, with the series
// numbers of the curves, the running Y range (ChartYMin, ChartYMax) and the normalised
// display. The first half of every redraw; ShowTomb draws the table.
#pragma once

namespace qv {

// Rebuilds Tomb from the shared distributions. ErrorOccurred is set when nothing could be
// drawn or a failure occurred; UserAbort stays set after a cancel at a progress step.
void FillTomb();

}  // namespace qv
