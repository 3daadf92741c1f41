// The styles of the series of the distribution chart: for every shown curve, in the order
// of the chart table, its column label, legend text, pen colour, width and style, line and
// symbols, taken from the curve's PropertiesOfACurve record or from fixed values.
#pragma once

namespace qv {

class ChartControlModel;

// Styles every shown curve on the chart, after the chart table has been handed to it.
// Compare memories and markers without calibration are refused with a message and their
// show flag is cleared.
void ApplySeriesStyles(ChartControlModel& chart);

}  // namespace qv
