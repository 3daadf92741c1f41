// The grey-level histogram window: the histogram of the measured pattern as a line chart,
// eight buttons that move and scale the chart's window of levels and counts, and the
// three display commands that choose how the pattern window renders the pattern. The
// counts and the commands themselves are in GreyHistogram.h. The histogram is computed by
// the Edit menu entry that shows the window (CalcHist, FillHistTomb, ShowHistTomb), not
// when the window is created, so that the project reset that binds it computes nothing.
#pragma once
#include "app/QtChildWindow.h"
#include "pattern/GreyHistogram.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace qv {

class QtChartControl;

class frmHistogram final : public QtChildWindow {
  Q_OBJECT
 public:
  frmHistogram();

  void DisableHist();
  void EnableHist();
  void CalcHist();
  void FillHistTomb();
  void ShowHistTomb();
  // A navigation button's work (also reached by the buttons' clicks).
  void Navigate(HistNavigation button);
  void ShowAll();
  void Display(HistDisplay kind);

  QtChartControl* HistChart = nullptr;
  QPushButton *CmdShowWithinShownLevels = nullptr, *CmdEqualize = nullptr, *CmdLogHist = nullptr;
  QPushButton *CmdLeft = nullptr, *CmdHStretch = nullptr, *CmdHCompress = nullptr, *CmdRight = nullptr,
              *CmdShowAll = nullptr, *CmdUp = nullptr, *CmdVStretch = nullptr, *CmdVCompress = nullptr,
              *CmdDown = nullptr;
  QFrame* FrmWarn = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr;
  QPushButton* CmdHide = nullptr;
  QCheckBox* Check1 = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // The window takes its size from the main frame when it is first shown, as the frame
  // is then.
  void Loaded() override;
  // The axis dialog goes with the chart it scales, as by its close box.
  void Unloaded() override;

 private:
  void SizeHistogramWindow();
  void LayOut();
};

}  // namespace qv
