#include "app/QtWheelFocus.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace qv {

namespace {

constexpr const char* kMovesViewProperty = "qvWheelMovesView";

bool MovesView(const QWidget* w) {
  if (w->property(kMovesViewProperty).toBool()) return true;
  // The bars of a scrolling area (list, text, workspace) sit in its bar containers.
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(p)) {
      const auto* area = static_cast<const QAbstractScrollArea*>(p);
      return w == area->horizontalScrollBar() || w == area->verticalScrollBar();
    }
  }
  return false;
}

// The number box that the widget is, or belongs to (the line edit of a spin box or of an
// editable list); nullptr for anything else.
QWidget* NumberBox(QObject* watched) {
  if (!watched->isWidgetType()) return nullptr;
  auto* w = static_cast<QWidget*>(watched);
  for (QWidget* p = w; p; p = p->parentWidget()) {
    if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) return p;
    if (p != w) break;
  }
  if (auto* slider = qobject_cast<QAbstractSlider*>(w)) return MovesView(slider) ? nullptr : slider;
  return nullptr;
}

// Qt gives the focus to a widget that takes it by the wheel (lists, spin boxes) before the
// application's filters see the wheel event: no widget takes the focus by the wheel.
void NoFocusByWheel(QWidget* w) {
  if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

// The widget of a top-level window, found by its window handle.
QWidget* WidgetOf(QWindow* window) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == window) return top;
  return nullptr;
}

class WheelNeedsFocus final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Polish && watched->isWidgetType()) {
      NoFocusByWheel(static_cast<QWidget*>(watched));
      return false;
    }
    if (type == QEvent::Wheel && watched->isWindowType()) {
      // The wheel reaches the window first: the widgets under the pointer, up to the window,
      // are kept from taking the focus by it, whenever their policy was set.
      if (QWidget* top = WidgetOf(static_cast<QWindow*>(watched))) {
        const QPoint at = static_cast<QWheelEvent*>(event)->position().toPoint();
        QWidget* under = top->childAt(at);
        for (QWidget* w = under ? under : top; w; w = w->isWindow() ? nullptr : w->parentWidget()) NoFocusByWheel(w);
      }
      return false;
    }
    if (type != QEvent::Wheel && type != QEvent::MouseButtonPress) return false;
    QWidget* box = NumberBox(watched);
    if (!box) return false;
    if (type == QEvent::MouseButtonPress) {
      // A bar that is clicked takes the focus, and with it the wheel.
      if (qobject_cast<QAbstractSlider*>(box) && box->focusPolicy() == Qt::NoFocus) {
        box->setFocusPolicy(Qt::ClickFocus);
        box->setFocus(Qt::MouseFocusReason);
      }
      return false;
    }
    if (box->hasFocus()) return false;
    // Passed on to the box's holder: ignored here, the application offers it to the parent.
    event->ignore();
    return true;
  }
};

QPointer<WheelNeedsFocus> filter;

}  // namespace

void InstallWheelNeedsFocus() {
  if (filter || !qApp) return;
  filter = new WheelNeedsFocus(qApp);
  qApp->installEventFilter(filter);
}

void WheelMovesView(QWidget* bar) {
  if (bar) bar->setProperty(kMovesViewProperty, true);
}

}  // namespace qv
