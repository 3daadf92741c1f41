#include "pattern/QtLabelLook.h"

#include <QLabel>
#include <QPalette>

namespace qv {

void KeepLabelLook(QLabel* label) {
  if (!label) return;
  QPalette p = label->palette();
  for (int r = 0; r < QPalette::NColorRoles; ++r) {
    const auto role = static_cast<QPalette::ColorRole>(r);
    if (role == QPalette::NoRole) continue;
    p.setBrush(QPalette::Disabled, role, p.brush(QPalette::Active, role));
    p.setBrush(QPalette::Inactive, role, p.brush(QPalette::Active, role));
  }
  label->setPalette(p);
}

}  // namespace qv
