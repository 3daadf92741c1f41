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

// 15 twips per pixel at 96 dpi, scaled by the screen's logical dpi.
int Twips(double twips);
double PixelsToTwips(int pixels);
// Geometry given in twips.
void PlaceTwips(QWidget* w, double left, double top, double width, double height);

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
