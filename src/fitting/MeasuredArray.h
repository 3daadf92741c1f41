// The fit's own copy of the distribution it fits (FitTo): values and standard deviations
// per channel, whether the target still holds its background, and the spacing multiplier
// of the markers' intensities for that target.
#pragma once

#include <string>

namespace qv {

// Why a fit cannot be made to the distribution `name` of the project in hand, in words for
// the user ("\"Memory 3\" does not exist: the project holds compare memories 1 to 2."): an
// empty name, a name no fit target has, a distribution gone (MissingDistributionText), a
// compare memory the project does not hold or one that holds no points or no value above 0.
// Empty where a fit can be made to it.
std::string FitDistributionProblem(const std::string& name);

// Fills FitMeasuredArray and FitChannelArray (1..Rdim) from FitTo. An unknown or empty
// target: its message, ErrorOccurred set, nothing changed. A compare memory or the merged
// distribution fills the channels within its points, each channel with the value at its own
// Q (point k at channel k where its points are the channels'); the channels outside its
// points are 0. One that cannot be read at the channels' Q is refused with the reason.
void FillupMeasuredArray();

// A compare memory or the merged distribution as FitTo holds data only at the channels
// within its Q range (First..Count of its reading on the channels): a fitting interval that
// reaches beyond them is cut to them (FittingStartChan, FittingStopChan), with a message
// that names where it holds data and the interval before and after, and where it begins
// told once (OwnPointsOnChannels::TellWhereItBegins); an interval that holds none of them is
// refused in words (false, ErrorOccurred set, nothing changed). True, with nothing changed,
// for every other target, an interval within its channels, or a memory that cannot be read
// at the channels' Q (FillupMeasuredArray refuses that).
bool CutFittingIntervalToTarget();

}  // namespace qv
