#include "app/QtWheelFocus.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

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

class WheelNeedsFocus final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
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
