#include "app/QtApplication.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/QtPlatform.h"

namespace qv {

int RunQuorvane(QApplication& app) {
  QApplication::setApplicationName("Quorvane");
  QApplication::setOrganizationName("Quorvane");
  static QtPlatform platform;
  SetPlatform(&platform);
  QMainWindow w;
  w.setWindowTitle("Quorvane");
  w.show();
  int rc = app.exec();
  SetPlatform(nullptr);
  return rc;
}

}  // namespace qv
