// The fit's own copy of the distribution it fits (FitTo): values and standard deviations
// per channel, whether the target still holds its background, and the spacing multiplier
// of the markers' intensities for that target.
#pragma once

namespace qv {

// Fills FitMeasuredArray and FitChannelArray (1..Rdim) from FitTo. An unknown or empty
// target: its message, ErrorOccurred set, nothing changed. A compare memory fills its
// points; the channels after its last point are 0.
void FillupMeasuredArray();

}  // namespace qv
