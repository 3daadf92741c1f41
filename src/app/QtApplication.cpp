#include "app/QtApplication.h"

#include <QApplication>

#include "app/QtClassicStyle.h"
#include "app/QtShell.h"
#include "app/ResultDocuments.h"
#include "chart/QtChartWindow.h"
#include "imagefiles/QtImageDialogs.h"
#include "platform/QtPlatform.h"
#include "radial/QtRadialWindows.h"

namespace qv {

int RunQuorvane(QApplication& app) {
  QApplication::setApplicationName("Quorvane");
  QApplication::setOrganizationName("Quorvane");
  // The quit road ends the program; closing the last window alone does not.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallClassicStyle();
  static QtPlatform platform;
  SetPlatform(&platform);
  RegisterImageDialogs();  // the reader dialogs that core code opens
  RegisterChartWindow();   // the distribution window's operations that core code calls
  RegisterRadialWindows();  // the windows' part of the radial integration and centre refinement
  Main();
  const int rc = app.exec();
  DestroyAllWindows();
  SetDocumentWindows(nullptr);
  SetPlatform(nullptr);
  return rc;
}

}  // namespace qv
