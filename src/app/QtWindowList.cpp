#include "app/QtWindowList.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "app/AppWindows.h"
#include "app/QtChildWindow.h"
#include "app/QtWindowFront.h"
#include "app/frmMainMD.h"

namespace qv {
namespace {

constexpr const char* kListProperty = "WindowList";

}  // namespace

void FillWindowList(QMenu* windowMenu) {
  for (QAction* a : windowMenu->actions())
    if (a->property(kListProperty).toBool()) {
      windowMenu->removeAction(a);
      a->deleteLater();
    }
  if (!fMainMD) return;
  QMdiArea* area = fMainMD->Workspace();
  QList<QMdiSubWindow*> shown;
  for (QMdiSubWindow* sub : area->subWindowList())
    if (sub->isVisible()) shown << sub;
  if (shown.isEmpty()) return;
  bool ownEntries = false;
  for (QAction* a : windowMenu->actions()) ownEntries = ownEntries || a->isVisible();
  if (ownEntries) windowMenu->addSeparator()->setProperty(kListProperty, true);
  int k = 0;
  for (QMdiSubWindow* sub : shown) {
    const QtChildWindow* child = ChildInSubWindow(sub);
    QString caption = child ? child->windowTitle() : sub->windowTitle();
    caption.replace('&', "&&");
    ++k;
    QAction* a = windowMenu->addAction(k < 10 ? QString("&%1 %2").arg(k).arg(caption) : caption);
    a->setProperty(kListProperty, true);
    a->setCheckable(true);
    a->setChecked(sub == area->activeSubWindow());
    QObject::connect(a, &QAction::triggered, area, [target = QPointer<QMdiSubWindow>(sub)] {
      if (!target) return;
      if (QtChildWindow* c = ChildInSubWindow(target)) {
        c->BringToFront();
      } else if (QMdiArea* area = target->mdiArea()) {
        target->raise();
        area->setActiveSubWindow(target);
      }
    });
  }
}

void KeepWindowList(QMenu* windowMenu) {
  QObject::connect(windowMenu, &QMenu::aboutToShow, windowMenu, [windowMenu] { FillWindowList(windowMenu); });
}

}  // namespace qv
