#include "state/ProcessVariables.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "common/Convert.h"
#include "common/Messages.h"
#include "common/PatternGeometry.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/MergedCalibrationState.h"
#include "state/FittingState.h"
#include "state/IndexingState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/StartupSettings.h"

namespace qv {

void ResetMiscProcessGlobals() {
  SchematicShownFlag = false;
  CumulateActiveFlag = false;
  SelectionFlags[0] = false;
  JumpToCenterOfGravityFlag = false;
  RefineCenterWithMirrorSpotFlag = false;
  RestoreStartupSettingsInForce({"SchematicLineWidth"});
  ScrollStepsPerPixel = 10;
  ViewShiftX = 0;
  ViewShiftY = 0;
  SampleInfoLoadedFlag = false;
  FixRefCircleFlag = false;
}

void ResetProcessVariables() {
  RestoreStartupSettingsInForce({"SpotMaskRadius"});
  PictureModified = false;
  CurrentPictureInfo.BKGCorrectedFlag = false;
  CurrentPictureInfo.MaskApplied = false;
  OverlayKikuchiFlag = false;
  OverlaySingleCrystalIndicesFlag = false;
  OverlayReferenceCircleFlag = true;
  OverlayShiftOfReferenceCircleFlag = false;
  OverlayMaskFlag = false;
  ShowAsInFileFlag = true;
  // No markers: a reset project carries none of the previous one's.
  NMarkers = 0;
  for (long i = 1; i <= kMaxMarkers; ++i) {
    Markers(i) = MarkerRecord{};
    MarkerStructures(i) = CrystalStructure{};
  }
  ShowMarkers = false;
  // Nor its amorphous peaks, which its fits would otherwise take as defined.
  NAmorphousPeaks = 0;
  for (auto* a : {&AmorphousPeakPositions, &AmorphousPeakWidths, &AmorphousPeakAreas}) a->Erase();
  AmorphousPeakIncludeFlags.Erase();
  NMarkerStructureNames = 0;
  MarkerStructureNames.ReDim(1, 1);
  SETMembers.ReDim(1, 1);
  SETCount = 0;
  SplineStepReset = true;
  FitValidFlag = false;
  BKGPointsKeyEditedFlag = false;
  KeepCenterFlag = false;
  MaxOfRingExistFlag = false;
  MinOfRingExistFlag = false;
  GrossFromCorrectedExistFlag = false;
  GrossIntegralExistFlag = false;
  BKGExists = false;
  BKGExistFlag = false;
  NetExistFlag = false;
  NetAboveAverageExistFlag = false;
  MergedExistFlag = false;
  MergedLlambda = 0;
  MergedScannerResolution = 0;
  QAxisValidFlag = false;
  R_to_QConst = 0;  // a new project is not calibrated by the previous one's constant
  CurrentStructure.StructureDefined = false;
  fExistFlag = false;
  FitResultsExist = false;
  MergedY.Erase();
  MergedX.Erase();
  MergedName.clear();
  AlreadyMerged.clear();
  for (bool* f : {&ShowSelectedBKGPointsFlag, &ShowCompareMemories, &ShowMaxOfRingFlag, &ShowMinOfRingFlag,
                  &SplineEditFlag, &PeaksIdentified, &ShowFirstDifference, &ShowFiltered, &ShowSigmaOfFiltered,
                  &ShowFitted, &ShowDifferenceForFitted, &ShowMergedFlag, &ShowFilterCurvesOnSearch,
                  &ShowGrossFromCorrected, &ShowGrossFromCorrectedIntegralFlag, &ShowGrossIntegralFlag, &ShowfFlag,
                  &ShowNet}) {
    *f = false;
  }
  BKGSource = "Gross";
  RefineCenterFlag = true;
  PeakWidthFoundFlag = false;
  ProjectRdim = 0;
  PeakSearchedDistr = "Gross";
  PeaksFoundOn = "Gross";
  NextCompareMemory = 1;
  LowerChannel = 1;
  StructureExportFormat = "RMC";
  NCompareMemories = 0;
  CompareMemoryFree = true;
  NShownDSMemories = 0;
  XAxisAuto = true;
  YAxisAuto = true;
  MathOperation.clear();
  PolyRequestedFlag = WindowRequestedFlag = SplineRequestedFlag = false;
  SplineShownFlag = false;
  MathApplyWindowFlag = false;
  DecaySelectionFlag = false;
  PickedPointCount = 0;
  MathFitPolynomialFlag = false;
  PolySelectionFlag = false;
  DecayLengthLeft = 10;
  DecayLengthRight = 10;
  PeakValleyMode = false;
  PolyOrder = 4;
  BKGLogNormalFlag = false;
  NBKGFitPoints = 0;
  BKGAuxPointsX.Erase();
  PeaksExistFlag = false;
  PeakWidthInt = 5;
  FilterSigmaMultiplier = 3;
  FullScaleValue = 4096;
  ShowNormalizedFlag = false;
  ScatAccVoltage = 200;
  ScatRMSDisplacement = 0.01;
  RestoreStartupSettingsInForce({"MinInttoShow", "MinInttoIndex"});
  ScatOptionFlag = false;
  ScatRelativisticFlag = true;
  ScatApplyDWFlag = false;
  ProjectChanged = false;
  QuitInProgress = false;
  DSMemoryNames.ReDim(1, 6);
  DSMemoryDescriptions.ReDim(1, 6);
  RestoreStartupSettingsInForce(
      {"RefinementSelectedPhaseNumber", "RefinementSelectedPositionNumber", "RefinementSelectedCoordinateType"});
  // The phases the coordinate refinement referred to are gone with the markers.
  RefineAtomicPositionsFlag = false;
  AtomicPositionRefinableChecked = false;
  MarkerInheritShapeFlag = false;
  KeepPeakDescriptionsFlag = true;
}

void SizeChannelArraysOfTheWork(int16_t channels) {
  const long n = channels;
  if (n < 1) Raise(ErrSubscript);
  GrossFromCorrected.ReDim(1, n);
  GrossFromCorrectedNPoints.ReDim(1, n);
  for (VbArray<double>* a : {&GrossFromCorrectedSigma, &GrossFromCorrectedIntegral, &GrossIntegral,
                             &GrossAboveAverage, &GrossAboveAverageNPoints, &MaxOfRing, &MinOfRing, &BKGFitted,
                             &BKGFittedSigma, &Net, &NetSigma, &NetAboveAverage}) {
    a->ReDim(1, n);
  }
  NetAboveAverageNPoints.ReDim(1, n);
  for (VbArray<double>* a : {&FirstDifference, &Filtered, &SigmaOfFiltered, &PeakHeightAtChannel, &fMeanSq,
                             &fSqMean, &PeakToLeftMinRatio, &BKGFitX, &BKGFitY}) {
    a->ReDim(1, n);
  }
  for (VbArray<double>* a : {&FitMeasuredArray, &FitChannelArray, &FittedDistribution, &DifferenceForFitted,
                             &AmorphousOnBKGCurve}) {
    a->ReDim(1, n);
  }
  for (VbArray<float>* a : {&NonPhaseModelPart, &ModelledDistribution, &DifferenceForModelled}) a->ReDim(1, n);
}

void InitProcessRelatedVariables(int16_t channels) {
  try {
    const long n = channels;
    if (n < 1) Raise(ErrSubscript);
    Gross.ReDim(1, n);
    GrossNPoints.ReDim(1, n);
    GrossSigma.ReDim(1, n);
    SizeChannelArraysOfTheWork(channels);
    QAxis.ReDim(0, n);
    TwoThetaAxis.ReDim(0, n);
    FitMeasuredTarget.clear();

    if (ProcessServices.InitPolar) ProcessServices.InitPolar(channels);

    FitTo = "Gross";
    BKGSource = "Gross";
    NetSource = "Gross";
    PeakSearchedDistr = "Gross";
    PeaksFoundOn = "Gross";
    QiQSource = "Gross";
    MergeSource = "Gross";
    FitValidFlag = false;
    GraphTitle.clear();

    if (ProcessServices.InitScatteringTables) ProcessServices.InitScatteringTables();
  } catch (const std::exception& e) {
    ShowError("InitProcessRelatedVariables", ": ", e, false);
  }
}

void InitFittingVariables() {
  if (ProcessServices.InitSpaceGroupSymbols) ProcessServices.InitSpaceGroupSymbols();
  for (VbArray<double>* a : {&MarkerWidthParameter1, &MarkerWidthParameter2, &MarkerWidthParameter3,
                             &MarkerWidthParameter4}) {
    a->ReDim(1, 10);
  }
  // The fit switches that are start-up settings take the values in force, so that a
  // default saved in the options window holds for every new distribution.
  RestoreStartupSettingsInForce({"PeakShapeDescription", "ApplyDWFlag", "VaryDWFlag", "CommonDWInAllFlag",
                                 "IncludeAmorphousFlag", "VaryAmorphousFlag", "ShowDetailsOfFitFlag",
                                 "DifferentGaussLorentzWidthFlag", "FitIndividualPositionsFlag", "FitEntireOnlyFlag",
                                 "VaryCellParametersFlag", "VaryaCellFlag1", "VaryaCellFlag2", "VaryaCellFlag3",
                                 "VaryaCellFlag4", "VaryaCellFlag5", "VaryaCellFlag6",
                                 "PhaseAnalysisOrStructureRefinementActiveFlag", "DynamicNeededFlag",
                                 "KeepFormulaForLaterGeneratedPhasesFlag"});
  FitValidFlag = false;
  AtomicPositionRefinableChecked = false;
  OptionsFormActive = false;
  SelectStructureFileInDialog = true;
  FitRunningFlag = false;
  QuantifyContinueFlag = false;
  FitFirstRunFlag = true;
  AmorphousModelQuantifiedFlag = false;
  FittingIntervalSetFlag = false;
  FittingIntervalPickCount = 0;
  FittingStartChan = 0;
  FittingStopChan = 0;
  ShowAmorphousOnBKG = false;
  FitTo = "Gross";
  FitToMemoryNumber = 0;
  VaryaCellFlag[0] = false;
  FitCriterionName = "R-weighted pattern";
  NPeaksFound = 0;
  IntensityFromStructureFlag = false;
  // The limit tables exist from here on (zeros until limits are set), so a limited fit
  // switched on by the stored settings finds them.
  if (!PeakPositionLowerLimits.IsAllocated()) {
    const float keep[] = {MinLl, MaxLl, MinPeakPos, MaxPeakPos, MinPeakAmpl, MaxPeakAmpl, MinPeakWidth, MaxPeakWidth};
    InitFitParameterLimits();
    MinLl = keep[0], MaxLl = keep[1], MinPeakPos = keep[2], MaxPeakPos = keep[3];
    MinPeakAmpl = keep[4], MaxPeakAmpl = keep[5], MinPeakWidth = keep[6], MaxPeakWidth = keep[7];
  }
}

void SizePairCorrelationCurves(int16_t channels, bool directBeamToo) {
  if (channels >= 1)
    InterferenceFunction.ReDim(1, channels);
  else
    InterferenceFunction.Erase();
  for (DistributionCurve* c : {&BaseLineCurve, &QiQCurve, &QiQPrimeCurve, &StructureFactorCurve,
                               &DirectBeamCorrectionCurve}) {
    if (c == &DirectBeamCorrectionCurve && !directBeamToo) continue;
    if (channels < 1) {
      *c = DistributionCurve{};
      continue;
    }
    // The extremes went with the values.
    c->Values.ReDim(1, channels);
    c->Extreme1 = c->Extreme2 = 0;
  }
}

void InitDRFVariables(int16_t n) {
  if (n > 0) SizePairCorrelationCurves(n, true);
  QiQSource = "Gross";
  QiQMadeOf = {};
  QiQModeFlag = false;
  BaseLineModeFlag = false;
  RoNullPickFlag = false;
  QiQWindowFlag = false;
  QiQCurve.Present = false;
  QiQCurve.Shown = false;
  // Its transmission window and the start of a polynomial fitted to it go with it: a
  // project holds them only with the curve.
  WindowLeftChannel = WindowRightChannel = 0;
  DecayLengthLeft = DecayLengthRight = 10;
  PolyLeftBoundary = 0;
  BaseLineCurve.Present = false;
  DirectBeamCorrectionCurve.Present = false;
  StructureFactorCurve.Present = false;
  QiQPrimeCurve.Present = false;
  RoNull = 50;
  RNull = 0.1;
}

void InitFitParameterLimits() {
  for (VbArray2<double>* a :
       {&PeakPositionLowerLimits, &PeakPositionUpperLimits, &AGaussLowerLimits, &AGaussUpperLimits,
        &GaussWidthLowerLimits, &GaussWidthUpperLimits, &ALorentzLowerLimits, &ALorentzUpperLimits,
        &LorentzWidthLowerLimits, &LorentzWidthUpperLimits, &GaussWeightLowerLimits, &GaussWeightUpperLimits,
        &APseudoVoigtLowerLimits, &APseudoVoigtUpperLimits}) {
    a->ReDim(1, kLimitMarkers, 1, kLimitLines);
  }
  for (VbArray<double>* a :
       {&MarkerWidthParameter1LowerLimits, &MarkerWidthParameter2LowerLimits, &MarkerWidthParameter3LowerLimits,
        &MarkerWidthParameter4LowerLimits, &MarkerWidthParameter1UpperLimits, &MarkerWidthParameter2UpperLimits,
        &MarkerWidthParameter3UpperLimits, &MarkerWidthParameter4UpperLimits}) {
    a->ReDim(1, kLimitMarkers);
  }
  MinLl = 5;
  MaxLl = 5;
  MinPeakPos = 2;
  MaxPeakPos = 2;
  MinPeakAmpl = 0;
  MaxPeakAmpl = 10;
  MinPeakWidth = 0.5f;
  MaxPeakWidth = 100;
  BKGParameterLimits.ReDim(1, 7);
  for (long i = 1; i <= 6; ++i) BKGParameterLimits(i) = {-1e38, 1e38};
  BKGParameterLimits(7) = {0.0001, 100};
}

int16_t DefaultWindowLeftChannel() {
  const auto& x = CurrentPictureInfo.ExperimentalInfo;
  const double channel = RpixelfromQ1pernm(15, x.Llambda, CurrentPictureInfo.ScannerResolution, x.LambdaA);
  // A pattern that ends below 15 1/nm (a long camera, a small picture) has its last channel
  // as the boundary: a window is a range of the distribution's channels, and a project keeps
  // no other.
  const long last = std::max<long>(Rdim, 1);
  if (!(channel < last)) return static_cast<int16_t>(last);
  return static_cast<int16_t>(std::clamp<long>(CInt(channel), 1, last));
}

void ResetDRFWeights() {
  WindowRightChannel = Rdim;
  WindowLeftChannel = DefaultWindowLeftChannel();
  DirectBeamCorrectionModeFlag = false;
  DirectBeamCorrectionCurve.Present = false;
  DirectBeamCorrectionCurve.Values.ReDim(1, Rdim);
  // The base line keeps its length: it must cover the channels already.
  for (long i = 1; i <= Rdim; ++i) BaseLineCurve.Values(i) = 1;
}

ChannelSpan QiQHeldChannels() {
  ChannelSpan s{std::max<long>(QiQMadeOf.First, 1), QiQMadeOf.Last > 0 ? QiQMadeOf.Last : Rdim};
  s.Last = std::min<long>(s.Last, Rdim);
  return s;
}

const std::string& QiQOwnSource() { return QiQMadeOf.Source.empty() ? QiQSource : QiQMadeOf.Source; }

}  // namespace qv
