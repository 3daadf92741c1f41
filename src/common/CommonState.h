// Program-wide flags shared by every subsystem.
#pragma once
#include <string>

namespace qv {

inline bool ErrorOccurred = false;         // outcome of the last operation
inline bool UserAbort = false;             // set by the "Cancel" panel
inline bool ControlEventsEnabled = true;   // off while code fills controls
inline std::string InformDeveloperText;    // " Inform Program Developer!" once started

}  // namespace qv
