// Program entry on Qt: installs the desktop services and runs the start-up.
#pragma once
class QApplication;
namespace qv {
int RunQuorvane(QApplication& app);
}
