// The chart title dialog ("Change Title: Quorvane"): the title's text, font and colour,
// each change on the chart at once; text, font size and colour are kept for the redraws.
// The distribution window stays usable while it is open; "OK" or the close box closes it.
#pragma once
#include "app/QtChildWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class ChartControlModel;

class frmTitleChange final : public QtChildWindow {
  Q_OBJECT
 public:
  frmTitleChange();

  // Opens the dialog, or brings it forward when it is open.
  void OpenTitle();

  void TxtTitle_Change();
  void LblColor_Click();
  void LblFont_Click();
  void CmdOKTitle_Click();

  QLineEdit* TxtTitle;
  QLabel *LblColor, *LblFont;
  QPushButton* CmdOKTitle;

 private:
  static ChartControlModel* Chart();
  bool open_ = false;
};

// Opens the chart title dialog (a double-click on the chart's title).
void ShowTitleDialog();

}  // namespace qv
