// The channels of the fitting window: both bounds rounded once (halves to even) and kept
// within 1..Rdim; every loop of the fit (model, figure of merit, normal equations, curves)
// walks these whole channels, so a window from 10.5 visits 10, 11, 12, ... once each.
#pragma once
#include <algorithm>

#include "common/Convert.h"
#include "state/FittingState.h"
#include "state/RadialState.h"

namespace qv {

struct FitChannelRange {
  long first = 1, last = 0;  // empty when last < first
  long Count() const { return last >= first ? last - first + 1 : 0; }
};

inline FitChannelRange FitWindowChannels() {
  FitChannelRange r;
  r.first = std::max<long>(1, static_cast<long>(RoundHalfEven(FittingStartChan)));
  r.last = std::min<long>(Rdim, static_cast<long>(RoundHalfEven(FittingStopChan)));
  return r;
}

}  // namespace qv
