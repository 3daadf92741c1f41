// The axis dialog of the direct-space chart: minimum, maximum and divisions of the R and
// value axes, automatic or manual scaling, "Back to defaults", "Apply", "OK" and "Cancel".
// The manual limits it applies are those the chart's next drawing uses.
#pragma once
#include "app/QtChildWindow.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class frmDSAxis final : public QtChildWindow {
  Q_OBJECT
 public:
  frmDSAxis();

  // The six boxes from the chart's present scales.
  void FillFromChart();
  // Puts the six boxes into the chart and keeps the limits of a manual axis; false, with
  // nothing applied, when the reader refuses one of them.
  bool ApplyDSAxis();
  // Both axes automatic, the chart redrawn, the boxes refilled.
  void BacktoDSDefaultAxis();
  // Opens the dialog beside the chart window.
  void Open();

  QGroupBox *X_Frm, *Y_Frm;
  QLineEdit *TxtXMin, *TxtXMax, *TxtXNumDiv, *TxtYMin, *TxtYMax, *TxtYNumDiv;
  QRadioButton *OptXauto, *OptXmanual, *OptYauto, *OptYmanual;
  QPushButton *CmdBackToDef, *CmdApply, *CmdOK, *CmdCancel;

 protected:
  void focusInEvent(QFocusEvent* e) override;
};

}  // namespace qv
