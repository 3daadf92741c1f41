// The decisions of the distribution window, kept apart from its widgets: the layout
// arithmetic, the order in which the window, its top-level menus and its navigation
// buttons are taken away and given back, the reader of whole numbers typed into its tool
// frames, and the double-click on a chart point that feeds the pick mode that is on.
// The window implements the small view interfaces below; tests implement them too.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

// ---- Layout

// A place in twips: left, top, width, height.
struct TwipRect {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

// A tool frame fitted to its "Cancel" button: that button's right and bottom edges plus
// 5 pixels (p twips per pixel).
double FittedFrameWidth(const TwipRect& cancel, double p);
double FittedFrameHeight(const TwipRect& cancel, double p);

// One of `parts` equal steps of an extent in twips (a negative extent counts as 0),
// fractions dropped. 32-bit: a chart thousands of pixels wide is laid out like any other.
int32_t LayoutStep(double extentTwips, int parts);
// k times a step (6 "Overflow" beyond 32 bits).
int32_t LayoutMultiple(int32_t step, int k);

// ---- Enabling and disabling

// The fourteen top-level menus in the order of the menu bar, and the nine navigation
// buttons in the order in which they are enabled and disabled.
extern const std::array<const char*, 14> ChartTopMenus;
extern const std::array<const char*, 9> ChartNavigationButtons;
// The top-level menus in the order in which each operation treats them.
extern const std::array<const char*, 14> DisableChartMenuOrder;      // DisableChart
extern const std::array<const char*, 14> ChartMenuOnlyOrder;         // DisableChartMenu, EnableChartMenu
extern const std::array<const char*, 14> EnableChartMenuOrder;       // EnableChart

// What the four operations act on.
class ChartEnablingView {
 public:
  virtual ~ChartEnablingView() = default;
  virtual void SetWindowEnabled(bool enabled) = 0;
  // A top-level menu or a navigation button, by its control name.
  virtual void SetControlEnabled(const std::string& name, bool enabled) = 0;
  virtual bool WindowVisible() = 0;
  virtual void ShowChartWindow() = 0;  // shown, not modally
  virtual void FocusShowAll() = 0;
};

// Each catches its own failure: ErrorOccurred True and the message "Error in
// DisableChart. #<n> : <description>" (and so on) with the developer suffix; the steps
// done before the failure stay done. A call that succeeds leaves ErrorOccurred alone.
void RunDisableChart(ChartEnablingView& view);
void RunDisableChartMenu(ChartEnablingView& view);
void RunEnableChartMenu(ChartEnablingView& view);
void RunEnableChart(ChartEnablingView& view);

// ---- Integer input

// The hint frame of the window, where the reader reports a wrong character.
class HintFrameView {
 public:
  virtual ~HintFrameView() = default;
  virtual void HideHintFrame() = 0;
  // Sets the hint text and its font size, and makes the frame visible (its enabled state
  // stays as it is).
  virtual void ShowHintText(const std::string& text, double fontSizePoints) = 0;
};

// Reads a whole number of 0 or more typed by the user: digits count, blanks anywhere are
// skipped, any other character beeps, shows "Incorrect character. A positive number is
// anticipated" in the hint frame, sets ErrorOccurred and gives 0. A value above 32767 is
// wrong input in the same way, with IntNumberTooLargeText in the hint frame. Every call
// first hides the hint frame and clears ErrorOccurred.
inline constexpr const char* IntNumberTooLargeText = "Number too large. A positive number up to 32767 is anticipated";
int16_t IntNumberFromString(const std::string& text, HintFrameView& hints);

// ---- Double-click on a chart point

// The controls that the pick modes fill.
class PickModeView : public HintFrameView {
 public:
  // The name of the curve that a series draws (the label of its column).
  virtual std::string CurveName(int16_t series) = 0;
  // The three point labels of the amorphous-peak frame, k = 0..2.
  virtual void SetAmorphousPointLabel(int k, const std::string& text) = 0;
  virtual void SetPolyLeftBoundaryLabel(const std::string& text) = 0;
  virtual void SetWindowLeftChannelLabel(const std::string& text) = 0;
  virtual void SetWindowRightChannelLabel(const std::string& text) = 0;
  virtual void SetLeftDecayLengthText(const std::string& text) = 0;
  virtual void SetRightDecayLengthText(const std::string& text) = 0;
  virtual void SetPeakText(const std::string& text) = 0;
  virtual void SetValleyText(const std::string& text) = 0;
  // "Reselect" and "Refine center" of the peak-and-valley frame.
  virtual void EnableRefineButtons() = 0;
  // The hint frame made visible and enabled, its text unchanged.
  virtual void ShowHintFrame() = 0;
  // The list of background points, refilled; its last line selected.
  virtual void SetBkgPointList(const std::vector<std::string>& lines) = 0;
  virtual void SetCalibrationMarkerText(const std::string& text) = 0;
  virtual void SetCalibrationMeasuredText(const std::string& text) = 0;
  // Repaints the chart as it is, and rebuilds and redraws it from the shared state.
  virtual void RefreshChart() = 0;
  virtual void RedrawChart() = 0;
  // The read-out of a double-clicked point in the cursor and correlation mode; by default
  // the service installed in ChartPickHooks.
  virtual void CursorReadout(int16_t index, const std::string& curve);
};

// Services of other subsystems that the pick modes hand on to; each is skipped while it
// is unset.
struct ChartPickServices {
  // Start values of all peaks of one marker's phase for the profile fit.
  std::function<void(int16_t& marker)> InitAllPeaksFromMarkerUsingFormulaOrSzig;
  // Checks the picked peak and valley and restarts their pick when they are unusable.
  std::function<void()> CheckPBPoints;
  // The cursor read-out of a double-clicked point in the correlation mode.
  std::function<void(int16_t index, const std::string& curveName)> CursorReadout;
};
inline ChartPickServices ChartPickHooks;

// True while one of the window's pick modes waits for double-clicks on points of the chart
// (fitting interval, amorphous peaks, polynomial boundary, transmission window, peak and
// valley, background points, either calibration, the cursor read-out). A double-click on
// a point of a curve is then that mode's pick, whatever curve was selected before, and
// opens no curve dialog.
bool ChartPickModeOn();

// The handler of the chart's PointActivated: tests the pick-mode flags in their fixed
// order and stores the point where the mode that is on expects it. Reports its own
// failures ("Error in ChartRadInt_PointActivated: ...").
void ChartRadInt_PointActivated(int series, int dataPoint, PickModeView& view);
// A double-click of a pick that hit no point of a curve: nothing is picked, and the status
// bar says so with a beep, naming the curve whose points the mode takes where it takes one.
void ChartPickMissed();

}  // namespace qv
