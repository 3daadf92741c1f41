// Initial values of the process, fitting and distribution-function variables.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

inline bool QuitInProgress = false;

// Services of later subsystems that the initialisations call; each is called when set.
struct ProcessServiceHooks {
  std::function<void(int16_t channels)> InitPolar;  // the polar grid void for a new channel count
  std::function<void()> InitScatteringTables;
  std::function<void()> InitSpaceGroupSymbols;
};
inline ProcessServiceHooks ProcessServices;

// Pattern-window and cursor state of an empty project.
void ResetMiscProcessGlobals();
// Every process variable of an empty project.
void ResetProcessVariables();
// Per-channel arrays for `channels` channels, analysis state of a new distribution.
void InitProcessRelatedVariables(int16_t channels);
// The arrays of the work over the channels 1 to `channels` (but the gross distribution and
// the axes), zeros: the distributions made from the gross one, the background and the net,
// the peak search's curves and the fit's.
void SizeChannelArraysOfTheWork(int16_t channels);
// Fit switches and selections of a new distribution.
void InitFittingVariables();
// Distribution-function curves for n channels (re-sized only when n > 0) and their flags.
void InitDRFVariables(int16_t n);
// The interference function and the curves of the pair correlation (the direct-beam
// correction with them when `directBeamToo`) over the channels 1 to `channels` of the
// distribution, every channel 0; without a distribution (`channels` below 1) none, as a
// reset project holds them. Every road that makes, reads or lets go of them gives them this
// shape: an integration, an opening and a picture loaded into the project.
void SizePairCorrelationCurves(int16_t channels, bool directBeamToo);
// Limit arrays of the fitted parameters and the default limits.
void InitFitParameterLimits();
// Window of the direct-beam correction and the base line of the pair correlation.
// The left boundary of the default transmission window: the channel of Q = 15 1/nm,
// rounded, within the distribution's channels 1 to Rdim.
int16_t DefaultWindowLeftChannel();
void ResetDRFWeights();

// The channels where Q*i(Q) and the curves made with it hold data (QiQMadeOf) within
// 1..Rdim; every channel where none are recorded. Empty (Last < First) when none of them
// lies on the present channels.
struct ChannelSpan {
  long First = 1, Last = 0;
  long Count() const { return Last >= First ? Last - First + 1 : 0; }
  bool Holds(long k) const { return k >= First && k <= Last; }
};
ChannelSpan QiQHeldChannels();
// The distribution the Q*i(Q) in hand was calculated from: QiQMadeOf.Source, or QiQSource
// where none is recorded.
const std::string& QiQOwnSource();

}  // namespace qv
