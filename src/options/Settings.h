// The "Startup" settings of the application "Quorvane": loaded once per run with a
// default for every missing key, and saved back on request. The keys themselves are
// in state/StartupSettings.h.
#pragma once
#include <functional>
#include <string>

#include "state/StartupSettings.h"

namespace qv {

inline constexpr const char* kSettingsApp = "Quorvane";
inline constexpr const char* kSettingsSection = "Startup";

// Sets the fixed file-name values; on the first call of a run (SettingsLoadedFlag
// False) also reads every "Startup" setting with its default, keeps the values read as
// the ones in force and sets SettingsLoadedFlag.
// A stored value that does not convert to its setting's type, or one the options window
// would not accept (StartupSettingFault), gives that setting its default; the other keys
// are still read, and one message names the refused ones with their reasons, and a
// settings file that could not be read at all by its name.
void ResetVariablesToDefaultsInRegistry();

// Why the store of the settings could not be read at all (its file damaged: binary, UTF-16,
// cut short), naming the file; empty when it was read or there is none. Set by the desktop
// start to the store's own check; unset, nothing is told.
inline std::function<std::string()> SettingsStoreFault;

// Copies the current picture's and project's folders into the pattern and project
// defaults, then writes every "Startup" setting; the values written are in force from
// then on.
void SavePresentValuesAsDefaultIntoRegistry();

}  // namespace qv
