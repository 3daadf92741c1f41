// Markers read from files: the marker file ".EDM" (a header record "Quorvane", version and
// name, then d, I and label per line) and the older text marker ".xrd" (d and I per line,
// no header, no labels). A header is known by the first item alone, so a one-line text
// marker is read as data.
#pragma once
#include <string>

#include "state/MarkerState.h"

namespace qv {

// Reads the lines of a marker file into `marker` (its Name is kept): d > 0 and 0 <= I <= 100
// required, lines weaker than MinInttoShow dropped, at most 6860 lines, positions from the
// present calibration. False, with UserAbort set after a message, when the file is refused
// or damaged; `marker` is then unchanged.
bool ReadMarkerFile(const std::string& path, MarkerRecord& marker);

// Fills the newest marker of the set from a file chosen for MarkerSource ("EDM" or "XRD"),
// named after the file. A cancel, a name already in the set or a refused file: false with
// UserAbort set.
bool GetPhase();

// Makes the marker files a source of the marker set (FillMarkerFromSource for "EDM" and
// "XRD"; other sources go to what was installed before).
void InstallMarkerFileSource();

}  // namespace qv
