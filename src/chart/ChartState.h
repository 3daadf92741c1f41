// Display state of the distribution chart and its window.
#pragma once
#include <cstdint>
#include <string>

#include "common/VbArray.h"

namespace qv {

// Curves shown in the chart.
inline bool ShowSelectedBKGPointsFlag = false;
inline bool ShowCompareMemories = false;
inline bool ShowMaxOfRingFlag = false;
inline bool ShowMinOfRingFlag = false;
inline bool ShowFirstDifference = false;
inline bool ShowFiltered = false;
inline bool ShowSigmaOfFiltered = false;
inline bool ShowFitted = false;
inline bool ShowDifferenceForFitted = false;
inline bool ShowMergedFlag = false;
inline bool ShowFilterCurvesOnSearch = false;
inline bool ShowGrossFromCorrected = false;
inline bool ShowGrossFromCorrectedIntegralFlag = false;
inline bool ShowGrossIntegralFlag = false;
inline bool ShowfFlag = false;
inline bool ShowNet = false;
inline bool ShowAmorphousOnBKG = false;

inline bool XAxisAuto = true, YAxisAuto = true;
inline bool ShowNormalizedFlag = false;
inline double FullScaleValue = 4096;
inline int16_t LowerChannel = 1;
inline std::string GraphTitle;

// Channel axes, channels 0..Rdim.
inline VbArray<double> QAxis;
inline VbArray<float> TwoThetaAxis;

// The distribution window.
inline bool ChartInUseFlag = false;
inline bool ChartActive = false;

}  // namespace qv
