// The pattern window's part of opening a pattern that needs no window: the distributions
// of the previous picture that the new one must not show.
#pragma once

namespace qv {

// Clears the existence and display flags of the distributions measured on the previous
// picture (gross, ring extremes, background, net, integrals, peaks, fits, pair-correlation
// curves), so that the distribution window shows none of them for the new picture. The
// data arrays, the direct-beam correction, compare memories, markers and the merged
// distribution stay.
void NoCurveBelongsToCurrentPicture();

}  // namespace qv
