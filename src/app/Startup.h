// Start-up services of the application shell: the program's version, the check of the
// ten configured data locations and the table of atomic weights.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace qv {

// True when one of the ten data locations is not valid (set by TstEachSpecifiedDrive).
inline bool InvalidLocationFlag = false;
// Atomic weight by atomic number, elements 1..92 (element 0 unused).
inline std::array<float, 93> AtomicWeights{};
inline int32_t SelectXRDOpen = 0;

inline constexpr const char* kAtomicWeightFile = "AtomicWeight.dat";
inline constexpr const char* kApplicationTitle = "Quorvane";

// Sets ProgramTitle ("Quorvane V_2.3.4"), ProgramVersionText (" V_2.3.4") and
// ProgramVersionNumber (20300) from the three version parts.
void SetProgramVersion(int major, int minor, int revision);
// The same from the version the program was built with.
void SetProgramVersion();

// The values that the start-up sets before the first project reset (settings flag,
// printer orientation, option flags, reference ellipse).
void SetStartupValues();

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

// Reads the 92 atomic weights from "AtomicWeight.dat" in the program folder.
void ReadAtomicWeight();

}  // namespace qv
