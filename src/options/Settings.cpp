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
// is added to `bad`; a failure of the store itself raises.
void ReadKey(const StartupKey& k, std::vector<BadSetting>& bad) {
  const std::string defaultText = k.defaultText();
  const std::string text = Plat().GetSetting(kSettingsApp, kSettingsSection, k.readKey, defaultText);
  try {
    SetStartupSettingFromText(k, text);
  } catch (const std::exception& e) {
    bad.push_back({k.readKey, text, ErrNumber(e), ErrDescription(e)});
    SetStartupSettingFromText(k, defaultText);
  }
}

// One message for every unreadable value of the load, in the form of the procedure's
// failure message, naming the keys and their texts.
void ReportBadSettings(const std::vector<BadSetting>& bad) {
  std::string keys;
  for (const auto& b : bad) {
    if (!keys.empty()) keys += ", ";
    keys += b.key + " = \"" + b.text + "\"";
  }
  MsgBox(ErrorMessageText("ResetVariablesToDefaultsInRegistry", ": ", bad.front().number, bad.front().description,
                          false) +
             "\nUnreadable stored setting" + (bad.size() > 1 ? "s " : " ") + keys + ". " +
             (bad.size() > 1 ? "Their defaults are" : "Its default is") +
             " used; the other settings were read.",
         MsgButtons::OK, MsgIcon::Critical);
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
    for (const auto& k : StartupKeys()) ReadKey(k, bad);
    KeepStartupSettingsInForce();
    SettingsLoadedFlag = true;
    if (!bad.empty()) ReportBadSettings(bad);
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
