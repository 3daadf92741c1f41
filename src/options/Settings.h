// The "Startup" settings of the application "Quorvane": loaded once per run with a
// default for every missing key, and saved back on request.
#pragma once
#include <string>

namespace qv {

inline constexpr const char* kSettingsApp = "Quorvane";
inline constexpr const char* kSettingsSection = "Startup";

// Sets the fixed file-name values; on the first call of a run (SettingsLoadedFlag
// False) also reads every "Startup" setting with its default and sets SettingsLoadedFlag.
// A stored value that does not convert to its setting's type gives that setting its
// default; the other keys are still read, and one message names the unreadable ones.
void ResetVariablesToDefaultsInRegistry();

// Copies the current picture's and project's folders into the pattern and project
// defaults, then writes every "Startup" setting.
void SavePresentValuesAsDefaultIntoRegistry();

// Default locations on this platform.
std::string DefaultDataDrive();  // the user's home folder, without a trailing "/"
// The program folder split into drive "" and path (ending in "/").
void DefaultProgramLocation(std::string& drive, std::string& path);

// Stored text of a Boolean ("True"/"False") and its reading: "True", "False" (any
// case) and numbers (0 is False, anything else True) are accepted; anything else
// raises 13 "Type mismatch".
std::string BoolSettingText(bool value);
bool BoolFromSettingText(const std::string& text);

}  // namespace qv
