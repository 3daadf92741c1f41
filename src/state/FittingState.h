// State of the profile fit and of its parameter vector: switches, limits and the
// per-channel fit arrays.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/VbArray.h"

namespace qv {

// The fit.
inline int32_t MaxIterations = 1000;  // simplex iterations of one fit cycle
inline bool FitValidFlag = false;
inline bool FitRunningFlag = false;
// True while the fit's objective evaluates a point (its background refits are steps of it).
inline bool FitEvaluationRunningFlag = false;
inline bool FitFirstRunFlag = true;
inline bool FitResultsExist = false;
inline bool ModelledDistributionExists = false;
inline std::string FitTo = "Gross";
inline int16_t FitToMemoryNumber = 0;
inline std::string FitCriterionName = "R-weighted pattern";
inline std::string PeakShapeDescription = "Pseudo-Voigt";
inline double FittingStartChan = 0, FittingStopChan = 0;
inline bool FittingIntervalSetFlag = false;
inline int16_t FittingIntervalPickCount = 0;
// The same count (ends of the fitting interval picked so far, 0 or 1) under the name the
// chart's double-click uses.
inline int16_t& IntervalPointCount = FittingIntervalPickCount;
inline bool ShowDetailsOfFitFlag = false;
inline int16_t NPeaksFound = 0;

// Per-channel fit arrays, channels 1..Rdim.
inline VbArray<double> FitMeasuredArray, FitChannelArray, FittedDistribution, DifferenceForFitted,
    AmorphousOnBKGCurve;
// The distribution FitMeasuredArray holds (the fit target it was filled from, or a project's
// fit); empty when it is not known. "Continue" goes on with those data only while they are
// the present target's.
inline std::string FitMeasuredTarget;
inline VbArray<float> NonPhaseModelPart, ModelledDistribution, DifferenceForModelled;
// The non-phase part of the model (background, amorphous and manual peaks) on the channels
// of the fitting window, in double precision: what the scale solve subtracts (the single
// precision NonPhaseModelPart is the copy the project keeps). Indexed by channel.
inline VbArray<double> NonPhaseModelPartInWindow;

// Switches and selections of the parameter vector.
inline VbArray<double> MarkerWidthParameter1, MarkerWidthParameter2, MarkerWidthParameter3,
    MarkerWidthParameter4;  // markers 1..10
// The width formulas width = a + b x, x the peak position in channels, widths in channels.
inline double WidthFormulaGaussA = 0, WidthFormulaGaussB = 0, WidthFormulaLorentzA = 0, WidthFormulaLorentzB = 0;
inline std::array<bool, 7> VaryaCellFlag{};  // elements 1..6: a, b, c, alpha, beta, gamma
inline bool VaryCellParametersFlag = false;
inline bool ApplyDWFlag = false, VaryDWFlag = false, CommonDWInAllFlag = false;
inline bool CommonDWPerStructureFlag = false, VaryDWOnlyIn1StructureFlag = false, VaryDWOnlyIn1EleFlag = false;
inline bool IncludeAmorphousFlag = false, VaryAmorphousFlag = false;
inline bool DifferentGaussLorentzWidthFlag = false;
inline bool FitIndividualPositionsFlag = false;
inline bool FitEntireOnlyFlag = true;
inline bool KeepAllPositionsFixedFlag = false;
inline bool IncludeManualPeaksFlag = false, VaryManualPeaksFlag = false, VaryManualPositionFlag = false,
            VaryManualWidthFlag = false;
// Peaks of the peak table taken into the fit as extra peaks (1..IdentifiedPeakCount), and
// the broad amorphous peaks of the model (1..NAmorphousPeaks): position in channels,
// width, value (area for the amorphous peaks) and whether the fit includes it.
inline VbArray<double> ManualPeakPositions, ManualPeakWidths, ManualPeakValues;
inline VbArray<bool> ManualPeakIncludeFlags;
inline VbArray<double> AmorphousPeakPositions, AmorphousPeakWidths, AmorphousPeakAreas;
inline VbArray<bool> AmorphousPeakIncludeFlags;
inline double FTOL = 0.01;  // fractional tolerance that ends the fit iteration
inline bool EnableLimitSettingFlag = false;
// Width models: all independent, one per marker, one per structure, or (none set) common.
inline bool IndependentWidthsFlag = false, DifferentWidthPerMarkerFlag = false,
            DifferentWidthPerStructureFlag = false;
inline bool VaryWeigthOfGaussFlag = true;
inline bool VaryBKGFlag = false;
inline bool VaryWidthFlag = true, VaryWidthWithFormulaFlag = false;
inline bool RefineAtomicPositionsFlag = false;
inline int16_t CellRefinementSelectedPhaseNumber = 0;
inline bool PrintLongReportFlag = false;
// Analysis type and refinement choices of the options window.
inline bool VaryAmplitudesFlag = true;
inline bool KeepIntensityRatiosFlag = false;
inline bool VaryGrainSizeFlag = false, CommonGrainSizeForAllFlag = false, GrainSizePerStructureFlag = false;
inline bool SameWidthFormulaForAllStructuresFlag = false;
inline int16_t CellRefinementSelectedStructureIndex = 0;
inline std::string CellRefinementSelectedPhaseName, PositionRefinementMarkerName;
// "d*d" or "d": the kind of distribution the fit target is.
inline std::string ActualdMultiplier = "d*d";
inline int16_t RefinementSelectedPhaseNumber = 0;
inline int16_t RefinementSelectedPositionNumber = 0;
inline int16_t RefinementSelectedCoordinateType = 0;
// Further refinement choices: the structure of the cell refinement, the coordinate being
// refined (its value before and in the refinement), the structure of the thermal-term
// refinement and the occupancy refinement.
inline std::string CellRefinementSelectedStructureName, CellRefinementStructureName;
inline float OriginalCoordinateValue = 0, RefinedCoordinateValue = 0;
inline int16_t DWRefinementSelectedStructureIndex = 0;
inline bool RefineOccupanciesFlag = false;
inline int16_t OccupancyRefinementSelectedPhaseNumber = 0;

// Limits of the fitted parameters (made when limit setting is switched on).
inline constexpr long kLimitMarkers = 10;
inline constexpr long kLimitLines = 6860;
// Markers 1..10 by lines 1..6860.
inline VbArray2<double> PeakPositionLowerLimits, PeakPositionUpperLimits, AGaussLowerLimits, AGaussUpperLimits,
    GaussWidthLowerLimits, GaussWidthUpperLimits, ALorentzLowerLimits, ALorentzUpperLimits,
    LorentzWidthLowerLimits, LorentzWidthUpperLimits, GaussWeightLowerLimits, GaussWeightUpperLimits,
    APseudoVoigtLowerLimits, APseudoVoigtUpperLimits;
// Markers 1..10.
inline VbArray<double> MarkerWidthParameter1LowerLimits, MarkerWidthParameter2LowerLimits,
    MarkerWidthParameter3LowerLimits, MarkerWidthParameter4LowerLimits, MarkerWidthParameter1UpperLimits,
    MarkerWidthParameter2UpperLimits, MarkerWidthParameter3UpperLimits, MarkerWidthParameter4UpperLimits;
inline float MinLl = 5, MaxLl = 5;            // percent
inline float MinPeakPos = 3, MaxPeakPos = 3;  // percent
inline float MinPeakAmpl = 0, MaxPeakAmpl = 100;
inline float MinPeakWidth = 0.5f, MaxPeakWidth = 100;
// Lower and upper limits of the background parameters (pairs 1..6) and of the camera
// constant (pair 7).
struct ParameterLimits {
  double Lower = 0, Upper = 0;
};
inline VbArray<ParameterLimits> BKGParameterLimits{1, 7};

}  // namespace qv
