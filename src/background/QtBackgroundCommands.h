// The distribution window's background commands: the background frame ("Calculate
// &Background", its lists and buttons) and the net intensity; installed once at start-up.
#pragma once

namespace qv {

void InstallBackgroundCommands();

}  // namespace qv
