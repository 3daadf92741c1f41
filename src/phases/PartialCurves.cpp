#include "phases/PartialCurves.h"

#include <algorithm>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "fitting/MeasuredArray.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"

namespace qv {

bool ShowFittedSourceCurve() {
  struct Source {
    const char* name;
    bool* flag;
    bool withBackground;
  };
  const Source table[] = {
      {"Gross", &ShowGross, true},
      {"Gross from Corrected", &ShowGrossFromCorrected, true},
      {"Gross Above Average", &ShowGrossAboveAverageFlag, true},
      {"Maximal Values Along Rings", &ShowMaxOfRingFlag, true},
      {"Minimal Values Along Rings", &ShowMinOfRingFlag, true},
      {"Gross Integral", &ShowGrossIntegralFlag, true},
      {"Gross from Corrected Integral", &ShowGrossFromCorrectedIntegralFlag, true},
      {"Merged", &ShowMergedFlag, true},
      {"Net", &ShowNet, false},
      {"Net Above Average", &ShowNetAboveAverage, false},
      {"Memory 1", &ShowCompareMemories, false},
      {"Memory 2", &ShowCompareMemories, false},
      {"Memory 3", &ShowCompareMemories, false},
      {"Memory 4", &ShowCompareMemories, false},
      {"Memory 5", &ShowCompareMemories, false},
  };
  // The curve the last fit measured, whatever target was chosen since.
  const std::string& fitted = FitMeasuredTarget.empty() ? FitTo : FitMeasuredTarget;
  // A distribution the project does not hold (a compare memory fitted and deleted since, or
  // one a damaged file names, which its opening noted) is no curve to draw: the model stands
  // alone.
  for (const Source& s : table) {
    if (fitted != s.name) continue;
    if (s.flag == &ShowCompareMemories && !FitDistributionProblem(fitted).empty()) return false;
    *s.flag = true;
    if (s.withBackground) ShowBKG = true;
    return true;
  }
  return false;
}

namespace {

// The flags the selection clears besides the boxes': of the source and working curves and of
// the derived curves that no box shows.
std::vector<bool*> FlagsBesideTheBoxes() {
  std::vector<bool*> flags = {&ShowGross, &ShowGrossFromCorrected, &ShowGrossAboveAverageFlag, &ShowBKG,
                              &ShowSelectedBKGPointsFlag, &ShowMinOfRingFlag, &ShowMaxOfRingFlag,
                              &ShowNetAboveAverage, &ShowGrossIntegralFlag, &ShowGrossFromCorrectedIntegralFlag,
                              &ShowCompareMemories, &ShowMergedFlag, &ShowPeaks, &ShowAmorphousOnBKG,
                              &ShowFirstDifference, &ShowFiltered, &ShowSigmaOfFiltered, &ShowfFlag};
  for (DistributionCurve* c :
       {&QiQCurve, &StructureFactorCurve, &BaseLineCurve, &DirectBeamCorrectionCurve, &QiQPrimeCurve})
    flags.push_back(&c->Shown);
  return flags;
}

}  // namespace

void ClearCurveSelection() {
  for (int box = 0; box <= 27 && box < ShowBoxCount; ++box) ShowBoxClicked(box, false);
  for (bool* f : FlagsBesideTheBoxes()) *f = false;
}

CurveSelectionKept::CurveSelectionKept() {
  for (const CurveKind& kind : CurveCatalogue()) flags_.emplace_back(kind.Flag, *kind.Flag);
  for (bool* f : FlagsBesideTheBoxes()) flags_.emplace_back(f, *f);
}

void CurveSelectionKept::PutBack(bool refresh) const {
  for (const auto& [flag, value] : flags_) *flag = value;
  if (refresh) RefreshShowCheckBoxes();
}

void CurveSelectionKept::PutBackWhereStillAs(const CurveSelectionKept& seen, const std::vector<const bool*>& setSince,
                                             bool refresh) const {
  for (size_t i = 0; i < flags_.size() && i < seen.flags_.size(); ++i) {
    bool* const flag = flags_[i].first;
    if (std::find(setSince.begin(), setSince.end(), flag) != setSince.end()) continue;
    if (*flag == seen.flags_[i].second) *flag = flags_[i].second;
  }
  if (refresh) RefreshShowCheckBoxes();
}

void ApplyCurveSelection() {
  RefreshShowCheckBoxes();
  ProjectChanged = true;
  ErrorOccurred = false;
  if (!ChartInUseFlag) return;  // no distribution window to draw into
  FillTomb();
  if (UserAbort) return;  // cancelled: the chart on screen is not drawn from half a table
  ShowTomb();
}

bool PartialModelsAvailable() {
  if (ModelledDistributionExists) return true;
  MsgBox("No partial exists.\r\nPlease Quantify a distribution first!");
  return false;
}

std::string ShowPartial(int row) {
  try {
    if (row < 0) {
      MsgBox("None of the Partials has been selected. Please select one");
      return {};
    }
    const long a = row + 1;
    const long n = Rdim;
    if (NMarkers < 1 || a > NMarkers + 1) Raise(ErrSubscript);
    if (!PartialModelledDistributions.IsAllocated() || PartialModelledDistributions.UBound(1) < NMarkers ||
        PartialModelledDistributions.UBound(2) < n)
      Raise(ErrSubscript);
    // Built aside: the shown model changes only when the whole curve is there.
    std::vector<float> curve(static_cast<size_t>(n + 1), 0.0f);
    std::string report = "Wilson-weight for";
    const long first = a > NMarkers ? 1 : a, last = a > NMarkers ? NMarkers : a;
    for (long j = first; j <= last; ++j) {
      const double w = Markers(j).WilsonWeight;
      for (long ch = 1; ch <= n; ++ch)
        curve[size_t(ch)] = static_cast<float>(double(curve[size_t(ch)]) + double(PartialModelledDistributions(j, ch)) * w);
      report += "\r\nphase " + NumText(j) + "  =  " + NumText(Markers(j).WilsonWeight);
    }
    if (!ModelledDistribution.IsAllocated() || ModelledDistribution.UBound() < n) ModelledDistribution.ReDim(1, n);
    for (long ch = 1; ch <= n; ++ch) ModelledDistribution(ch) = curve[size_t(ch)];
    MsgBox(report);

    const bool difference = ShowDifferenceForModelledFlag, markers = ShowMarkers, fitted = ShowFitted;
    ClearCurveSelection();
    ModelledDistributionExists = true;
    ShowModelledFlag = true;
    if (NetExistFlag) ShowNet = true;
    ShowDifferenceForModelledFlag = difference;
    ShowMarkers = markers;
    ShowFitted = fitted;
    ShowDifferenceForFitted = false;
    ShowFittedSourceCurve();
    ApplyCurveSelection();
    return report;
  } catch (const std::exception& e) {
    ShowError("ShowPartial", ": ", e);
    return {};
  }
}

}  // namespace qv
