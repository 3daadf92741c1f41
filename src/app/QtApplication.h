// Program entry on Qt: installs the desktop services and runs the start-up.
#pragma once
class QApplication;
namespace qv {
int RunQuorvane(QApplication& app);
// The windows' operations that core procedures and other windows call: the distribution
// window's (enabling, menus, Q axes, chart display), the integration's, the cursor's.
void InstallWindowServices();
}
