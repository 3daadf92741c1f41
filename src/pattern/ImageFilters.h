// Image filters of the Process menu: the 9 x 9 peak filter (measured pattern convolved
// into the corrected pattern) and the noise filter (single bright pixels of the corrected
// pattern replaced in place by the mean of their positive neighbours).
//
// Both run as fast forms whose results are bit for bit those of the plain loops
// (FilterImage9Direct, NoiseFilterDirect, kept for the tests and the benchmark):
// - the peak filter sums the 81 exact products of each pixel in the plain order (kernel
//   row outer, column inner) in double precision, but for a band of rows at a time, so
//   the sums vectorise across the contiguous rows of a column;
// - the noise filter first judges every pixel from the measured neighbours, then replays
//   in the plain row order only the pixels that were replaced and those whose earlier
//   neighbours (already visited in row order) a replacement changed. The number of
//   positive neighbours never changes by a replacement (a replaced value stays positive),
//   so every other pixel is judged exactly as the plain pass would judge it.
#pragma once
#include <array>
#include <functional>

#include "common/VbArray.h"

namespace qv {

// F(k, l), k and l 1..9, at [k - 1][l - 1].
using Filter9Kernel = std::array<std::array<double, 9>, 9>;

// Called after row i (or a band of rows ending at i); true stops the filter.
using FilterRowStep = std::function<bool(long row)>;

void InitFilter9(Filter9Kernel& f);

// dst (sized like src) = src convolved with f; a border of 4 pixels is 0, negative sums
// become 0. The work is shared out over `threads` threads (0: one per core, one for a
// picture under a million pixels); the result is the same for any count. Returns false when
// stopped (the rows reported so far are done).
bool FilterImage9Pixels(const VbArray2<float>& src, VbArray2<float>& dst, const Filter9Kernel& f,
                        const FilterRowStep& step = {}, int threads = 0);
bool FilterImage9Direct(const VbArray2<float>& src, VbArray2<float>& dst, const Filter9Kernel& f,
                        const FilterRowStep& step = {});

struct NoiseFilterCounts {
  long Replaced = 0, Skipped = 0;
  bool Completed = true;
};
// The fast form judges every pixel once on the values as they are (a pass column by column),
// then walks the rows over the pixels that may change. Its step is told the progress on the
// scale of the rows: the first pass fills the first half (after each column), the walk the
// second (after each row); either stops when the step says so.
NoiseFilterCounts NoiseFilterPixels(VbArray2<float>& px, const FilterRowStep& step = {});
NoiseFilterCounts NoiseFilterDirect(VbArray2<float>& px, const FilterRowStep& step = {});

// The Process menu commands.
void mnuProcessFilter_Click();
void FilterImage9(Filter9Kernel& f);
void mnuProcessFilterNoise_Click();
void mnuProcessEraseCorrected_Click();

}  // namespace qv
