// The fit's own copy of the distribution it fits (FitTo): values and standard deviations
// per channel, whether the target still holds its background, and the spacing multiplier
// of the markers' intensities for that target.
#pragma once

namespace qv {

// Fills FitMeasuredArray and FitChannelArray (1..Rdim) from FitTo. An unknown or empty
// target: its message, ErrorOccurred set, nothing changed. A compare memory or the merged
// distribution fills the channels within its points, each channel with the value at its own
// Q (point k at channel k where its points are the channels'); the channels outside its
// points are 0. One that cannot be read at the channels' Q is refused with the reason.
void FillupMeasuredArray();

}  // namespace qv
