#include "chart/QtMenuStates.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

namespace qv {

void ApplyMenuStates(QWidget* window, const std::vector<MenuState>& states) {
  if (!window) return;
  for (const MenuState& s : states) {
    for (QAction* a : window->findChildren<QAction*>(QString::fromStdString(s.name))) {
      if (s.index > 0) {
        const QVariant v = a->property("Index");
        if (!v.isValid() || v.toInt() != s.index) continue;
      }
      if (s.enabled) a->setEnabled(*s.enabled);
      if (s.checked) a->setChecked(*s.checked);
      if (s.visible) a->setVisible(*s.visible);
      if (s.caption) a->setText(QString::fromStdString(*s.caption));
    }
  }
}

}  // namespace qv
