// The styles of the series of the distribution chart: for every shown curve, in the order
// of the chart table, its column label, legend text, pen colour, width and style, line and
// symbols, taken from the curve's PropertiesOfACurve record or from fixed values.
#pragma once
#include <string>

namespace qv {

class ChartControlModel;

// Styles every shown curve on the chart, after the chart table has been handed to it.
// Compare memories and markers without calibration are refused with a message and their
// show flag is cleared.
void ApplySeriesStyles(ChartControlModel& chart);

// The curves measured on the pattern in hand carry its title in their legends: the gross
// distributions, the ring extremes, the net intensity and the pair-correlation curves. The
// f curves, the merged distribution, the compare memories and the markers keep theirs. With
// keepGiven (a project just read), a legend that the project gave its curve stays.
void SetPatternLegends(const std::string& title, bool keepGiven);

}  // namespace qv
