// The marker commands of the distribution window's "&Marker" menu and the texture-axis
// dialog of the marker calculation, installed at start.
#pragma once

namespace qv {

void InstallMarkerCommands();

}  // namespace qv
