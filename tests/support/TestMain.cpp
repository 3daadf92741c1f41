// Test main: Qt on its offscreen platform, so window tests run without a display, with
// the program's own style and the platform's default font.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/QtClassicStyle.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  qv::InstallClassicStyle();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
