// A menu command clicked as a user clicks it: the menu's title on a menu bar, then the item
// on the menu that opens. Unlike QAction::trigger, the click runs inside the menu's own
// mouse handling, so a command that frees the menu under its own click shows the fault.
#pragma once
#include <QString>

class QMenuBar;

namespace qv::test {

// Clicks item `item` (object name) of menu `menu` (object name) on `bar`. False, with a test
// failure, when either is not there or the menu does not open.
bool ClickMenu(QMenuBar* bar, const QString& menu, const QString& item);

}  // namespace qv::test
