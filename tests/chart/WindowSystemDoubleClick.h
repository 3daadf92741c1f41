// A double-click on a widget as the window system delivers it to the program: a press and a
// release, then the double-click within the double-click time (no second press) and its
// release. Each call is far enough in time from the one before not to pair with it.
#pragma once
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

namespace qv::test {

inline void WindowSystemDoubleClick(QWidget* widget, QPoint p) {
  static unsigned long clock = 1000000;
  clock += 10000;
  const unsigned long gap = static_cast<unsigned long>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) / 4;
  const QPointF at(p), global(widget->mapToGlobal(p));
  const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons, unsigned long t) {
    QMouseEvent e(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier);
    e.setTimestamp(t);
    QApplication::sendEvent(widget, &e);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton, clock);
  send(QEvent::MouseButtonRelease, Qt::NoButton, clock + 1);
  send(QEvent::MouseButtonDblClick, Qt::LeftButton, clock + gap);
  send(QEvent::MouseButtonRelease, Qt::NoButton, clock + gap + 1);
  QApplication::processEvents();
}

}  // namespace qv::test
