#include "app/QtLayout.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPointF>
#include <QScreen>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "app/QtClassicStyle.h"
#include "common/Messages.h"

namespace qv {
namespace {

// The classic dialog font's average character at 96 dpi, in pixels.
constexpr double kClassicCharWidth = 6;
constexpr double kClassicCharHeight = 13;

double ScreenDpi() {
  double dpi = 96;
  if (qGuiApp)
    if (const QScreen* s = QGuiApplication::primaryScreen()) dpi = s->logicalDotsPerInch();
  return dpi > 0 ? dpi : 96;
}

double fixedScale = 0;  // a ScopedLayoutScale's value; 0 = measured

double MeasuredScale() {
  const double dpiScale = ScreenDpi() / 96.0;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return dpiScale;
  // Measured once per font and dpi: the average of the 52 letters, as the classic
  // dialog units are taken.
  static QString cachedKey;
  static double cached = 1;
  const QFont font = QApplication::font();
  const QString key = font.key() + QString::number(dpiScale);
  if (key != cachedKey) {
    const QFontMetricsF m(font);
    const double width = m.horizontalAdvance("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") / 52.0;
    // The classic font's 13 pixels are its whole line, and a caption's lines follow each
    // other at that pitch. The program draws wrapped lines at the pitch its letters need
    // (QtClassicStyle: without the gap between lines that some fonts ask for, nor the empty
    // rows of a descent deeper than every letter), so that pitch is what the 13 pixels
    // become: its whole pixels, as lines are laid.
    const double line = CaptionLinePitch(font);
    cached = std::max({dpiScale, width / kClassicCharWidth, line / kClassicCharHeight});
    cachedKey = key;
  }
  return cached;
}

double PixelsPerTwip() { return LayoutScale() / kTwipsPerLayoutPixel; }
double ScreenPixelsPerTwip() { return ScreenDpi() / 96.0 / kTwipsPerLayoutPixel; }

}  // namespace

double LayoutScale() { return fixedScale > 0 ? fixedScale : MeasuredScale(); }

ScopedLayoutScale::ScopedLayoutScale(double scale) : saved_(fixedScale) { fixedScale = scale; }
ScopedLayoutScale::~ScopedLayoutScale() { fixedScale = saved_; }

int Twips(double twips) { return static_cast<int>(std::lround(twips * PixelsPerTwip())); }
double PixelsToTwips(int pixels) { return pixels / PixelsPerTwip(); }
int LayoutPixels(double classicPixels) { return static_cast<int>(std::lround(classicPixels * LayoutScale())); }
int ScreenTwips(double twips) { return static_cast<int>(std::lround(twips * ScreenPixelsPerTwip())); }
double PixelsToScreenTwips(int pixels) { return pixels / ScreenPixelsPerTwip(); }

// The edges are converted, not the sizes, and each in the window's own measure: an edge
// placed in a frame is converted where it lies in the window (the frame's place plus its
// own), so that controls that meet in the layout meet on the screen, also a control that
// ends where the frame holding it ends (whatever the scale, it stays inside).
namespace {
constexpr const char* kTwipsOrigin = "qvTwipsOrigin";  // a placed control's corner in the window, twips
}

void PlaceTwips(QWidget* w, double left, double top, double width, double height) {
  QPointF origin;
  if (const QWidget* holder = w->parentWidget()) {
    const QVariant at = holder->property(kTwipsOrigin);
    if (at.isValid()) origin = at.toPointF();
  }
  const int ox = Twips(origin.x()), oy = Twips(origin.y());
  const double l = origin.x() + left, t = origin.y() + top;
  const int x = Twips(l), y = Twips(t);
  w->setGeometry(x - ox, y - oy, Twips(l + width) - x, Twips(t + height) - y);
  w->setProperty(kTwipsOrigin, QPointF(l, t));
}

bool PlacedByLayout(const QWidget* w) { return w && w->property(kTwipsOrigin).isValid(); }

void PlaceLayoutPixels(QWidget* w, double left, double top, double width, double height) {
  PlaceTwips(w, left * kTwipsPerLayoutPixel, top * kTwipsPerLayoutPixel, width * kTwipsPerLayoutPixel,
             height * kTwipsPerLayoutPixel);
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
