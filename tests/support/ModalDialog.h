// A modal window driven by a test: the steps run once it is shown (its own event loop runs
// them), and a window they leave open is closed and the test fails, so that no test waits
// for a dialog forever.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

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

}  // namespace qv::test
