// Measurements on one-dimensional distributions: the strongest ring of the gross
// distribution and whether it stands out of the noise, its width from a Gaussian
// fitted to its logarithm, and the place of a value in a sorted compare memory.
#pragma once
#include <cstdint>

namespace qv {

// Maximum (PeakR) and minimum (ValleyR) of Gross in the window 0.1..0.8 of UpperChannel
// (0.2..0.9 when the maximum sits at the inner end), RedrawBeforePeakSearch[0],
// MinMaxFoundFlag and MaxInRange. The window is kept within channels 1..Rdim.
void GetMinMax();

// PeakWidth, PeakWidthInt (odd), PeakWidthFoundFlag and Foundwidth of the ring at PeakR.
// The half window is kept within channels 1..Rdim.
void FindWidth();

// Index of the first point of compare memory k whose X is not below x, or the point
// count of the memory when there is none.
float LocateInSortedColumn(double x, int16_t k);

}  // namespace qv
