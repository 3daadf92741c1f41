// The axis dialog of the grey-level histogram chart: X and Y limits and divisions and
// automatic or manual scaling of each axis, applied at once to the histogram window's
// chart; the manual limits are kept for its redraws. The histogram window's navigation
// buttons and "Show All" may drive it through ApplyHistAxis and BacktoDefaultHistAxis.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include "app/QtChildWindow.h"
#include "chart/AxisDialog.h"
#include "common/KeptForCancel.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class QtChartControl;

class frmHistAxis final : public QtChildWindow {
  Q_OBJECT
 public:
  frmHistAxis();

  void ApplyHistAxis();
  void BacktoDefaultHistAxis();
  // The six boxes from the histogram chart's axes.
  void FillFromChart();

  void CmdApplyHistAx_Click();
  void CmdOKHistAx_Click();
  void CmdCancelHistAx_Click();
  void CmdBackToDefHistAx_Click();
  void OptXauto_Click();
  void OptXmanual_Click();
  void OptYauto_Click();
  void OptYmanual_Click();

  AxisBoxTexts Boxes() const;

  QGroupBox *X_Frm, *Y_Frm;
  QLineEdit *TxtXMin, *TxtXMax, *TxtXNumDiv, *TxtYMin, *TxtYMax, *TxtYNumDiv;
  QRadioButton *OptXauto, *OptXmanual, *OptYauto, *OptYmanual;
  QPushButton *CmdBackToDefHistAx, *CmdApplyHistAx, *CmdOKHistAx, *CmdCancelHistAx;

 protected:
  void Loaded() override;
  bool QueryUnload() override;
  void showEvent(QShowEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  static QtChartControl* Chart();
  // The scaling the dialog found as it was shown (or last applied), which "Cancel" and the
  // close box put back where the options or "Back to defaults" changed it and no other
  // command did since.
  struct HistAxisState {
    bool XAuto = false, YAuto = false;
    std::array<int32_t, 2> XRange{};
    std::array<double, 2> YRange{};
    bool operator==(const HistAxisState&) const = default;
  };
  static HistAxisState Now();
  void Keep();
  void ChangingHere();  // before a change of the dialog's own
  void ChangedHere(bool redrawn);
  void PutBack();
  KeptForCancel<HistAxisState> kept_;
};

}  // namespace qv
