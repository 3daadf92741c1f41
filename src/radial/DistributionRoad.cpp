#include "radial/DistributionRoad.h"

#include <cmath>
#include <optional>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/FramesWaiting.h"
#include "chart/CurveCatalogue.h"
#include "common/LongOperation.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/FrameViews.h"
#include "common/Messages.h"
#include "pattern/CentreEllipse.h"
#include "platform/Platform.h"
#include "radial/CentreRefinement.h"
#include "radial/DistributionMeasures.h"
#include "radial/IntegrationKept.h"
#include "radial/PolarMap.h"
#include "radial/RadialHooks.h"
#include "radial/RadialIntegration.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectArrays.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

// "Fix center here" pressed from code; false when it refused (no picture).
bool FixCenterFromCode() { return RadialHooks.FixCenter ? RadialHooks.FixCenter() : FixCenter(); }

void EnableWindows() {
  CallRadialHook(RadialHooks.EnableSAED);
  CallRadialHook(RadialHooks.EnableInfo);
  CallRadialHook(RadialHooks.EnableChart);
}

// The last step of a road: the three windows enabled and the chart drawn with the new
// distribution. False when that drawing was cancelled: a cancel of it is a cancel of the road
// like any other, which the caller ends by putting back what was there.
bool EnableWindowsAndDrawChart() {
  EnableWindows();
  ErrorOccurred = false;
  FillTomb();
  if (UserAbort) return false;
  ShowTomb();
  return true;
}

void BringWorkingWindowToFront() {
  if (ChartActive) CallRadialHook(RadialHooks.BringChartToFront);
  else CallRadialHook(RadialHooks.BringSAEDToFront);
}

// The per-channel arrays for n channels, the analysis menus, the fitting and direct-space
// variables of a new distribution.
void RefreshAnalysisMenus(int16_t n) {
  InitProcessRelatedVariables(n);
  ForgetPolar();
  CallRadialHook(RadialHooks.EnableAnalysisMenus);
  InitFittingVariables();
  InitDRFVariables(n);
}

// A curve chosen for the chart that no longer exists is no longer chosen.
void ForgetCurvesThatDoNotExist() {
  for (const CurveKind& kind : CurveCatalogue())
    if (!kind.Hidden && !kind.Enabled()) *kind.Flag = false;
}

bool PictureLoaded() { return CurrentPictureInfo.PictureLoadedFlag || CurrentPictureInfo.BmpVersionReadyFlag; }

}  // namespace

void CalculateDistributionCommand() { CalcDistr(true, true); }

void CalculateDistributionButton() {
  if (!PictureLoaded()) {
    MsgBox(kNoActivePictureText);
    return;
  }
  CalcDistr(true, std::nullopt);
}

void CalculateDistributionWithoutRefinement() {
  if (!PictureLoaded()) {
    MsgBox("No picture exists");
    return;
  }
  CalcDistr(false, true);
}

float LargestCornerDistance(double cx, double cy, int width, int height) {
  // The centre held in single precision; each distance rounded to single precision.
  const double x = static_cast<float>(cx), y = static_cast<float>(cy);
  const double w = width, h = height;
  const float d[4] = {static_cast<float>(std::sqrt(x * x + y * y)),
                      static_cast<float>(std::sqrt((x - w) * (x - w) + (y - h) * (y - h))),
                      static_cast<float>(std::sqrt((x - w) * (x - w) + y * y)),
                      static_cast<float>(std::sqrt(x * x + (y - h) * (y - h)))};
  float r = d[0];
  for (float v : d)
    if (v > r) r = v;
  return r;
}

namespace {

// A selection of background points open in the distribution window ends as its Cancel does,
// before a road keeps what it replaces: the road works on, and a cancel of it puts back, the
// work as it was before the selection.
void EndBackgroundSelectionFirst() {
  if (EndBackgroundSelection) EndBackgroundSelection();
}

}  // namespace

void IntegrateChangedEllipse(const ReferenceEllipse& before) {
  if (!PictureLoaded()) {
    MsgBox("No picture exists");
    return;
  }
  CalcDistr(false, true, &before);
}

void CalcDistr(bool refineCentre, std::optional<bool> preprocessingOnly, const ReferenceEllipse* ellipseBefore) {
  EndBackgroundSelectionFirst();
  // Any other frame waiting on the chart for the user's picks was opened on the distribution
  // in hand and calculates from it at its OK: the new one would leave its picks on curves
  // gone. The road refuses, naming the frame, which the user ends with its own buttons; an
  // ellipse changed by hand goes back to the one the distribution was made with.
  if (AFrameWaitsOnTheChart()) {
    if (ellipseBefore) UseEllipse(*ellipseBefore);
    return;
  }
  // From the start to the first graph (or the pick of peak and valley) one pass.
  PassScope pass;
  std::optional<IntegrationKept> kept;
  try {
    // What the new distribution replaces waits aside until the road completes; the way it
    // runs is set after that, so that a cancel puts back the way the last one ran too.
    if (ellipseBefore) {
      // Kept with the ellipse of the distribution it replaces, then integrated over the new one.
      const ReferenceEllipse changed = EllipseInUse();
      UseEllipse(*ellipseBefore);
      kept.emplace();
      UseEllipse(changed);
    } else {
      kept.emplace();
    }
    RefineCenterFlag = refineCentre;
    IntegrationInProgress = false;
    if (preprocessingOnly) PreprocessingOnly = *preprocessingOnly;
    ProjectChanged = true;
    ChartActive = true;
    PBSelectionActive = false;
    FrameViewsOpen.erase(kPeakValleyPickView);
    // Without a picture "Fix center here" has said so; there is nothing to integrate.
    if (!FixCenterFromCode()) {
      kept->PutBack();
      return;
    }

    const PictureInfo& p = CurrentPictureInfo;
    const float rmax = LargestCornerDistance(p.IntegrationCentreX, p.IntegrationCentreY, p.Size[0], p.Size[1]);
    Rdim = CInt(rmax);
    RmaxOfPattern = Rdim;
    if (NextCompareMemory == 1 || Rdim > CompareRdim) CompareRdim = Rdim;
    UpperChannel = static_cast<int16_t>(Rdim - 1);
    RefreshRautoMax();
    RefreshAnalysisMenus(Rdim);
    // The per-channel arrays were made anew, the Q and 2ThetaB axes with them: they are
    // rebuilt from the calibration before anything is drawn over Q or 2ThetaB.
    const PictureInfo& calibration = CurrentPictureInfo;
    if (calibration.ResolutionGiven && calibration.ExperimentalInfo.CameraLengthValidFlag && CalcQHook) CalcQHook();
    ClearProcessFlags();
    // The distribution of the corrected pattern was made anew too (about the old centre it
    // is gone); no curve that no longer exists stays chosen for the chart.
    GrossFromCorrectedExistFlag = false;
    ForgetCurvesThatDoNotExist();
    CallRadialHook(RadialHooks.DisableSAED);
    CallRadialHook(RadialHooks.DisableInfo);
    CallRadialHook(RadialHooks.DisableChart);
    ChartInUseFlag = true;

    Radial_Core();

    // Cancelled, or failed before it had a distribution: what was there comes back.
    if (UserAbort || !GrossExistFlag) {
      EndCancelledIntegration(*kept, UserAbort);
      return;
    }
    // Cancelled in its last drawing: the analysis the new distribution replaced
    // (background, fit, fitting interval) comes back with the distribution, and the chart
    // shows it again.
    if (!PBSelectionActive && !EnableWindowsAndDrawChart()) {
      EndCancelledIntegration(*kept);
      return;
    }
    CallRadialHook(RadialHooks.RefreshChartMenus);
    CallRadialHook(RadialHooks.BringChartToFront);
  } catch (const std::exception& e) {
    ShowError("CalcDistr", ": ", e, false);
    // A failure must not leave the windows disabled, nor a distribution half made.
    if (kept) EndCancelledIntegration(*kept, false);
  }
}

void Radial_Core() {
  try {
    if (!IntegrationInProgress) {
      CallRadialHook(RadialHooks.DisableSchematicMenus);
      ShowGraphAfterIntegration = true;
      RedrawBeforePeakSearch[0] = false;
      CallRadialHook(RadialHooks.HidePeakToValleyFrame);
      UserAbort = false;
      ErrorOccurred = false;
      RadialIntegr();

      if (UserAbort) {
        RestorePattern();
        ControlEventsEnabled = true;
        IntegrationInProgress = false;
      } else if (ErrorOccurred) {
        // The integration has reported its failure; nothing is refined on a broken distribution.
        IntegrationInProgress = false;
      } else {
        GetMinMax();
        if (RedrawBeforePeakSearch[0]) {
          CallRadialHook(RadialHooks.EnableChart);
          FindWidth();
          if (RefineCenterFlag) RefineNew();
          else FirstGraphNew();
        } else {
          FirstGraphNew();
          if (RefineCenterFlag && !UserAbort) CallRadialHook(RadialHooks.GetManualPositions);
        }
      }
    }
    BringWorkingWindowToFront();
  } catch (const std::exception& e) {
    ShowError("Radial_Core", ": ", e, false);
  }
}

bool RefineCentreFromPick() {
  EndBackgroundSelectionFirst();
  PassScope pass;
  // The picking has its own menus: the windows come back with those of what exists.
  IntegrationKept kept(false);
  try {
    FindWidth();
    RefineNew();
    // The chart drawn about the refined centre; a cancel of this drawing too leaves what was
    // there before the command.
    if (!UserAbort && EnableWindowsAndDrawChart()) {
      CallRadialHook(RadialHooks.BringChartToFront);
      return true;
    }
    EndCancelledIntegration(kept);
  } catch (const std::exception& e) {
    ShowError("RefineCentreFromPick", ": ", e, false);
    EndCancelledIntegration(kept, false);
  }
  return false;
}

void RestorePattern() {
  try {
    CallRadialHook(RadialHooks.BringSAEDToFront);
    ChartActive = false;
    Plat().SetProgress(false, 0, 0);
    Plat().ShowCancelPanel(false);
    Plat().SetStatusText(StatusPanel::Status, "Operation aborted by User");
    // The distribution and its chart are those from before the road (IntegrationKept): the
    // axes keep their scales.
    CallRadialHook(RadialHooks.ShowPicture1);
    CursorActiveFlags[1] = false;
    CurrentPictureInfo.BmpVersionReadyFlag = true;
    ControlEventsEnabled = true;
  } catch (const std::exception& e) {
    ShowError("RestorePattern", ": ", e, false);
  }
}

}  // namespace qv
