// The modal list of a calculator's solutions ("Select a solution to be used for
// indexing"): "OK: Show selected!" takes the selected line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/QtChildWindow.h"

class QEventLoop;
class QListWidget;
class QPushButton;

namespace qv {

class frmSelectSolution final : public QtChildWindow {
  Q_OBJECT
 public:
  frmSelectSolution();
  // Shows the lines and waits; the chosen solution (from 1), 0 when the window was closed.
  int16_t ShowModal(const std::vector<std::string>& lines);
  void CmdOK_Click();

  QListWidget* LstSolutions = nullptr;
  QPushButton* CmdOK = nullptr;

 protected:
  void Unloaded() override;

 private:
  QEventLoop* modal_ = nullptr;
  int16_t* result_ = nullptr;
};

// The selection shown modally over the lines; 0 when nothing was chosen.
int16_t SelectSolutionModal(const std::vector<std::string>& lines);

}  // namespace qv
