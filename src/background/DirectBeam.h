// The direct-beam correction of the pair-correlation road, apart from the hand adjustment
// of its curve: the right side of the transmission window, the start curve of the
// structure factor drawn down to zero at Q = 0, and the step that turns an adjusted
// structure factor into i(Q), Q*i(Q) and the direct-beam correction of the source.
#pragma once
#include <cstdint>
#include <vector>

#include "common/VbArray.h"
#include "state/ProcessVariables.h"

namespace qv {

// w(i) = 1 / (1 + exp((i - WindowRightChannel) / DecayLengthRight)): 1/2 at the right
// boundary, towards 1 below and 0 above it.
double TransmissionWindowWeight(long i);

// DefaultWindowLeftChannel (the left boundary of the default window) is one of the process
// variables' resets.

// The start of the correction: the window defaults when no window is defined, the mode
// on, and the start curve per channel 1..Rdim (index 0 unused): the structure factor, with
// a straight line from 0 at channel 0 up to it at the left boundary. The chart's X range
// ends at twice the left boundary. Refused (message, nothing changed, empty result)
// without a structure factor or when twice the left boundary lies beyond the Q axis.
std::vector<double> StartDirectBeamCorrection();

// The adjusted structure factor S(1..Rdim) applied: S, i(Q) = S - 1, Q*i(Q) damped by the
// window when one is set (the window acts on the Fourier input alone), and the direct-beam
// correction I - <f>^2 N i(Q) - <f^2> N with I the distribution the Q*i(Q) in hand was
// calculated from (QiQOwnSource, read on the channels, see SourceData) and N the base line.
// The source and every array are checked before any channel is written; false (with a
// message) when refused. Only the channels where Q*i(Q) holds data of its source are
// corrected (QiQHeldChannels): the others keep i(Q) and Q*i(Q) 0, S(Q) 1 and no correction.
bool ApplyDirectBeamStructureFactor(const VbArray<double>& adjusted);

}  // namespace qv
