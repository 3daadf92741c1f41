// Layout helpers shared by every window: twips to pixels, menus built with their
// control names, and lookup of controls and menu entries by name.
#pragma once
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QWidget>

namespace qv {

// The windows are laid out in twips and in pixels of the classic 96-dpi desktop (15
// twips each), drawn for its 8 pt dialog font, whose characters are 6 pixels wide on
// average and whose lines follow each other 13 pixels apart. The layout scale is the
// number of screen pixels that one such pixel takes here: the screen's logical dpi / 96,
// or more when the program's font is wider or taller than that font would be at this
// dpi, so that every caption keeps the room it was drawn with, in as many lines (the
// program's style draws wrapped lines one line of letters apart, as the classic controls
// did: CaptionLinePitch in QtClassicStyle.h). Every layout length goes through it.
inline constexpr double kTwipsPerLayoutPixel = 15;
double LayoutScale();
// Twips (and classic pixels) to screen pixels, and back.
int Twips(double twips);
double PixelsToTwips(int pixels);
int LayoutPixels(double classicPixels);
// Geometry given in twips, and in pixels of the classic layout.
void PlaceTwips(QWidget* w, double left, double top, double width, double height);
void PlaceLayoutPixels(QWidget* w, double left, double top, double width, double height);
// A control of type W made on `parent`, named, and placed in twips.
template <class W>
W* Make(QWidget* parent, const char* name, double left, double top, double width, double height) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  PlaceTwips(widget, left, top, width, height);
  return widget;
}
// Whether a control was placed by the layout (PlaceTwips, PlaceLayoutPixels, Make).
bool PlacedByLayout(const QWidget* w);
// Twips of the screen itself (its logical dpi alone), for window placements that are
// stored in settings rather than laid out.
int ScreenTwips(double twips);
double PixelsToScreenTwips(int pixels);

// Fixes the layout scale while it lives (checks of the classic layout numbers).
class ScopedLayoutScale {
 public:
  explicit ScopedLayoutScale(double scale);
  ~ScopedLayoutScale();
  ScopedLayoutScale(const ScopedLayoutScale&) = delete;
  ScopedLayoutScale& operator=(const ScopedLayoutScale&) = delete;

 private:
  double saved_;
};

// A top-level menu (or a submenu) named by its control name. The menu's own action
// carries the same name, so its caption, enabled and checked state are reached like
// any other entry's.
QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption);
QMenu* AddMenu(QMenu* parent, const char* name, const QString& caption);
// An entry of a menu.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {},
                 bool checkable = false);
// An entry that exists hidden and disabled.
QAction* AddHiddenItem(QMenu* menu, const char* name, const QString& caption);

// An entry whose command belongs to a part of the program that is not built yet: choosing
// it says so (ShowNotAvailable); the entry carries the property "NotAvailable".
void ConnectNotAvailable(QAction* a);

// The menu entry (or menu) of a window by its control name; nullptr when none.
QAction* MenuItem(QWidget* window, const QString& name);

QString Q(const std::string& s);
std::string S(const QString& s);

}  // namespace qv
