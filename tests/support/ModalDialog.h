// A modal window driven by a test: the steps run once it is shown (its own event loop runs
// them), and a window they leave open is closed and the test fails, so that no test waits
// for a dialog forever.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

namespace qv::test {

inline void WhenModal(std::function<void(QWidget*)> steps) {
  QTimer::singleShot(0, [steps] {
    QPointer<QWidget> w = QApplication::activeModalWidget();
    if (!w) {
      ADD_FAILURE() << "no modal window was shown";
      return;
    }
    steps(w);
    if (w && QApplication::activeModalWidget() == w) {
      ADD_FAILURE() << "the modal window " << w->objectName().toStdString() << " was left open";
      w->close();
    }
  });
}

// A real message box of the toolkit, shown modally and closed once it is up, as the
// scripted platform's stand-in for the box the program shows (ScriptedPlatform::onMessage):
// the frame's windows lose the activation to it, and what the command posted before the box
// (timers, deferred work of hidden windows) runs while it is up, as with the desktop's boxes.
inline void ShowMessageBoxBriefly(const std::string& text) {
  QMessageBox box(QMessageBox::Information, "Quorvane", QString::fromStdString(text), QMessageBox::Ok);
  QTimer::singleShot(0, &box, [&box] { box.accept(); });
  box.exec();
}

}  // namespace qv::test
