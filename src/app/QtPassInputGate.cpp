#include "app/QtPassInputGate.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "common/LongOperation.h"

namespace qv {

namespace {

constexpr const char* kAllowedProperty = "TakesInputDuringPasses";

class PassInputGate final : public QObject {
 public:
  using QObject::QObject;

  void PassChanged(bool running) { modalAtStart_ = running ? QApplication::activeModalWidget() : nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!PassRunning() || !event->spontaneous()) return false;
    const QEvent::Type type = event->type();
    bool refuse = false;  // held back with the message
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::Close:
        refuse = true;
        break;
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        refuse = !key->isAutoRepeat() && !IsModifier(key->key());
        break;
      }
      case QEvent::ShortcutOverride:
        // Taken as the focus widget's own key: no shortcut runs, and its press comes here.
        if (Allowed(watched)) return false;
        event->accept();
        return true;
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::InputMethod:
        break;
      default:
        return false;
    }
    if (Allowed(watched)) return false;
    if (type == QEvent::Close) event->ignore();
    if (refuse) RefusedWhilePassRuns();
    return true;
  }

 private:
  static bool IsModifier(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
  }

  bool Allowed(QObject* watched) const {
    // A dialog the pass opened (its question, or the message of a held-back click) rules
    // the input itself, as every modal dialog does.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != modalAtStart_) return true;
    // Events on a window are judged again at its widget; shortcuts (on actions) are held.
    if (!watched->isWidgetType()) return watched->isWindowType();
    for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget())
      if (w->property(kAllowedProperty).toBool()) return true;
    return false;
  }

  QPointer<QWidget> modalAtStart_;
};

QPointer<PassInputGate> gate;

}  // namespace

void InstallPassInputGate() {
  if (gate || !qApp) return;
  gate = new PassInputGate(qApp);
  qApp->installEventFilter(gate);
  SetPassWatcher([](bool running) {
    if (gate) gate->PassChanged(running);
  });
  if (PassRunning()) gate->PassChanged(true);
}

void AllowDuringPasses(QWidget* widget) {
  if (widget) widget->setProperty(kAllowedProperty, true);
}

}  // namespace qv
