// Distributions derived from the rings of the pattern beside the gross distribution, and the
// checks that follow a full integration:
//   - the left minima of the detected peaks (GetLeftMin);
//   - the maximal, minimal positive and above-average values along each ring;
//   - the background-corrected pattern, its gross distribution, and the gross integrals.
// Every ring command walks the pixels with the channel rule of the integration around the
// stored integration centre (CurrentPictureInfo.IntegrationCentreX/Y) and computes into
// scratch arrays: a cancel or a failure leaves the shared distributions, their flags and
// the corrected pattern as they were.
#pragma once

namespace qv {

class LongOperation;

// Removes every detected peak (PeakHeights of cell 3m - 1 set to 0) that has no valley on
// its left in the walked distribution (Net when it exists, else Gross or GrossFromCorrected
// by PeakSearchedDistr), and keeps the largest peak-to-left-minimum ratio in MaxInRange.
void GetLeftMin();

enum class RingStatistic { Maximum, MinimumPositive, AboveAverage };

// The walk and the channel pass of one ring statistic; on success the result, its extremes
// and its exist and show flags are committed. False after a cancel (nothing committed).
bool ComputeRingStatistic(RingStatistic which, LongOperation* op = nullptr);

// The menu commands of the distribution window's Process menu: status, progress and cancel,
// the result committed and the chart redrawn.
void mnuProcessMaxOfRing_Click();
void mnuProcessMinOfRing_Click();
void mnuProcessGrossAboveAverage_Click();

// "Correct Pattern for BKG and Save it in Corrected Pattern": CorrectedPixels (or a fresh
// copy of the pattern) minus the fitted background of each pixel's ring, clipped at 0.
// Refused when the corrected pattern is already background-corrected.
void mnuProcessCorrectPAtternForBKG_Click();
// The core of it: false after a cancel (the corrected pattern and its flags unchanged).
bool CorrectPatternForBackground(LongOperation* op = nullptr);

// "Calculate Gross Distribution from Corrected Pattern": mean, count and standard deviation
// of the positive corrected pixels of each ring.
void mnuProcessRecalculateGrossFromCorrected_Click();
bool ComputeGrossFromCorrected(LongOperation* op = nullptr);

// "Convert Gross to Gross Integral": Q times the gross (and the gross from corrected).
void mnuProcessConvertToGrossIntegral_Click();

}  // namespace qv
