// The window of the SET of solved spot patterns ("Quorvane: Manage SET"): the open
// calculators ("Available Patterns") and the members of the SET, the buttons that add the
// selected patterns and delete a member, the menu "Show SET results" and the menu
// "Grain Boundary". ManageSetLoadedFlag tells whether it is loaded.
#pragma once
#include "app/QtChildWindow.h"

class QListWidget;
class QPushButton;

namespace qv {

class frmManageSet final : public QtChildWindow {
  Q_OBJECT
 public:
  frmManageSet();

  // Both lists from the calculators and the SET.
  void RefreshListsinSET();
  // The members list from the SET.
  void RefreshMembers();
  void CmdAddToSet_Click();
  void CmdDeleteFromSet_Click();

  QListWidget *LstAvailablePatterns = nullptr, *LstMembersOfSet = nullptr;
  QPushButton *CmdAddToSet = nullptr, *CmdDeleteFromSet = nullptr;

 protected:
  void Loaded() override;
  void Unloaded() override;
};

// "Manage SET" of a calculator: the SET window shown, modeless.
void ShowManageSet();
// Empties the SET and the members list (the window loaded, hidden, when it was not).
void ClearSet();

}  // namespace qv
