#include "app/ProgramStores.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>
#include <tuple>
#include <type_traits>

#include "common/LinearAlgebra.h"
#include "common/StoreText.h"
#include "app/AppWindows.h"
#include "app/DataFolders.h"
#include "app/Startup.h"
#include "background/BackgroundFit.h"
#include "background/ManualPoints.h"
#include "chart/ChartDialogs.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindowHooks.h"
#include "chart/ChartWindows.h"
#include "chart/CurveCatalogue.h"
#include "chart/DistributionWindowLogic.h"
#include "common/CommonState.h"
#include "common/FileNames.h"
#include "common/FrameViews.h"
#include "common/IndexingStructure.h"
#include "common/RecordFile.h"
#include "crystal/AtomicWeights.h"
#include "crystal/CellTransformation.h"
#include "crystal/CrystalWindows.h"
#include "crystal/ElasticScattering.h"
#include "crystal/ScatteringFactors.h"
#include "crystal/SpaceGroupSymbols.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionFiles.h"
#include "distribution/DistributionWindows.h"
#include "fitting/FitServices.h"
#include "fitting/FitState.h"
#include "fitting/PhaseProfiles.h"
#include "fitting/Simplex.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/RawReader.h"
#include "imagefiles/ReaderSupport.h"
#include "indexing/IndexingWindows.h"
#include "indexing/KikuchiDisplay.h"
#include "indexing/KikuchiLineAids.h"
#include "indexing/KikuchiReport.h"
#include "indexing/KikuchiSolve.h"
#include "indexing/SetOfPatterns.h"
#include "options/DataLocations.h"
#include "options/OptionsWindows.h"
#include "options/Settings.h"
#include "pattern/Cumulation.h"
#include "pattern/CursorReadout.h"
#include "pattern/GreyHistogram.h"
#include "pattern/IndexCircles.h"
#include "pattern/PatternLabels.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternRendering.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"
#include "pattern/PrintPage.h"
#include "pattern/SelectionWriter.h"
#include "pattern/Selections.h"
#include "phases/MarkerCalculation.h"
#include "phases/MarkerSaving.h"
#include "phases/MarkerSet.h"
#include "phases/WilsonEstimate.h"
#include "project/ProjectFile.h"
#include "radial/RadialHooks.h"
#include "radial/RadialIntegration.h"
#include "refdb/IndexFiles.h"
#include "refdb/RefdbWindows.h"
#include "refdb/ReferenceCards.h"
#include "sample/GrainBoundary.h"
#include "spacegroups/SpaceGroups.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/CrystCalcState.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/FitResultState.h"
#include "state/FittedPeaksState.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/IndexingState.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/MarkerState.h"
#include "state/MergedCalibrationState.h"
#include "state/OptionsState.h"
#include "state/PairCorrelationState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/PolarState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "state/RefdbState.h"
#include "state/ResultDocuments.h"
#include "state/SampleState.h"
#include "state/ShellServices.h"
#include "state/SplineState.h"

namespace qv {

// Records whose fields are not found by themselves (C arrays, a base record).
template <class T, int N>
inline constexpr size_t FieldCountOf<FixedVec<T, N>> = 1;
template <class T, int R, int C>
inline constexpr size_t FieldCountOf<FixedMat<T, R, C>> = 1;
template <>
inline constexpr size_t FieldCountOf<CellTransformation> = 13;
template <>
struct StoreTextOf<SingleCrystalInfo> {
  static void Write(std::ostream& o, const SingleCrystalInfo& c) {
    WriteStoreText(o, static_cast<const PictureInfo&>(c));
    const auto fields =
        std::tie(c.Spot1X, c.Spot1Y, c.Measuredd1, c.Spot2X, c.Spot2Y, c.Measuredd3, c.MeasuredAngle3, c.Spot3X,
                 c.Spot3Y, c.Measuredd4, c.MeasuredAngle4, c.MeasuredAngle34, c.dTolerance, c.AngleTolerance,
                 c.MaxPlaneIndex, c.Candidate1ListIndex, c.SolutionListIndex, c.ReferencePointX, c.ReferencePointY,
                 c.Order1, c.Order3, c.MaxZoneIndex, c.ZoneAngleTolerance, c.PositionsFromCursorFlag, c.Solutions);
    WriteStoreText(o, fields);
  }
};

namespace {

template <class T>
inline constexpr bool kAlwaysFalse = false;

// Another value than v: numbers one more, switches flipped, texts longer, arrays one
// element longer with every element changed, records field by field.
template <class T>
void Change(T& v) {
  using namespace store_text;
  if constexpr (std::is_same_v<T, SingleCrystalInfo>) {
    Change(static_cast<PictureInfo&>(v));
    Change(v.Solutions);
  } else if constexpr (std::is_same_v<T, bool>) {
    v = !v;
  } else if constexpr (std::is_pointer_v<T>) {
    v = nullptr;
  } else if constexpr (std::is_enum_v<T>) {
    v = static_cast<T>(static_cast<std::underlying_type_t<T>>(v) + 1);
  } else if constexpr (std::is_arithmetic_v<T>) {
    v = static_cast<T>(v + 1);
  } else if constexpr (std::is_same_v<T, std::string>) {
    v += "x";
  } else if constexpr (IsFunction<T>::value) {
    if (v) {
      v = nullptr;
    } else {
      v = [](auto&&...) -> typename T::result_type {
        if constexpr (!std::is_void_v<typename T::result_type>) return typename T::result_type{};
      };
    }
  } else if constexpr (IsVbArray<T>::value) {
    v.ReDimPreserve(v.UBound() + 1);
    for (long i = v.LBound(); i <= v.UBound(); ++i) Change(v(i));
  } else if constexpr (IsVbArray2<T>::value) {
    v.ReDimPreserve(v.UBound(2) + 1);
    if (v.Rows() == 0) v.ReDim(1, 1, 1, 1);
    for (long c = v.LBound(2); c <= v.UBound(2); ++c)
      for (long r = v.LBound(1); r <= v.UBound(1); ++r) Change(v(r, c));
  } else if constexpr (std::is_array_v<T> || IsStdArray<T>::value) {
    for (auto& e : v) Change(e);
  } else if constexpr (IsVector<T>::value) {
    v.emplace_back();
    for (size_t i = 0; i < v.size(); ++i) {
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        v[i] = !v[i];
      } else {
        Change(v[i]);
      }
    }
  } else if constexpr (IsMapOrSet<T>::value) {
    typename T::value_type e{};
    if constexpr (IsPairOrTuple<typename T::value_type>::value) {
      auto key = e.first;
      do Change(key); while (v.count(key));
      v.emplace(key, typename T::mapped_type{});
    } else {
      do Change(e); while (v.count(e));
      v.insert(e);
    }
  } else if constexpr (IsPairOrTuple<T>::value) {
    std::apply([](auto&... e) { (Change(e), ...); }, v);
  } else if constexpr (IsOptional<T>::value) {
    if (v) v.reset();
    else v.emplace();
  } else if constexpr (IsVariant<T>::value) {
    std::visit([](auto& e) { Change(e); }, v);
  } else if constexpr (std::is_aggregate_v<T>) {
    ForEachField(v, [](auto& field) { Change(field); });
  } else {
    static_assert(kAlwaysFalse<T>, "no other value for this kind of store");
  }
}

template <class T>
ProgramStore Entry(const char* name, StoreKind kind, T& v) {
  ProgramStore s{name, kind, {}, [&v](std::ostream& o) { WriteStoreText(o, v); }, {}, {}};
  s.change = [&v] { Change(v); };
  if constexpr (std::is_array_v<T>) {
    using E = std::remove_extent_t<T>;
    auto fresh = std::make_shared<const std::vector<E>>(std::begin(v), std::end(v));
    s.restore = [&v, fresh] { std::copy(fresh->begin(), fresh->end(), std::begin(v)); };
    s.setAside = [&v, fresh] {
      auto held = std::make_shared<std::vector<E>>(std::make_move_iterator(std::begin(v)),
                                                   std::make_move_iterator(std::end(v)));
      std::copy(fresh->begin(), fresh->end(), std::begin(v));
      return std::function<void()>([&v, held] { std::move(held->begin(), held->end(), std::begin(v)); });
    };
  } else {
    auto fresh = std::make_shared<const T>(v);
  // A copy moved in: the memory of a large array goes back at once.
    s.restore = [&v, fresh] { v = T(*fresh); };
    s.setAside = [&v, fresh] {
      auto held = std::make_shared<T>(std::move(v));
      v = T(*fresh);
      return std::function<void()>([&v, held] { v = std::move(*held); });
    };
  }
  return s;
}

#define PROJECT(x) Entry(#x, StoreKind::Project, x)
#define SETTING(x) Entry(#x, StoreKind::Setting, x)
#define WINDOW(x) Entry(#x, StoreKind::Window, x)
#define SERVICE(x) Entry(#x, StoreKind::Service, x)
#define STARTUP(x) Entry(#x, StoreKind::Startup, x)
#define RUN(x) Entry(#x, StoreKind::Run, x)

// Made while the program is loaded, before main: every value taken here is the value the
// program starts with.
const std::vector<ProgramStore> gStores = {
  // app/AppWindows.h
  WINDOW(fMainMD), WINDOW(fAbout), WINDOW(Documents),
  // app/DataFolders.h
  PROJECT(DataDrive),
  // app/Startup.h
  WINDOW(SelectXRDOpen),
  // background/BackgroundFit.h
  SERVICE(BackgroundHooks),
  // background/ManualPoints.h
  PROJECT(ManualStepSize), PROJECT(FineSteps), SERVICE(ManualPointHooks),
  // chart/ChartDialogs.h
  SERVICE(ChartDialogHooks),
  // chart/ChartDisplay.h
  WINDOW(ChartView), SERVICE(SelectXUnitOptionHook),
  // chart/ChartWindowHooks.h
  SERVICE(ChartWindowCreatedHooks),
  // chart/ChartWindows.h
  WINDOW(fChart), WINDOW(fAxis), WINDOW(fShow), WINDOW(fHistAxis), WINDOW(fGraph), WINDOW(fTitleChange),
  // chart/CurveCatalogue.h
  SERVICE(ShowBoxesHook),
  // chart/DistributionWindowLogic.h
  SERVICE(ChartPickHooks),
  // common/CommonState.h
  PROJECT(ErrorOccurred), PROJECT(UserAbort), RUN(ControlEventsEnabled), STARTUP(InformDeveloperText),
  // common/FrameViews.h
  PROJECT(FrameViewsOpen),
  // common/FileNames.h
  STARTUP(ValidCharacters), STARTUP(NValidCharacters),
  // common/IndexingStructure.h
  PROJECT(CurrentIndexingStructure),
  // common/RecordFile.h
  SERVICE(AtomicFileFault),
  // crystal/AtomicWeights.h
  STARTUP(AtomicWeights),
  // crystal/CellTransformation.h
  PROJECT(Transformation),
  // crystal/CrystalWindows.h
  WINDOW(fStructureDef), WINDOW(fTransformation),
  // crystal/ElasticScattering.h
  SERVICE(StartQiQWindowOperationHook), SERVICE(CalcDoublScatteringHook),
  // crystal/ScatteringFactors.h
  STARTUP(ShengHuaA), STARTUP(ShengHuaB), STARTUP(ShengHuaC), STARTUP(ShengHuaLoaded), STARTUP(WKCoefficientV),
  STARTUP(WKCoefficientB), PROJECT(WKCurrentA), PROJECT(WKCurrentB), PROJECT(ScatS),
  // crystal/SpaceGroupSymbols.h
  STARTUP(SpaceGroupSymbol), STARTUP(SpaceGroupFullSymbol),
  // distribution/CompareMemories.h
  SERVICE(ApplyMemoryMenusHook), SERVICE(MemoryDeletedHook),
  // distribution/DistributionFiles.h
  PROJECT(DistributionFileName), PROJECT(DistributionInputFileName),
  // distribution/DistributionWindows.h
  WINDOW(fDSChart), WINDOW(fDSAxis), WINDOW(fMath),
  // fitting/FitServices.h
  SERVICE(FitServices),
  // fitting/FitState.h
  PROJECT(FitTargetHasBackgroundFlag), PROJECT(Inp), PROJECT(NInp), PROJECT(Simplex), PROJECT(SimplexValues),
  PROJECT(InpLowerLimits), PROJECT(InpUpperLimits), PROJECT(InpIndex), PROJECT(NFitParameters),
  PROJECT(FitMarkerIndex), PROJECT(FitLineIndex), PROJECT(BestInp), PROJECT(Df), PROJECT(sqDf),
  PROJECT(SimplexIterations), PROJECT(SimplexRelativeSpread), PROJECT(AmoebaMessagesOffFlag),
  PROJECT(LastReportedCycle), PROJECT(DecodedDomainExcess), PROJECT(SimplexVertexOutside), PROJECT(FitEndWarning), PROJECT(FitEndNotes),
  PROJECT(ScaleSolveCappedFlag), PROJECT(BackgroundRoundsCappedFlag), PROJECT(BackgroundSolveEndedShortFlag),
  PROJECT(ScaleSolveRoundCap),
  PROJECT(BackgroundRelinearisationCap), PROJECT(FlatStart), PROJECT(CalibrationCheck), PROJECT(SearchCameraConstantOnNextBuild),
  PROJECT(FitStartCameraConstant),
  PROJECT(FitResultsDecodedFlag), PROJECT(ManualPositionLowerLimits), PROJECT(ManualValueLowerLimits),
  PROJECT(ManualWidthLowerLimits), PROJECT(ManualPositionUpperLimits), PROJECT(ManualValueUpperLimits),
  PROJECT(ManualWidthUpperLimits), PROJECT(AmorphousPositionLowerLimits), PROJECT(AmorphousAreaLowerLimits),
  PROJECT(AmorphousWidthLowerLimits), PROJECT(AmorphousPositionUpperLimits), PROJECT(AmorphousAreaUpperLimits),
  PROJECT(AmorphousWidthUpperLimits), PROJECT(CameraConstantLowerLimit), PROJECT(CameraConstantUpperLimit),
  PROJECT(SavedPeakDescriptions),
  // fitting/PhaseProfiles.h
  PROJECT(LastPhaseProfiles),
  // fitting/Simplex.h
  PROJECT(LastSimplexEnd), PROJECT(LimitHitParameter), PROJECT(LimitHitUpper), PROJECT(SimplexObjective),
  // imagefiles/ImageDialogs.h
  SERVICE(AskApplyLUTHook), SERVICE(ShowRawReaderDialogHook), SERVICE(ShowRealRawReaderDialogHook),
  // imagefiles/RawReader.h
  PROJECT(RawDialog),
  // imagefiles/ReaderSupport.h
  SERVICE(ReaderWindows),
  // indexing/IndexingWindows.h
  WINDOW(fMarkKikuchiLines), WINDOW(fManageSet), WINDOW(NCrystCalc), WINDOW(CrystCalcWindows),
  // indexing/KikuchiDisplay.h
  SERVICE(KikuchiDisplayServices),
  // indexing/KikuchiLineAids.h
  SERVICE(ShowHoughOnCanvas),
  // indexing/KikuchiReport.h
  PROJECT(LastSolutionsModel),
  // indexing/KikuchiSolve.h
  PROJECT(KikuchiSettings), PROJECT(KikuchiTEMXx), PROJECT(KikuchiTEMXy), PROJECT(KikuchiTEMYx),
  PROJECT(KikuchiTEMYy), PROJECT(OrMat), PROJECT(KikuchiDroppedSolutions), PROJECT(KikuchiTraceAnglesComputed),
  SERVICE(KikuchiSolveServices),
  // indexing/SetOfPatterns.h
  SERVICE(SetServices), PROJECT(SETPairSolutionTable), PROJECT(GBGrainCount), PROJECT(GBAngleTolerance),
  PROJECT(GBGrainPhotoNo), PROJECT(GBGrainNP), PROJECT(GBZonesGrain1Gonio1), PROJECT(GBZonesGrain1Gonio2),
  PROJECT(GBZonesGrain2Gonio1), PROJECT(GBZonesGrain2Gonio2), PROJECT(GBGonio1Tilt), PROJECT(GBGonio1HolderTilt),
  PROJECT(GBGonio2Tilt), PROJECT(GBGonio2HolderTilt),
  // options/DataLocations.h
  STARTUP(InvalidLocationFlag),
  // options/OptionsWindows.h
  WINDOW(fOptions),
  // options/Settings.h
  SERVICE(SettingsStoreFault), SERVICE(SettingsStoreName),
  // pattern/Cumulation.h
  PROJECT(CumulatedPixels), PROJECT(CumulationWidth), PROJECT(CumulationHeight), PROJECT(CumulationCentreX),
  PROJECT(CumulationCentreY), PROJECT(CommonXStart), PROJECT(CommonXEnd), PROJECT(CommonYStart),
  PROJECT(CommonYEnd), PROJECT(CumulatedCount),
  // pattern/CursorReadout.h
  PROJECT(CursorRadius), PROJECT(CursorFromPatternFlag), PROJECT(CorrelationMagnification),
  PROJECT(CursorPointIndex), PROJECT(CursorCentreRefined), PROJECT(CursorRefinedCentreX),
  PROJECT(CursorRefinedCentreY), PROJECT(SpotSearchHalfWidth),
  // pattern/GreyHistogram.h
  PROJECT(HistAutoXRange), PROJECT(HistManualXRange), PROJECT(HistAutoYRange), PROJECT(HistManualYRange),
  PROJECT(HistXAuto), PROJECT(HistYAuto), PROJECT(HistTomb), PROJECT(NHistCurves), PROJECT(NHistTombColumns),
  SERVICE(HistogramHooks),
  // pattern/IndexCircles.h
  PROJECT(IdentifiedPeakRadii),
  // pattern/PatternLabels.h
  PROJECT(LabelledCrystCalc), SERVICE(SingleCrystalSpotsOf),
  // pattern/PatternMouse.h
  PROJECT(ManualDirectionIndexingFlag), PROJECT(ManualPlaneIndexingFlag), PROJECT(ManualIndexingLine),
  PROJECT(MarkBrightLineFlag), PROJECT(DarkLineX1), PROJECT(DarkLineY1), PROJECT(DarkLineX2), PROJECT(DarkLineY2),
  PROJECT(BrightLineX1), PROJECT(BrightLineY1), PROJECT(BrightLineX2), PROJECT(BrightLineY2),
  PROJECT(DarkLineSelectedFlag), PROJECT(BrightLineSelectedFlag), SERVICE(IndexManualDirectionHook),
  SERVICE(IndexManualPlaneHook), PROJECT(CursorPoints), PROJECT(CursorGeometry), PROJECT(CursorGeometryValid),
  // pattern/PatternRendering.h
  SERVICE(PatternRenderingHooks),
  // pattern/PatternTools.h
  SERVICE(PatternToolsHooks),
  // pattern/PatternView.h
  PROJECT(Magnification), PROJECT(DefaultMagnification), PROJECT(CentreX), PROJECT(CentreY),
  PROJECT(PictureWidthPx), PROJECT(PictureHeightPx), WINDOW(DisplayWidthPx), WINDOW(DisplayHeightPx),
  PROJECT(VisibleWidth), PROJECT(VisibleHeight), PROJECT(DisplayCentreX), PROJECT(DisplayCentreY),
  PROJECT(RefCircleRadius), PROJECT(MaxRefCircleRadius), PROJECT(IndexLabelCount), PROJECT(MoveManualLabelFlag),
  PROJECT(LabelFontSize), PROJECT(CorrectedFileSuffix),
  // pattern/PatternWindows.h
  WINDOW(fSAED), WINDOW(fSampleInfo), WINDOW(fCursor), WINDOW(fHistogram),
  // pattern/PrintPage.h
  PROJECT(TwipsPerMm),
  // pattern/SelectionWriter.h
  PROJECT(ClipSize), PROJECT(ClipRowStride),
  // pattern/Selections.h
  PROJECT(ScreenSelection), PROJECT(ScreenCircle), PROJECT(CircleSelection), PROJECT(FixedRadiusSelection),
  PROJECT(SavedHintActiveFlag), SERVICE(SpotMaskRadiusPixels),
  // phases/MarkerCalculation.h
  SERVICE(SpecifyTextureHook),
  // phases/MarkerSaving.h
  PROJECT(WhatToSaveFromMarkerString),
  // phases/MarkerSet.h
  SERVICE(FillMarkerFromSource),
  // phases/WilsonEstimate.h
  SERVICE(PeakSearchValleys),
  // project/ProjectFile.h
  STARTUP(KeyWords), STARTUP(KeyWordCount),
  // radial/RadialHooks.h
  SERVICE(RadialHooks),
  // radial/RadialIntegration.h
  RUN(RadialKernelChoice), RUN(IntegrationThreads),
  // refdb/IndexFiles.h
  SERVICE(RefdbHooks),
  // refdb/RefdbWindows.h
  WINDOW(fSelectXRD),
  // refdb/ReferenceCards.h
  SERVICE(ShowReferenceWindowModal),
  // sample/GrainBoundary.h
  PROJECT(GrainBoundaryStructure), PROJECT(Misorientations),
  // spacegroups/SpaceGroups.h
  SERVICE(FillWyckoffListHook),
  // state/BackgroundState.h
  PROJECT(BKGShape), PROJECT(BKGPolynomialOrder), PROJECT(NBKGPointsRequired), PROJECT(BKGPolynomialCoefficients),
  PROJECT(BKGLogCoef2), PROJECT(BKGLogCoef1), PROJECT(BKGLogCoef0), PROJECT(BKGNormCentre), PROJECT(BKGLogHeight),
  PROJECT(BKGNormWidth), PROJECT(BKGNormVariance), PROJECT(BKGNormCentreExp), PROJECT(NBKGSplinePoints),
  PROJECT(BKGSplineY2), PROJECT(OldBKGX), PROJECT(OldBkgY), PROJECT(OldBkgQ), PROJECT(BKGFittedNotPositiveFlag),
  PROJECT(BKGPointsLeftOutOfRefit), PROJECT(BKGPointsSetAside), PROJECT(NetSigmaAvailable),
  SERVICE(EndBackgroundSelection),
  SERVICE(BackgroundPointPicked),
  SERVICE(ChangeBesideBackgroundFrame),
  
  // state/ChartState.h
  PROJECT(ShowSelectedBKGPointsFlag), PROJECT(ShowCompareMemories), PROJECT(ShowMaxOfRingFlag),
  PROJECT(ShowMinOfRingFlag), PROJECT(ShowFirstDifference), PROJECT(ShowFiltered), PROJECT(ShowSigmaOfFiltered),
  PROJECT(ShowFitted), PROJECT(ShowDifferenceForFitted), PROJECT(ShowMergedFlag),
  PROJECT(ShowFilterCurvesOnSearch), PROJECT(ShowGrossFromCorrected), PROJECT(ShowGrossFromCorrectedIntegralFlag),
  PROJECT(ShowGrossIntegralFlag), PROJECT(ShowfFlag), PROJECT(ShowNet), PROJECT(ShowAmorphousOnBKG),
  PROJECT(ShowGross), PROJECT(ShowBKG), PROJECT(ShowPeaks), PROJECT(ShowNetAboveAverage), PROJECT(ShowMarkers),
  PROJECT(ShowGrossAboveAverageFlag), PROJECT(ShowModelledFlag), PROJECT(ShowDifferenceForModelledFlag),
  PROJECT(ChartAltStepFlag), PROJECT(NOfCurvesToShow), PROJECT(ShownCurveName), PROJECT(BKGSourceShownFlag),
  PROJECT(Tomb), PROJECT(ChartColumnCount), PROJECT(ChartYMin), PROJECT(ChartYMax), PROJECT(NTombRows),
  PROJECT(NTombColumns), PROJECT(PeaksSeries), PROJECT(ValleysSeries), PROJECT(MergedSeries), PROJECT(ChartXUnit),
  PROJECT(XMinR), PROJECT(XMaxR), PROJECT(XDivR), PROJECT(XMinQ), PROJECT(XMaxQ), PROJECT(XDivQ),
  PROJECT(XMin2Theta), PROJECT(XMax2Theta), PROJECT(XDiv2Theta), PROJECT(XDivManual), PROJECT(YDivManual),
  PROJECT(YMinManual), PROJECT(YMaxManual), PROJECT(GraphTitleFontSize), PROJECT(GraphTitleRed),
  PROJECT(GraphTitleGreen), PROJECT(GraphTitleBlue), SETTING(DValuesHintShownFlag), STARTUP(TwipsPerPixelX),
  PROJECT(GrossProperties), PROJECT(GrossFromCorrectedProperties), PROJECT(GrossAboveAverageProperties),
  PROJECT(MaxOfRingProperties), PROJECT(MinOfRingProperties), PROJECT(NetProperties), PROJECT(FSqAvProperties),
  PROJECT(FAvSqProperties), PROJECT(QiQProperties), PROJECT(StructureFactorProperties),
  PROJECT(BaseLineProperties), PROJECT(DirectBeamCorrectionProperties), PROJECT(QiQPrimeProperties),
  PROJECT(MergedProperties), PROJECT(MemoryProperties), PROJECT(MarkerProperties), PROJECT(XAxisAuto),
  PROJECT(YAxisAuto), PROJECT(ShowNormalizedFlag), PROJECT(ShowForbiddenFlag), PROJECT(FullScaleValue),
  PROJECT(LowerChannel), PROJECT(GraphTitle), PROJECT(QAxis), PROJECT(TwoThetaAxis), WINDOW(ChartInUseFlag),
  PROJECT(ChartActive), PROJECT(SelectedSeries), PROJECT(SelectedPoint), PROJECT(ActiveSeriesIndex),
  PROJECT(SelectedBKGPoint),
  // state/CrystCalcState.h
  PROJECT(CrystCalcPictureInfo), PROJECT(ChosenSolutionIndex), SERVICE(CrystCalcHooks),
  // state/CrystalState.h
  PROJECT(CurrentStructure), SERVICE(SpaceGroupServices), PROJECT(ScatAccVoltage), PROJECT(ScatRMSDisplacement),
  PROJECT(ScatOptionFlag), PROJECT(ScatRelativisticFlag), PROJECT(ScatApplyDWFlag), PROJECT(ScatFReal),
  PROJECT(ScatFAbsorptive), PROJECT(fMeanSq), PROJECT(fSqMean), PROJECT(fCurvesMax), PROJECT(fCurvesMin),
  PROJECT(fExistFlag), PROJECT(ScatterFactorChoice), PROJECT(StructureExportFormat),
  PROJECT(TestfWithoutNormalizationFlag), PROJECT(SelectStructureFileInDialog),
  PROJECT(StructureFileForRefinement), PROJECT(fStructure), PROJECT(ManualCompositionName),
  PROJECT(TransformFromStructure), PROJECT(TransformToStructure), PROJECT(TransformFromIndexingStructure),
  PROJECT(TransformToIndexingStructure),
  // state/DirectSpaceState.h
  PROJECT(DSMemoryR), PROJECT(DSMemoryValues), PROJECT(DSMemoryTitle), PROJECT(DSMemoryUsed),
  PROJECT(DSMemoryRStep), PROJECT(DSSourceMemory), PROJECT(AuxChartXAuto), PROJECT(AuxChartYAuto),
  PROJECT(wGaussPar), PROJECT(ModelledRDF), PROJECT(ModelledRDFName), PROJECT(ModelledRDFDensity),
  PROJECT(DSTomb), PROJECT(NDSTombColumns), PROJECT(DSXMin), PROJECT(DSXMax), PROJECT(DSYMin), PROJECT(DSYMax),
  PROJECT(DSAxisXMin), PROJECT(DSAxisXMax), PROJECT(DSAxisYMin), PROJECT(DSAxisYMax),
  PROJECT(DSAxisXDiv), PROJECT(DSAxisYDiv), PROJECT(DSMemoryXValue),
  PROJECT(DSMemoryYValue), PROJECT(DSLinearStartMemory), PROJECT(DSPairCorrelationMemory), PROJECT(DSRDFMemory),
  PROJECT(DSGraphSeries), SERVICE(DirectSpaceChart),
  // state/DistributionState.h
  PROJECT(BKGSource), PROJECT(NetSource), PROJECT(QiQSource), PROJECT(BKGExists), PROJECT(BKGExistFlag),
  PROJECT(NetExistFlag), PROJECT(NetAboveAverageExistFlag), PROJECT(BKGLogNormalFlag),
  PROJECT(BKGPointsKeyEditedFlag), PROJECT(QiQModeFlag), PROJECT(BaseLineModeFlag), PROJECT(QiQWindowFlag),
  PROJECT(DirectBeamCorrectionModeFlag), PROJECT(DirectBeamCorrectionLastChannel), PROJECT(NBKGFitPoints),
  PROJECT(BKGAuxPointsX), PROJECT(PolyOrder), PROJECT(DecayLengthLeft), PROJECT(DecayLengthRight),
  PROJECT(WindowLeftChannel), PROJECT(WindowRightChannel), PROJECT(SplineStepReset), PROJECT(SplineEditFlag),
  PROJECT(SplineShownFlag), PROJECT(SplineInstructionText), PROJECT(DecaySelectionFlag),
  PROJECT(PolySelectionFlag), PROJECT(PickedPointCount), PROJECT(PolyLeftBoundary), PROJECT(BKGSelectionActive),
  PROJECT(NBKGPoints), PROJECT(NextBKGPointIndex), PROJECT(BKGPointsX), PROJECT(BKGPointsY), PROJECT(BKGFitted),
  PROJECT(BKGFittedSigma), PROJECT(Net), PROJECT(NetSigma), PROJECT(NetAboveAverage), PROJECT(BKGFittedMax),
  PROJECT(NetMax), PROJECT(NetAboveAverageMax), PROJECT(BKGFittedMin), PROJECT(NetMin),
  PROJECT(NetAboveAverageMin), PROJECT(BKGModelText), PROJECT(BKGFittedFlag), PROJECT(NetAboveAverageNPoints),
  PROJECT(BKGFitX), PROJECT(BKGFitY), PROJECT(InterferenceFunction), PROJECT(BaseLineCurve),
  PROJECT(StructureFactorCurve), PROJECT(QiQCurve), PROJECT(QiQPrimeCurve), PROJECT(DirectBeamCorrectionCurve),
  PROJECT(QiQMadeOf),
  PROJECT(RoNull), PROJECT(RNull), PROJECT(RoNullPickFlag), PROJECT(R_to_QConst), PROJECT(QAxisValidFlag),
  PROJECT(PeaksIdentified), PROJECT(PeaksExistFlag), PROJECT(PeakWidthFoundFlag), PROJECT(IdentifiedPeakCount),
  PROJECT(PeakWidthInt), PROJECT(PeakSearchedDistr), PROJECT(PeaksFoundOn), PROJECT(FilterSigmaMultiplier), PROJECT(FirstDifference),
  PROJECT(Filtered), PROJECT(SigmaOfFiltered), PROJECT(PeakHeightAtChannel), PROJECT(PeakToLeftMinRatio),
  PROJECT(FirstDifferenceMax), PROJECT(FilteredMax), PROJECT(SigmaOfFilteredMax), PROJECT(PeakTable),
  PROJECT(PeakHeights), PROJECT(PeakMaxIntensity), PROJECT(ValleyTable), PROJECT(ValleyHeights),
  PROJECT(NPeaksInTable), PROJECT(NewMarkerFlag), PROJECT(MarkersFromProject), PROJECT(IncludeForbiddenLinesFlag),
  PROJECT(CalibrFlag), PROJECT(CalibrToMemoryFlag), PROJECT(CalibrMarkerR), PROJECT(CalibrMeasuredR),
  PROJECT(CalibrMarkerLlambda), PROJECT(CalibrMarkerResolution), PROJECT(CalibrMarkerLambdaA),
  PROJECT(PreviousFittingStartChan), PROJECT(PreviousFittingStopChan), PROJECT(AmorphousPointCount),
  PROJECT(NAmorphousPeaks), PROJECT(AmorphousPeakDefinitionPoints), PROJECT(AmorphousPeakDefinitionData),
  PROJECT(NMarkerStructureNames), PROJECT(MarkerStructureNames), SETTING(MinInttoShow), SETTING(MinInttoIndex),
  PROJECT(RedrawBeforePeakSearch), PROJECT(MinMaxFoundFlag), PROJECT(MaxInRange), PROJECT(PeakWidth),
  PROJECT(Foundwidth), PROJECT(NextCompareMemory), PROJECT(CompareX), PROJECT(CompareI), PROJECT(NPointsInMemory),
  PROJECT(NCompareMemories), PROJECT(MemoryTitle), PROJECT(MemoryName), PROJECT(CompareSigma), PROJECT(MemoryMax),
  PROJECT(MemoryMin), PROJECT(CopyFrom), PROJECT(CompareMemoryFree), PROJECT(LateStartsTold), PROJECT(MergedX),
  PROJECT(MergedY),
  PROJECT(MergedName), PROJECT(MergedNameAsked), PROJECT(MergedExistFlag), PROJECT(MergeSource), PROJECT(NPointsInMerged),
  PROJECT(MergedR_to_QConst), PROJECT(MergedMax), PROJECT(MergedMin), PROJECT(MergeNormStartChannel),
  PROJECT(MergeNormEndChannel), PROJECT(AlreadyMerged), PROJECT(MathOperation), PROJECT(MathOperationTag),
  PROJECT(ScaleFactor), PROJECT(PolyRequestedFlag), PROJECT(WindowRequestedFlag), PROJECT(SplineRequestedFlag),
  PROJECT(MathApplyWindowFlag), PROJECT(MathFitPolynomialFlag), PROJECT(DSMemoryNames),
  PROJECT(DSMemoryDescriptions), PROJECT(NShownDSMemories), WINDOW(DSMemoriesExist),
  // state/FitResultState.h
  PROJECT(FitSpareValue1), PROJECT(FitSpareValue2), PROJECT(BestVertexIndex), PROJECT(FitCycleAtResize),
  PROJECT(FitCycleCount), PROJECT(NonPositiveAmplitudeFoundFlag), PROJECT(FitIncludePeakFlagsInitialised),
  PROJECT(MeasuredArrayFilledFlag), PROJECT(NonPositiveAmplitudeFlag),
  // state/FittedPeaksState.h
  SERVICE(FittedPeakHooks),
  // state/FittingState.h
  PROJECT(MaxIterations), PROJECT(FitValidFlag), PROJECT(FitRunningFlag), PROJECT(FitEvaluationRunningFlag), PROJECT(FitFirstRunFlag),
  PROJECT(FitResultsExist), PROJECT(ModelledDistributionExists), PROJECT(FitTo), PROJECT(FitToMemoryNumber),
  PROJECT(FitCriterionName), SETTING(PeakShapeDescription), PROJECT(FittingStartChan), PROJECT(FittingStopChan),
  PROJECT(FittingIntervalSetFlag), PROJECT(FittingIntervalPickCount), SETTING(ShowDetailsOfFitFlag),
  PROJECT(NPeaksFound), PROJECT(FitMeasuredArray), PROJECT(FitMeasuredTarget), PROJECT(FitChannelArray), PROJECT(FittedDistribution),
  PROJECT(DifferenceForFitted), PROJECT(AmorphousOnBKGCurve), PROJECT(NonPhaseModelPart), PROJECT(NonPhaseModelPartInWindow),
  PROJECT(ModelledDistribution), PROJECT(DifferenceForModelled), PROJECT(MarkerWidthParameter1),
  PROJECT(MarkerWidthParameter2), PROJECT(MarkerWidthParameter3), PROJECT(MarkerWidthParameter4),
  PROJECT(WidthFormulaGaussA), PROJECT(WidthFormulaGaussB), PROJECT(WidthFormulaLorentzA),
  PROJECT(WidthFormulaLorentzB), SETTING(VaryaCellFlag), SETTING(VaryCellParametersFlag), SETTING(ApplyDWFlag),
  SETTING(VaryDWFlag), SETTING(CommonDWInAllFlag), SETTING(CommonDWPerStructureFlag),
  SETTING(VaryDWOnlyIn1StructureFlag), SETTING(VaryDWOnlyIn1EleFlag), SETTING(IncludeAmorphousFlag),
  SETTING(VaryAmorphousFlag), SETTING(DifferentGaussLorentzWidthFlag), SETTING(FitIndividualPositionsFlag),
  SETTING(FitEntireOnlyFlag), SETTING(KeepAllPositionsFixedFlag), SETTING(IncludeManualPeaksFlag),
  SETTING(VaryManualPeaksFlag), SETTING(VaryManualPositionFlag), SETTING(VaryManualWidthFlag),
  PROJECT(ManualPeakPositions), PROJECT(ManualPeakWidths), PROJECT(ManualPeakValues),
  PROJECT(ManualPeakIncludeFlags), PROJECT(AmorphousPeakPositions), PROJECT(AmorphousPeakWidths),
  PROJECT(AmorphousPeakAreas), PROJECT(AmorphousPeakIncludeFlags), SETTING(FTOL), SETTING(EnableLimitSettingFlag),
  SETTING(IndependentWidthsFlag), SETTING(DifferentWidthPerMarkerFlag), SETTING(DifferentWidthPerStructureFlag),
  SETTING(VaryWeigthOfGaussFlag), SETTING(VaryBKGFlag), SETTING(VaryWidthFlag), SETTING(VaryWidthWithFormulaFlag),
  SETTING(RefineAtomicPositionsFlag), SETTING(CellRefinementSelectedPhaseNumber), SETTING(PrintLongReportFlag),
  PROJECT(VaryAmplitudesFlag), PROJECT(KeepIntensityRatiosFlag), PROJECT(VaryGrainSizeFlag),
  PROJECT(CommonGrainSizeForAllFlag), PROJECT(GrainSizePerStructureFlag),
  PROJECT(SameWidthFormulaForAllStructuresFlag), PROJECT(CellRefinementSelectedStructureIndex),
  PROJECT(CellRefinementSelectedPhaseName), PROJECT(PositionRefinementMarkerName), PROJECT(ActualdMultiplier),
  SETTING(RefinementSelectedPhaseNumber), SETTING(RefinementSelectedPositionNumber),
  SETTING(RefinementSelectedCoordinateType), PROJECT(CellRefinementSelectedStructureName),
  PROJECT(CellRefinementStructureName), PROJECT(OriginalCoordinateValue), PROJECT(RefinedCoordinateValue),
  PROJECT(DWRefinementSelectedStructureIndex), PROJECT(RefineOccupanciesFlag),
  PROJECT(OccupancyRefinementSelectedPhaseNumber), PROJECT(PeakPositionLowerLimits),
  PROJECT(PeakPositionUpperLimits), PROJECT(AGaussLowerLimits), PROJECT(AGaussUpperLimits),
  PROJECT(GaussWidthLowerLimits), PROJECT(GaussWidthUpperLimits), PROJECT(ALorentzLowerLimits),
  PROJECT(ALorentzUpperLimits), PROJECT(LorentzWidthLowerLimits), PROJECT(LorentzWidthUpperLimits),
  PROJECT(GaussWeightLowerLimits), PROJECT(GaussWeightUpperLimits), PROJECT(APseudoVoigtLowerLimits),
  PROJECT(APseudoVoigtUpperLimits), PROJECT(MarkerWidthParameter1LowerLimits),
  PROJECT(MarkerWidthParameter2LowerLimits), PROJECT(MarkerWidthParameter3LowerLimits),
  PROJECT(MarkerWidthParameter4LowerLimits), PROJECT(MarkerWidthParameter1UpperLimits),
  PROJECT(MarkerWidthParameter2UpperLimits), PROJECT(MarkerWidthParameter3UpperLimits),
  PROJECT(MarkerWidthParameter4UpperLimits), SETTING(MinLl), SETTING(MaxLl), SETTING(MinPeakPos),
  SETTING(MaxPeakPos), SETTING(MinPeakAmpl), SETTING(MaxPeakAmpl), SETTING(MinPeakWidth), SETTING(MaxPeakWidth),
  PROJECT(BKGParameterLimits),
  // state/ImageFilesState.h
  PROJECT(DataDepthByte), PROJECT(IBMByteOrderFlag), PROJECT(RawHeaderBytes), PROJECT(DitabisHeaderLength),
  PROJECT(RealRawWidth), PROJECT(RealRawHeight), PROJECT(RealRawBytes), PROJECT(RealRawHeader),
  PROJECT(ExtReturned), PROJECT(HistCounts), PROJECT(HistBinWidth), PROJECT(ImageMinLevel),
  PROJECT(ImageMaxLevel), PROJECT(MinPixInHistogram), PROJECT(MaxPixInHistogram), PROJECT(DisplayMinLevel),
  PROJECT(DisplayMaxLevel), PROJECT(EqualizeLUT), PROJECT(EqualizeLUTBinWidth), PROJECT(BlackLevelMax),
  PROJECT(BlackLevelMin), PROJECT(BlackLevelMean), PROJECT(BlackLevelSigma), PROJECT(OpenWorkingMode),
  PROJECT(LoadIntoMode), PROJECT(SpeedLoadMode), PROJECT(BmpHeaderSize), PROJECT(BmpRowStride),
  PROJECT(BmpFileSize), PROJECT(BmpImageSize), PROJECT(BmpXResolution), PROJECT(BmpYResolution),
  PROJECT(BmpHeaderBytes), PROJECT(BmpPaletteLUT), PROJECT(GreyLevelCount), PROJECT(CorrectedMaxValue),
  PROJECT(SaveFileName), PROJECT(PatternTitle), PROJECT(PatternLoadSuccessFlag), PROJECT(SelectionLimits),
  SERVICE(ImageFilesHooks),
  // state/IndexingState.h
  PROJECT(AutoSolveFlag), PROJECT(QuietSolutionFlag), PROJECT(ReportIntoDocumentFlag), PROJECT(SETMembers),
  PROJECT(SETCount), WINDOW(ManageSetLoadedFlag),
  // state/KikuchiListState.h
  PROJECT(KikuchiList), PROJECT(KikuchiListLines), SERVICE(KikuchiWindow),
  // state/KikuchiState.h
  PROJECT(NKikuchiCandidates1), PROJECT(NKikuchiCandidates2), PROJECT(NKikuchiCandidates3),
  PROJECT(KikuchiCandidates1), PROJECT(KikuchiCandidates2), PROJECT(KikuchiCandidates3),
  PROJECT(NTotalKikuchiSolutions), PROJECT(NRestrictedKikuchiSolutions), PROJECT(NDescartesKikuchiSolutions),
  PROJECT(NOrientedKikuchiSolutions), PROJECT(NOrientedDescartesSolutions), PROJECT(TotalKikuchiSolutions),
  PROJECT(RestrictedKikuchiSolutions), PROJECT(DescartesKikuchiSolutions), PROJECT(OrientedKikuchiSolutions),
  PROJECT(OrientedDescartesSolutions), PROJECT(NCalculatedKikuchiBands), PROJECT(CalculatedKikuchiBands),
  PROJECT(KikuchiModel), PROJECT(SolvedPatternFile), PROJECT(KikuchiSolutionsReserved),
  PROJECT(SelectedKikuchiSolution), WINDOW(KikuchiWindowLoadedFlag), PROJECT(KikuchiSolveRunning),
  // state/MarkerState.h
  PROJECT(Markers), PROJECT(NMarkers), PROJECT(MarkerStructures), PROJECT(StructFactReal),
  PROJECT(StructFactImag), PROJECT(StructFactSquare), PROJECT(QuantificationRunningFlag), PROJECT(MarkerSource),
  PROJECT(MarkerFileName), PROJECT(WeightOfGauss), PROJECT(StrongLineWidth), PROJECT(WilsonRegionStart),
  PROJECT(WilsonRegionEnd), PROJECT(WilsonRegionCentroid), PROJECT(WilsonRegionMeasured),
  PROJECT(WilsonRegionCalculated), PROJECT(WilsonRegionLnRatio), PROJECT(WilsonRegionS2),
  PROJECT(PartialModelledDistributions), PROJECT(MarkersToldOfRaisedSpacing),
  // state/MergedCalibrationState.h
  PROJECT(MergedLlambda), PROJECT(MergedScannerResolution),
  // state/OptionsState.h
  SETTING(SettingsLoadedFlag), SETTING(FirstUsageFlag), PROJECT(OptionsFormActive), PROJECT(ActiveIndex),
  SETTING(Drive_pattern), SETTING(Path_pattern), SETTING(Drive_Env), SETTING(Path_Env),
  SETTING(Drive_distribution), SETTING(Path_distribution), SETTING(Drive_output), SETTING(Path_output),
  SETTING(Drive_structure), SETTING(Path_structure), SETTING(Drive_EDM), SETTING(Path_EDM),
  SETTING(Drive_XRDMarker), SETTING(Path_XRDMarker), SETTING(Drive_Pdf), SETTING(Path_Pdf),
  SETTING(Drive_PdfIndex), SETTING(Path_PdfIndex), SETTING(Drive_Program), SETTING(Path_Program),
  SETTING(HintActiveFlag), PROJECT(PrintMarkerToDocumentFlag), PROJECT(AtomicPositionRefinableChecked),
  PROJECT(MarkerFileExtension), PROJECT(BmpFileExtension), PROJECT(TifFileExtension), PROJECT(DatFileExtension),
  PROJECT(KIFileSuffix), PROJECT(KIGrossFileSuffix), PROJECT(RIFileSuffix), PROJECT(RIGrossFileSuffix),
  SERVICE(ShowLocationTextBoxesHook), SERVICE(FitOptionsHooks),
  // state/PairCorrelationState.h
  PROJECT(DiffFromQiQPrime), PROJECT(NEvenPoints), PROJECT(Even1), PROJECT(Cos1), PROJECT(Even2), PROJECT(EvenPointsQ),
  // state/PatternState.h
  PROJECT(SchematicShownFlag), PROJECT(CumulateActiveFlag), PROJECT(SelectionFlags), PROJECT(CursorActiveFlags),
  SERVICE(CursorStop), PROJECT(JumpToCenterOfGravityFlag), PROJECT(RefineCenterWithMirrorSpotFlag),
  SETTING(SchematicLineWidth),
  PROJECT(ScrollStepsPerPixel), PROJECT(ViewShiftX), PROJECT(ViewShiftY), PROJECT(SampleInfoLoadedFlag),
  PROJECT(FixRefCircleFlag), SETTING(SpotMaskRadius), PROJECT(PictureModified), PROJECT(KeepCenterFlag),
  PROJECT(ShowAsInFileFlag), SETTING(KeepBmpFlag), PROJECT(OverlayKikuchiFlag),
  PROJECT(OverlaySingleCrystalIndicesFlag), PROJECT(OverlayReferenceCircleFlag),
  SETTING(OverlayShiftOfReferenceCircleFlag), PROJECT(OverlayMaskFlag), PROJECT(OverlayBeamFlag),
  PROJECT(PrinterOrientation),
  // state/PhasesState.h
  PROJECT(MarkerInheritShapeFlag), PROJECT(KeepPeakDescriptionsFlag), PROJECT(QuantifyContinueFlag),
  PROJECT(AmorphousModelQuantifiedFlag), SETTING(PhaseAnalysisOrStructureRefinementActiveFlag),
  SETTING(DynamicNeededFlag), SETTING(KeepFormulaForLaterGeneratedPhasesFlag),
  PROJECT(IntensityFromStructureFlag), PROJECT(LastCalculateddListForIndexing),
  PROJECT(LastCalculatedIndexTripletsForIndexing), PROJECT(NLastCalculatedLinesInInterval),
  PROJECT(dExperimentalMin),
  // state/PictureState.h
  PROJECT(CurrentPictureInfo), PROJECT(PatternPixels), PROJECT(CorrectedPixels), PROJECT(PixelRadius),
  PROJECT(PixelAzimuth), PROJECT(BmpFileBytes), STARTUP(ProgramTitle), STARTUP(ProgramVersionText),
  STARTUP(ProgramVersionNumber),
  // state/PolarState.h
  PROJECT(PolarPictureWidth), PROJECT(PolarPictureHeight), PROJECT(PolarCentreX), PROJECT(PolarCentreY),
  PROJECT(PolarNR), PROJECT(PolarLastAngle), PROJECT(PolarAngleStep), PROJECT(PolarMap), PROJECT(PolarNPoints),
  PROJECT(PolarExistFlag), PROJECT(NumberOfSectors), PROJECT(SectorWidth), PROJECT(SectorStartAngle),
  PROJECT(SectorEndAngle), PROJECT(SectorDistr), PROJECT(SectorNPoints), PROJECT(SectorTotalPoints),
  PROJECT(SectorToShow),
  // state/ProcessVariables.h
  PROJECT(QuitInProgress), SERVICE(ProcessServices),
  // state/ProjectState.h
  PROJECT(ProjectChanged), PROJECT(PictureWorkOnRecord), PROJECT(ProjectRdim),
  // state/RadialState.h
  PROJECT(Rdim), PROJECT(RefineCenterFlag), PROJECT(PeakValleyMode), PROJECT(PBSelectionActive),
  PROJECT(PreprocessingOnly), PROJECT(UpperChannel), PROJECT(RmaxOfPattern), PROJECT(PeakR), PROJECT(ValleyR),
  PROJECT(PBIndex), PROJECT(PeakGrossValue), PROJECT(ValleyGrossValue), PROJECT(ShowGraphAfterIntegration),
  PROJECT(IntegrationInProgress), PROJECT(Gross), PROJECT(GrossSigma), PROJECT(GrossNPoints),
  PROJECT(GrossFromCorrected), PROJECT(GrossFromCorrectedSigma), PROJECT(GrossFromCorrectedNPoints),
  PROJECT(GrossFromCorrectedIntegral), PROJECT(GrossIntegral), PROJECT(GrossAboveAverage),
  PROJECT(GrossAboveAverageNPoints), PROJECT(MaxOfRing), PROJECT(MinOfRing), PROJECT(GrossMax),
  PROJECT(GrossMaxAlt), PROJECT(GrossMin), PROJECT(GrossFromCorrectedMax), PROJECT(GrossAboveAverageMax),
  PROJECT(MaxOfRingMax), PROJECT(MinOfRingMax), PROJECT(GrossIntegralMax), PROJECT(GrossFromCorrectedIntegralMax),
  PROJECT(GrossAboveAverageMin), PROJECT(GrossFromCorrectedMin), PROJECT(MaxOfRingMin), PROJECT(MinOfRingMin),
  PROJECT(GrossExistFlag), PROJECT(GrossAboveAverageExistFlag), PROJECT(MaxOfRingExistFlag),
  PROJECT(MinOfRingExistFlag), PROJECT(GrossIntegralExistFlag), PROJECT(GrossFromCorrectedExistFlag),
  PROJECT(GrossFromCorrectedIntegralExistFlag),
  // state/RautoMax.h
  PROJECT(CompareRdim), PROJECT(RautoMax), SERVICE(LargestStoredRadiusHook), SERVICE(CalcQHook),
  // state/RefdbState.h
  PROJECT(PdfDatabaseFile), PROJECT(PdfRecordCount), PROJECT(ResultRecords), PROJECT(ResultCount),
  PROJECT(CardFirstRecord), PROJECT(CardLastRecord), PROJECT(CardNumber), PROJECT(ElementList),
  PROJECT(ElementCount), PROJECT(AllElementsFlag), PROJECT(PlusAnythingFlag), PROJECT(CardNumberFlag),
  PROJECT(RequestedCardNumber), PROJECT(LowD), PROJECT(HighD), PROJECT(CardSlotFree),
  // state/ResultDocuments.h
  WINDOW(NDocuments), PROJECT(MsgBoxAnswer), PROJECT(ReportTextCount), SERVICE(ResultDocumentServices),
  // state/SampleState.h
  PROJECT(ComplexStructureName), PROJECT(NLayers), PROJECT(Layers), PROJECT(SelectedLayer), PROJECT(NInterfaces),
  PROJECT(Interfaces), PROJECT(SelectedInterface), PROJECT(SampleKind), PROJECT(XTEMSampleThickness),
  PROJECT(XTEMSampleWidth), SERVICE(SampleWindowHooks),
  // state/ShellServices.h
  SERVICE(ShellServices),
  // state/SplineState.h
  PROJECT(SplineCurveX), PROJECT(SplineCurveY), PROJECT(SplineKnotX), PROJECT(SplineKnotY),
  PROJECT(SplineKnotSpacing), PROJECT(SplineCurveMax), PROJECT(SplineCurveMin), PROJECT(NSplineKnots),
  PROJECT(SplineKnotChannel), PROJECT(SplineKnotY2), PROJECT(SplineKnotMoves), PROJECT(SplineForCorrectionFlag),
  PROJECT(SplineReachedChannel), PROJECT(ShowOnlySplineFlag), PROJECT(CurvesShownBeforeSpline),
};

#undef PROJECT
#undef SETTING
#undef WINDOW
#undef SERVICE
#undef STARTUP
#undef RUN

bool Among(StoreKind k, std::initializer_list<StoreKind> kinds) {
  return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

}  // namespace

const std::vector<ProgramStore>& ProgramStores() { return gStores; }

const std::vector<std::pair<const char*, StoreKind>>& WindowHeaderStores() {
  static const std::vector<std::pair<const char*, StoreKind>> stores = {
      {"EndProgramAction", StoreKind::Service},       // app/QtShell.h
      {"ChartMenuCommands", StoreKind::Service},      // chart/frmChart.h
      {"ChartMenuRefreshHooks", StoreKind::Service},  // chart/frmChart.h
      {"SAEDHooks", StoreKind::Service},              // pattern/FrmSAED.h
      {"SAEDScreenSize", StoreKind::Service},         // pattern/FrmSAED.h
      {"fFilter", StoreKind::Window},                 // phases/frmFilter.h
      {"fSample", StoreKind::Window},                 // sample/frmSample.h
  };
  return stores;
}

void RestoreStores(std::initializer_list<StoreKind> kinds) {
  for (const ProgramStore& s : gStores)
    if (Among(s.kind, kinds)) s.restore();
}

StoresSetAside::StoresSetAside(std::initializer_list<StoreKind> kinds) {
  putBack_.reserve(gStores.size());
  try {
    for (const ProgramStore& s : gStores)
      if (Among(s.kind, kinds)) putBack_.push_back(s.setAside());
  } catch (...) {
    for (auto it = putBack_.rbegin(); it != putBack_.rend(); ++it) (*it)();
    throw;
  }
}

StoresSetAside::~StoresSetAside() {
  // Backwards: a store reached under two names gets the value it held first.
  for (auto it = putBack_.rbegin(); it != putBack_.rend(); ++it) (*it)();
}

std::string StoresText(std::initializer_list<StoreKind> kinds) {
  std::ostringstream o;
  for (const ProgramStore& s : gStores) {
    if (!Among(s.kind, kinds)) continue;
    o << s.name << " = ";
    s.writeText(o);
    o << '\n';
  }
  return o.str();
}

}  // namespace qv
