#include "options/FitOptions.h"

#include <cmath>
#include <exception>
#include <memory>
#include <optional>

#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/StoresKept.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "options/Settings.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

std::array<float*, 8> LimitSettings() {
  return {&MinLl, &MaxLl, &MinPeakPos, &MaxPeakPos, &MinPeakAmpl, &MaxPeakAmpl, &MinPeakWidth, &MaxPeakWidth};
}

// Reads a box with the positive-decimal reader; a refusal names the box in the warning.
std::optional<float> ReadBox(const char* label, const std::string& text, const OptionsWarning& warn) {
  std::string refusal;
  OptionsWarning named = warn;
  named.Show = [&](const std::string& message) { refusal = message; };
  const float v = PositiveNumberFromString(text, named);
  if (!ErrorOccurred) return v;
  if (warn.Show) warn.Show(std::string(label) + " " + refusal);
  return std::nullopt;
}

void Refuse(const char* label, const char* message, const OptionsWarning& warn) {
  Plat().Beep();
  ErrorOccurred = true;
  if (warn.Show) warn.Show(std::string(label) + " " + message);
}

std::string MarkerName(int16_t marker) {
  if (marker < Markers.LBound() || marker > Markers.UBound()) Raise(ErrSubscript);
  return Markers(marker).Name;
}

}  // namespace

std::vector<std::string> FitTargetList() {
  std::vector<std::string> list = {"Gross"};
  const std::pair<bool, const char*> optional[] = {{GrossFromCorrectedExistFlag, "Gross from Corrected"},
                                                   {NetExistFlag, "Net"},
                                                   {GrossAboveAverageExistFlag, "Gross Above Average"},
                                                   {MaxOfRingExistFlag, "Maximal Values Along Rings"},
                                                   {MergedExistFlag, "Merged"},
                                                   {GrossIntegralExistFlag, "Gross Integral"},
                                                   {GrossFromCorrectedIntegralExistFlag, "Gross from Corrected Integral"}};
  for (const auto& [present, name] : optional)
    if (present) list.emplace_back(name);
  for (int m = 1; m <= NCompareMemories; ++m) list.push_back("Memory " + std::to_string(m));
  return list;
}

WidthModel WidthModelFromSettings() {
  if (IndependentWidthsFlag) return WidthModel::Independent;
  if (DifferentWidthPerMarkerFlag) {
    return VaryWidthWithFormulaFlag ? WidthModel::FormulaPerStructure : WidthModel::OnePerMarker;
  }
  if (DifferentWidthPerStructureFlag) return WidthModel::OnePerStructure;
  if (VaryWidthWithFormulaFlag) return WidthModel::SameFormula;
  return WidthModel::OneForAllPeaks;
}

void StoreWidthModel(WidthModel model) {
  IndependentWidthsFlag = model == WidthModel::Independent;
  DifferentWidthPerMarkerFlag = model == WidthModel::OnePerMarker || model == WidthModel::FormulaPerStructure;
  DifferentWidthPerStructureFlag = model == WidthModel::OnePerStructure;
  VaryWidthWithFormulaFlag = model == WidthModel::SameFormula || model == WidthModel::FormulaPerStructure;
}

DWChoice DWChoiceFromSettings() {
  if (!ApplyDWFlag) return DWChoice::NotApply;
  if (!VaryDWFlag) return DWChoice::NotVary;
  if (CommonDWInAllFlag) return DWChoice::OneCommon;
  if (CommonDWPerStructureFlag) return DWChoice::OnePerStructure;
  if (VaryDWOnlyIn1StructureFlag) return DWChoice::SelectedStructureOnly;
  if (VaryDWOnlyIn1EleFlag) return DWChoice::SelectedElement;
  return DWChoice::IndependentPerStructure;
}

void StoreDWChoice(DWChoice choice) {
  ApplyDWFlag = choice != DWChoice::NotApply;
  VaryDWFlag = ApplyDWFlag && choice != DWChoice::NotVary;
  CommonDWInAllFlag = choice == DWChoice::OneCommon;
  CommonDWPerStructureFlag = choice == DWChoice::OnePerStructure;
  VaryDWOnlyIn1StructureFlag = choice == DWChoice::SelectedStructureOnly;
  VaryDWOnlyIn1EleFlag = choice == DWChoice::SelectedElement;
}

FitOptionsForm FitOptionsFromSettings() {
  FitOptionsForm f;
  try {
    f.PrintLongReport = PrintLongReportFlag;
    f.DynamicMarkers = DynamicNeededFlag;
    if (!VaryGrainSizeFlag) {
      f.Grain = GrainSize::NotVaried;
    } else if (CommonGrainSizeForAllFlag) {
      f.Grain = GrainSize::CommonForAll;
    } else if (GrainSizePerStructureFlag) {
      f.Grain = GrainSize::PerStructure;
    } else {
      MsgBox("Illegal combination of grain size variation options");
      f.Grain = GrainSize::NotVaried;
    }
    f.RefineAtomicPositions = RefineAtomicPositionsFlag;
    f.RefineCell = VaryCellParametersFlag;
    for (size_t i = 0; i < 6; ++i) f.Cell[i] = VaryaCellFlag[i + 1];
    f.FitDetails = ShowDetailsOfFitFlag;
    if (FitCriterionName == "R-pattern" || FitCriterionName == "R-weighted pattern" ||
        FitCriterionName == "Eps-pattern") {
      f.Criterion = FitCriterionName;
    }
    f.DW = DWChoiceFromSettings();
    f.PhaseAnalysis = PhaseAnalysisOrStructureRefinementActiveFlag;
    f.Positions = FitIndividualPositionsFlag   ? PeakPositions::Individual
                  : KeepAllPositionsFixedFlag ? PeakPositions::KeepFixed
                                              : PeakPositions::Camera;
    f.WholeInterval = FitEntireOnlyFlag;
    const auto limits = LimitSettings();
    // In decimal form: the boxes take no exponent, and a limit shown is taken back by OK.
    for (size_t i = 0; i < limits.size(); ++i) f.LimitTexts[i] = DecimalText(*limits[i]);
    if (!(FTOL > 0)) {
      MsgBox("Illegal value is encountered for Tolerance. FTOL set to 0.1");
      FTOL = 0.1;
    }
    f.Tolerance = NumText(static_cast<long>(RoundHalfEven(-std::log10(FTOL))));
    f.Iterations = NumText(static_cast<long>(MaxIterations));
    if (IncludeManualPeaksFlag && VaryManualPeaksFlag) {
      f.Manual = ExtraPeaks::Varied;
    } else if (IncludeManualPeaksFlag) {
      f.Manual = ExtraPeaks::NotVaried;
    }
    f.VaryManualPosition = VaryManualPositionFlag;
    f.VaryManualWidth = VaryManualWidthFlag;
    f.Limits = EnableLimitSettingFlag;
    f.VaryWidth = VaryWidthFlag;
    f.VaryWeightOfGauss = VaryWidthFlag && VaryWeigthOfGaussFlag;
    f.Widths = WidthModelFromSettings();
    if (PeakShapeDescription == "Gaussian" || PeakShapeDescription == "Lorentzian" ||
        PeakShapeDescription == "Pseudo-Voigt") {
      f.Shape = PeakShapeDescription;
    } else {
      MsgBox("Unexpected PeakShapeDescription: " + PeakShapeDescription + InformDeveloperText);
    }
    f.DifferentGaussLorentz = DifferentGaussLorentzWidthFlag;
    f.VaryBKG = VaryBKGFlag;
    f.Amorphous = !IncludeAmorphousFlag ? ExtraPeaks::LeftOut
                  : VaryAmorphousFlag   ? ExtraPeaks::Varied
                                        : ExtraPeaks::NotVaried;
    f.FitToList = FitTargetList();
    for (size_t i = 0; i < f.FitToList.size(); ++i)
      if (f.FitToList[i] == FitTo) f.FitToSelected = static_cast<int>(i);
    f.KeepFormulaForLater = KeepFormulaForLaterGeneratedPhasesFlag;
    f.FormulaAllStructures = SameWidthFormulaForAllStructuresFlag;
    f.IntFromPreviousFit = KeepIntensityRatiosFlag;
  } catch (const std::exception& e) {
    ShowError("RefreshFitParameterOptionsForm", ": ", e, false);
  }
  return f;
}

void ChooseFitTarget(const std::string& target, bool backgroundFollows) {
  try {
    // "Gross from Corrected" gone with its corrected pattern is not taken: nothing changes.
    if (const std::string missing = MissingDistributionText(target); !missing.empty()) {
      MsgBox(missing + " Choose another distribution to fit.");
      return;
    }
    FitTo = target;
    static const char* const dd[] = {"Gross",      "Gross from Corrected", "Gross Above Average",
                                     "Maximal Values Along Rings", "Merged", "Net", "Net Above Average",
                                     "Memory 1",   "Memory 2",  "Memory 3", "Memory 4", "Memory 5"};
    bool known = false;
    for (const char* d : dd) known = known || FitTo == d;
    if (known) {
      ActualdMultiplier = "d*d";
    } else if (FitTo == "Gross Integral" || FitTo == "Gross from Corrected Integral") {
      ActualdMultiplier = "d";
    } else {
      MsgBox("Unexpected FiTo = " + FitTo + "  in LstFitTo. ActualdMultiplier defaulted to d*d");
      ActualdMultiplier = "d*d";
    }
    if (backgroundFollows && FitTo != BKGSource && FitTo != "Net") {
      BKGSource = FitTo;
      if (FitOptionsHooks.UpdateBkgY) FitOptionsHooks.UpdateBkgY();
    }
    QiQSource = FitTo;
    PeakSearchedDistr = FitTo;
    const char last = FitTo.empty() ? ' ' : FitTo.back();
    FitToMemoryNumber = static_cast<int16_t>(last >= '0' && last <= '9' ? last - '0' : 0);
  } catch (const std::exception& e) {
    ShowError("LstFitTo_Click", ": ", e, false);
  }
}

namespace {

// What puts the stores back to the values they hold now.
template <class... T>
std::function<void()> PutBackOf(std::vector<const void*>* written, T&... stores) {
  if (written) (written->push_back(&stores), ...);
  auto kept = std::make_shared<StoresKept<T...>>(stores...);
  return [kept] { kept->PutBack(); };
}

}  // namespace

std::function<void()> KeepOptionsChoices(std::vector<const void*>* written) {
  if (written) written->clear();
  const std::function<void()> general =
      PutBackOf(written, FitTo, ActualdMultiplier, BKGSource, QiQSource, PeakSearchedDistr, FitToMemoryNumber,
                FitCriterionName, MaxIterations, FTOL, PrintLongReportFlag, ShowDetailsOfFitFlag, FitEntireOnlyFlag);
  // The heights of the background points, which a fit target chosen reads anew from its source,
  // go back only with the list of points they belong to: a list changed meanwhile (points
  // picked in the background frame beside the window) keeps heights of its own size.
  const std::function<void()> heights = PutBackOf(written, BKGPointsY);
  const int16_t pointsAtOpen = NBKGPoints;
  const VbArray<double> xAtOpen = BKGPointsX;
  const auto sameList = [pointsAtOpen, xAtOpen] {
    if (NBKGPoints != pointsAtOpen || BKGPointsX.LBound() != xAtOpen.LBound() || BKGPointsX.Size() != xAtOpen.Size())
      return false;
    for (long i = xAtOpen.LBound(); i <= xAtOpen.UBound(); ++i)
      if (BKGPointsX(i) != xAtOpen(i)) return false;
    return true;
  };
  const std::function<void()> analysis = PutBackOf(
      written, PhaseAnalysisOrStructureRefinementActiveFlag, VaryAmplitudesFlag, KeepIntensityRatiosFlag, ApplyDWFlag,
      VaryDWFlag, CommonDWInAllFlag, CommonDWPerStructureFlag, VaryDWOnlyIn1StructureFlag, VaryDWOnlyIn1EleFlag,
      DynamicNeededFlag, VaryGrainSizeFlag, CommonGrainSizeForAllFlag, GrainSizePerStructureFlag,
      VaryCellParametersFlag, VaryaCellFlag, CellRefinementSelectedStructureIndex, CellRefinementSelectedPhaseNumber,
      CellRefinementSelectedStructureName, CellRefinementSelectedPhaseName, RefineAtomicPositionsFlag,
      RefinementSelectedPhaseNumber, RefinementSelectedPositionNumber, RefinementSelectedCoordinateType,
      PositionRefinementMarkerName, Markers,
      // the structure of the phase chosen for its positions, read anew from its file
      MarkerStructures, StructureFileForRefinement, QiQModeFlag, BaseLineModeFlag);
  const std::function<void()> peaks = PutBackOf(
      written, KeepAllPositionsFixedFlag, FitIndividualPositionsFlag, PeakShapeDescription, DifferentGaussLorentzWidthFlag,
      VaryWeigthOfGaussFlag, VaryWidthFlag, VaryWidthWithFormulaFlag, IndependentWidthsFlag,
      DifferentWidthPerMarkerFlag, DifferentWidthPerStructureFlag, SameWidthFormulaForAllStructuresFlag,
      KeepFormulaForLaterGeneratedPhasesFlag, VaryBKGFlag, IncludeManualPeaksFlag, VaryManualPeaksFlag,
      VaryManualPositionFlag, VaryManualWidthFlag, IncludeAmorphousFlag, VaryAmorphousFlag, PeaksIdentified,
      ShowPeaks, EnableLimitSettingFlag, MinLl, MaxLl, MinPeakPos, MaxPeakPos, MinPeakAmpl, MaxPeakAmpl,
      MinPeakWidth, MaxPeakWidth);
  const std::function<void()> pages =
      PutBackOf(written, MinInttoShow, MinInttoIndex, PrintMarkerToDocumentFlag, SpotMaskRadius, SchematicLineWidth,
                ActiveIndex);
  return [=] {
    if (sameList()) heights();
    for (const auto& putBack : {general, analysis, peaks, pages}) putBack();
  };
}

void CheckManualPeaks() {
  const long peaks = FitOptionsHooks.PeakCount ? FitOptionsHooks.PeakCount() : 0;
  if (peaks > 0) {
    PeaksIdentified = true;
    if (FitOptionsHooks.Getd_list) FitOptionsHooks.Getd_list();
    ShowPeaks = true;
    if (FitOptionsHooks.RefreshShowCheckBoxes) FitOptionsHooks.RefreshShowCheckBoxes();
    // The peaks chosen for the fit are seen at once, as spikes over the distribution.
    if (FitOptionsHooks.RedrawChart) FitOptionsHooks.RedrawChart();
  } else {
    MsgBox("You selected to include Manual Peaks. However, no manual peaks were selected.\r\nRun Find peaks and "
           "Edit List!");
  }
}

bool SaveFitOptions(const FitOptionsForm& f, const OptionsWarning& warn, bool saveDefaults) {
  try {
    // The numbers first: a refused box changes nothing.
    if (warn.Hide) warn.Hide();
    std::array<float, 8> limits{};
    for (size_t i = 0; i < limits.size(); ++i) {
      const auto v = ReadBox(kLimitLabels[i], f.LimitTexts[i], warn);
      if (!v) return false;
      limits[i] = *v;
    }
    if (limits[6] > limits[7]) {
      const std::string above = "is above the upper limit of the width (" + NumText(limits[7]) + "). Please correct";
      Refuse(kLimitLabels[6], above.c_str(), warn);
      return false;
    }
    if (f.Tolerance.find_first_not_of(' ') == std::string::npos) {
      Refuse(kToleranceLabel, kPositiveNumberMessage, warn);
      return false;
    }
    const auto exponent = ReadBox(kToleranceLabel, f.Tolerance, warn);
    if (!exponent) return false;
    if (*exponent > 300) {
      Refuse(kToleranceLabel, kNumberTooLargeMessage, warn);
      return false;
    }
    std::string refusal;
    OptionsWarning named = warn;
    named.Show = [&](const std::string& message) { refusal = message; };
    const int16_t iterations = OptionsIntNumberFromString(f.Iterations, named);
    if (ErrorOccurred || iterations < 1) {
      Refuse(kIterationsLabel, refusal.empty() ? kPositiveNumberMessage : refusal.c_str(), warn);
      return false;
    }

    if (f.RefineAtomicPositions && !f.PhaseAnalysis) {
      MsgBox("Contradicting parameter selection:\r\nRefinement of atomic coordinates is selected while Structure "
             "refinement was NOT selected\r\nCorrect please!");
      return false;
    }
    const bool selected = f.FitToSelected >= 0 && f.FitToSelected < static_cast<int>(f.FitToList.size());
    if (!selected) {
      MsgBox("Select which distribution is to be used for fitting");
      return false;
    }
    const std::string target = f.FitToList[static_cast<size_t>(f.FitToSelected)];
    // The target chosen becomes the background source too (but for the net distribution). The
    // target in force taken again (as a fit puts the options in force) leaves the background's
    // source where it was fitted: a fit to another distribution is refused by the fit, not
    // made by moving the background's source without a word.
    ChooseFitTarget(target, target != FitTo);
    if (f.RefineCell) {
      bool any = false;
      for (bool c : f.Cell) any = any || c;
      if (!any) {
        MsgBox("Inconsistent parameter selection\r\nStructure parameters are selected for variation without any "
               "individual cell parameter being selected");
        return false;
      }
      CellRefinementSelectedPhaseName = MarkerName(CellRefinementSelectedPhaseNumber);
    }
    if (f.RefineAtomicPositions) {
      if (RefinementSelectedPhaseNumber < 1) {
        MsgBox("Phase has not been selected for Refinement of atomic positions");
        return false;
      }
      PositionRefinementMarkerName = MarkerName(RefinementSelectedPhaseNumber);
      if (RefinementSelectedPositionNumber < 1) {
        MsgBox("Position has not been selected for Refinement of atomic positions");
        return false;
      }
      if (RefinementSelectedCoordinateType < 1) {
        MsgBox("Coordinate-Type has not been selected for Refinement of atomic positions");
        return false;
      }
      if (!AtomicPositionRefinableChecked && FitOptionsHooks.CheckPositionRefinable) {
        FitOptionsHooks.CheckPositionRefinable();
      }
    }
    RefineAtomicPositionsFlag = f.RefineAtomicPositions;

    if (!f.Criterion.empty()) FitCriterionName = f.Criterion;
    MaxIterations = iterations;
    PrintLongReportFlag = f.PrintLongReport;
    SameWidthFormulaForAllStructuresFlag = f.FormulaAllStructures;
    KeepFormulaForLaterGeneratedPhasesFlag = f.KeepFormulaForLater;
    VaryCellParametersFlag = f.RefineCell;
    for (size_t i = 0; i < 6; ++i) VaryaCellFlag[i + 1] = f.Cell[i];
    VaryManualPositionFlag = f.VaryManualPosition;
    VaryManualWidthFlag = f.VaryManualWidth;
    StoreDWChoice(f.DW);
    VaryWidthFlag = f.VaryWidth;
    StoreWidthModel(f.Widths);
    if (!f.Shape.empty()) PeakShapeDescription = f.Shape;
    DifferentGaussLorentzWidthFlag = f.DifferentGaussLorentz;
    VaryWeigthOfGaussFlag = f.VaryWeightOfGauss;
    FitIndividualPositionsFlag = f.Positions == PeakPositions::Individual;
    KeepAllPositionsFixedFlag = f.Positions == PeakPositions::KeepFixed;
    FitEntireOnlyFlag = f.WholeInterval;
    VaryBKGFlag = f.VaryBKG;
    ShowDetailsOfFitFlag = f.FitDetails;
    IncludeAmorphousFlag = f.Amorphous != ExtraPeaks::LeftOut;
    VaryAmorphousFlag = f.Amorphous == ExtraPeaks::Varied;
    if (IncludeAmorphousFlag && NAmorphousPeaks == 0) {
      if (!VaryAmorphousFlag) {
        MsgBox("You selected to include amorphous peaks, but they have NOT been definied\r\nPlease define them!");
      }
      if (FitOptionsHooks.QuantifyModelAmorphous) FitOptionsHooks.QuantifyModelAmorphous();
    }
    PhaseAnalysisOrStructureRefinementActiveFlag = f.PhaseAnalysis;
    VaryAmplitudesFlag = !f.PhaseAnalysis;
    IncludeManualPeaksFlag = f.Manual != ExtraPeaks::LeftOut;
    VaryManualPeaksFlag = f.Manual == ExtraPeaks::Varied;
    if (IncludeManualPeaksFlag) CheckManualPeaks();
    DynamicNeededFlag = f.DynamicMarkers;
    VaryGrainSizeFlag = f.Grain != GrainSize::NotVaried;
    CommonGrainSizeForAllFlag = f.Grain == GrainSize::CommonForAll;
    GrainSizePerStructureFlag = f.Grain == GrainSize::PerStructure;
    EnableLimitSettingFlag = f.Limits;
    const auto settings = LimitSettings();
    for (size_t i = 0; i < settings.size(); ++i) *settings[i] = limits[i];
    FTOL = 1.0 / std::pow(10.0, RoundHalfEven(*exponent));
    KeepIntensityRatiosFlag = f.IntFromPreviousFit;
    if (saveDefaults) SavePresentValuesAsDefaultIntoRegistry();
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdOKFitParameters_Click", ": ", e, false);
    return false;
  }
}

}  // namespace qv
