#include "chart/ChartMenuRule.h"

#include <utility>

#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

MenuState Entry(const std::string& name, std::optional<bool> enabled, std::optional<bool> checked = std::nullopt,
                std::optional<bool> visible = std::nullopt) {
  MenuState m;
  m.name = name;
  m.enabled = enabled;
  m.checked = checked;
  m.visible = visible;
  return m;
}

MenuState Enabled(const char* name, bool on) { return Entry(name, on); }

}  // namespace

std::vector<MenuState> MarkerItemStates() {
  std::vector<MenuState> s;
  for (int i = 1; i <= 10; ++i) {
    const bool used = i <= NMarkers;
    const std::string n = std::to_string(i);
    MenuState m = Entry("mnuMarkerDeleteIndividual", used, std::nullopt, used);
    m.index = i;
    m.caption = used ? "Marker " + n + ": " + Markers(i).Name : "Marker " + n;
    s.push_back(std::move(m));
  }
  return s;
}

std::vector<MenuState> CorrectedPatternMenuStates() {
  std::vector<MenuState> s;
  for (const char* name :
       {"mnuProcessRecalculateGrossFromCorrected", "mnuDistributionGrossFromCorrected", "mnuProcessEraseCorrected"})
    s.push_back(Enabled(name, CurrentPictureInfo.CorrectedPatternFlag));
  return s;
}

std::vector<MenuState> ChartMenuStates() {
  std::vector<MenuState> s;
  if (!ChartInUseFlag) return s;
  const PictureInfo& p = CurrentPictureInfo;
  const bool rings = p.PictureLoadedFlag && !SchematicShownFlag;
  for (const char* name : {"mnuFileSaveWorking", "mnuFileLoadInto", "mnuProcessBaseline"})
    s.push_back(Enabled(name, true));
  // Two menus of the bar that work on the distribution: while the peak and valley for the
  // centre refinement are being picked on it, they wait with the others.
  s.push_back(Enabled("mnuProcessQuantify", !PBSelectionActive));
  s.push_back(Entry("mnuPairCorrelation", !PBSelectionActive, std::nullopt, true));
  s.push_back(Entry("mnuMarkerInheritShape", std::nullopt, MarkerInheritShapeFlag));
  s.push_back(Enabled("mnuQuantifyContinue", FitValidFlag && NMarkers >= 1));
  s.push_back(Enabled("mnuCorrelationStart", !PeakValleyMode));
  s.push_back(Enabled("mnuCorrelationStop", PeakValleyMode));
  for (const char* name : {"mnuProcessRefine", "mnuProcessMaxOfRing", "mnuProcessMinOfRing", "mnuProcessGrossAboveAverage"})
    s.push_back(Enabled(name, rings));
  s.push_back(Enabled("mnuProcessNetAboveAverage", p.PictureLoadedFlag && BKGExistFlag));
  for (MenuState& m : CorrectedPatternMenuStates()) s.push_back(std::move(m));
  s.push_back(Enabled("mnuProcessSchematic", PeaksIdentified));
  s.push_back(Enabled("mnuDistributionGrossAboveAverage", GrossAboveAverageExistFlag));
  s.push_back(Enabled("mnuDistributionGrossIntegral", GrossIntegralExistFlag));
  s.push_back(Enabled("mnuDistributionGrossFromCorrectedIntegral", GrossIntegralExistFlag));
  s.push_back(Enabled("mnuProcessMergeReset", MergedExistFlag));
  s.push_back(Enabled("mnuDistributionMerged", MergedExistFlag && !SchematicShownFlag));
  s.push_back(Enabled("mnuProcessUpdateBKGwithSelectedY", BKGExistFlag && BKGPointsKeyEditedFlag));
  s.push_back(Enabled("mnuDistributionBKG", BKGExistFlag));
  s.push_back(Enabled("mnuProcessNet", BKGExistFlag));
  s.push_back(Enabled("mnuDistributionNet", NetExistFlag));
  s.push_back(Enabled("mnuDistributionNetAboveAverage", NetAboveAverageExistFlag));
  s.push_back(Enabled("mnuQuantifyRecalculateBKGusingPeaks", FitResultsExist));
  s.push_back(Enabled("mnuDistributionModelled", ModelledDistributionExists));
  s.push_back(Enabled("mnuDistributionfAvSq", fExistFlag));
  s.push_back(Enabled("mnuDistributionfSqAv", fExistFlag));
  s.push_back(Entry("mnuDistributionQiQ", QiQCurve.Present, std::nullopt, true));
  for (const char* name : {"mnuProcessDirect", "mnuProcessGr", "mnuDiifFromQiQPrime", "mnuCorrectGrosswithDiff"})
    s.push_back(Enabled(name, QiQCurve.Present));
  for (const auto& [name, curve] :
       {std::pair<const char*, const DistributionCurve*>{"mnuDistributionStructFactor", &StructureFactorCurve},
        {"mnuDistributionBaseLine", &BaseLineCurve},
        {"mnuDistributionDirectBeamCorrection", &DirectBeamCorrectionCurve},
        {"mnuDistributionQiQPrime", &QiQPrimeCurve}})
    s.push_back(Entry(name, curve->Present, std::nullopt, true));
  s.push_back(Enabled("mnuMarkerDelete", NMarkers >= 1));
  for (MenuState& m : MarkerItemStates()) s.push_back(std::move(m));
  // Without markers the chart's drawing decides (it offers markers once calibrated).
  if (NMarkers >= 1) s.push_back(Enabled("mnuMarkerAdd", NMarkers < 10));
  s.push_back(Entry("mnuFileKeepCenter", std::nullopt, KeepCenterFlag));
  s.push_back(Enabled("mnuProcessCorrectPAtternForBKG", BKGExists));
  s.push_back(Enabled("mnuDistributionMaxOfRing", MaxOfRingExistFlag));
  return s;
}

}  // namespace qv
