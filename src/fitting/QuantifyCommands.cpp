#include "fitting/QuantifyCommands.h"

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "chart/DistributionWindowLogic.h"
#include "common/CommonState.h"
#include "common/StoresKept.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "crystal/ScatteringFactors.h"
#include "crystal/StructureFile.h"
#include "fitting/FitDriver.h"
#include "fitting/FitServices.h"
#include "fitting/FitState.h"
#include "fitting/FitSupport.h"
#include "fitting/MeasuredArray.h"
#include "fitting/ParameterLayout.h"
#include "fitting/PhaseProfiles.h"
#include "fitting/Quantification.h"
#include "fitting/StartEstimates.h"
#include "options/FitOptions.h"
#include "phases/MarkerCalculation.h"
#include "phases/MarkerSet.h"
#include "phases/ModelledDistribution.h"
#include "phases/WilsonEstimate.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/MarkerState.h"
#include "state/FittingState.h"
#include "state/DistributionState.h"
#include "state/CrystalState.h"
#include "state/FittedPeaksState.h"
#include "state/OptionsState.h"
#include "state/PhasesState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

// QuantificationSetupFlag is cleared at every end of Fit and Continue.
struct SetupFlag {
  SetupFlag() { QuantificationRunningFlag = true; }
  ~SetupFlag() { QuantificationRunningFlag = false; }
};

bool ApplyFitOptions() {
  ChartActive = true;
  return !FitServices.ApplyFitOptions || FitServices.ApplyFitOptions();
}

// The fit options a command puts in force (those the options window shows, with what its
// controls had stored) stay in force, saved as the defaults, only with a fit that ran: every
// other end of the command (a refusal, a No, a Cancel, a failure) puts back each setting as
// it was before the command, and an options window the user has open stays open as it was.
class OptionsInForce {
 public:
  OptionsInForce()
      : putBack_(KeepOptionsChoices()),
        // taking in amorphous peaks while none is defined begins their definition
        amorphous_(PutBackLater(NAmorphousPeaks, AmorphousPeakDefinitionPoints, AmorphousPeakDefinitionData,
                                AmorphousModelQuantifiedFlag, AmorphousPointCount)) {}
  OptionsInForce(const OptionsInForce&) = delete;
  OptionsInForce& operator=(const OptionsInForce&) = delete;
  ~OptionsInForce() {
    try {
      if (!taken_) {
        putBack_();
        amorphous_();
      }
      if (FitServices.EndFitOptions) FitServices.EndFitOptions(taken_);
    } catch (const std::exception& e) {
      ShowError("OptionsInForce", ": ", e);
    }
  }
  void Taken(bool fitRan) { taken_ = fitRan; }

 private:
  std::function<void()> putBack_, amorphous_;
  bool taken_ = false;
};

bool TemperatureFactorQuestionAccepted() {
  if (PhaseAnalysisOrStructureRefinementActiveFlag || !VaryDWFlag) return true;
  return MsgBox("It is NOT recommended to try to vary temperature factors during Pattern decomposition\r\nDo you "
                "want to continue ?",
                MsgButtons::YesNo) == MsgResult::Yes;
}

// A structure name that names a file of the structure folder and nothing else.
bool SafeStructureName(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  return true;
}

bool ReloadStructure(int16_t i) {
  const std::string name = MarkerStructures(i).Name;
  if (!SafeStructureName(name)) {
    MsgBox("The structure name \"" + name + "\" of phase " + std::to_string(i) +
           " is not a plain file name. Please rename the structure.");
    return false;
  }
  StructureFileForRefinement = Drive_structure + Path_structure + name + ".str";
  std::error_code ec;
  const bool usable = std::filesystem::is_regular_file(StructureFileForRefinement, ec) &&
                      std::filesystem::file_size(StructureFileForRefinement, ec) > 0 && !ec;
  QiQModeFlag = false;
  BaseLineModeFlag = false;
  ErrorOccurred = false;
  if (usable) {
    SelectStructureFileInDialog = false;
    OpenStructure(MarkerStructures(i));
    SelectStructureFileInDialog = true;
  } else {
    // An empty file is left where it is; the user picks the structure.
    MsgBox("Structure NOT found at path:\r\n" + StructureFileForRefinement + "\r\nLocate it manually!");
    SelectStructureFileInDialog = true;
    OpenStructure(MarkerStructures(i));
  }
  if (ErrorOccurred) {
    MsgBox("An error accured during loading attempt of structure. Aborted");
    return false;
  }
  return true;
}

bool SpacingMultiplierFor(std::string& out) {
  for (const char* t : {"Gross", "Gross from Corrected", "Gross Above Average", "Maximal Values Along Rings", "Merged",
                        "Net", "Net Above Average", "Memory 1", "Memory 2", "Memory 3", "Memory 4", "Memory 5"})
    if (FitTo == t) {
      out = "d*d";
      return true;
    }
  if (FitTo == "Gross Integral" || FitTo == "Gross from Corrected Integral") {
    out = "d";
    return true;
  }
  return false;
}

// Steps 9.1 to 9.13 of the fit command for phase i; false stops the command.
bool PreparePhase(int16_t i) {
  MarkerRecord& m = Markers(i);
  if (m.Source != "OnTheFly") {
    MsgBox("For phase analysis or structure refinement only Marker-type >>OnTheFly<< is acceptable. Please reselect "
           "Markers");
    ErrorOccurred = true;
    return false;
  }
  if (m.Name.empty()) {
    MsgBox("No valid structure name is avaliable for phase " + std::to_string(i));
    return false;
  }
  if (!ReloadStructure(i)) return false;
  SetupEleMarkerDataFromMarkerStructures(i);
  SetupOccMarkerDataFromMarkerStructures(i);
  std::string multiplier;
  if (!SpacingMultiplierFor(multiplier)) {
    MsgBox("Unexpected FiTo = " + FitTo + "  in mnuQuantifyFit");
    ErrorOccurred = true;
    return false;
  }
  m.dMultiplier = multiplier;
  CalculateMarkerForPhase(i);
  WeightOfGauss(i) = 0.5;
  if (ErrorOccurred) return false;
  ErrorOccurred = false;
  if (NPeaksFound == 0) DefineRegionsMin();
  if (ErrorOccurred) {
    MsgBox("WilsonWeight(" + std::to_string(i) + ") was " + NumText(m.WilsonWeight) +
           " in nmuQuantifyFit (due to Error in DefineRegionsMin).  Set to 1");
    m.WilsonWeight = 1;
    ErrorOccurred = false;
  } else {
    GetWilsonDataFromMarker(i);
    ErrorOccurred = false;
  }
  SetupWeightOfPhaseWithWilson(i);
  if (KeepFormulaForLaterGeneratedPhasesFlag) {
    GetPeakWidthForStrongLineFromFormula(i);
    if (ErrorOccurred) {
      ErrorOccurred = false;
      InitialEstimateForSzigAndFormula(i);
    }
  } else {
    InitialEstimateForSzigAndFormula(i);
    if (ErrorOccurred) return false;
  }
  InitAllPeaksFromMarkerUsingFormulaOrSzig(i);
  InitIncludePeakFlagFromMarker(i);
  ResetNeglectFlag(i);
  CalculateModelledDistribution(false);
  return true;
}

// The limits the start values set, where limits are in force. Fit and Continue both keep
// them with the rest of what they prepare, from this one list: a limit added later goes here.
auto FitLimits() {
  return std::tie(PeakPositionLowerLimits, PeakPositionUpperLimits, AGaussLowerLimits, AGaussUpperLimits,
                  GaussWidthLowerLimits, GaussWidthUpperLimits, ALorentzLowerLimits, ALorentzUpperLimits,
                  LorentzWidthLowerLimits, LorentzWidthUpperLimits, GaussWeightLowerLimits, GaussWeightUpperLimits,
                  APseudoVoigtLowerLimits, APseudoVoigtUpperLimits, MarkerWidthParameter1LowerLimits,
                  MarkerWidthParameter2LowerLimits, MarkerWidthParameter3LowerLimits,
                  MarkerWidthParameter4LowerLimits, MarkerWidthParameter1UpperLimits,
                  MarkerWidthParameter2UpperLimits, MarkerWidthParameter3UpperLimits,
                  MarkerWidthParameter4UpperLimits, ManualPositionLowerLimits, ManualValueLowerLimits,
                  ManualWidthLowerLimits, ManualPositionUpperLimits, ManualValueUpperLimits, ManualWidthUpperLimits,
                  AmorphousPositionLowerLimits, AmorphousAreaLowerLimits, AmorphousWidthLowerLimits,
                  AmorphousPositionUpperLimits, AmorphousAreaUpperLimits, AmorphousWidthUpperLimits);
}

// What the calculation of a phase's marker changes beside the marker and its structure: the
// scattering factors of the element evaluated last, the structure factors of its lines, the
// notices told once of a raised spacing and the descriptions of the lines kept across the
// calculation. Fit and Continue recalculate markers on their way, and a command that ends
// without a fit puts these back with the rest.
auto MarkerCalculationStores() {
  return std::tie(ScatS, WKCurrentA, WKCurrentB, StructFactReal, StructFactImag, StructFactSquare,
                  MarkersToldOfRaisedSpacing, SavedPeakDescriptions);
}

// Copies of the stores named, of every limit of FitLimits and of what a marker's calculation
// changes beside the markers.
template <class... T>
auto KeptWithTheLimits(T&... stores) {
  return std::apply([&](auto&... more) { return StoresKept(stores..., more...); },
                    std::tuple_cat(FitLimits(), MarkerCalculationStores()));
}

// A "Cancel" given before the fit: what the command had changed is put back and the status
// says so.
template <class Kept>
bool PutBackWhenCancelled(Kept& kept) {
  if (!UserAbort) return false;
  kept.PutBack();
  ErrorOccurred = false;
  Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User - the fit changed nothing");
  return true;
}

// A fit cancelled at whatever step has put back what it changed; the command puts back its
// own preparation as well (a cancel after the simplex moved keeps the fit's own status,
// which tells of the best point in the report).
template <class Kept>
void PutBackWhenTheFitWasCancelled(Kept& kept) {
  if (!LastFitCancelled()) return;
  UserAbort = true;
  if (LastFitCancelledBeforeAnyCycle()) {
    PutBackWhenCancelled(kept);
    return;
  }
  kept.PutBack();
  ErrorOccurred = false;
}

// What the command changed before its fit goes back on every road that ends without a fit
// that ran: a refusal of the command or of the fit, a No, a cancel, a failure. The message
// of a refusal has said why; its outcome flag stays.
template <class Kept>
class PreparationKept {
 public:
  explicit PreparationKept(Kept& kept) : kept_(kept) {}
  PreparationKept(const PreparationKept&) = delete;
  PreparationKept& operator=(const PreparationKept&) = delete;
  ~PreparationKept() {
    if (fitRan_) return;
    try {
      kept_.PutBack();
    } catch (const std::exception& e) {
      ShowError("PreparationKept", ": ", e);
    }
  }
  // The fit ran to its result (or failed after its first cycle, with its own message).
  bool FitEnded() {
    fitRan_ = !LastFitRefused() && !LastFitCancelled();
    return fitRan_;
  }

 private:
  Kept& kept_;
  bool fitRan_ = false;
};

}  // namespace

void mnuSetFittingInterval_Click() {
  try {
    FittingIntervalSetFlag = true;
    FittingIntervalPickCount = 0;
    PreviousFittingStartChan = CInt(FittingStartChan);
    PreviousFittingStopChan = CInt(FittingStopChan);
    Plat().Beep();
    Plat().SetStatusText(StatusPanel::Status, "Definition of Fitting Interval:  Please double-click on Starting Channel!");
  } catch (const std::exception& e) {
    ShowError("mnuSetFittingInterval_Click", ": ", e);
  }
}

void mnuQuantifyFit_Click() {
  try {
    SetupFlag setup;
    // The options' background update and the phases' preparation let events run: a "Cancel"
    // there stops the fit before it begins, with what they had changed put back.
    UserAbort = false;
    // What the preparation writes besides: the first phase's Wilson estimate forms the
    // regions (the measured array, the strongest ring and its width, a peak search of its
    // own) when none exist, and every phase's estimate the regions' calculated sums; the
    // structures reloaded; the modelled curves and the include and collapse marks.
    auto kept = KeptWithTheLimits(MarkerStructures, Markers, WeightOfGauss, StrongLineWidth, BKGFitX, BKGFitY, BKGFitted,
                    BKGFittedMax, NBKGFitPoints, FitMeasuredArray, FitMeasuredTarget, FitChannelArray, FitTargetHasBackgroundFlag,
                    ModelledDistribution, DifferenceForModelled, PartialModelledDistributions,
                    ModelledDistributionExists, FitIncludePeakFlagsInitialised, NonPositiveAmplitudeFlag,
                    StructureFileForRefinement, QiQModeFlag, BaseLineModeFlag,
                    // the Wilson regions and the peak search they are formed from
                    NPeaksFound, WilsonRegionStart, WilsonRegionEnd, WilsonRegionCentroid, WilsonRegionMeasured,
                    WilsonRegionCalculated, WilsonRegionLnRatio, WilsonRegionS2, PeaksIdentified, PeaksExistFlag,
                    PeakWidthFoundFlag, IdentifiedPeakCount, PeakWidthInt, PeakSearchedDistr, PeaksFoundOn, FirstDifference,
                    // the source of Q*i(Q), which the options put in force follow to the fit target
                    QiQSource,
                    Filtered, SigmaOfFiltered, PeakHeightAtChannel, PeakToLeftMinRatio, FirstDifferenceMax,
                    FilteredMax, SigmaOfFilteredMax, PeakTable, PeakHeights, PeakMaxIntensity, ValleyTable,
                    ValleyHeights, NPeaksInTable, RedrawBeforePeakSearch, MinMaxFoundFlag, MaxInRange, PeakWidth,
                    Foundwidth, PeakR, ValleyR, UpperChannel, ShowPeaks,
                    // the fitting interval, cut to where the fitted memory holds data
                    FittingStartChan, FittingStopChan, QuantifyContinueFlag,
                    // the width estimates and the phases' profiles of the model
                    MarkerWidthParameter1, MarkerWidthParameter2, MarkerWidthParameter3, MarkerWidthParameter4,
                    LastPhaseProfiles, NonPhaseModelPart, NonPhaseModelPartInWindow,
                    // a fit that does not run has told nothing once for all
                    LateStartsTold);
    PreparationKept preparation(kept);
    const auto cancelled = [&kept] { return PutBackWhenCancelled(kept); };
    for (int i = 1; i <= NMarkers; ++i) {
      CrystalStructure& s = MarkerStructures(i);
      s.CellRefinedFlag = s.PositionsRefinedFlag = s.OccupancyRefinedFlag = s.ThermalRefinedFlag = false;
    }
    OptionsInForce options;
    if (!ApplyFitOptions()) return;
    if (cancelled()) return;
    if (!FitTargetAgreesWithBackground()) return;
    // A target without data (a memory that holds no points, or nothing above 0) is refused in
    // words before the phases are prepared: their scale is estimated on its valleys.
    if (const std::string problem = FitDistributionProblem(FitTo); !problem.empty()) {
      MsgBox(problem + " Choose another distribution to fit in the fit options. Nothing is fitted.");
      ErrorOccurred = true;
      return;
    }
    if (NMarkers == 0 && PhaseAnalysisOrStructureRefinementActiveFlag) {
      MsgBox("No valid phase is available. Pattern analysis or Structure analyis need phases.\r\nDefine phases by "
             "menu >>Marker<< / >>Show more Markers<<");
      return;
    }
    if (NBKGPoints <= 1) {
      MsgBox("No Background points are specified. Both Peak decomposition and Structure analysis need BKG.\r\nPlease "
             "select them (menu and double-clicks");
      return;
    }
    if (FittingStopChan <= 0 || FittingStartChan <= 0 || FittingStartChan >= FittingStopChan) {
      MsgBox("No valid fitting limits are specified.\r\nSelect menu then double-click on limit-points");
      return;
    }
    if (!CutFittingIntervalToTarget()) return;
    if (!TemperatureFactorQuestionAccepted()) return;
    QuantifyContinueFlag = false;
    ErrorOccurred = false;
    if (PhaseAnalysisOrStructureRefinementActiveFlag)
      for (int i = 1; i <= NMarkers; ++i)
        if (!PreparePhase(i)) return;
    if (cancelled()) return;
    PerformPeakFit();
    options.Taken(preparation.FitEnded());
    PutBackWhenTheFitWasCancelled(kept);
  } catch (const std::exception& e) {
    ShowError("mnuQuantifyFit_Click", ": ", e);
  }
}

void mnuQuantifyContinue_Click() {
  try {
    SetupFlag setup;
    // The options' background update, the markers' recalculation and the fit let events run:
    // a "Cancel" before the fit's first cycle leaves the markers, their Wilson weights, the
    // background and the fit's results as they were.
    UserAbort = false;
    auto kept = KeptWithTheLimits(MarkerStructures, Markers, WeightOfGauss, StrongLineWidth, BKGFitX, BKGFitY, BKGFitted,
                    BKGFittedMax, NBKGFitPoints, FitMeasuredArray, FitMeasuredTarget, QiQSource, PeakSearchedDistr, PeaksFoundOn,
                    ModelledDistribution, DifferenceForModelled,
                    PartialModelledDistributions, WilsonRegionStart, WilsonRegionEnd, WilsonRegionCentroid,
                    WilsonRegionMeasured, WilsonRegionCalculated, WilsonRegionLnRatio, WilsonRegionS2,
                    FittingStartChan, FittingStopChan, QuantifyContinueFlag, MarkerWidthParameter1,
                    MarkerWidthParameter2, MarkerWidthParameter3, MarkerWidthParameter4, LastPhaseProfiles,
                    NonPhaseModelPart, NonPhaseModelPartInWindow, LateStartsTold);
    PreparationKept preparation(kept);
    const auto cancelled = [&kept] { return PutBackWhenCancelled(kept); };
    // The fit goes on with the measured data of the last one: a fit target chosen since (in
    // the options or as the background's source) is fitted by "Fit", before anything changes.
    // The last fit's distribution is one the project holds; one it does not (named by a
    // damaged file, or a memory gone) is refused below, once the options are in force.
    const std::string lastTargetProblem =
        FitMeasuredTarget.empty() && !FitResultsExist ? std::string() : FitDistributionProblem(FitMeasuredTarget);
    if (!FitMeasuredTarget.empty() && FitMeasuredTarget != FitTo && lastTargetProblem.empty()) {
      MsgBox("The last fit was made to " + FitMeasuredTarget + ", and the fit target is now " + FitTo +
             ": \"Continue fit starting from the previous fit-result\" goes on only with the data of the last fit.\r\nSelect menu >>Fit (with paramters specified in Options)<< to fit " + FitTo +
             ", or choose " + FitMeasuredTarget + " again as the fit target in the fit options to continue.");
      ErrorOccurred = true;
      return;
    }
    OptionsInForce options;
    if (!ApplyFitOptions()) return;
    if (cancelled()) return;
    if (!FitTargetAgreesWithBackground()) return;
    if (!lastTargetProblem.empty()) {
      MsgBox(std::string("\"Continue fit starting from the previous fit-result\" goes on only with the data of the last "
                         "fit, and ") +
             (FitMeasuredTarget.empty() ? "the project does not name the distribution the last fit was made to."
                                        : "the last fit was made to \"" + FitMeasuredTarget +
                                              "\", which is not there: " + lastTargetProblem) +
             "\r\nSelect menu >>Fit (with paramters specified in Options)<< to fit " + FitTo + ".");
      ErrorOccurred = true;
      return;
    }
    if (NMarkers == 0) {
      MsgBox("No valid phase is available. Pattern analysis or Structure analyis need phases.\r\nDefine phases by "
             "menu >>Marker<< / >>Show more Markers<<");
      return;
    }
    if (NBKGPoints <= 1) {
      MsgBox("No Background points are specified. Both Peak decomposition and Structure analysis need BKG.\r\nPlease "
             "select them (menu and double-clicks");
      return;
    }
    if (!(0 < FittingStartChan && FittingStartChan < FittingStopChan)) {
      MsgBox("Invalid Fit-limits\r\nPlease correct (menu and double-click)");
      ErrorOccurred = true;
      return;
    }
    if (!CutFittingIntervalToTarget()) return;
    if (!TemperatureFactorQuestionAccepted()) return;
    ErrorOccurred = false;
    if (PhaseAnalysisOrStructureRefinementActiveFlag) {
      if (IntensityFromStructureFlag) {
        MsgBox("Markers are NOT recalculated to keep previous relative intensities");
      } else {
        for (int i = 1; i <= NMarkers; ++i) {
          MarkerRecord& m = Markers(i);
          if (m.Source != "OnTheFly") {
            MsgBox("For phase analysis or structure refinement only Marker-type >>OnTheFly<< is acceptable. Please "
                   "reselect Markers and then menu >>Quantify Peaks<< / >>Fit (with paramters specified in Options)<<");
            return;
          }
          if (m.dMultiplier == ActualdMultiplier && m.DynamicCorrected == DynamicNeededFlag) continue;
          if (m.dMultiplier != ActualdMultiplier) {
            MsgBox("Markers were calculated to fit to a different type of experimental distribution.\r\nThey are "
                   "recalculated now to be in agreement with selected parameters");
            m.dMultiplier = ActualdMultiplier;
          }
          if (KeepPeakDescriptionsFlag) SavePeakDescriptions(i);
          CalculateMarkerForPhase(i);
          if (KeepPeakDescriptionsFlag) RefreshPeakDescriptions(i);
          GetWilsonDataFromMarker(i);
          SetupWeightOfPhaseWithWilson(i);
          InitAmplitudesFromRefreshedMarkers(i);
          CalculateModelledDistribution(false);
          if (cancelled()) return;
        }
      }
    }
    if (cancelled()) return;
    QuantifyContinueFlag = true;
    PerformPeakFit();
    options.Taken(preparation.FitEnded());
    PutBackWhenTheFitWasCancelled(kept);
  } catch (const std::exception& e) {
    ShowError("mnuQuantifyContinue_Click", ": ", e);
  }
}

void InstallFitServices() {
  FittedPeakHooks.InitIncludeFlagsForManualAndAmorphous = [] { InitIncludeFlagsForManualAndAmorphous(); };
  FittedPeakHooks.AmorphousPeaksAt = [](double x) { return AmorphousPeaksAt(x); };
  FittedPeakHooks.ManualPeaksAt = [](double x) { return ManualPeaksAt(x); };
  FitOptionsHooks.UpdateBkgY = [] { UpdateBkgY(); };
  ChartPickHooks.InitAllPeaksFromMarkerUsingFormulaOrSzig = [](int16_t& p) { InitAllPeaksFromMarkerUsingFormulaOrSzig(p); };
}

}  // namespace qv
