#include "options/Settings.h"

#include <cstdlib>
#include <exception>
#include <functional>
#include <type_traits>
#include <variant>
#include <vector>

#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

using SettingTarget = std::variant<bool*, std::string*, float*, int16_t*, double*>;

// One key of the "Startup" section: the setting it fills and its default as text.
struct SettingKey {
  const char* key;
  SettingTarget target;
  std::function<std::string()> defaultText;
};

std::function<std::string()> Fixed(std::string text) {
  return [text = std::move(text)] { return text; };
}
std::string DataDriveDefault() { return DefaultDataDrive(); }
std::string ProgramDriveDefault() {
  std::string drive, path;
  DefaultProgramLocation(drive, path);
  return drive;
}
std::string ProgramPathDefault() {
  std::string drive, path;
  DefaultProgramLocation(drive, path);
  return path;
}

// The keys in the order of reading and of writing.
const std::vector<SettingKey>& StartupKeys() {
  static const std::vector<SettingKey> keys = {
      {"FirstUsageFlag", &FirstUsageFlag, Fixed("True")},
      {"Drive_pattern", &Drive_pattern, DataDriveDefault},
      {"Drive_XRDMarker", &Drive_XRDMarker, DataDriveDefault},
      {"Drive_output", &Drive_output, DataDriveDefault},
      {"Drive_distribution", &Drive_distribution, DataDriveDefault},
      {"Drive_structure", &Drive_structure, DataDriveDefault},
      {"Drive_Pdf", &Drive_Pdf, DataDriveDefault},
      {"Drive_PdfIndex", &Drive_PdfIndex, DataDriveDefault},
      {"Drive_EDM", &Drive_EDM, DataDriveDefault},
      {"Drive_Env", &Drive_Env, DataDriveDefault},
      {"Drive_Program", &Drive_Program, ProgramDriveDefault},
      {"Path_pattern", &Path_pattern, Fixed("/QuorvaneData/SAED_patterns/")},
      {"Path_XRDMarker", &Path_XRDMarker, Fixed("/QuorvaneData/XRD/")},
      {"Path_output", &Path_output, Fixed("/QuorvaneData/Output/")},
      {"Path_distribution", &Path_distribution, Fixed("/QuorvaneData/Distributions/")},
      {"Path_structure", &Path_structure, Fixed("/QuorvaneData/Structures/")},
      {"Path_Pdf", &Path_Pdf, Fixed("/Pdf2/")},
      {"Path_PdfIndex", &Path_PdfIndex, Fixed("/QuorvaneData/PdfIndex/")},
      {"Path_EDM", &Path_EDM, Fixed("/QuorvaneData/EDM/")},
      {"Path_Env", &Path_Env, Fixed("/QuorvaneData/SAED_patterns/")},
      {"Path_Program", &Path_Program, ProgramPathDefault},
      {"MinInttoShow", &MinInttoShow, Fixed("1")},
      {"MinInttoIndex", &MinInttoIndex, Fixed("10")},
      {"HintActiveFlag", &HintActiveFlag, Fixed("False")},
      {"KeepBmpFlag", &KeepBmpFlag, Fixed("False")},
      {"SchematicLineWidth", &SchematicLineWidth, Fixed("2")},
      {"OverlayShiftOfReferenceCircleFlag", &OverlayShiftOfReferenceCircleFlag, Fixed("True")},
  };
  return keys;
}

double NumberFromSettingText(const std::string& text) {
  std::string t = text;
  for (char& c : t) {
    if (c == ',') c = '.';
  }
  const auto v = ParseNumber(t);
  if (!v) Raise(ErrTypeMismatch);
  return *v;
}

// Converts a stored text into the key's setting; raises 13 "Type mismatch" (or 6
// "Overflow") when the text does not fit the setting's type, leaving the setting as it was.
void SetFromText(const SettingKey& k, const std::string& text) {
  std::visit(
      [&](auto* target) {
        using T = std::remove_pointer_t<decltype(target)>;
        if constexpr (std::is_same_v<T, bool>) {
          *target = BoolFromSettingText(text);
        } else if constexpr (std::is_same_v<T, std::string>) {
          *target = text;
        } else if constexpr (std::is_same_v<T, float>) {
          *target = CSng(NumberFromSettingText(text));
        } else if constexpr (std::is_same_v<T, int16_t>) {
          *target = CInt(NumberFromSettingText(text));
        } else {
          *target = NumberFromSettingText(text);
        }
      },
      k.target);
}

// An unreadable stored value: its key, its text and why it was refused.
struct BadSetting {
  std::string key, text;
  int number;
  std::string description;
};

// Reads one key. A stored text that does not convert leaves the key at its default and
// is added to `bad`; a failure of the store itself raises.
void ReadKey(const SettingKey& k, std::vector<BadSetting>& bad) {
  const std::string defaultText = k.defaultText();
  const std::string text = Plat().GetSetting(kSettingsApp, kSettingsSection, k.key, defaultText);
  try {
    SetFromText(k, text);
  } catch (const std::exception& e) {
    bad.push_back({k.key, text, ErrNumber(e), ErrDescription(e)});
    SetFromText(k, defaultText);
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

std::string KeyText(const SettingKey& k) {
  return std::visit(
      [](auto* target) -> std::string {
        using T = std::remove_pointer_t<decltype(target)>;
        if constexpr (std::is_same_v<T, bool>) {
          return BoolSettingText(*target);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return *target;
        } else if constexpr (std::is_same_v<T, int16_t>) {
          return std::to_string(*target);
        } else {
          return NumText(*target);
        }
      },
      k.target);
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

std::string DefaultDataDrive() {
  const char* home = std::getenv("HOME");
  std::string drive = home ? home : "";
  while (drive.size() > 1 && drive.back() == '/') drive.pop_back();
  if (drive == "/") drive.clear();
  return drive;
}

void DefaultProgramLocation(std::string& drive, std::string& path) {
  drive.clear();
  path = Plat().ProgramFolder();
  if (path.empty() || path.back() != '/') path += '/';
}

std::string BoolSettingText(bool value) { return value ? "True" : "False"; }

bool BoolFromSettingText(const std::string& text) {
  std::string t = Lower(text);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  if (t == "true") return true;
  if (t == "false") return false;
  const auto v = ParseNumber(t);
  if (!v) Raise(ErrTypeMismatch);
  return *v != 0;
}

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
    for (const auto& k : StartupKeys()) Plat().SaveSetting(kSettingsApp, kSettingsSection, k.key, KeyText(k));
  } catch (const std::exception& e) {
    ShowError("SavePresentValuesAsDefaultIntoRegistry", ": ", e, false);
  }
}

}  // namespace qv
