// What the distribution chart reads out of a clicked point: the status line with R, Q, d,
// 2Theta and the marker lines at that Q; the values that the cursor window shows for a
// point of a named curve (radius, spacing, value and local slope); the spike that marks
// the cursor's radius in the chart table; and the arithmetic of the nine navigation
// buttons.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "common/VbArray.h"

namespace qv {

// ---- the status line of a clicked point

// X-ray wavelength [Å] for the 2Theta of the read-out (Cu K-alpha).
inline constexpr float ReadoutXRayLambda = 1.5418f;

struct ChartPointStatus {
  int32_t R = 0;          // radius shown after "R="
  float Q = 0, d = 0;     // [1/nm], [Å]; 0 when the point gives no Q
  bool QFound = false;
  std::string Text;       // "(R=..  Q=..)  d=.. 2Theta=..  <labels>", or "(R=..)" without Q
};

// The read-out of point `dataPoint` of chart series `series`, from the calibrated Q axis
// and the point lists of the curves with their own points (the selected background points,
// which also set SelectedBKGPoint, detected peaks, the merged distribution, the compare
// memories). Run only while QAxisValidFlag is set. Raises 9 for a
// point outside the array that its rule reads.
ChartPointStatus ReadChartPointStatus(int series, int dataPoint);

// The channel that the cursor read-out of a point shows: for the local minima the rounded
// position of the point, for a spline knot, a point of the merged distribution or of a
// compare memory the radius of its Q (the point's number while the pattern is not
// calibrated); for every other curve the point itself.
int ReadoutChannel(int series, int dataPoint);

// "  <label>" for every marker line whose 2pi/d lies within 0.5 % (exclusive) of the Q that
// belongs to the spacing `d` [Å], in marker and line order; lines without a label are left
// out. Empty for d <= 0.
std::string MarkerLinesNear(float d);

// ---- the cursor window's values of a chart point

struct ChartCursorValues {
  std::string R;                   // the point's index
  std::string I;                   // the curve's value at the point, general number form
  std::optional<double> Slope;     // least-squares slope through the point and its neighbours
};

// The values of point `index` of the curve named `curve` (the chart's legend text):
// "Net", "Net Above Average", "Gross", "Gross from Corrected", "Fitted Background",
// "Merged", "Memory n"; any other name reads Gross and gives no slope. The slope needs
// 1 < index < Rdim and both neighbours in the curve's array. Raises 9 for an index outside it.
ChartCursorValues ReadChartCursorValues(int index, const std::string& curve);

// The spacing [Å] of a ring of `index` pixels for the double-click read-out, cut to three
// decimals; nullopt unless the resolution and the camera length are known and index > 0.
std::optional<double> CursorSpacingOfIndex(int index);

// ---- the cursor's radius in the chart

// The X of channel `channel` in the chart's X unit (1 R, 2 Q, 3 2ThetaB).
double ChannelXInUnit(int channel, int unit);

// Writes the cursor's spike into the pair that follows the curves of the present table
// (columns 2 * NOfCurvesToShow + 1 and + 2), so that a rebuilt table never lends it the
// columns of another curve: along the X axis over channels 1..Rdim, rising to GrossMaxAlt at
// channel r with its neighbours at X -+ 0.01 (in the chart's X unit). ChartColumnCount then
// counts the pair. False, and the table unchanged, unless 2 <= r <= the table's rows - 1
// and r < UpperChannel.
bool WriteCursorSpike(int r);

// ---- the navigation buttons

enum class ChartNavButton { Left, Right, Up, Down, HCompress, HStretch, VCompress, VStretch };

struct NavLimits {
  float Min = 0, Max = 0;
};
// The new limits of the button's axis from its present limits and division count, in
// 32-bit arithmetic. Raises 11 for a division count of 0 (shift buttons) and 6 for a result
// beyond the float range.
NavLimits NavigatedLimits(ChartNavButton button, double min, double max, double divisions);
bool IsXButton(ChartNavButton button);

// ---- the tool frames that the user drags

// Where a dragged frame lands at the release: the press place plus the pointer's
// displacement, then not left of (above) 0, then not beyond the window's outer width
// (height) less the frame's width (height); all in twips.
struct DragPlace {
  double Left = 0, Top = 0;
};
DragPlace ReleasedFramePlace(double frameLeft, double frameTop, double dx, double dy, double frameWidth,
                             double frameHeight, double windowWidth, double windowHeight);
// The smallest size of a tool frame that the user resizes [twips].
inline constexpr double MinToolFrameWidth = 1200, MinToolFrameHeight = 900;

}  // namespace qv
