// The chart window of the direct-space (pair-distribution) functions: the six memories
// drawn by the distribution chart's control, the boxes that choose the memories shown,
// the read-out of a picked point, the nine navigation buttons, the hints frame, and the
// menus with the memory commands and the direct-space file.
#pragma once
#include <array>
#include <string>

#include "app/QtChildWindow.h"
#include "distribution/DirectSpaceChart.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class QtChartControl;

class frmDSChart final : public QtChildWindow, public DSChartView {
  Q_OBJECT
 public:
  frmDSChart();

  // Fills the table from the memories marked and draws it.
  void Redraw();
  // Sizes the window inside the main frame, then lays it out.
  void Sizeing();
  // One navigation button's step on its axis.
  void Navigate(DSNavigation button);
  // "Show All": both axes back to automatic, redrawn.
  void CmdShowAll_Click();

  // ---- DSChartView
  ChartControlModel* Chart() override;
  double ChartWidthTwips() override;
  double ChartHeightTwips() override;
  void SetCaption(const std::string& text) override;
  void ShowHints(bool shown, const std::string& text) override;
  void SetShowBox(int memory, bool enabled, bool ticked) override;
  bool ShowBoxEnabled(int memory) override;
  bool ShowBoxTicked(int memory) override;

  // ---- controls
  QtChartControl* DSChart;
  QGroupBox* FrmDSShow;
  std::array<QCheckBox*, 6> CheckDSShow{};
  QPushButton* CmdApplyDSShow;
  QGroupBox* FrmReadOutDS;
  std::array<QLabel*, 2> LblReadOutDS{};
  QPushButton *CmdLeft, *CmdHStretch, *CmdHCompress, *CmdRight, *CmdShowAll;
  QPushButton *CmdUp, *CmdVStretch, *CmdVCompress, *CmdDown;
  QGroupBox* FrmRoNull;
  QLabel *LblRoNull, *LblRNull;
  QLineEdit *TxtRoNull, *TxtRNull;
  QPushButton *CmdShowRoNull, *CmdOKRoNull, *CmdCancelRoNull;
  QGroupBox* FrmWarn;
  QLabel* Label1;
  QPushButton* CmdHide;
  QCheckBox* Check1;

 protected:
  void Loaded() override;
  // The axis dialog goes with the chart it scales, as by its close box.
  void Unloaded() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void BuildControls();
  void BuildMenus();
  void FormResize();
  void PointSelected(int series, int dataPoint);
  void PointActivated(int dataPoint);
  void BuildLinearStartFrame();
  // The linear-start frame over the chart where it hides neither its title nor its legend.
  void PlaceLinearStartFrame();
  // The density below every element's solid or liquid that was told last (typed again, it
  // is not told again; a picked one is not told at all).
  double lowDensityTold_ = 0;
};

}  // namespace qv
