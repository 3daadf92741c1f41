// The peak search of the distribution window (FindPeak): a zero-sum box filter over the
// searched distribution, a noise level from the pixel statistics, peaks where the filtered
// curve has a significant local maximum and valleys at the local minima of the distribution.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The capacity of the peak and of the valley table (three cells each in 20580).
inline constexpr int kMaxTablePeaks = 6860;

// The filter width the search uses for any requested width: odd, 3 to 49.
int16_t NormalisedPeakWidth(long requested);

// The zero-sum kernel of width W: W cells of -0.5, W of +1, W of -0.5.
std::vector<double> PeakSearchKernel(int16_t width);

// Whether the distribution of that name (a choice of the peak-search dialog, or a compare
// memory or "Merged" that the fit target or the background's source chose) has been
// calculated, so that there is something to search; an unknown name stands for "Gross". A
// memory or the merged distribution is there when the channels can read it.
bool SearchedDistributionExists(const std::string& kind);
// Why that distribution cannot be searched, in the user's words and naming it (empty when
// it can): it has not been calculated, or is a memory deleted or not read on the channels.
std::string PeakSearchRefusal(const std::string& kind);

// Searches PeakSearchedDistr over channels h + 1 .. UpperChannel - h (h = (3W - 1) / 2, W the
// normalised PeakWidthInt, noise level FilterSigmaMultiplier); a compare memory or the merged
// distribution is searched as its own points read on the channels, over the channels within
// its Q range (first + h .. last - h), its values standing for their variance as it has no
// pixel counts; where it begins above channel 1 the user is told once. Fills PeakTable / PeakHeights /
// IdentifiedPeakCount / PeakMaxIntensity, ValleyTable / ValleyHeights / NPeaksInTable, the
// curves Filtered, SigmaOfFiltered, FirstDifference on the searched channels (0 on every other
// channel: nothing of an earlier search stays in them) and their maxima; a valley's height is
// the distribution's value at its channel, also for the one below the first channel searched.
// Then sorts the peaks and refreshes the Show check boxes. More than 6860 peaks: a
// message, the first 6860 kept. A distribution chosen that has not been calculated (the one
// of the corrected pattern after an integration, which makes it anew) is not searched: the
// searches that follow an integration or prepare the fit take the gross distribution in hand
// (PeakSearchedDistr becomes "Gross"); without one, PeakSearchRefusal is shown and the tables
// are left empty. A run-time failure shows "Error in FindPeak: ..." and leaves what was
// written; ErrorOccurred is not set.
void FindPeak();

// Sorts the peak table by position, each peak's three cells and heights together.
void OrderIdentifiedPeaks();

// The valley positions of the table (channels, ascending).
std::vector<float> ValleyPositions();

}  // namespace qv
