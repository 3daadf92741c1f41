// The axis dialog of the distribution chart: X and Y limits and divisions, automatic or
// manual scaling of each axis, a linear or logarithmic Y axis and the X unit. "Apply" and
// "OK" apply the boxes at once (AxisDialog.h); the navigation buttons of the distribution
// window write the boxes and call ApplyAxis, BacktoDefaultAxis and the option handlers as
// plain methods. OpenFromChart is what a double-click on an axis of the chart calls.
//
// The options, the X unit and "Back to defaults" act on the chart at once; "Apply" and "OK"
// keep what is shown, and "Cancel" (or the close box) puts back the axis state and the Y
// scale the dialog found, unless another command changed them meanwhile; a state another
// command set while the dialog stays open is the one the dialog's later changes go back to.
#pragma once
#include <array>
#include <optional>

#include "app/QtChildWindow.h"
#include "chart/AxisDialog.h"
#include "common/KeptForCancel.h"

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
  bool QueryUnload() override;
  void showEvent(QShowEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  static ChartControlModel* Chart();
  void Tick(QRadioButton* option);

 public:
  // The axis state the dialog writes, and the Y scale of the chart.
  struct AxisState {
    int16_t Unit = 1;
    bool XAuto = true, YAuto = true;
    double XMinR = 0, XMaxR = 0, XMinQ = 0, XMaxQ = 0, XMin2Theta = 0, XMax2Theta = 0;
    int16_t XDivR = 5, XDivQ = 5, XDiv2Theta = 5, XDivManual = 5, YDivManual = 5;
    double YMinManual = 0, YMaxManual = 10;
    int ScaleType = 0, LogBase = 10;
    bool operator==(const AxisState&) const = default;
  };
  // What is in force now is kept: the dialog's Cancel leaves it. Taken as the dialog is shown,
  // and again while it is open by "Apply" and by the commands of the distribution window
  // that drive it (the navigation buttons, "Show All", the normalised display).
  void KeepAxisState();
  void KeepAxisStateIfOpen();
  // The dialog is about to change the state on its own: a state another command set since
  // the dialog's last change becomes the one its Cancel leaves.
  void AxisStateChangingHere();
  // The dialog changed the state on its own (an option; the unit and "Back to defaults",
  // which draw the chart anew).
  void AxisStateChangedHere(bool redrawn = false);
  // A scaling option ticked by the user: "Manual" keeps the ends the chart draws as the manual
  // ends of the axis, "Automatic" draws the chart with its automatic scale at once, so that
  // the stores say what the chart shows (and a project saved meanwhile opens with it).
  void KeepDrawnEnds(bool xAxis);
  void DrawAutomaticScale(bool xAxis);
  // Cancel: the state kept comes back and the chart is drawn with it again.
  void PutBackAxisState();

 private:
  KeptForCancel<AxisState> kept_;
};

// Opens the axis dialog filled from the distribution chart (a double-click on an axis).
void ShowAxisDialog();

}  // namespace qv
