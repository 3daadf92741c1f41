// A drag with the left button across the pattern window's picture, between two points given
// in pattern-file pixels, as the mouse sends it: press, one move half-way, release.
#pragma once
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "pattern/FrmSAED.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"

namespace qv::test {

inline void DragOnPattern(double x1, double y1, double x2, double y2) {
  QWidget* box = fSAED->Picture1;
  const auto send = [box](QEvent::Type type, double x, double y, Qt::MouseButtons buttons) {
    double u = 0, v = 0;
    PatternFileToBox(x, y, u, v);
    QMouseEvent e(type, QPointF(u, v), box->mapToGlobal(QPointF(u, v)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(box, &e);
  };
  send(QEvent::MouseButtonPress, x1, y1, Qt::LeftButton);
  send(QEvent::MouseMove, (x1 + x2) / 2, (y1 + y2) / 2, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, x2, y2, Qt::NoButton);
}

}  // namespace qv::test
