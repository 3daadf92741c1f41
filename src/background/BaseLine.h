// The baseline correction of the pair-correlation road, apart from the hand adjustment of
// its curve: the raw base line of the next iteration from Q*i(Q) and Q*i'(Q), and the step
// that turns an adjusted base line into i(Q), Q*i(Q) and the structure factor. The model
// of the measured intensity is I = N (<f^2> + <f>^2 i(Q)) + D, with N the base line and D
// the direct-beam correction.
#pragma once
#include <vector>

#include "common/VbArray.h"

namespace qv {

// The checks of "Correct BaseLine with Spline (next Iteration)": the scattering amplitudes
// and Q*i'(Q) must exist (each refusal with its message). When they do, the baseline mode
// is switched on and true returned.
bool StartBaseLineCorrection();

// I is the distribution the Q*i(Q) in hand was calculated from (QiQOwnSource), whatever a
// background or fit-target choice has named QiQSource since, and both steps work on the
// channels where Q*i(Q) holds data of it (QiQHeldChannels).

// The raw base line per channel 1..Rdim (index 0 unused):
// N Q (I - D) / ((I - D) Q - (Q*i(Q) - Q*i'(Q)) N <f^2>) where Q*i(Q) holds data, the base
// line as it is elsewhere. Empty (with a message) when the source or an array is missing or
// a denominator vanishes.
std::vector<double> NextIterationBaseLine();

// The adjusted base line L(1..Rdim) applied: N = L, i(Q) = (I - D - <f^2> L) / (<f>^2 L),
// S(Q) and Q*i(Q), the last (the Fourier input alone) damped by the transmission window
// when one is set; i(Q) and Q*i(Q) stay 0 (S(Q) 1) where Q*i(Q) holds no data. Everything
// is checked before any channel is written; false (with a message) when refused.
bool ApplyAdjustedBaseLine(const VbArray<double>& adjusted);

}  // namespace qv
