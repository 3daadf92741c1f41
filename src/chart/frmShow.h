// The Show dialog: one box per kind of curve of the distribution chart. A click on a box
// sets or clears the curve's show flag at once; "Show selected items" redraws the chart;
// "Cancel" closes without a redraw and puts back the choice made since the dialog opened.
// Setting a box from code runs the same handling as a click.
#pragma once
#include <array>

#include "app/QtChildWindow.h"
#include "chart/CurveCatalogue.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace qv {

class frmShow final : public QtChildWindow {
  Q_OBJECT
 public:
  frmShow();
  ~frmShow() override;

  // Opens the dialog for the distribution window's menu "Select which Curves to &Show":
  // the distribution window is disabled until one of the buttons closes the dialog.
  void OpenShow();
  // Applies the choice: the project has changed, the chart is redrawn, the dialog closes.
  void FinishShow();
  // The project whose curves it lists goes (the reset has put back its flags): the dialog
  // closes putting back nothing.
  void CloseWithItsProject();

  void Check1_Click(int index);
  void CmdOKShow_Click();
  void CmdCancel_Click();

  QLabel* Label1;
  std::array<QCheckBox*, ShowBoxCount> Check1{};
  QPushButton* CmdOKShow;
  QPushButton* CmdCancel;

 protected:
  void Loaded() override;
  void Unloaded() override;
  void showEvent(QShowEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  void ApplyBoxStates(const ShowBoxStates& states);
  void CloseDialog();
};

}  // namespace qv
