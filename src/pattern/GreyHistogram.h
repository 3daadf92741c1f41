// The grey-level histogram of the measured pattern, its chart table, the navigation of
// its chart and the display commands that choose how the pattern window renders the
// pattern (linear, logarithmic or equalised). The histogram window only reads and fills
// its controls; the counts themselves (HistCounts, ImageMinLevel, ...) are in
// imagefiles/ImageFilesState.h, shared with the readers.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "common/VbArray.h"

namespace qv {

// Automatic chart ranges (from the last CalcHist) and the manual ones in use while an
// axis is not automatic.
inline std::array<int32_t, 2> HistAutoXRange{}, HistManualXRange{};
inline std::array<double, 2> HistAutoYRange{}, HistManualYRange{};
inline bool HistXAuto = false, HistYAuto = false;  // set by the histogram axis dialog

// The chart table: column 1 the grey level, column 2 the count; empty cells are NaN.
inline VbArray2<double> HistTomb{0, 0, 1, 2};
inline int16_t NHistCurves = 1;
inline int16_t NHistTombColumns = 2;

// Counts PatternPixels into HistCounts (0..LargestValueinDataType, binned into at most
// kGreyLevelTableSize entries of HistBinWidth levels when that range is wider; values
// without a bin are left out of the counts but not of the value range) through the
// conversion library, and sets the automatic and manual ranges. Invalid data (one value,
// or all considered bins equally full) is reported and sets ErrorOccurred; a cancelled
// library search or a call the library refuses sets ErrorOccurred too. CalcHist never
// clears ErrorOccurred.
void CalcHist();

// Builds HistTomb: one row per level up to 255; above, bins of b levels each holding the
// largest count of its levels (of the histogram entries that hold them), up to and
// including the top level.
void FillHistTomb();

// One axis of the chart as the navigation buttons see it.
struct HistAxisLimits {
  double Minimum = 0, Maximum = 0;
  int Divisions = 5;
};
enum class HistNavigation { Left, Right, Up, Down, HStretch, HCompress, VStretch, VCompress };
// True for the buttons that move the X axis.
bool NavigatesX(HistNavigation button);
// The new limits of the axis the button moves (single precision, as the dialog computes
// them); a division count of 0 moves by the whole range instead of failing.
HistAxisLimits NavigateHistAxis(HistNavigation button, const HistAxisLimits& axis);
// Stores a manual range as the axis dialog applies it: X rounded to whole levels.
void StoreManualHistRange(bool xAxis, double minimum, double maximum);

// Services of the windows that the display commands use; unset ones are skipped.
struct HistogramHooksRecord {
  std::function<void()> DisableHist, EnableHist, HideHist;
  std::function<void()> SaveBmpForCorrected;  // of the pattern window
  std::function<void()> ReDrawSAED;
};
inline HistogramHooksRecord HistogramHooks;

enum class HistDisplay { Linear, Logarithmic, Equalised };
// The display commands. Linear and logarithmic take the grey-level window from the chart's
// X axis (xMinimum..xMaximum). The rendering shown (measured or corrected) is rendered
// anew, loaded into the pattern window and repainted. Only the program's own temporary
// working copy is deleted after loading (unless KeepBmpFlag): a file the user named in a
// save dialog stays.
void HistogramDisplayCommand(HistDisplay kind, double xMinimum, double xMaximum);

}  // namespace qv
