// Start-up services of the application shell: the program's version and the values set
// before the first project reset. The check of the data locations and the table of atomic
// weights, which the start-up also runs, have their own headers.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "crystal/AtomicWeights.h"
#include "options/DataLocations.h"

namespace qv {

inline int32_t SelectXRDOpen = 0;

// Sets ProgramTitle ("Quorvane V_2.3.4"), ProgramVersionText (" V_2.3.4") and
// ProgramVersionNumber (20300) from the three version parts.
void SetProgramVersion(int major, int minor, int revision);
// The same from the version the program was built with.
void SetProgramVersion();

// The values that the start-up sets before the first project reset (settings flag,
// printer orientation, option flags, reference ellipse).
void SetStartupValues();

}  // namespace qv
