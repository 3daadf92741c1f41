// Merging the distributions of several patterns (or compare memories) into one merged
// distribution on the Q scale: the first merge stores its source; each later one
// normalises the new source against the merged one over a channel window the user names
// and takes, point by point, the stronger of the two. The source meets the merged points at
// their own Q: point by point on the same grid, read between its points on a grid of its
// own (the same first Q with another spacing, a 2-theta scan). A refused or failed merge
// leaves the merged distribution, its extremes, its name, its list, its window and its source as
// they were.
#pragma once
#include <string>
#include <vector>

namespace qv {

// The sources offered for merging: "Gross", "Gross from Corrected" while it exists, and
// "Memory-<m>" for each compare memory in use.
std::vector<std::string> MergeSources();
// Merges the source named by MergeSource; redraws after a merge. True when the merge was
// done; a refusal, a failure or a Cancel at a question leaves every store as it was.
bool MergeUnprocessed();
// The source clicked in the merge frame: MergeSource names it for the merge, and again names
// the source of before when nothing was merged.
void MergeFrom(const std::string& source);
// "Reset Merging": asks, then erases the merged distribution; redraws.
void MergeReset();

}  // namespace qv
