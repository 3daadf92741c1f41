// The distribution window's camera-constant calibration: "&Camera constant by Marker" and
// "Camera constant by CompareMemory" with the "Select" frame's "Start" and "Cancel";
// installed once at start-up.
#pragma once

namespace qv {

void InstallCalibrationCommands();

}  // namespace qv
