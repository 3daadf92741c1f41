// State of the radial integration: the channel count and the per-channel distributions.
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

inline int16_t Rdim = 0;           // radial channels 1..Rdim
inline bool RefineCenterFlag = true;  // refine the centre before integrating
inline bool PeakValleyMode = false;
inline bool PBSelectionActive = false;
inline bool PreprocessingOnly = false;
inline int16_t UpperChannel = 0;
inline double PeakR = 0, ValleyR = 0;

// Measured distributions over channels 1..Rdim. Point counts are kept as 32-bit values:
// a ring of a large detector holds more pixels than a 16-bit count.
inline VbArray<double> Gross, GrossSigma;
inline VbArray<int32_t> GrossNPoints;
inline VbArray<double> GrossFromCorrected, GrossFromCorrectedSigma;
inline VbArray<int32_t> GrossFromCorrectedNPoints;
inline VbArray<double> GrossFromCorrectedIntegral, GrossIntegral;
inline VbArray<double> GrossAboveAverage, GrossAboveAverageNPoints;
inline VbArray<double> MaxOfRing, MinOfRing;

inline bool GrossExistFlag = false;
inline bool GrossAboveAverageExistFlag = false;
inline bool MaxOfRingExistFlag = false;
inline bool MinOfRingExistFlag = false;
inline bool GrossIntegralExistFlag = false;
inline bool GrossFromCorrectedExistFlag = false;
inline bool GrossFromCorrectedIntegralExistFlag = false;

}  // namespace qv
