// The axis dialog of the distribution chart: X and Y limits and divisions, automatic or
// manual scaling of each axis, a linear or logarithmic Y axis and the X unit. "Apply" and
// "OK" apply the boxes at once (AxisDialog.h); the navigation buttons of the distribution
// window write the boxes and call ApplyAxis, BacktoDefaultAxis and the option handlers as
// plain methods. OpenFromChart is what a double-click on an axis of the chart calls.
#pragma once
#include <array>

#include "app/QtChildWindow.h"
#include "chart/AxisDialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class ChartControlModel;

class frmAxis final : public QtChildWindow {
  Q_OBJECT
 public:
  frmAxis();

  // Fills the boxes from the chart's axes, shows and enables the dialog and gives it the focus.
  void OpenFromChart();

  void ApplyAxis();
  void BacktoDefaultAxis();
  void UpdateAxisForm();
  void csel() {}

  void CmdApply_Click();
  void CmdOK_Click();
  void CmdCancel_Click();
  void CmdBackToDef_Click();
  void OptXauto_Click();
  void OptXmanual_Click();
  void OptYauto_Click();
  void OptYmanual_Click();
  void OptLin_Click();
  void OptLog_Click();
  void OptXunit_Click(int index);

  // The boxes as typed, and written.
  AxisBoxTexts Boxes() const;
  void SetBoxes(const AxisBoxTexts& b);
  void SetXBoxes(const AxisBoxTexts& b);
  void SetYBoxes(const AxisBoxTexts& b);

  QGroupBox *X_Frm, *Y_Frm, *XunitFRM, *XRescale, *YRescale, *YScale;
  QLineEdit *TxtXMin, *TxtXMax, *TxtXNumDiv, *TxtYMin, *TxtYMax, *TxtYNumDiv;
  QRadioButton *OptXauto, *OptXmanual, *OptYauto, *OptYmanual, *OptLin, *OptLog;
  std::array<QRadioButton*, 4> OptXunit{};  // 1..3
  QPushButton *CmdBackToDef, *CmdApply, *CmdOK, *CmdCancel;

 protected:
  void Loaded() override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  static ChartControlModel* Chart();
  void Tick(QRadioButton* option);
};

// Opens the axis dialog filled from the distribution chart (a double-click on an axis).
void ShowAxisDialog();

}  // namespace qv
