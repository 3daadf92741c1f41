// The dialogs of the distribution chart as the distribution window reaches them: the axis
// dialog frmAxis (its six limit and division boxes, its "Manual" options, its apply and its
// return to the automatic scales), the title dialog frmTitleChange and the curve style
// dialog frmGraph. InstallChartDialogHooks sets them at start; the window falls back on its
// own where a service is unset (see each).
#pragma once
#include <functional>
#include <string>

#include "chart/AxisDialog.h"

namespace qv {

struct ChartDialogServices {
  // Writes the six boxes (TxtXMin, TxtXMax, TxtXNumDiv, TxtYMin, TxtYMax, TxtYNumDiv).
  std::function<void(const AxisBoxTexts&)> FillAxisBoxes;
  // Selects the dialog's "Manual" option of one axis (OptXmanual, OptYmanual).
  std::function<void(bool xAxis)> SelectManualOption;
  // Applies the six boxes to the chart and keeps the limits of a manual axis (ApplyAxis).
  // Unset: the window applies the limits to its chart itself.
  std::function<void()> ApplyAxis;
  // X and Y back to automatic scaling (Y manual 0..FullScaleValue while the display is
  // normalised) and the chart redrawn (BacktoDefaultAxis). Unset: the window does it.
  std::function<void()> BacktoDefaultAxis;
  // The normalised display switched on or off: the dialog's Y options and its X "Manual"
  // option follow (OptYmanual_Click / OptYauto_Click, OptYauto and OptXmanual enabled).
  std::function<void(bool normalised)> NormalisedDisplayChanged;
  // The title dialog, not modal (frmTitleChange).
  std::function<void()> ShowTitleChange;
  // The curve style dialog for ActiveSeriesIndex, modal (frmGraph).
  std::function<void()> ShowGraph;
};
inline ChartDialogServices ChartDialogHooks;
// Installs the services of the chart's own dialogs (frmAxis, frmTitleChange, frmGraph).
void InstallChartDialogHooks();

// The text of a limit for the axis boxes: read back by DecNumberFromString to the same value.
std::string AxisLimitText(double value);

}  // namespace qv
