// The polar grid of the corrected pattern around the integration centre, and the angular
// sectors cut from it. Angles in degrees; angle index 0 points towards increasing column,
// and angles grow towards decreasing row (counter-clockwise as the picture is shown).
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

inline int16_t PolarPictureWidth = 0, PolarPictureHeight = 0;
inline int16_t PolarCentreX = 0, PolarCentreY = 0;  // the integration centre, rounded
inline int16_t PolarNR = 0;                          // channels of the grid
inline int16_t PolarLastAngle = 359;                 // 359 for 1-degree steps, 3599 for 0.1
inline float PolarAngleStep = 1;
// (channel 1..PolarNR, angle index 0..PolarLastAngle): mean of the cell's pixels, and their count.
inline VbArray2<double> PolarMap;
inline VbArray2<int16_t> PolarNPoints;
inline bool PolarExistFlag = false;

// Sectors of the grid, cleared with it.
inline int16_t NumberOfSectors = 0;
inline float SectorWidth = 90, SectorStartAngle = 0, SectorEndAngle = 0;
inline VbArray2<double> SectorDistr;      // (sector, channel)
inline VbArray2<int32_t> SectorNPoints;   // (sector, channel)
inline VbArray<int32_t> SectorTotalPoints;
inline int16_t SectorToShow = 0;

}  // namespace qv
