#include "app/QtLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "common/Messages.h"

namespace qv {
namespace {
double PixelsPerTwip() {
  double dpi = 96;
  if (const QScreen* s = QGuiApplication::primaryScreen()) dpi = s->logicalDotsPerInch();
  if (dpi <= 0) dpi = 96;
  return dpi / 96.0 / 15.0;
}
}  // namespace

int Twips(double twips) { return static_cast<int>(std::lround(twips * PixelsPerTwip())); }
double PixelsToTwips(int pixels) { return pixels / PixelsPerTwip(); }

void PlaceTwips(QWidget* w, double left, double top, double width, double height) {
  w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
  QMenu* m = new QMenu(caption, bar);
  m->setObjectName(name);
  m->menuAction()->setObjectName(name);
  bar->addMenu(m);
  return m;
}

QMenu* AddMenu(QMenu* parent, const char* name, const QString& caption) {
  QMenu* m = new QMenu(caption, parent);
  m->setObjectName(name);
  m->menuAction()->setObjectName(name);
  parent->addMenu(m);
  return m;
}

QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                 bool checkable) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  a->setCheckable(checkable);
  return a;
}

QAction* AddHiddenItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = AddItem(menu, name, caption);
  a->setVisible(false);
  a->setEnabled(false);
  return a;
}

void ConnectNotAvailable(QAction* a) {
  if (!a) return;
  a->setProperty("NotAvailable", true);
  QObject::connect(a, &QAction::triggered, a, [a] { ShowNotAvailable(a->text().toStdString()); });
}

QAction* MenuItem(QWidget* window, const QString& name) {
  if (!window) return nullptr;
  return window->findChild<QAction*>(name);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace qv
