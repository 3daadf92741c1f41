#include "app/QtChildWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <algorithm>

#include "app/AppWindows.h"
#include "app/frmMainMD.h"

namespace qv {

QtChildWindow::QtChildWindow(QWidget* parent) : QWidget(parent), menus_(new QMenuBar(this)) {
  menus_->setObjectName("MenuBar");
  menus_->hide();  // the frame shows the active child's menus
}

QtChildWindow::~QtChildWindow() = default;

void QtChildWindow::ShowWindow() {
  if (!loaded_) {
    loaded_ = true;
    Loaded();
  }
  if (!sub_ && fMainMD) {
    sub_ = fMainMD->AddChild(this);
    if (fixedBorder_) {
      Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (controlBox_) flags |= Qt::WindowCloseButtonHint;
      sub_->setWindowFlags(flags);
      sub_->setFixedSize(sub_->sizeHint());
      // A dialog-like window opens in the middle of the workspace.
      if (QWidget* area = sub_->parentWidget()) {
        const QSize free = area->size() - sub_->size();
        sub_->move(std::max(0, free.width() / 2), std::max(0, free.height() / 2));
      }
    } else {
      sub_->resize(sub_->sizeHint());
    }
  }
  if (sub_) {
    sub_->show();
    show();
  } else {
    show();
  }
}

void QtChildWindow::HideWindow() {
  if (sub_) sub_->hide();
  else hide();
}

QSize QtChildWindow::sizeHint() const {
  if (testAttribute(Qt::WA_Resized)) return size();
  return QWidget::sizeHint();
}

bool QtChildWindow::IsShown() const { return sub_ ? sub_->isVisible() : isVisible(); }

void QtChildWindow::BringToFront() {
  if (sub_) {
    sub_->raise();
    if (auto* area = sub_->mdiArea()) area->setActiveSubWindow(sub_);
  } else {
    raise();
    activateWindow();
  }
}

bool QtChildWindow::Unload() {
  if (unloaded_) return true;
  const bool closed = sub_ ? sub_->close() : close();
  return closed;
}

void QtChildWindow::SetEnabledWindow(bool enabled) { setEnabled(enabled); }

void QtChildWindow::SetFixedBorder(int width, int height) {
  fixedBorder_ = true;
  setFixedSize(width, height);
  setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
}

void QtChildWindow::closeEvent(QCloseEvent* e) {
  if (unloaded_) {
    e->accept();
    return;
  }
  if (!QueryUnload()) {
    e->ignore();
    return;
  }
  unloaded_ = true;
  e->accept();
  Unloaded();
  emit Closed();
  // The sub-window (closed with us or left empty by a direct close) goes too.
  if (sub_) sub_->deleteLater();
  else deleteLater();
}

}  // namespace qv
