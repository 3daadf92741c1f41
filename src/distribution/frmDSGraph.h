// The curve dialog of the direct-space chart: line and markers on or off, pen style and
// width, colour and legend of one chart series; the legend becomes the title of the
// memory that the series shows. The style, the width and the colour are drawn as they are
// chosen; "Cancel" draws the curve again as the dialog found it.
#pragma once
#include <string>

#include "app/QtChildWindow.h"
#include "chart/ChartControlModel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv {

class frmDSGraph final : public QtChildWindow {
  Q_OBJECT
 public:
  frmDSGraph();

  // Fills the controls from series DSGraphSeries of the direct-space chart.
  void LoadSeries();
  void CmdOKGraph_Click();
  void CmdCancelGraph_Click();

  QCheckBox *ChkLine, *ChkMarker;
  QLineEdit *Text1, *Text2;
  QListWidget* LstStyle;
  QLabel* LblColor;
  QPushButton *CmdOKGraph, *CmdCancelGraph;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The series as LoadSeries found it, and the width box's text then, for the Cancel and
  // the OK.
  bool KeptSeriesShown() const;
  int keptSeries_ = 0;
  ChartSeriesStyle keptStyle_;
  std::string openedWidth_;
};

}  // namespace qv
