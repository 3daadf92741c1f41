// State of background, pair correlation, peaks, calibration and distribution memories.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/VbArray.h"

namespace qv {

// One derived curve over the channels.
struct DistributionCurve {
  VbArray<double> Values;
  bool Present = false;
  bool Shown = false;
};

// Background and net intensity.
inline std::string BKGSource = "Gross", NetSource = "Gross", QiQSource = "Gross";
inline bool BKGExists = false, BKGExistFlag = false;
inline bool NetExistFlag = false, NetAboveAverageExistFlag = false;
inline bool BKGLogNormalFlag = false;
inline bool BKGPointsKeyEditedFlag = false;
inline bool QiQModeFlag = false, BaseLineModeFlag = false, QiQWindowFlag = false;
inline bool DirectBeamCorrectionModeFlag = false;
inline int16_t NBKGFitPoints = 0;
inline VbArray<double> BKGAuxPointsX;
inline int16_t PolyOrder = 4;
inline double DecayLengthLeft = 10, DecayLengthRight = 10;
inline int16_t WindowLeftChannel = 0, WindowRightChannel = 0;
inline bool SplineStepReset = true, SplineEditFlag = false, SplineShownFlag = false;
inline bool DecaySelectionFlag = false, PolySelectionFlag = false;
inline int16_t PickedPointCount = 0;

inline VbArray<double> BKGFitted, BKGFittedSigma, Net, NetSigma, NetAboveAverage;
inline VbArray<int32_t> NetAboveAverageNPoints;
inline VbArray<double> BKGFitX, BKGFitY;
inline VbArray<double> InterferenceFunction;
inline DistributionCurve BaseLineCurve, StructureFactorCurve, QiQCurve, QiQPrimeCurve, DirectBeamCorrectionCurve;
inline double RoNull = 50, RNull = 0.1;
inline bool RoNullPickFlag = false;

// Peaks and calibration.
inline double R_to_QConst = 0;
inline bool QAxisValidFlag = false;
inline bool PeaksIdentified = false, PeaksExistFlag = false, PeakWidthFoundFlag = false;
inline int16_t PeakWidthInt = 5;
inline std::string PeakSearchedDistr = "Gross";
inline float FilterSigmaMultiplier = 3;
inline VbArray<double> FirstDifference, Filtered, SigmaOfFiltered, PeakHeightAtChannel, PeakToLeftMinRatio;
inline int16_t NMarkerStructureNames = 0;
inline VbArray<std::string> MarkerStructureNames{1, 1};
inline float MinInttoShow = 1, MinInttoIndex = 10;  // percent; also settings
// Strongest ring of the gross distribution and its width (GetMinMax, FindWidth).
inline std::array<bool, 2> RedrawBeforePeakSearch{};  // [0]: the maximum stands out as a first peak
inline bool MinMaxFoundFlag = false;                // MaxInRange holds maximum / minimum
inline double MaxInRange = 0;
inline double PeakWidth = 0;                        // channels; ends equal to PeakWidthInt
inline int16_t Foundwidth = 0;                      // the width used by the marker computation

// Compare memories, merging, arithmetic and direct space.
inline int16_t NextCompareMemory = 1;
// X values (Q [1/nm]) of the compare memories, (point 1.., memory 1..5), ascending within a
// memory, and the number of points in each memory.
inline VbArray2<double> CompareX;
inline VbArray<int16_t> NPointsInMemory{1, 5};
inline int16_t NCompareMemories = 0;
inline bool CompareMemoryFree = true;
inline VbArray<double> MergedX, MergedY;
inline std::string MergedName;
inline bool MergedExistFlag = false;
inline std::string MergeSource = "Gross";
inline int16_t MathOperation = 0;
inline bool MathApplyWindowFlag = false, MathFitPolynomialFlag = false;
inline VbArray<std::string> DSMemoryNames{1, 6}, DSMemoryDescriptions{1, 6};
inline int16_t NShownDSMemories = 0;
inline bool DSMemoriesExist = false;

}  // namespace qv
