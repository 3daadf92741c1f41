// The axis dialog of the direct-space chart: minimum, maximum and divisions of the R and
// value axes, automatic or manual scaling, "Back to defaults", "Apply", "OK" and "Cancel".
// The manual limits it applies are those the chart's next drawing uses.
//
// The options and "Back to defaults" act at once; "Cancel" and the close box put back the
// scaling found at the opening (or at the last "Apply") unless another command changed it since.
#pragma once
#include <cstdint>
#include <optional>

#include "app/QtChildWindow.h"
#include "common/KeptForCancel.h"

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
  // The scaling found at the opening is no more what the Cancel and the close box put back
  // (the work it belonged to goes).
  void ForgetWhatItKept() { kept_.Forget(); }

  QGroupBox *X_Frm, *Y_Frm;
  QLineEdit *TxtXMin, *TxtXMax, *TxtXNumDiv, *TxtYMin, *TxtYMax, *TxtYNumDiv;
  QRadioButton *OptXauto, *OptXmanual, *OptYauto, *OptYmanual;
  QPushButton *CmdBackToDef, *CmdApply, *CmdOK, *CmdCancel;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  bool QueryUnload() override;

 private:
  struct DSAxisState {
    bool XAuto = true, YAuto = true;
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    int16_t XDiv = 5, YDiv = 5;
    bool operator==(const DSAxisState&) const = default;
  };
  static DSAxisState Now();
  void Keep();
  void ChangingHere();  // before a change of the dialog's own
  void ChangedHere(bool redrawn);
  void PutBack();
  KeptForCancel<DSAxisState> kept_;
};

}  // namespace qv
