// The settings of the "Startup" section: one table of keys in the order of reading and
// of writing, each with the global it fills, its default and the values the options window
// accepts for it (what a stored value is held to at the start); and the values in force
// (as loaded at the start of the run or as last saved), which the resets of the
// process variables put back.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace qv {

using StartupTarget = std::variant<bool*, std::string*, float*, int16_t*, double*>;

// The widest schematic line: a half-width in pattern pixels, and no picture is wider than
// 32767 pixels.
inline constexpr float kLargestSchematicLineWidth = 32767;

// What the options window accepts for a setting, and so what a stored value may hold.
struct StartupRule {
  enum class Kind {
    Any,     // every value of the setting's type (the switches)
    Range,   // a number from low to high
    Base,    // the base folder of a location: empty, or an absolute folder ("/...")
    Folder,  // the folder of a location below its base: begins and ends with "/"
    Choice   // one of the texts of choices
  };
  Kind kind = Kind::Any;
  double low = 0, high = 0;
  std::vector<std::string> choices;
};

struct StartupKey {
  const char* readKey;     // the name the value is looked up by
  const char* writtenKey;  // the name it is written under (the same but for one key)
  StartupTarget target;
  std::function<std::string()> defaultText;
  StartupRule rule;        // the values the options window accepts
};

// The 79 keys in the order of reading and of writing.
const std::vector<StartupKey>& StartupKeys();
// The key whose read or written name is `name` (without regard to case); nullptr when none.
const StartupKey* FindStartupKey(const std::string& name);

// Converts a stored text into the key's setting; raises 13 "Type mismatch" (or 6
// "Overflow") when the text does not fit the setting's type, leaving the setting as it was.
void SetStartupSettingFromText(const StartupKey& k, const std::string& text);
// The stored text of the setting's present value.
std::string StartupSettingText(const StartupKey& k);
// Why the setting's present value is none the options window accepts ("below 0", ...);
// empty when it is one.
std::string StartupSettingFault(const StartupKey& k);

// Remembers the present values of every key as the values in force.
void KeepStartupSettingsInForce();
// Forgets them: the table's defaults are in force again.
void ForgetStartupSettingsInForce();
// Puts the values in force back into the named settings (the table's defaults before
// the first load or save of the run).
void RestoreStartupSettingsInForce(std::initializer_list<const char*> names);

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
