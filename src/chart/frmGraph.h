// The curve style dialog ("Parameters of Graph") for one series of the distribution chart:
// line and symbols shown, pen style and width, colour, symbol style and legend. Pen style,
// width, colour and symbol style show on the chart as they are chosen; "OK: Apply" keeps
// them with the line and symbol switches and the legend, in the series and in the records
// of the curves it draws; "Cancel" puts the series and the records back as they were.
// The distribution window waits while the dialog is open.
#pragma once
#include <string>
#include <vector>

#include "app/QtChildWindow.h"
#include "chart/ChartControlModel.h"
#include "chart/CurveStyle.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv {

class frmGraph final : public QtChildWindow {
  Q_OBJECT
 public:
  frmGraph();

  // Opens the dialog for chart series `series` (ActiveSeriesIndex).
  void OpenForSeries(int series);

  void LstStyle_Click();
  void Text1_Change();
  void LblColor_Click();
  void LstMarkerStyle_Click();
  void CmdOKGraph_Click();
  void CmdCancelGraph_Click();

  QCheckBox *ChkLine, *ChkMarker;
  QLineEdit *Text1, *Text2;
  QListWidget *LstStyle, *LstMarkerStyle;
  QLabel* LblColor;
  QPushButton *CmdOKGraph, *CmdCancelGraph;

 private:
  ChartControlModel* Chart() const;
  void Load();
  void Close();

  int series_ = 0;
  bool loading_ = false;
  // What Cancel puts back.
  ChartSeriesStyle savedStyle_;
  std::string openedWidth_;  // the width box's text as the dialog opened
  std::vector<std::pair<PropertiesOfACurve*, PropertiesOfACurve>> savedRecords_;
};

// Opens the curve style dialog for a series of the distribution chart (a double-click on
// the series).
void ShowCurveStyleDialog(int series);

}  // namespace qv
