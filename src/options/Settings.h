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
// would not accept (StartupSettingFault, and a lower width limit above the upper one), gives
// that setting its default; the other keys are still read, and one message in the user's
// words names the settings reset with their reasons and defaults, the keys a cut-short
// settings file lacked, and a settings file that could not be read at all.
void ResetVariablesToDefaultsInRegistry();

// Why the store of the settings could not be read at all (its file damaged: binary, UTF-16,
// cut short), naming the file; empty when it was read or there is none. Set by the desktop
// start to the store's own check; unset, nothing is told.
inline std::function<std::string()> SettingsStoreFault;
// The file that holds the settings, set by the desktop start. While it is set, a file that
// holds some of the keys but not all (cut short, or written by another version) is told,
// naming the keys that took their defaults; a store without a file to name is not.
inline std::function<std::string()> SettingsStoreName;

// Copies the current picture's and project's folders into the pattern and project
// defaults, then writes every "Startup" setting; the values written are in force from
// then on.
void SavePresentValuesAsDefaultIntoRegistry();

}  // namespace qv
