// State of the project as a whole.
#pragma once
#include <cstdint>

namespace qv {

inline bool ProjectChanged = false;  // unsaved changes
inline int16_t ProjectRdim = 0;      // channels read from a project file

}  // namespace qv
