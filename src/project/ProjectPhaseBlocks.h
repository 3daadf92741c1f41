// The project blocks of the phase analysis: the peaks, the markers with the crystal
// structures behind them, the compare memories, the pair-correlation curves and the
// direct-space memories.
//
// Each reader fills its part of a PhaseBlocksImage; the image is put into the program's
// state only after the whole file was read (PhaseBlocksImage::Install). A block part
// starts from the state as it was when the block was met (an opening reads the file on the
// stores of a new project, so that is their reset value), so that a block that ends early
// leaves what it did not reach as a new project has it.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/VbArray.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/MarkerState.h"

namespace qv {

class BlockReader;
class ProjectCursor;
class ProjectWriter;

// The peak search's result ([Peaks]).
struct PeaksImage {
  bool PeaksIdentified = false;
  std::string PeakSearchedDistr;
  size_t sourceLine = 0;  // the line of PeakSearchedDistr in the file, 0 where none was read
  // The distribution the peaks were found on is the next search's too, where [ControlOptions]
  // does not give that choice.
  bool setsSearchChoice = true;
  bool ShowFirstDifference = false, ShowFiltered = false, ShowSigmaOfFiltered = false;
  VbArray<double> FirstDifference, Filtered, SigmaOfFiltered;
  int16_t PeakCount = 0;
  VbArray<double> PeakTable, PeakHeights;
  bool ShowPeaks = false;
  int16_t ValleyCount = 0;
  VbArray<double> ValleyTable, ValleyHeights;
  bool ChartAltStepFlag = false;
  double PeakR = 0, ValleyR = 0;
  bool RedrawBeforePeakSearch = false, MinMaxFoundFlag = false;
  double MaxInRange = 0, PeakWidth = 0;
  int16_t PeakWidthInt = 0;
  bool PeakWidthFoundFlag = false;
  int16_t Foundwidth = 0;
  int16_t NPeaksFound = 0;
  VbArray<float> WilsonRegionStart, WilsonRegionEnd, WilsonRegionCentroid, WilsonRegionMeasured,
      WilsonRegionCalculated;
  VbArray<double> WilsonRegionLnRatio, WilsonRegionS2;
  double PeakMaxIntensity = 0;
  static PeaksImage FromState();
  void Install() const;
};

// Extra peaks of the fit model ([ManualPeaksInFitting] and [AmorphousPeaksInFitting]).
struct FitPeaksImage {
  int16_t Count = 0;
  VbArray<double> Positions, Widths, Values;
  VbArray<bool> IncludeFlags;
};

// The per-marker width formulas and their limits.
struct WidthFormulaImage {
  VbArray<double> P1, P2, P3, P4;
  VbArray<double> Limits[8];
  static WidthFormulaImage FromState();
  void Install() const;
};

// The markers ([Markers]).
struct MarkersImage {
  int16_t NMarkers = 0;
  bool MarkersFromProject = false, NewMarkerFlag = false, ShowMarkers = false;
  VbArray<MarkerRecord> Markers{1, kMaxMarkers};
  VbArray<CrystalStructure> MarkerStructures{1, kMaxMarkers};
  VbArray<PropertiesOfACurve> MarkerProperties{1, kMaxMarkers};
  VbArray<double> StrongLineWidth{1, kMaxMarkers}, WeightOfGauss{1, kMaxMarkers};
  // The parametrisation of the scattering factors chosen in the structure window.
  int16_t ScatterFactorChoice = 0;
  static MarkersImage FromState();
  void Install() const;
};

// The compare memories ([Memories]).
struct MemoriesImage {
  int16_t NCompareMemories = 0, NextCompareMemory = 1;
  bool CompareMemoryFree = true, ShowCompareMemories = false;
  std::string CopyFrom;
  int16_t CompareRdim = 0;
  VbArray<std::string> MemoryTitle{1, 5}, MemoryName{1, 5};
  VbArray<int16_t> NPointsInMemory{1, 5};
  VbArray<double> MemoryMax{1, 5}, MemoryMin{1, 5};
  VbArray<PropertiesOfACurve> MemoryProperties{1, 5};
  VbArray2<double> CompareX, CompareI, CompareSigma;
  // The lines of the count of the memories and of each memory's count of points (0: not read),
  // which a fit to a memory is weighed against.
  size_t countLine = 0;
  std::array<size_t, 6> pointsLine{};
  static MemoriesImage FromState();
  void Install() const;
};

// The direct-space memories ([DSMemories]).
struct DSMemoriesImage {
  double RNull = 0, RoNull = 0;
  VbArray2<double> R, Values;
  VbArray<std::string> Names, Descriptions, Titles;
  VbArray<bool> Used;
  VbArray<double> RStep, MinValue, MaxValue;
  int16_t SourceMemory = 0, LinearStartMemory = 0, PairCorrelationMemory = 0, RDFMemory = 0;
  double wGaussPar = 0;
  bool showWindow = false;  // the block was read past its memory lines
  static DSMemoriesImage FromState();
  void Install() const;
};

// One derived curve with its drawing record.
struct PairCurveImage {
  DistributionCurve curve;
  PropertiesOfACurve properties;
};

// The pair-correlation curves ([QiQ], [f], [BaseLine], [DirectBeamCorrection],
// [StructureFactor], [QiQPrime]).
struct PairCurvesImage {
  PairCurveImage QiQ, BaseLine, DirectBeam, StructureFactor, QiQPrime;
  std::string QiQSource;
  bool qiqRead = false;  // QiQSource was read from [QiQ]
  QiQOrigin QiQMadeOf;
  // The lines of QiQSource and of QiQMadeOf's source in the file, 0 where none was read.
  size_t qiqSourceLine = 0, madeOfLine = 0;
  bool QiQWindowFlag = false, QiQModeFlag = false;
  VbArray<double> InterferenceFunction;
  int16_t WindowLeftChannel = 0, WindowRightChannel = 0;
  double DecayLengthLeft = 0, DecayLengthRight = 0;
  VbArray<double> fMeanSq, fSqMean;
  double fCurvesMin = 0, fCurvesMax = 0;
  bool fExistFlag = false, ShowfFlag = false;
  PropertiesOfACurve FAvSqProperties, FSqAvProperties;
  CrystalStructure StructureUsedforf;
  // [f] held its structure: the composition the curves were made of is the structure in
  // use again, as the scattering calculation left it.
  bool fStructureRead = false;
  bool BaseLineModeFlag = false, DirectBeamCorrectionModeFlag = false;
  int16_t DirectBeamCorrectionLastChannel = 0;
  static PairCurvesImage FromState();
  void Install() const;
};

// The last profile fit ([Fitted]); its per-line values go into the markers' records.
struct FittedImage {
  bool FitValidFlag = false;
  double FitSpareValue1 = 0, FitSpareValue2 = 0;
  int16_t BestVertexIndex = 0, FitCycleAtResize = 0, FitCycleCount = 0;
  bool NonPositiveAmplitudeFoundFlag = false, FitIncludePeakFlagsInitialised = false;
  bool ShowFitted = false, ShowDifferenceForFitted = false, ShowModelledFlag = false,
       ShowDifferenceForModelledFlag = false, ShowAmorphousOnBKG = false;
  std::string FitTo;
  int16_t FitToMemoryNumber = 0;
  size_t memoryLine = 0;  // the line of FitToMemoryNumber in the file, 0 where none was read
  size_t targetLine = 0;  // the line of FitTo in the file, 0 where none was read
  // FitTo is the target of the last fit; it is the fit target in force too where the file's
  // options do not keep one (a file of an older layout).
  bool setsFitTarget = true;
  VbArray<double> FitMeasuredArray, FittedDistribution, DifferenceForFitted, AmorphousOnBKGCurve, FitChannelArray;
  VbArray<float> ModelledDistribution, DifferenceForModelled, NonPhaseModelPart;
  VbArray2<float> PartialModelledDistributions;
  VbArray<VbArray<bool>> NonPositiveAmplitudeFlag;
  bool limitsRead = false;
  VbArray2<double> Limits[14];
  // The tables read were begun as zeros, and hold only the lines read (all markers' rows):
  // the lines after them are zeros.
  bool limitsZeroBeyond = false;
  bool MeasuredArrayFilledFlag = false, ModelledDistributionExists = false, FitResultsExist = false;
  static FittedImage FromState(bool withLimits);
  void Install() const;
};

// The marked Kikuchi line pairs ([KikuchiList]); `complete` when all its lines were read.
struct KikuchiListImage {
  KikuchiListRecord list;
  bool complete = false;
  void Install() const;
};

// The solution store of the Kikuchi-line indexing ([KikuchiSolutions]), as read.
struct KikuchiSolutionsImage {
  int16_t NTotal = 0;
  std::string SolvedPatternFile;
  IndexingStructure Model;
  // Counts of the candidate lists 1-3, then of the restricted, Descartes, oriented and oriented
  // Descartes lists, then of the calculated bands (carried, never restored).
  std::array<int16_t, 8> Counts{};
  std::array<std::vector<KikuchiPlane>, 3> Candidates;
  std::array<std::vector<KikuchiTriangle>, 5> Solutions;  // total, restricted, Descartes, oriented, oriented Descartes
  int16_t Selected = 0;
  float Reserved = 0;
  // With solutions, fills the store (calculated bands empty) and takes the selected solution
  // when it names one of the oriented solutions. The switch of the Kikuchi-band indices is the
  // one [File] holds.
  void Install() const;
};

// Everything the blocks of this file read, waiting to be installed.
struct PhaseBlocksImage {
  // The channel counts that the distribution blocks read before (unset: the present ones).
  std::optional<int16_t> Rdim, CompareRdim;
  // Limit setting as the option blocks read it (unset: the present switch).
  std::optional<bool> EnableLimitSettingFlag;
  std::optional<PeaksImage> peaks;
  std::optional<FitPeaksImage> manualPeaks, amorphousPeaks;
  std::optional<WidthFormulaImage> widths;
  std::optional<MarkersImage> markers;
  std::optional<MemoriesImage> memories;
  std::optional<DSMemoriesImage> dsMemories;
  std::optional<PairCurvesImage> pairCurves;
  std::optional<FittedImage> fitted;
  std::optional<KikuchiListImage> kikuchiList;
  std::optional<KikuchiSolutionsImage> kikuchiSolutions;

  int16_t PresentRdim() const;
  int16_t PresentCompareRdim() const;
  void Install() const;
};

// The nested blocks.
void SaveStructureBlock(ProjectWriter& w, const CrystalStructure& s);
void DecodeStructure(BlockReader& b, CrystalStructure& s);

// The writers, each writing its block whatever the state (the callers test the conditions).
void SavePeaks(ProjectWriter& w);
void SaveManualPeaksInFitting(ProjectWriter& w);
void SaveAmorphousPeaksInFitting(ProjectWriter& w);
void SaveMarkers(ProjectWriter& w);
void SaveFitted(ProjectWriter& w);
void SaveMemories(ProjectWriter& w);
void SaveKikuchiList(ProjectWriter& w);
void SaveKikuchiSolutions(ProjectWriter& w);
// Reads [KikuchiSolutions] (its keyword line taken); a block whose counts do not match its
// records is refused.
void DecodeKikuchiSolutions(BlockReader& b, KikuchiSolutionsImage& m);
// The line of the Kikuchi-line window's list for pair n (1..3).
std::string KikuchiListLine(int n, const KikuchiPair& pair);
void SaveDSMemories(ProjectWriter& w);
void SaveQiQ(ProjectWriter& w);
void Savef(ProjectWriter& w);
void SaveBaseLine(ProjectWriter& w);
void SaveDirectBeamCorrection(ProjectWriter& w);
void SaveStructFactor(ProjectWriter& w);
void SaveQiQPrime(ProjectWriter& w);
// The blocks of this file that the distribution part of a project holds, in their order
// and under their conditions: the peaks, the markers, the memories.
void SavePhaseBlocks(ProjectWriter& w);

// Kikuchi work of the pattern now loaded: pairs listed on it, or solutions computed on it.
bool KikuchiWorkOfCurrentPattern();
// The blocks of the single-crystal and Kikuchi-line indexing that follow the distribution
// part: [KikuchiList] and [KikuchiSolutions] while the Kikuchi-line window is loaded or the
// pattern has Kikuchi work (a closed window loses nothing on the next save).
void SaveIndexingBlocks(ProjectWriter& w);

// Reads the block whose block line was just taken, when it is one of this file's;
// false for another keyword. Raises ProjectReadError for a damaged block.
bool DecodePhaseBlock(const std::string& keyword, ProjectCursor& c, PhaseBlocksImage& into);

// Once every block is read: a fit made to a compare memory that the project does not hold
// (a file without [Memories] holds none), or that holds no points, and a fit target that
// names no distribution a fit is made to, open with a note naming the line.
void SettleFitTarget(ProjectCursor& c, const PhaseBlocksImage& into);

// The four width-formula arrays hold markers 1..kMaxMarkers whatever the marker count: the
// entries of markers 1..count keep their values ((1, 0, 1, 0) for a single marker), the
// others are 0.
void ResizeMarkerFitArrays(VbArray<double>& p1, VbArray<double>& p2, VbArray<double>& p3, VbArray<double>& p4,
                           int16_t count);
void ResizeMarkerFitArrays(int16_t count);

// The distinct structure names of the markers, in order of first use.
void CollectMarkerStructures();

}  // namespace qv
