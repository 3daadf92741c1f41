#include "options/Settings.h"

#include <exception>
#include <vector>

#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

// An unreadable stored value: its key, its text and why it was refused.
struct BadSetting {
  std::string key, text;
  int number;
  std::string description;
};

// Reads one key. A stored text that does not convert leaves the key at its default and
// is added to `bad`; one whose value the options window would not accept (a negative
// threshold, an unknown peak shape, an empty folder) also takes the default and is added
// to `outside` with the reason. A failure of the store itself raises.
void ReadKey(const StartupKey& k, std::vector<BadSetting>& bad, std::vector<BadSetting>& outside) {
  const std::string defaultText = k.defaultText();
  const std::string text = Plat().GetSetting(kSettingsApp, kSettingsSection, k.readKey, defaultText);
  try {
    SetStartupSettingFromText(k, text);
  } catch (const std::exception& e) {
    bad.push_back({k.readKey, text, ErrNumber(e), ErrDescription(e)});
    SetStartupSettingFromText(k, defaultText);
    return;
  }
  // The default itself is taken as it is (the program folder's, say, on a platform that
  // gives a relative one).
  if (text == defaultText) return;
  if (const std::string why = StartupSettingFault(k); !why.empty()) {
    outside.push_back({k.readKey, text, 0, why});
    SetStartupSettingFromText(k, defaultText);
  }
}

std::string KeyList(const std::vector<BadSetting>& settings, bool reasons) {
  std::string keys;
  for (const auto& b : settings) {
    if (!keys.empty()) keys += ", ";
    keys += b.key + " = \"" + b.text + "\"";
    if (reasons) keys += " (" + b.description + ")";
  }
  return keys;
}

// One message for the whole load: a settings file that could not be read at all (named),
// the unreadable values in the form of the procedure's failure message, and the values the
// options window would not accept, each with its reason.
void ReportBadSettings(const std::string& damaged, const std::vector<BadSetting>& bad,
                       const std::vector<BadSetting>& outside) {
  std::vector<std::string> parts;
  if (!damaged.empty()) parts.push_back(damaged + " Every setting takes its default.");
  if (!bad.empty())
    parts.push_back(ErrorMessageText("ResetVariablesToDefaultsInRegistry", ": ", bad.front().number,
                                     bad.front().description, false) +
                    "\nUnreadable stored setting" + (bad.size() > 1 ? "s " : " ") + KeyList(bad, false) + ". " +
                    (bad.size() > 1 ? "Their defaults are" : "Its default is") +
                    " used; the other settings were read.");
  if (!outside.empty())
    parts.push_back(std::string("Stored setting") + (outside.size() > 1 ? "s" : "") +
                    " out of what the options window accepts: " + KeyList(outside, true) + ". " +
                    (outside.size() > 1 ? "Their defaults are" : "Its default is") + " used.");
  std::string text;
  for (const auto& p : parts) text += (text.empty() ? "" : "\n") + p;
  MsgBox(text, MsgButtons::OK, MsgIcon::Critical);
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
    std::vector<BadSetting> bad, outside;
    for (const auto& k : StartupKeys()) ReadKey(k, bad, outside);
    // A store whose file is damaged (binary, UTF-16, cut in a section line) reads as empty:
    // every key took its default, which the user is told, naming the file.
    const std::string damaged = SettingsStoreFault ? SettingsStoreFault() : std::string();
    KeepStartupSettingsInForce();
    SettingsLoadedFlag = true;
    if (!damaged.empty() || !bad.empty() || !outside.empty()) ReportBadSettings(damaged, bad, outside);
  } catch (const std::exception& e) {
    ShowError("ResetVariablesToDefaultsInRegistry", ": ", e, false);
  }
}

void SavePresentValuesAsDefaultIntoRegistry() {
  try {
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
