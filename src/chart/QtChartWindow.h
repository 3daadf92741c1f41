// Installs the distribution window's operations where core procedures of other subsystems
// call them (taking the window away during a pattern load, giving it back, focusing it,
// its menus from the state, the Q axes of the calibration).
#pragma once

namespace qv {

void RegisterChartWindow();

}  // namespace qv
