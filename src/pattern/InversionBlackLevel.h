// Inversion of a negative (every value subtracted from the largest value of its data
// type) and the black level (mean, extremes and spread) of the rectangular selection.
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

// Process menu "Use &Inverted Data when Calculate Distribution": toggles the
// positive/negative state (CurrentPictureInfo.UseInvertedData, true for positive data)
// and inverts the measured pattern.
void mnuProcessInvert_Click();
// PatternPixels(i, j) = LargestValueinDataType - PatternPixels(i, j), refused when the
// picture holds a value above the largest of its data type.
void InvertData();

struct BlackLevelStatistics {
  double Mean = 0, Max = 0, Min = 1E+38, Sigma = 0;
};
// Over columns xs..xe and rows ys..ye (inclusive); sums in double precision, the spread
// with divisor n.
BlackLevelStatistics BlackLevelOfRect(const VbArray2<float>& px, long xs, long ys, long xe, long ye);

// Process menu "Determine &Black Level from Selection".
void mnuProcessBlackfromSelection_Click();

}  // namespace qv
