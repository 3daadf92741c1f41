// The distribution window: for now its menus that the project reset sets, the list of
// merged distributions and the merge-source frame that the reset empties and hides,
// the shell commands (sample information, result documents, about box, exit) and its
// closing, which goes the quit road. The chart arrives with the chart subsystems.
#pragma once
#include "app/QtChildWindow.h"

class QGroupBox;
class QListWidget;

namespace qv {

class QtChartControl;

class frmChart final : public QtChildWindow {
  Q_OBJECT
 public:
  frmChart();

  void DisableChart();
  void EnableChart();

  // The distribution chart of the window (ChartRadInt), drawn by the chart engine.
  QtChartControl* Chart() const { return ChartRadInt; }

  QtChartControl* ChartRadInt;

  QListWidget* LstAlreadyMerged;
  QGroupBox* FrmMergeSource;

 protected:
  bool QueryUnload() override;
};

}  // namespace qv
