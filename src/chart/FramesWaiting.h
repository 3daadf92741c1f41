// The frames of the distribution window that wait on the chart for the user's picks (the
// knots of the arithmetic's spline or of a correction, the polynomial's boundary, the borders
// of a transmission window, the background points, a calibration pair, the amorphous peaks,
// the peak and valley of the centre refinement) each calculate from what they were opened on
// and read the chart's double-clicks by their own mode. Another of them begun while one waits
// took the double-clicks, the lists or the knots of the first, and one of the two calculations
// was lost at its OK: the commands that begin one are refused while another waits.
#pragma once
#include <string>

namespace qv {

// The words that refuse a frame begun over the one that waits; empty when none waits.
std::string FrameWaitingOnTheChartRefusal();

// A frame waits on the chart: its refusal is spoken and true is returned. False, without a
// word, when none waits.
bool AFrameWaitsOnTheChart();

}  // namespace qv
