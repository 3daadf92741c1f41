// The distribution window's commands of the compare memories and the distribution files,
// and the direct-space chart's place in the program: installed once at start-up.
#pragma once

namespace qv {

void InstallMemoryCommands();

}  // namespace qv
