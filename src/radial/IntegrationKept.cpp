#include "radial/IntegrationKept.h"

#include <string>
#include <utility>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/FrameViews.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "radial/DistributionRoad.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/PolarState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

// Copies of stores of any type, put back by moving the copy into the store.
class Stores {
 public:
  template <class... T>
  void Keep(T&... stores) {
    (KeepOne(stores), ...);
  }
  void PutBack() {
    for (auto& back : back_) back();
  }

 private:
  template <class T>
  void KeepOne(T& store) {
    back_.push_back([&store, copy = T(store)]() mutable { store = std::move(copy); });
  }
  std::vector<std::function<void()>> back_;
};

}  // namespace

struct IntegrationKept::Copy {
  Stores stores;
  ChartTableKept table;  // the chart's table, its curve records and Y range
};

IntegrationKept::IntegrationKept(bool menus) : copy_(std::make_unique<Copy>()) {
  Stores& s = copy_->stores;
  PictureInfo& p = CurrentPictureInfo;
  // The channels and the centre, the view on it.
  s.Keep(Rdim, UpperChannel, RmaxOfPattern, CompareRdim, RautoMax, p.CentreX, p.CentreY, p.IntegrationCentreX,
         p.IntegrationCentreY, p.ExperimentalInfo.QCalibrationConstant, CentreX, CentreY, DisplayCentreX,
         DisplayCentreY, PreprocessingOnly, RefineCenterFlag, ShowGraphAfterIntegration, ProjectChanged, ChartInUseFlag);
  // The ellipse the distribution was integrated over, the reference circle's radius.
  s.Keep(p.NumEcc, p.EllipseAlpha, p.EllipseRatio, p.EllipseFlag, p.EllipseAux1, p.EllipseAux2, RefCircleRadius);
  // The measured distributions over the channels.
  s.Keep(Gross, GrossSigma, GrossNPoints, GrossFromCorrected, GrossFromCorrectedSigma, GrossFromCorrectedNPoints,
         GrossFromCorrectedIntegral, GrossIntegral, GrossAboveAverage, GrossAboveAverageNPoints, MaxOfRing, MinOfRing);
  s.Keep(GrossMax, GrossMaxAlt, GrossMin, GrossFromCorrectedMax, GrossAboveAverageMax, MaxOfRingMax, MinOfRingMax,
         GrossIntegralMax, GrossFromCorrectedIntegralMax, GrossAboveAverageMin, GrossFromCorrectedMin);
  s.Keep(GrossExistFlag, GrossAboveAverageExistFlag, MaxOfRingExistFlag, MinOfRingExistFlag, GrossIntegralExistFlag,
         GrossFromCorrectedExistFlag, GrossFromCorrectedIntegralExistFlag);
  // Background, net intensity and pair correlation.
  s.Keep(BKGSource, NetSource, QiQSource, BKGExistFlag, NetExistFlag, NetAboveAverageExistFlag, BKGFittedFlag,
         BKGModelText, QiQModeFlag, BaseLineModeFlag, QiQWindowFlag, RoNullPickFlag, RoNull, RNull);
  s.Keep(BKGFitted, BKGFittedSigma, Net, NetSigma, NetAboveAverage, NetAboveAverageNPoints, BKGFitX, BKGFitY,
         InterferenceFunction, BaseLineCurve, StructureFactorCurve, QiQCurve, QiQPrimeCurve, DirectBeamCorrectionCurve,
         QiQMadeOf);
  // Peaks, their search and the strongest ring.
  s.Keep(PeaksIdentified, PeaksExistFlag, PeakWidthFoundFlag, IdentifiedPeakCount, PeakWidthInt, PeakSearchedDistr, PeaksFoundOn,
         FirstDifference, Filtered, SigmaOfFiltered, PeakHeightAtChannel, PeakToLeftMinRatio, FirstDifferenceMax,
         FilteredMax, SigmaOfFilteredMax, PeakTable, PeakHeights, PeakMaxIntensity, ValleyTable, ValleyHeights,
         NPeaksInTable, RedrawBeforePeakSearch, MinMaxFoundFlag, MaxInRange, PeakWidth, Foundwidth, PeakR, ValleyR);
  // The calibration's axes, the merge source, scattering curves of the structure.
  s.Keep(QAxis, TwoThetaAxis, QAxisValidFlag, R_to_QConst, MergeSource, fMeanSq, fSqMean);
  // Fitting: the arrays over the channels and what a new distribution resets.
  s.Keep(FitMeasuredArray, FitMeasuredTarget, FitChannelArray, FittedDistribution, DifferenceForFitted, AmorphousOnBKGCurve,
         NonPhaseModelPart, ModelledDistribution, DifferenceForModelled, MarkerWidthParameter1, MarkerWidthParameter2,
         MarkerWidthParameter3, MarkerWidthParameter4);
  s.Keep(FitTo, FitToMemoryNumber, FitCriterionName, FitValidFlag, FitResultsExist, ModelledDistributionExists,
         FitRunningFlag, FitFirstRunFlag, QuantifyContinueFlag, AmorphousModelQuantifiedFlag, FittingIntervalSetFlag,
         FittingIntervalPickCount, FittingStartChan, FittingStopChan, ShowAmorphousOnBKG, NPeaksFound,
         IntensityFromStructureFlag, AtomicPositionRefinableChecked, OptionsFormActive, SelectStructureFileInDialog);
  s.Keep(PeakShapeDescription, ApplyDWFlag, VaryDWFlag, CommonDWInAllFlag, IncludeAmorphousFlag, VaryAmorphousFlag,
         ShowDetailsOfFitFlag, DifferentGaussLorentzWidthFlag, FitIndividualPositionsFlag, FitEntireOnlyFlag,
         VaryCellParametersFlag, VaryaCellFlag, PhaseAnalysisOrStructureRefinementActiveFlag, DynamicNeededFlag,
         KeepFormulaForLaterGeneratedPhasesFlag);
  // The limits of the fitted parameters, made with the first distribution.
  s.Keep(PeakPositionLowerLimits, PeakPositionUpperLimits, AGaussLowerLimits, AGaussUpperLimits, GaussWidthLowerLimits,
         GaussWidthUpperLimits, ALorentzLowerLimits, ALorentzUpperLimits, LorentzWidthLowerLimits,
         LorentzWidthUpperLimits, GaussWeightLowerLimits, GaussWeightUpperLimits, APseudoVoigtLowerLimits,
         APseudoVoigtUpperLimits);
  s.Keep(MarkerWidthParameter1LowerLimits, MarkerWidthParameter2LowerLimits, MarkerWidthParameter3LowerLimits,
         MarkerWidthParameter4LowerLimits, MarkerWidthParameter1UpperLimits, MarkerWidthParameter2UpperLimits,
         MarkerWidthParameter3UpperLimits, MarkerWidthParameter4UpperLimits, MinLl, MaxLl, MinPeakPos, MaxPeakPos,
         MinPeakAmpl, MaxPeakAmpl, MinPeakWidth, MaxPeakWidth, BKGParameterLimits);
  // The polar grid's flags (its arrays are not made anew by an integration).
  s.Keep(PolarExistFlag, NumberOfSectors, SectorStartAngle, SectorEndAngle, SectorToShow);
  // The chart: its title, unit, axes and the curves chosen for it.
  s.Keep(GraphTitle, ChartXUnit, XAxisAuto, YAxisAuto);
  for (const CurveKind& kind : CurveCatalogue()) s.Keep(*kind.Flag);
  if (menus && RadialHooks.KeepMenus) menusBack_ = RadialHooks.KeepMenus();
  if (RadialHooks.KeepChartDrawing) drawingBack_ = RadialHooks.KeepChartDrawing();
  if (RadialHooks.KeepSampleWindowShown) sampleWindowBack_ = RadialHooks.KeepSampleWindowShown();
}

IntegrationKept::~IntegrationKept() = default;

void IntegrationKept::PutBack() {
  copy_->stores.PutBack();
  copy_->table.PutBack();
  // A road cancelled after its first graph was drawn shows what was there again.
  if (drawingBack_) drawingBack_();
  // The X unit option of the axis dialog shows the unit in use again.
  if (SelectXUnitOptionHook) {
    const bool events = ControlEventsEnabled;
    ControlEventsEnabled = false;
    SelectXUnitOptionHook(ChartXUnit);
    ControlEventsEnabled = events;
  }
}

void IntegrationKept::MenusBack() {
  if (menusBack_) menusBack_();
  if (sampleWindowBack_) sampleWindowBack_();
}

void EndCancelledIntegration(IntegrationKept& kept, bool cancelled) {
  RestorePattern();
  kept.PutBack();
  UserAbort = false;
  IntegrationInProgress = false;
  PBSelectionActive = false;
  FrameViewsOpen.erase(kPeakValleyPickView);
  ControlEventsEnabled = true;
  RefreshShowCheckBoxes();
  // The view where it was, with its boxes, bars and reference circle.
  CallRadialHook(RadialHooks.ShowViewAtCentre);
  CallRadialHook(RadialHooks.EnableInfo);
  CallRadialHook(RadialHooks.EnableChart);
  CallRadialHook(RadialHooks.EnableSAED);
  CallRadialHook(RadialHooks.RefreshChartMenus);
  CallRadialHook(RadialHooks.RefreshSAEDMenus);
  kept.MenusBack();
  CallRadialHook(RadialHooks.BringSAEDToFront);
  if (!cancelled) Plat().SetStatusText(StatusPanel::Status, "Status");
  else if (GrossExistFlag) Plat().SetStatusText(StatusPanel::Status, kIntegrationCancelledText);
  else Plat().SetStatusText(StatusPanel::Status, "Operation aborted by User");
}

}  // namespace qv
