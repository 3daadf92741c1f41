// The curve dialog of the direct-space chart: line and markers on or off, pen style and
// width, colour and legend of one chart series; the legend becomes the title of the
// memory that the series shows.
#pragma once
#include "app/QtChildWindow.h"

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

  QCheckBox *ChkLine, *ChkMarker;
  QLineEdit *Text1, *Text2;
  QListWidget* LstStyle;
  QLabel* LblColor;
  QPushButton *CmdOKGraph, *CmdCancelGraph;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qv
