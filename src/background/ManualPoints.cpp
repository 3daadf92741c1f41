#include "background/ManualPoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Fits.h"
#include "common/Messages.h"
#include "distribution/MemoriesShownByTheirCommands.h"
#include "platform/Platform.h"
#include "state/ProjectState.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"
#include "state/SplineState.h"

namespace qv {

namespace {

constexpr const char* kStepText =
    "Increase step-size press >>Shift<<      Reduce step-size press >>Ctrl<<    Reset step-size with >>Enter<<";

enum Key : int {
  kBackspace = 8,
  kEnter = 13,
  kShift = 16,
  kCtrl = 17,
  kPageUp = 33,
  kPageDown = 34,
  kEnd = 35,
  kHome = 36,
};

void StatusText(const std::string& text) { Plat().SetStatusText(StatusPanel::Status, text); }

// The memories' commands that had shown or hidden them as the adjustment began: one added
// while the knots wait on the chart (copied from the Compare menu, stored by the arithmetic
// window shown again) showed the memories, the last one deleted hid them, and the
// adjustment's end leaves them so.
unsigned long memoriesShownOrHiddenAtStart = 0;
// Likewise the markers' commands (a marker added shows the markers and hides the peaks).
ShowFlagsSetCount showFlagsSetAtStart{};

// The curves shown as the adjustment found them, the memories and the markers as their
// commands since left them.
void ShowCurvesAsBeforeTheAdjustment() {
  const bool memoriesShown = ShowCompareMemories;
  const auto& catalogue = CurveCatalogue();
  for (size_t b = 0; b <= 26; ++b)
    if (catalogue[b].Flag && !ShowFlagSetSince(showFlagsSetAtStart, b))
      *catalogue[b].Flag = CurvesShownBeforeSpline[b];
  if (CompareMemoriesShownOrHidden() != memoriesShownOrHiddenAtStart) ShowCompareMemories = memoriesShown;
}

void RestoreShownCurves() {
  ShowCurvesAsBeforeTheAdjustment();
  RefreshShowCheckBoxes();
}

void KnotKey(int key, ManualPointView& view) {
  const long k = SelectedPoint;
  if (NTombRows < 1 || SelectedSeries != NTombRows || k < 1 || k > NSplineKnots || !SplineKnotX.IsAllocated() ||
      k > SplineKnotX.UBound()) {
    MsgBox("Invalid point, which does NOT belong to the Spline: Point " + std::to_string(SelectedPoint) +
           " form series " + std::to_string(SelectedSeries) + " was selected.");
    return;
  }
  if (key == kEnter) SplineStepReset = true;
  if (SplineStepReset) {
    ManualStepSize = ChartYMax > 0 ? ChartYMax / 40 : view.YScaleRange() / 10;
    SplineStepReset = false;
    SplineReachedChannel = 1;
  }
  if (key == kShift) {
    if (ManualStepSize < ChartYMax / 2) ManualStepSize *= 2;
    StatusText(kStepText);
  }
  if (key == kCtrl) {
    if (ManualStepSize > 0.0001) ManualStepSize /= 2;
    StatusText(kStepText);
  }
  if (key == kPageUp || key == kPageDown) {
    SplineKnotX(k) += key == kPageUp ? ManualStepSize : -ManualStepSize;
    // The move outlives the next redraw, which places the knots anew.
    if (SplineKnotChannel.IsAllocated() && k <= SplineKnotChannel.UBound())
      SplineKnotMoves[SplineKnotChannel(k)] = SplineKnotX(k);
  }
  view.SetChartCell(k, SelectedSeries + 1, SplineKnotX(k));
  DoEvents();
  long now = k;
  if (key == kEnd && k < NSplineKnots) now = k + 1;
  if (key == kHome && k > 1) now = k - 1;
  SelectedPoint = static_cast<int16_t>(now);
  if (SplineKnotChannel.IsAllocated() && now <= SplineKnotChannel.UBound() &&
      SplineKnotChannel(now) > SplineReachedChannel)
    SplineReachedChannel = static_cast<int16_t>(SplineKnotChannel(now));
}

void BackgroundPointKey(int key, ManualPointView& view) {
  const long k = SelectedPoint;
  if (!ShowSelectedBKGPointsFlag || NTombColumns < 1 || SelectedSeries != NTombColumns || k < 1 || k > NBKGPoints)
    return;
  BKGPointsKeyEditedFlag = true;
  if (key == kShift) {
    FineSteps = FineSteps == 1 ? 0 : 1;
    StatusText(FineSteps == 1 ? "Fine steps" : "Coarse steps");
  }
  ManualStepSize = view.YScaleRange();
  if (key == kPageUp || key == kPageDown) {
    const double step = ManualStepSize * (FineSteps == 1 ? 0.01 : 0.05);
    BKGPointsY(k) += key == kPageUp ? step : -step;
    ProjectChanged = true;  // the points are saved with the project
  }
  view.SetChartCell(k, SelectedSeries + 1, BKGPointsY(k));
  if (key == kBackspace) {
    // The last point stays: a fit needs points, and the list is never left empty.
    if (NBKGPoints <= 1) {
      Plat().Beep();
    } else {
      for (long j = k; j < NBKGPoints; ++j) {
        BKGPointsX(j) = BKGPointsX(j + 1);
        BKGPointsY(j) = BKGPointsY(j + 1);
      }
      NBKGPoints = static_cast<int16_t>(NBKGPoints - 1);
      ProjectChanged = true;
      NextBKGPointIndex = static_cast<int16_t>(std::max(1, NextBKGPointIndex - 1));
      if (SelectedPoint > NBKGPoints) SelectedPoint = NBKGPoints;
      view.Redraw();
    }
  }
  view.BackgroundPointsChanged();
  view.RefreshMenus();
}

}  // namespace

std::function<void()> CurvesShownWithoutTheAdjustment() {
  std::array<bool, 27> shown{};
  const auto& catalogue = CurveCatalogue();
  for (size_t b = 0; b < shown.size(); ++b)
    if (catalogue[b].Flag) shown[b] = *catalogue[b].Flag;
  ShowCurvesAsBeforeTheAdjustment();
  return [shown] {
    const auto& curves = CurveCatalogue();
    for (size_t b = 0; b < shown.size(); ++b)
      if (curves[b].Flag) *curves[b].Flag = shown[b];
  };
}

int16_t SplineKnotSpacingFor(long rdim, bool directBeam) {
  const double s = RoundHalfEven(static_cast<double>(rdim) / (directBeam ? 250.0 : 40.0));
  return static_cast<int16_t>(std::clamp(s, 5.0, 100.0));
}

int16_t SplineKnotCountFor(long rdim, int16_t spacing) {
  if (rdim < 1 || spacing < 1) return 0;
  return static_cast<int16_t>(rdim / spacing + 2 - (rdim % spacing == 0 ? 1 : 0));
}

bool FillSplineCurveFromOperand(const std::vector<double>& x, const std::vector<double>& y, const std::string& hint) {
  const size_t n = std::min(x.size(), y.size());
  if (Rdim < 1 || !QAxis.IsAllocated() || QAxis.LBound() > 1 || QAxis.UBound() < Rdim || n < 1) {
    MsgBox("The spline is adjusted on the channels of a calibrated distribution: there is none, or the operand "
           "holds no points.");
    return false;
  }
  VbArray<double> value(1, Rdim), q(1, Rdim);
  double mx = -1e30, mn = 1e30;
  size_t j = 0;
  for (long i = 1; i <= Rdim; ++i) {
    const double qi = QAxis(i);
    while (j + 1 < n && x[j + 1] <= qi) ++j;
    double v = y[j];
    if (j + 1 < n && qi > x[j] && x[j + 1] > x[j]) v = y[j] + (y[j + 1] - y[j]) * (qi - x[j]) / (x[j + 1] - x[j]);
    else if (qi <= x[0]) v = y[0];
    q(i) = qi;
    value(i) = v;
    mx = std::max(mx, v);
    mn = std::min(mn, v);
  }
  SplineCurveX = std::move(value);
  SplineCurveY = std::move(q);
  SplineCurveMax = mx;
  SplineCurveMin = mn;
  SplineInstructionText = hint;
  return true;
}

void StartSplineAdjustment() {
  const auto& catalogue = CurveCatalogue();
  for (int b = 0; b <= 26; ++b) {
    bool* flag = catalogue[static_cast<size_t>(b)].Flag;
    CurvesShownBeforeSpline[static_cast<size_t>(b)] = flag && *flag;
    if (flag) *flag = false;
  }
  ShowOnlySplineFlag = true;
  memoriesShownOrHiddenAtStart = CompareMemoriesShownOrHidden();
  showFlagsSetAtStart = ShowFlagsSetByCommands();
  RefreshShowCheckBoxes();
  SplineKnotSpacing = SplineKnotSpacingFor(Rdim, DirectBeamCorrectionModeFlag);
  NSplineKnots = SplineKnotCountFor(Rdim, SplineKnotSpacing);
  const long n = std::max<long>(NSplineKnots, 1);
  SplineKnotX.ReDim(1, n);
  SplineKnotY.ReDim(1, n);
  SplineKnotY2.ReDim(1, n);
  SplineKnotChannel.ReDim(1, n);
  SplineKnotMoves.clear();
  SplineShownFlag = true;
  SplineEditFlag = true;
  SplineStepReset = true;
  SplineRequestedFlag = false;
  StatusText("Use PgUp and PgDown to move point, Home and End to change point and SHIFT to toggle fine steps. "
         "(StepSize is changing with FullScale)");
}

bool EvaluateKnotSpline(const std::vector<double>& x, std::vector<double>& y) {
  // The knots' Q are SplineKnotY, their values SplineKnotX.
  return SplineThroughKnots(SplineKnotY, SplineKnotX, NSplineKnots, 0.0, 0.0, SplineKnotY2, x, y);
}

void ManualPointKeyDown(int keyCode, ManualPointView& view) {
  try {
    if (SplineShownFlag) KnotKey(keyCode, view);
    else BackgroundPointKey(keyCode, view);
  } catch (const std::exception& e) {
    ShowError("ChartRadInt_KeyDown", ": ", e);
  }
}

bool FinishSplineAdjustment(ManualPointView& view) {
  SplineShownFlag = false;
  ShowOnlySplineFlag = false;
  if (!SplineForCorrectionFlag) {
    RestoreShownCurves();
    return true;
  }
  // A correction refused ends without its job, as its Cancel ends it: every store as the
  // correction's start found it.
  const auto refused = [&view] {
    CancelSplineAdjustment(view);
    if (ManualPointHooks.CorrectionRefused) ManualPointHooks.CorrectionRefused();
    ErrorOccurred = true;
    return false;
  };
  try {
    // The knot spline over the channels of the working curve: all of them for the baseline,
    // up to the farthest knot selected for the direct-beam correction.
    const long last = DirectBeamCorrectionModeFlag ? std::min<long>(SplineReachedChannel, Rdim) : Rdim;
    std::vector<double> q(static_cast<size_t>(std::max<long>(last, 0))), v;
    for (long i = 1; i <= last; ++i) q[static_cast<size_t>(i - 1)] = SplineCurveY(i);
    if (!EvaluateKnotSpline(q, v)) return refused();
    for (long i = 1; i <= last; ++i) SplineCurveX(i) = v[static_cast<size_t>(i - 1)];
    bool applied = true;
    if (DirectBeamCorrectionModeFlag) {
      if (ManualPointHooks.ApplyAdjustedStructureFactor) applied = ManualPointHooks.ApplyAdjustedStructureFactor();
    } else {
      SplineEditFlag = false;
      if (ManualPointHooks.ApplyAdjustedBaseLine) applied = ManualPointHooks.ApplyAdjustedBaseLine();
    }
    if (!applied) return refused();
    ProjectChanged = true;  // the corrected curves are saved with the project
    DirectBeamCorrectionModeFlag = false;
    StructureFactorCurve.Present = true;
    StructureFactorCurve.Shown = false;
    QiQCurve.Present = true;
    QiQCurve.Shown = true;
    RefreshShowCheckBoxes();
    view.RefreshMenus();
    SplineEditFlag = false;
    SplineKnotMoves.clear();
    // The correction holds what was drawn: the working curve, its knots and its hint go, as
    // a project holds none of them.
    SplineCurveX.Erase();
    SplineCurveY.Erase();
    SplineKnotX.Erase();
    SplineKnotY.Erase();
    SplineKnotChannel.Erase();
    SplineKnotY2.Erase();
    SplineCurveMax = SplineCurveMin = 0;
    NSplineKnots = 0;
    SplineKnotSpacing = 10;
    SplineInstructionText.clear();
    SplineForCorrectionFlag = false;
    CurvesShownBeforeSpline.fill(false);
    XAxisAuto = YAxisAuto = true;
    view.Redraw();
  } catch (const std::exception& e) {
    ShowError("CmdOKSpline_Click", ": ", e);
  }
  return false;
}

void CancelSplineAdjustment(ManualPointView& view) {
  try {
    const bool forMath = !SplineForCorrectionFlag;
    SplineShownFlag = false;
    ShowOnlySplineFlag = false;
    SplineEditFlag = false;
    SplineForCorrectionFlag = false;
    SplineKnotMoves.clear();
    if (forMath) {
      // The arithmetic's spline changed neither the axes nor the corrections' modes.
      RestoreShownCurves();
    } else {
      BaseLineModeFlag = false;
      QiQCurve.Shown = QiQCurve.Present;
      YAxisAuto = true;
    }
    view.Redraw();
  } catch (const std::exception& e) {
    ShowError("CmdCancelSpline_Click", ": ", e);
  }
}

}  // namespace qv
