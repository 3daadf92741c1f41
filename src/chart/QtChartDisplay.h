// The distribution window as the chart display sees it: its chart control, caption, the
// tool and hint frames, the calibration-dependent menus, and the sample texts of the
// sample-information window. Controls are found by their control names, so the window
// needs no knowledge of the chart engine.
#pragma once

namespace qv {

// Installs the view of the distribution window (fChart) for ShowTomb and FillTomb.
void InstallChartDisplay();

}  // namespace qv
