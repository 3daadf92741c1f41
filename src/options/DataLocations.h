// The check of the ten configured data locations that the start-up and the options window
// run: each drive must exist and drive + path must be an existing folder.
#pragma once
#include <array>
#include <string>

namespace qv {

// True when one of the ten data locations is not valid (set by TstEachSpecifiedDrive).
inline bool InvalidLocationFlag = false;

// One of the ten checked locations.
struct DataLocation {
  std::string Drive, Path, Label;
};
// The ten locations in checking order, with the label of their options row.
std::array<DataLocation, 10> CheckedLocations();

// Checks the ten locations in order; the first invalid one is reported, sets
// InvalidLocationFlag and ends the check.
void TstEachSpecifiedDrive();

// True when the drive is empty or an existing folder and drive + path is an existing
// folder. Never changes the current folder.
bool DriveAndPathAreValid(const std::string& drive, const std::string& path);

// True when the drive is empty (absolute paths) or names an existing folder.
bool DriveIsValid(const std::string& drive);

}  // namespace qv
