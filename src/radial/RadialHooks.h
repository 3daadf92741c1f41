// What the radial integration and the centre refinement ask of the windows. The pattern
// window, the sample-information window and the distribution window fill these when they
// load; an unset hook is skipped, so the whole road runs (and is tested) without windows.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace qv {

struct RadialWindowHooksRecord {
  // "Fix center here" pressed from code (the pattern window's CmdFixCenter): false when it
  // refused (no picture). When unset, FixCenter of pattern/CentreEllipse.h does it.
  std::function<bool()> FixCenter;

  // Enabling while an integration runs: DisableSAED / EnableSAED, DisableInfo /
  // EnableInfo, DisableChart / EnableChart.
  std::function<void()> DisableSAED, EnableSAED;
  std::function<void()> DisableInfo, EnableInfo;
  std::function<void()> DisableChart, EnableChart;

  // Brings the pattern window, or the distribution window, to the front.
  std::function<void()> BringSAEDToFront, BringChartToFront;
  // Shows the distribution window (before the final integration of a refinement).
  std::function<void()> ShowChart;

  // The busy mouse pointer (hourglass) of the main window on, and back to the default.
  std::function<void(bool busy)> BusyPointer;

  // Menus: the schematic half-circle entries of both windows disabled at the start of an
  // integration; "&Quantify Peaks" and "Pair Co&rrelation" enabled for a new distribution;
  // the menus of both windows set from the state.
  std::function<void()> DisableSchematicMenus;
  std::function<void()> EnableAnalysisMenus;
  std::function<void()> RefreshSAEDMenus, RefreshChartMenus;

  // Tool frames of the distribution window: "Peak_to_Valley" (FrmPB) hidden at the start of
  // an integration; "Selected Background Points" (FrmBkg) and "Select" (FrmSelect) hidden
  // when the integration begins; the hints frame FrmWarn disabled and hidden after a
  // refinement.
  std::function<void()> HidePeakToValleyFrame;
  std::function<void()> HideBackgroundAndSelectFrames;
  std::function<void()> HideChartHints;

  // The distribution window's peak search (FindPeak) and the left minima of the detected
  // peaks (GetLeftMin), run after a full integration.
  std::function<void()> FindPeak;
  std::function<void()> GetLeftMin;
  // Opens the manual peak-and-valley picking on the chart (GetManualPositions).
  std::function<void()> GetManualPositions;
  // Empties the distribution window's peak list (d_values): a new distribution has none.
  std::function<void()> ClearPeakList;

  // After a cancel: the pattern window's picture box shown.
  std::function<void()> ShowPicture1;

  // The enabled state of every menu entry of the pattern and distribution windows and the
  // distribution window's visibility, taken now; the function returned puts them back.
  std::function<std::function<void()>()> KeepMenus;
  // What the distribution window shows of the distribution (its chart's drawing, the
  // window's caption and the peak list), taken now; the function returned puts it back.
  std::function<std::function<void()>()> KeepChartDrawing;
  // Whether the sample-information window is shown, taken now; the function returned hides
  // it again where it was hidden (enabling it shows it).
  std::function<std::function<void()>()> KeepSampleWindowShown;

  // The pattern window repainted at the present view centre with its position boxes and
  // scroll bars (and the reference ellipse when it is overlaid): the first part of showBest.
  std::function<void()> ShowViewAtCentre;

  // Points laid over the pattern window's picture until its next repaint, in the box's
  // pixels (the sector colouring).
  std::function<void(const std::vector<std::pair<double, double>>& points)> ColorPicturePoints;
};
inline RadialWindowHooksRecord RadialHooks;

// Calls a hook when it is set.
template <class F, class... A>
inline void CallRadialHook(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

}  // namespace qv
