// State of the radial integration: the channel count and the per-channel distributions.
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

inline int16_t Rdim = 0;           // radial channels 1..Rdim
inline bool RefineCenterFlag = true;  // refine the centre before integrating
// The cursor-and-correlation read-out is on (also named CorrelationModeActive).
inline bool PeakValleyMode = false;
inline bool PBSelectionActive = false;
inline bool PreprocessingOnly = false;
inline int16_t UpperChannel = 0;  // the integration takes radii below UpperChannel + 1
inline int16_t RmaxOfPattern = 0;  // distance of the farthest picture corner, as Rdim
inline double PeakR = 0, ValleyR = 0;
// The manual pick of peak and valley for the centre refinement: points picked so far
// (0..2) and the gross intensity at the two channels.
inline int16_t PBIndex = 0;
inline double PeakGrossValue = 0, ValleyGrossValue = 0;
inline bool ShowGraphAfterIntegration = true;  // draw the chart after an integration
inline bool IntegrationInProgress = false;     // from the start until the first graph

// Measured distributions over channels 1..Rdim. Point counts are kept as 32-bit values:
// a ring of a large detector holds more pixels than a 16-bit count.
inline VbArray<double> Gross, GrossSigma;
inline VbArray<int32_t> GrossNPoints;
inline VbArray<double> GrossFromCorrected, GrossFromCorrectedSigma;
inline VbArray<int32_t> GrossFromCorrectedNPoints;
inline VbArray<double> GrossFromCorrectedIntegral, GrossIntegral;
inline VbArray<double> GrossAboveAverage, GrossAboveAverageNPoints;
inline VbArray<double> MaxOfRing, MinOfRing;

// Stored extremes of the distributions, for the chart's Y range and normalised display.
inline double GrossMax = 0, GrossMaxAlt = 0, GrossMin = 0;
inline double GrossFromCorrectedMax = 0, GrossAboveAverageMax = 0;
inline double MaxOfRingMax = 0, MinOfRingMax = 0;
inline double GrossIntegralMax = 0, GrossFromCorrectedIntegralMax = 0;
inline double GrossAboveAverageMin = 0, GrossFromCorrectedMin = 0;
// Minima that no operation sets: 0 unless a project file gave them.
inline double MaxOfRingMin = 0, MinOfRingMin = 0;

inline bool GrossExistFlag = false;
inline bool GrossAboveAverageExistFlag = false;
inline bool MaxOfRingExistFlag = false;
inline bool MinOfRingExistFlag = false;
inline bool GrossIntegralExistFlag = false;
inline bool GrossFromCorrectedExistFlag = false;
inline bool GrossFromCorrectedIntegralExistFlag = false;

}  // namespace qv
