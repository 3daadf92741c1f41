#include <QApplication>

#include "app/QtApplication.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return qv::RunQuorvane(app);
}
