// Summing individually centred patterns: each pattern is shifted by whole pixels so that
// its view centre falls on the view centre of the first, added to a running sum in double
// precision, and at the end the sum is cut to the part that every shifted pattern covered.
#pragma once
#include <cstdint>

#include "common/VbArray.h"
#include "state/PatternState.h"

namespace qv {

inline VbArray2<double> CumulatedPixels;
inline int16_t CumulationWidth = 0, CumulationHeight = 0;
inline double CumulationCentreX = 0, CumulationCentreY = 0;
inline int16_t CommonXStart = 0, CommonXEnd = 0, CommonYStart = 0, CommonYEnd = 0;
inline int16_t CumulatedCount = 0;
// From the start of a cumulation until its final crop (cleared by the project reset).
inline bool& CumulationActive = CumulateActiveFlag;

// Process menu "Start to sum-up (cumulate) common part of individually centered SAED
// patterns", and the two buttons of the frame FrmCumulate.
void mnuProcessCumulateStart_Click();
void CmdCumulate_Click();
void CmdNoMoreToCumulate_Click();
// A new project ends a summing in progress on the pattern window too: the frame goes, and
// the commands the summing held back are offered again.
void EndCumulationOnWindow();

// The addition alone: pattern (h x w) shifted by (dy, dx) into the sum, over the part
// where both exist; the common part narrows to it. Refused (false, nothing added) when
// the patterns would have no common part left.
bool AddShiftedPattern(const VbArray2<float>& pattern, int dy, int dx);

}  // namespace qv
