#include "support/MenuClick.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace qv::test {

bool ClickMenu(QMenuBar* bar, const QString& menu, const QString& item) {
  if (!bar) {
    ADD_FAILURE() << "no menu bar";
    return false;
  }
  QAction* title = nullptr;
  for (QAction* a : bar->actions())
    if (a->menu() && a->menu()->objectName() == menu) title = a;
  if (!title || !bar->isVisible()) {
    ADD_FAILURE() << "menu " << menu.toStdString() << " is not shown on the menu bar";
    return false;
  }
  QMenu* popup = title->menu();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
  if (!popup->isVisible()) {
    ADD_FAILURE() << "menu " << menu.toStdString() << " did not open";
    return false;
  }
  QAction* command = nullptr;
  for (QAction* a : popup->actions())
    if (a->objectName() == item) command = a;
  if (!command || !command->isVisible() || !command->isEnabled()) {
    ADD_FAILURE() << "item " << item.toStdString() << " is not offered";
    popup->hide();
    return false;
  }
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(command).center());
  return true;
}

}  // namespace qv::test
