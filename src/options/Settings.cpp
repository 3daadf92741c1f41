#include "options/Settings.h"

#include <exception>
#include <variant>
#include <vector>

#include "common/FrameViews.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/StartupSettings.h"

namespace qv {

namespace {

// What a missing key reads as: no stored text is this.
const char* const kMissing = "\x01 missing \x01";

// A stored value that was not taken, as the message lists it: the key, its text, why, and the
// default it took.
struct BadSetting {
  std::string line;
};

BadSetting Bad(const std::string& key, const std::string& text, const std::string& why, const std::string& taken) {
  return {key + " = \"" + text + "\" (" + why + "): now " + (taken.empty() ? std::string("empty") : taken)};
}

// Why a stored text does not convert to its setting's type, in words.
std::string ConversionFault(const StartupKey& k, const std::exception& e) {
  if (std::holds_alternative<bool*>(k.target)) return "neither True nor False";
  if (ErrNumber(e) == ErrOverflow) return "too large for the setting";
  return "not a number";
}

// Reads one key. A stored text that does not convert, or whose value the options window
// would not accept (a negative threshold, an unknown peak shape, an empty folder), leaves
// the key at its default and is added to `bad`; a missing key takes its default and is
// added to `missing`. A failure of the store itself raises.
void ReadKey(const StartupKey& k, std::vector<BadSetting>& bad, std::vector<std::string>& missing) {
  const std::string defaultText = k.defaultText();
  std::string text = Plat().GetSetting(kSettingsApp, kSettingsSection, k.readKey, kMissing);
  if (text == kMissing) {
    missing.push_back(k.readKey);
    text = defaultText;
  }
  try {
    SetStartupSettingFromText(k, text);
  } catch (const std::exception& e) {
    SetStartupSettingFromText(k, defaultText);
    bad.push_back(Bad(k.readKey, text, ConversionFault(k, e), StartupSettingText(k)));
    return;
  }
  // The default itself is taken as it is (the program folder's, say, on a platform that
  // gives a relative one).
  if (text == defaultText) return;
  if (const std::string why = StartupSettingFault(k); !why.empty()) {
    SetStartupSettingFromText(k, defaultText);
    bad.push_back(Bad(k.readKey, text, why, StartupSettingText(k)));
  }
}

// Settings that hold each other in bounds: a lower width limit above the upper one takes
// both defaults.
void CheckPairs(std::vector<BadSetting>& bad) {
  if (!(MinPeakWidth > MaxPeakWidth)) return;
  const StartupKey* low = FindStartupKey("MinPeakWidth");
  const StartupKey* high = FindStartupKey("MaxPeakWidth");
  if (!low || !high) return;
  const std::string lowText = StartupSettingText(*low), highText = StartupSettingText(*high);
  SetStartupSettingFromText(*low, low->defaultText());
  SetStartupSettingFromText(*high, high->defaultText());
  bad.push_back({std::string(low->readKey) + " = \"" + lowText + "\" and " + high->readKey + " = \"" + highText +
                 "\" (the lower width limit above the upper one): now " + StartupSettingText(*low) + " and " +
                 StartupSettingText(*high)});
}

// One message for the whole load, in the user's words: a settings file that could not be read
// at all (named), the values that could not be used with their reasons and the defaults they
// took, and the keys a settings file lacked.
void ReportBadSettings(const std::string& damaged, const std::string& file, const std::vector<BadSetting>& bad,
                       const std::vector<std::string>& missing) {
  std::vector<std::string> parts;
  if (!damaged.empty()) parts.push_back(damaged + " Every setting takes its default.");
  if (!bad.empty()) {
    std::string text = std::string(bad.size() > 1 ? "These stored settings cannot be used and were"
                                                  : "This stored setting cannot be used and was") +
                       " reset to the default:";
    for (const auto& b : bad) text += "\n   " + b.line;
    parts.push_back(text);
  }
  if (!missing.empty()) {
    std::string keys;
    for (size_t i = 0; i < missing.size() && i < 10; ++i) keys += (i ? ", " : "") + missing[i];
    if (missing.size() > 10) keys += " and " + std::to_string(missing.size() - 10) + " more";
    parts.push_back("The settings file " + file + " is incomplete: " + std::to_string(missing.size()) + " of the " +
                    std::to_string(StartupKeys().size()) + " settings are missing and take their defaults (" + keys +
                    ").");
  }
  std::string text;
  for (const auto& p : parts) text += (text.empty() ? "" : "\n") + p;
  if (!bad.empty() || !missing.empty())
    text += "\nOptions, \"OK : Save new defaults\", stores the settings as they are now in force.";
  MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace

void ResetVariablesToDefaultsInRegistry() {
  try {
    DatFileExtension = ".dat";
    MarkerFileExtension = ".EDM";
    TifFileExtension = "tif";
    BmpFileExtension = "bmp";
    KIFileSuffix = "_k-I.dat";
    RIFileSuffix = "_R-I.dat";
    KIGrossFileSuffix = "_k-I_Gross.dat";
    RIGrossFileSuffix = "_R-I_Gross.dat";
    if (SettingsLoadedFlag) return;
    // An unreadable value must not keep the later keys from being read: a save at the end
    // of the run would otherwise write their defaults over the user's values.
    std::vector<BadSetting> bad;
    std::vector<std::string> missing;
    for (const auto& k : StartupKeys()) ReadKey(k, bad, missing);
    CheckPairs(bad);
    // A store whose file is damaged (binary, UTF-16, cut in a section line) reads as empty:
    // every key took its default, which the user is told, naming the file.
    const std::string damaged = SettingsStoreFault ? SettingsStoreFault() : std::string();
    // A file that holds some keys but not all was cut short or written by another version.
    const std::string file = SettingsStoreName ? SettingsStoreName() : std::string();
    if (!damaged.empty() || file.empty() || missing.size() == StartupKeys().size()) missing.clear();
    KeepStartupSettingsInForce();
    SettingsLoadedFlag = true;
    if (!damaged.empty() || !bad.empty() || !missing.empty()) ReportBadSettings(damaged, file, bad, missing);
  } catch (const std::exception& e) {
    ShowError("ResetVariablesToDefaultsInRegistry", ": ", e, false);
  }
}

void SavePresentValuesAsDefaultIntoRegistry() {
  try {
    // A frame waiting for the user's picks holds settings of its own until its OK: the
    // defaults are those its Cancel would leave, and the frame goes on.
    const WorkWithoutFrameViews work;
    Drive_pattern = CurrentPictureInfo.InputFile.Drive;
    Path_pattern = CurrentPictureInfo.InputFile.Path;
    Drive_Env = CurrentPictureInfo.EnvironmentFile.Drive;
    Path_Env = CurrentPictureInfo.EnvironmentFile.Path;
    for (const auto& k : StartupKeys()) {
      Plat().SaveSetting(kSettingsApp, kSettingsSection, k.writtenKey, StartupSettingText(k));
    }
    Plat().FlushSettings();
    KeepStartupSettingsInForce();
  } catch (const std::exception& e) {
    ShowError("SavePresentValuesAsDefaultIntoRegistry", ": ", e, false);
  }
}

}  // namespace qv
