// The picker of a Kikuchi solution: one line per oriented solution; OK takes the selected one
// as SelectedKikuchiSolution.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace qv {

class frmSelectSolutionKL final : public QDialog {
  Q_OBJECT
 public:
  explicit frmSelectSolutionKL(const std::vector<std::string>& lines, QWidget* parent = nullptr);
  // Shows the picker modally; SelectedKikuchiSolution after OK with a line selected, 0 when
  // it was closed without a choice.
  static int Choose(const std::vector<std::string>& lines);
  void CmdOK_Click();

  QLabel* Label1 = nullptr;
  QPushButton* CmdOK = nullptr;
  QListWidget* LstSolutions = nullptr;
};

}  // namespace qv
