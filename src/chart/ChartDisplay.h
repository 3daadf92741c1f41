// The display of the chart table in the distribution chart (ShowTomb): chart type, caption,
// plot area, title, axis titles, axis limits and divisions, series styles, legend,
// footnote, status bar, Q axes, the calibration-dependent menus and the hints. And the
// choice of the X unit from the calibration.
//
// The core draws through ChartWindowView, which the distribution window provides: its
// chart control and the few controls of the window that a redraw touches.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "state/RautoMax.h"

namespace qv {

class ChartControlModel;

class ChartWindowView {
 public:
  virtual ~ChartWindowView() = default;
  // The distribution chart; nullptr while the window has none.
  virtual ChartControlModel* Chart() = 0;
  // Size of the chart control in twips.
  virtual double ChartWidthTwips() = 0;
  virtual double ChartHeightTwips() = 0;
  virtual void SetChartVisible(bool /*visible*/) {}
  // The distribution window itself.
  virtual void SetWindowVisible(bool /*visible*/) {}
  virtual void SetCaption(const std::string& /*caption*/) {}
  virtual void HidePeakToValleyFrame() {}
  // The hints frame FrmWarn and its label.
  virtual void SetHintFrame(bool /*visible*/, bool /*enabled*/) {}
  virtual void SetHintText(double /*fontSize*/, const std::string& /*caption*/) {}
  // A menu entry of the distribution window by its control name; visible unchanged when empty.
  virtual void SetMenu(const std::string& /*name*/, bool /*enabled*/, std::optional<bool> /*visible*/ = {}) {}
  // The same for the window of the powder reference database.
  virtual void SetSelectXRDMenu(const std::string& /*name*/, bool /*enabled*/, std::optional<bool> /*visible*/ = {}) {}
  // SampleName, SamplePreparation, SampleTreatment, OtherInfo as the sample-information
  // window holds them.
  virtual std::array<std::string, 4> SampleTexts() = 0;
  virtual void BringSampleInfoToFront() {}
  // Recomputes the Q and 2ThetaB axes from the calibration (Calc_Q).
  virtual void CalcQ() {}
};

// The view of the distribution window, installed by the user interface.
inline ChartWindowView* ChartView = nullptr;
// Ticks the X-unit option of the axis dialog (1 R, 2 Q, 3 2ThetaB); installed by the axis dialog.
inline std::function<void(int unit)> SelectXUnitOptionHook;

// Draws Tomb in the chart of the view; with no curve chosen the chart is emptied.
void ShowTomb(ChartControlModel& chart, ChartWindowView& view);
// Draws Tomb in the distribution window's chart, when there is one.
void ShowTomb();

// X unit from the calibration: Q when the calibration is complete, else R.
void AdjustXUnitToCurrentCalibration();
// The same, for a picture or calibration that has just come in: a new unit also makes the
// X axis automatic, since limits typed in the old unit do not fit the new one.
void XUnitFollowsCalibration();
// The unit of an opening (a picture, a project): a project opened with its distributions
// keeps the unit its file holds where its calibration draws it; otherwise as
// XUnitFollowsCalibration.
void XUnitOfAnOpening();

// Limits of the automatic X axis of a unit: the first shown channel and the last
// automatic channel, the maximum rounded up to whole tens (fives for 2ThetaB). A manual
// axis has the manual limits of its unit as they are kept.
struct AxisLimits {
  double Minimum = 0, Maximum = 0;
};
std::optional<AxisLimits> XAxisLimits(int unit, bool automatic);
// Limits of the automatic Y axis: the running Y range, or the range of the table's values
// when no curve gave one.
AxisLimits AutoYAxisLimits();

// The texts of the hints frame.
std::string HintCalibrated();
std::string HintUncalibrated();

}  // namespace qv
