#include "chart/CurveCatalogue.h"

#include <exception>
#include <optional>

#include "common/Messages.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

bool Never() { return false; }

const std::array<CurveKind, ShowBoxCount>& BuildCatalogue() {
  static const std::array<CurveKind, ShowBoxCount> table = {{
      {0, " Gross Intensity", &ShowGross, [] { return GrossExistFlag; }, "Gross"},
      {1, " Gross from Corrected", &ShowGrossFromCorrected, [] { return GrossFromCorrectedExistFlag; },
       "Gross from Corrected"},
      {2, " Fitted  Background", &ShowBKG, [] { return BKGExistFlag; }, ""},
      {3, " Detected Peaks", &ShowPeaks, [] { return PeaksIdentified; }, ""},
      {4, " Net Intensity", &ShowNet, [] { return NetExistFlag; }, ""},
      {5, " Net Above Average", &ShowNetAboveAverage, [] { return NetAboveAverageExistFlag; }, ""},
      {6, " Compare memories", &ShowCompareMemories, [] { return NCompareMemories >= 1; }, "Memory 1"},
      {7, " Markers", &ShowMarkers, [] { return NMarkers >= 1; }, ""},
      {8, " First Difference", &ShowFirstDifference, [] { return PeaksIdentified; }, ""},
      {9, " Filtered (~Second Difference)", &ShowFiltered, [] { return PeaksIdentified; }, ""},
      {10, " Sigma of Filtered", &ShowSigmaOfFiltered, [] { return PeaksIdentified; }, ""},
      {11, " Fitted distribution", &ShowFitted, [] { return FitResultsExist; }, ""},
      {12, " f : Electron scattering amplitude", &ShowfFlag, [] { return fExistFlag; }, ""},
      {13, " Q*i(Q)    interference function", &QiQCurve.Shown, [] { return QiQCurve.Present; }, ""},
      {14, " Merged Distribution", &ShowMergedFlag, [] { return MergedExistFlag; }, ""},
      {15, " Structure Factor", &StructureFactorCurve.Shown, [] { return StructureFactorCurve.Present; }, ""},
      {16, " BaseLine", &BaseLineCurve.Shown, [] { return BaseLineCurve.Present; }, ""},
      {17, " Q*I(Q)Prime [<=FT from linearized G(r)]", &QiQPrimeCurve.Shown, [] { return QiQPrimeCurve.Present; },
       ""},
      {18, " Maximal values along Rings", &ShowMaxOfRingFlag, [] { return MaxOfRingExistFlag; },
       "Maximal Values Along Rings"},
      {19, " Gross Above Average", &ShowGrossAboveAverageFlag, [] { return GrossAboveAverageExistFlag; },
       "Gross Above Average"},
      {20, " Difference for Fitted", &ShowDifferenceForFitted, [] { return FitResultsExist; }, ""},
      {21, " AmorphousOnBKG", &ShowAmorphousOnBKG, Never, "", true},
      {22, " Gross Integrated", &ShowGrossIntegralFlag, [] { return GrossIntegralExistFlag; }, "Gross Integral"},
      {23, " Gross from Corrected Integrated", &ShowGrossFromCorrectedIntegralFlag,
       [] { return GrossFromCorrectedIntegralExistFlag; }, "Gross from Corrected Integral"},
      {24, " Selected BKG points", &ShowSelectedBKGPointsFlag, [] { return BKGExists; }, ""},
      {25, " Modelled distribution", &ShowModelledFlag, Never, "", true},
      {26, " Difference for Modelled", &ShowDifferenceForModelledFlag, Never, "", true},
      {27, "Direct Beam Correction", &DirectBeamCorrectionCurve.Shown, [] { return DirectBeamCorrectionCurve.Present; },
       ""},
      {28, " Minimal values along Rings", &ShowMinOfRingFlag, [] { return MinOfRingExistFlag; },
       "Minimal Values Along Rings"},
  }};
  return table;
}

// Flags changed by clicks since the dialog opened, as they were before.
struct ShowChoice {
  bool open = false;
  std::array<std::optional<bool>, ShowBoxCount> before{};
};
ShowChoice& Choice() {
  static ShowChoice c;
  return c;
}

ShowFlagsSetCount& SetByCommands() {
  static ShowFlagsSetCount count{};
  return count;
}

}  // namespace

const std::array<CurveKind, ShowBoxCount>& CurveCatalogue() { return BuildCatalogue(); }

void CountShowFlagsSetByACommand(std::initializer_list<const bool*> flags) {
  const auto& catalogue = CurveCatalogue();
  for (const bool* flag : flags)
    for (size_t b = 0; b < catalogue.size(); ++b)
      if (catalogue[b].Flag == flag) ++SetByCommands()[b];
}

ShowFlagsSetCount ShowFlagsSetByCommands() { return SetByCommands(); }

bool ShowFlagSetSince(const ShowFlagsSetCount& then, size_t box) {
  return box < then.size() && SetByCommands()[box] != then[box];
}

std::string MissingDistributionText(const std::string& name) {
  const std::string gone = "\"" + name + "\" does not exist: it goes with a corrected pattern (a mask applied, a "
                           "filter or the background taken off the pattern) and is gone when that is erased or the "
                           "pattern integrated anew. ";
  if (name == "Gross from Corrected" && !GrossFromCorrectedExistFlag)
    return gone + "It is calculated with menu 'Process' 'Calculate Gross Distribution from Corrected Pattern'.";
  if (name == "Gross from Corrected Integral" && !GrossFromCorrectedIntegralExistFlag)
    return gone + "It is calculated from \"Gross from Corrected\" with menu 'Process' 'Convert Gross to Gross "
                  "Integral'.";
  if (name == kDeletedMemory)
    return "\"" + name + "\" does not exist: the compare memory chosen here was deleted, and no memory stored "
           "since takes its place.";
  if (name == "Merged" && !MergedExistFlag)
    return "\"Merged\" does not exist: merging was reset, or has not begun in this project. It is begun with menu "
           "'Process' 'Add to Merged ...'.";
  // The distributions of the rings go with the integration they were made from.
  const std::pair<const char*, std::pair<bool, const char*>> rings[] = {
      {"Gross Above Average", {GrossAboveAverageExistFlag, "Calculate Gross for Points Above Average"}},
      {"Maximal Values Along Rings", {MaxOfRingExistFlag, "Find Maximal Values Along Each Ring"}},
      {"Minimal Values Along Rings", {MinOfRingExistFlag, "Find Minimal Positive Values along Each Ring"}},
      {"Gross Integral", {GrossIntegralExistFlag, "Convert Gross to Gross Integral"}}};
  for (const auto& [ring, made] : rings)
    if (name == ring && !made.first)
      return "\"" + name + "\" does not exist: it goes with the distribution it was made from and is gone when the "
             "pattern is integrated anew. It is calculated with menu 'Process' '" + made.second + "'.";
  return {};
}

bool CalibrationComplete() {
  // Either mode: the camera constant given, or worked out from the camera length and the
  // wavelength (which a valid constant then implies), and the resolution.
  const PictureInfo& p = CurrentPictureInfo;
  return p.ExperimentalInfo.CameraLengthValidFlag && p.ResolutionGiven;
}

ShowBoxStates CurrentShowBoxStates() {
  ShowBoxStates states{};
  for (const CurveKind& kind : CurveCatalogue()) {
    ShowBoxState& s = states[static_cast<size_t>(kind.Box)];
    s.Enabled = !kind.Hidden && kind.Enabled();
    s.Ticked = !kind.Hidden && *kind.Flag;
  }
  return states;
}

void RefreshShowCheckBoxes() {
  try {
    const ShowBoxStates states = CurrentShowBoxStates();
    if (ShowBoxesHook) ShowBoxesHook(states);
  } catch (const std::exception& e) {
    ShowError("RefreshShowCheckBoxes", ": ", e, false);
  }
}

void SetNOfCurvesToShow() {
  try {
    NOfCurvesToShow = 0;
    BKGSourceShownFlag = false;
    ShownCurveName.clear();
    const auto add = [](int n) {
      const int total = NOfCurvesToShow + n;
      if (total > 32767) Raise(ErrOverflow);
      NOfCurvesToShow = static_cast<int16_t>(total);
    };
    const struct {
      bool flag;
      const char* name;
    } bases[] = {
        {ShowGross, "Gross"},
        {ShowGrossFromCorrected, "Gross from Corrected"},
        {ShowMaxOfRingFlag, "Maximal Values Along Rings"},
        {ShowMinOfRingFlag, "Minimal Values Along Rings"},
        {ShowGrossAboveAverageFlag, "Gross Above Average"},
        {ShowGrossIntegralFlag, "Gross Integral"},
        {ShowGrossFromCorrectedIntegralFlag, "Gross from Corrected Integral"},
    };
    for (const auto& b : bases) {
      if (!b.flag) continue;
      add(1);
      ShownCurveName = b.name;
      if (BKGSource == b.name) BKGSourceShownFlag = true;
    }
    if (ShowPeaks) add(ChartAltStepFlag ? 2 : 1);
    for (bool f : {ShowSelectedBKGPointsFlag, ShowBKG, ShowNet, ShowNetAboveAverage})
      if (f) add(1);
    const bool calibrated = CalibrationComplete();
    if (ShowCompareMemories && calibrated) {
      add(NCompareMemories);
      ShownCurveName = "Memory 1";
      if (BKGSource.compare(0, 3, "Mem") == 0) BKGSourceShownFlag = true;
    }
    if (ShowMarkers && calibrated) add(NMarkers);
    for (bool f : {ShowFirstDifference, ShowFiltered, ShowSigmaOfFiltered, ShowFitted, ShowDifferenceForFitted,
                   ShowAmorphousOnBKG, ShowModelledFlag, ShowDifferenceForModelledFlag, PeakValleyMode})
      if (f) add(1);
    if (ShowfFlag) add(2);
    for (bool f : {StructureFactorCurve.Shown, QiQCurve.Shown, QiQPrimeCurve.Shown, BaseLineCurve.Shown,
                   ShowMergedFlag})
      if (f) add(1);
    if (SplineEditFlag) add(2);
    if (DirectBeamCorrectionCurve.Shown) add(1);
  } catch (const std::exception& e) {
    ShowError("SetNOfCurvesToShow", ": ", e, false);
  }
}

void ShowBoxClicked(int box, bool ticked) {
  if (box < 0 || box >= ShowBoxCount) Raise(ErrSubscript);
  bool& flag = *CurveCatalogue()[static_cast<size_t>(box)].Flag;
  ShowChoice& c = Choice();
  auto& before = c.before[static_cast<size_t>(box)];
  if (c.open && !before && flag != ticked) before = flag;
  flag = ticked;
}

void BeginShowChoice() {
  Choice().open = true;
  Choice().before.fill(std::nullopt);
}

void CancelShowChoice() {
  ShowChoice& c = Choice();
  if (c.open) {
    for (size_t i = 0; i < c.before.size(); ++i)
      if (c.before[i]) *CurveCatalogue()[i].Flag = *c.before[i];
  }
  EndShowChoice();
}

void EndShowChoice() {
  Choice().open = false;
  Choice().before.fill(std::nullopt);
}

bool ShowChoiceOpen() { return Choice().open; }

}  // namespace qv
