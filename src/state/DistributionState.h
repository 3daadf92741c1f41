// State of background, pair correlation, peaks, calibration and distribution memories.
#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/VbArray.h"
#include "state/MarkerState.h"

namespace qv {

// One derived curve over the channels.
// Extreme1 and Extreme2 are its stored extremes: minimum and maximum for the base line, the
// structure factor and the direct-beam correction; maximum and minimum for Q*i(Q) and
// Q*I(Q)Prime.
struct DistributionCurve {
  VbArray<double> Values;
  bool Present = false;
  double Extreme1 = 0, Extreme2 = 0;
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
// Highest channel that the knots moved in the direct-beam correction reach.
inline int16_t DirectBeamCorrectionLastChannel = 0;
inline int16_t NBKGFitPoints = 0;
inline VbArray<double> BKGAuxPointsX;
inline int16_t PolyOrder = 4;
inline double DecayLengthLeft = 10, DecayLengthRight = 10;
inline int16_t WindowLeftChannel = 0, WindowRightChannel = 0;
inline bool SplineStepReset = true, SplineEditFlag = false, SplineShownFlag = false;
inline std::string SplineInstructionText;  // what the user is asked to draw
inline bool DecaySelectionFlag = false, PolySelectionFlag = false;
inline int16_t PickedPointCount = 0;
inline int16_t PolyLeftBoundary = 0;
// Background points picked on the chart: channel and intensity of each, 1..NBKGPoints in
// ascending channel order; the number the next double-click defines.
inline bool BKGSelectionActive = false;
inline int16_t NBKGPoints = 0;
inline int16_t NextBKGPointIndex = 1;
inline VbArray<double> BKGPointsX, BKGPointsY;

inline VbArray<double> BKGFitted, BKGFittedSigma, Net, NetSigma, NetAboveAverage;
inline double BKGFittedMax = 0, NetMax = 0, NetAboveAverageMax = 0;
// Minima that no operation sets: 0 unless a project file gave them.
inline double BKGFittedMin = 0, NetMin = 0, NetAboveAverageMin = 0;
inline std::string BKGModelText;  // "BKG model = " and the last background fit
inline bool BKGFittedFlag = false;  // a background fit has been completed
inline VbArray<int32_t> NetAboveAverageNPoints;
inline VbArray<double> BKGFitX, BKGFitY;
inline VbArray<double> InterferenceFunction;
inline DistributionCurve BaseLineCurve, StructureFactorCurve, QiQCurve, QiQPrimeCurve, DirectBeamCorrectionCurve;
// What the Q*i(Q) in hand is made of, which the roads that read or correct it follow: the
// distribution it was calculated from (QiQSource then; a background or fit-target choice
// overwrites QiQSource, not this; empty where none is recorded: QiQSource is taken), and the
// channels First..Last where Q*i(Q), i(Q), S(Q) and the direct-beam correction hold data
// (Last 0 where none are recorded: every channel). Outside them they hold 0 (S(Q) 1), which
// is no data. Q*i'(Q) and the base line are curves over every channel. A Q*i(Q) that the
// arithmetic window stored of another operand than Q*i(Q) itself was calculated from no
// distribution: its source is kQiQOfNoDistribution, and no road takes a measured intensity
// for it.
struct QiQOrigin {
  std::string Source;
  int16_t First = 1, Last = 0;
};
inline QiQOrigin QiQMadeOf;
inline constexpr char kQiQOfNoDistribution[] = "No Distribution";
inline double RoNull = 50, RNull = 0.1;
inline bool RoNullPickFlag = false;

// Peaks and calibration.
inline double R_to_QConst = 0;
inline bool QAxisValidFlag = false;
inline bool PeaksIdentified = false, PeaksExistFlag = false, PeakWidthFoundFlag = false;
// The number of identified peaks in PeakTable (below); 0 when none.
inline int16_t IdentifiedPeakCount = 0;
inline int16_t PeakWidthInt = 5;
// The distribution the next peak search takes (the peak-search window, the background's
// source and the fit target choose it), and the one the peaks in hand were found on, which
// the peak list's heading and the project's [Peaks] name.
inline std::string PeakSearchedDistr = "Gross";
inline std::string PeaksFoundOn = "Gross";
inline float FilterSigmaMultiplier = 3;
inline VbArray<double> FirstDifference, Filtered, SigmaOfFiltered, PeakHeightAtChannel, PeakToLeftMinRatio;
inline double FirstDifferenceMax = 0, FilteredMax = 0, SigmaOfFilteredMax = 0;
// Detected peaks of the peak search, three cells per peak m (3m - 2, 3m - 1, 3m): positions
// p - 0.01, p, p + 0.01 in channels with heights 0, h, 0.
inline VbArray<double> PeakTable{1, 20580}, PeakHeights{1, 20580};
// The largest height in PeakHeights (0 when none is above 0).
inline double PeakMaxIntensity = 0;
// Valleys of the peak search, three cells per valley as for the peaks (whole channels),
// the value of the searched distribution in the middle cell; NPeaksInTable of them.
inline VbArray<double> ValleyTable{1, 20580}, ValleyHeights{1, 20580};
inline int16_t NPeaksInTable = 0;
inline bool NewMarkerFlag = false, MarkersFromProject = false;
inline bool IncludeForbiddenLinesFlag = false;
// Calibration pairs picked on the chart: against a marker line or a compare memory; the
// reference and the measured position in pattern pixels.
inline bool CalibrFlag = false, CalibrToMemoryFlag = false;
inline double CalibrMarkerR = 0, CalibrMeasuredR = 0;
// The calibration under which the reference CalibrMarkerR was picked: the camera constant, the
// scanner resolution and the wavelength. The reference is a Q (a marker line, a memory's point),
// whose radius follows the calibration in force.
inline double CalibrMarkerLlambda = 0, CalibrMarkerResolution = 0, CalibrMarkerLambdaA = 0;
// The fitting interval as it was when its pick began, rounded.
inline int16_t PreviousFittingStartChan = 0, PreviousFittingStopChan = 0;
// Amorphous peaks defined on the chart, three points each: channel and net intensity,
// (point 1..3, peak 1..NAmorphousPeaks); the points given so far for the present peak.
inline int16_t AmorphousPointCount = 0;
inline int16_t NAmorphousPeaks = 0;
inline VbArray2<double> AmorphousPeakDefinitionPoints, AmorphousPeakDefinitionData;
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
inline VbArray2<double> CompareI;  // intensities of the compare memories, same shape
inline VbArray<int16_t> NPointsInMemory{1, 5};
inline int16_t NCompareMemories = 0;
inline VbArray<std::string> MemoryTitle{1, 5}, MemoryName{1, 5};
// Standard deviations of the compare memories, shape of CompareX (0 where the source has none).
inline VbArray2<double> CompareSigma;
// Largest and smallest intensity of each memory.
inline VbArray<double> MemoryMax{1, 5}, MemoryMin{1, 5};
// What a reference to a compare memory names once its memory is deleted (the sources of the
// background, the net intensity, Q*i(Q), the peak search and the merging, the fit target and
// the target of the last fit): no memory, whatever is stored later, and so in a project file.
inline constexpr char kDeletedMemory[] = "Deleted Memory";
// The distribution kind that the next copy into a compare memory takes.
inline std::string CopyFrom;
inline bool CompareMemoryFree = true;
// The memories (and the merged distribution) on Q points of their own that begin above the
// first channel, as the user has been told so: one key per memory and its points.
inline std::set<std::string> LateStartsTold;
inline VbArray<double> MergedX, MergedY;
inline std::string MergedName;
// The name of the merged distribution was asked for and left empty: not asked again at
// every redraw until a name is given.
inline bool MergedNameAsked = false;
inline bool MergedExistFlag = false;
inline std::string MergeSource = "Gross";
// The merged distribution's points, calibration (Q per pixel, or the Q of its first point
// when it began with a compare memory), extremes and the normalisation window of the last
// merge; the sources merged so far ("Already Merged").
inline int16_t NPointsInMerged = 0;
inline double MergedR_to_QConst = 0;
inline double MergedMax = 0, MergedMin = 0;
inline int16_t MergeNormStartChannel = 0, MergeNormEndChannel = 0;
inline std::vector<std::string> AlreadyMerged;
inline std::string MathOperation;  // the arithmetic operation chosen ("Add", "Scale", ...)
inline std::string MathOperationTag;  // the text of the last operation performed
inline double ScaleFactor = 0;
// Set when "Fit Polynomial", "Apply Window" or the spline is chosen, until the first
// "Calculate" has opened the frame in which the user picks its points.
inline bool PolyRequestedFlag = false, WindowRequestedFlag = false, SplineRequestedFlag = false;
inline bool MathApplyWindowFlag = false, MathFitPolynomialFlag = false;
inline VbArray<std::string> DSMemoryNames{1, 6}, DSMemoryDescriptions{1, 6};
inline int16_t NShownDSMemories = 0;
inline bool DSMemoriesExist = false;

}  // namespace qv
