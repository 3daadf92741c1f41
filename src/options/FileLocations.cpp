#include "options/FileLocations.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/CommonState.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "crystal/AtomicWeights.h"
#include "options/DataLocations.h"
#include "options/Settings.h"
#include "pattern/CentreEllipse.h"
#include "platform/Platform.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ShellServices.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// A folder in its plain form: "." and ".." resolved, doubled "/" removed, no trailing
// "/" except for the root.
std::string PlainFolder(const std::string& folder) {
  std::string f = fs::path(folder).lexically_normal().generic_string();
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  return f;
}

bool IsBelow(const std::string& full, const std::string& drive) {
  if (drive.empty()) return false;
  return full == drive || (full.size() > drive.size() && full.compare(0, drive.size(), drive) == 0 &&
                           full[drive.size()] == '/');
}

// A handler's failure, in the options window's words (no common suffix).
void ShowHandlerError(const std::string& handler, const std::exception& e) {
  MsgBox("Error in " + handler + ": " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e), MsgButtons::OK,
         MsgIcon::Exclamation);
}

// The scattering-factor parameters, when their reader is installed.
void ReadScatteringParameters() {
  if (ShellServices.InitSH) ShellServices.InitSH();
}

}  // namespace

std::string& LocationDrive(int16_t row) {
  auto& p = CurrentPictureInfo;
  switch (row) {
    case 0: return p.InputFile.Drive;
    case 1: return p.EnvironmentFile.Drive;
    case 2: return Drive_distribution;
    case 3: return Drive_output;
    case 4: return Drive_structure;
    case 5: return Drive_EDM;
    case 6: return Drive_XRDMarker;
    case 7: return Drive_Pdf;
    case 8: return Drive_PdfIndex;
    case 9: return Drive_Program;
    default: Raise(ErrSubscript);
  }
}

std::string& LocationPath(int16_t row) {
  auto& p = CurrentPictureInfo;
  switch (row) {
    case 0: return p.InputFile.Path;
    case 1: return p.EnvironmentFile.Path;
    case 2: return Path_distribution;
    case 3: return Path_output;
    case 4: return Path_structure;
    case 5: return Path_EDM;
    case 6: return Path_XRDMarker;
    case 7: return Path_Pdf;
    case 8: return Path_PdfIndex;
    case 9: return Path_Program;
    default: Raise(ErrSubscript);
  }
}

std::string LocationRowLabel(int16_t row) {
  if (row < 0 || row >= kLocationRowCount) Raise(ErrSubscript);
  return CheckedLocations()[static_cast<size_t>(row)].Label;
}

bool IsLinkedLocationRow(int16_t row) { return row >= 0 && row <= 3; }

LocationChoice LocationFromTexts(const std::string& driveText, const std::string& folderText) {
  std::string drive = Trimmed(driveText);
  if (!drive.empty()) drive = PlainFolder(drive);
  if (drive == "/") drive.clear();

  const std::string typed = Trimmed(folderText);
  std::string full;
  if (typed.empty()) full = drive.empty() ? std::string("/") : drive;
  else if (typed.front() == '/') full = typed;
  else full = drive + "/" + typed;
  full = PlainFolder(full);

  LocationChoice c;
  if (IsBelow(full, drive)) {
    c.Drive = drive;
  } else {
    const std::string home = DefaultDataDrive();
    c.Drive = IsBelow(full, home) ? home : std::string();
  }
  c.Path = full.substr(c.Drive.size());
  if (c.Path.empty() || c.Path.front() != '/') c.Path.insert(c.Path.begin(), '/');
  if (c.Path.back() != '/') c.Path += '/';
  return c;
}

LocationPage LocationPageFromSettings() {
  LocationPage page;
  for (int16_t i = 0; i < kLocationRowCount; ++i) {
    auto& row = page[static_cast<size_t>(i)];
    row.Drive = LocationDrive(i);
    row.Folder = LocationDrive(i) + LocationPath(i);
  }
  return page;
}

std::vector<int16_t> ApplyLocationChoice(int16_t row, const LocationChoice& choice, bool identicalPath) {
  if (row < 0 || row >= kLocationRowCount) {
    MsgBox("Unexpected value of ActiveIndex = " + std::to_string(row), MsgButtons::OK, MsgIcon::Exclamation);
    return {};
  }
  std::vector<int16_t> rows{row};
  if (identicalPath && IsLinkedLocationRow(row))
    for (int16_t r = 0; r <= 3; ++r)
      if (r != row) rows.push_back(r);
  for (int16_t r : rows) {
    LocationDrive(r) = choice.Drive;
    LocationPath(r) = choice.Path;
  }
  return rows;
}

bool ApplyActiveLocationRow(LocationPage& page, bool identicalPath) {
  const int16_t active = ActiveIndex;
  if (active < 0 || active >= kLocationRowCount) {
    ApplyLocationChoice(active, {}, identicalPath);  // its message
    return false;
  }
  // Every row's choice is read before any is stored: a linked row passes its choice to
  // the other three rows' texts.
  std::vector<std::pair<int16_t, LocationChoice>> choices;
  const auto read = [&](int16_t r) {
    const auto& texts = page[static_cast<size_t>(r)];
    choices.emplace_back(r, LocationFromTexts(texts.Drive, texts.Folder));
  };
  for (int16_t r = 0; r < kLocationRowCount; ++r)
    if (r != active && page[static_cast<size_t>(r)].Edited) read(r);
  read(active);
  for (const auto& [r, choice] : choices)
    for (int16_t k : ApplyLocationChoice(r, choice, identicalPath))
      page[static_cast<size_t>(k)] = {choice.Drive, choice.Drive + choice.Path, false};
  return true;
}

bool OpenLocationRow(int16_t row) {
  if (!ControlEventsEnabled) {
    if (CursorActiveFlags[0]) MsgBox(kCursorActiveText, MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  }
  if (row < 0 || row >= kLocationRowCount) return false;
  ActiveIndex = row;
  return true;
}

bool ChooseLocationFolder(LocationPage& page, int16_t row) {
  if (!OpenLocationRow(row)) return false;
  try {
    auto& texts = page[static_cast<size_t>(row)];
    const LocationChoice now = LocationFromTexts(texts.Drive, texts.Folder);
    std::string start = now.Drive + now.Path;
    if (!FolderExists(start)) start = FolderExists(now.Drive) ? now.Drive : DefaultDataDrive();
    const auto chosen = Plat().ChooseFolder("Select the folder for " + LocationRowLabel(row), start);
    if (!chosen || Trimmed(*chosen).empty()) return false;
    const LocationChoice picked = LocationFromTexts(texts.Drive, *chosen);
    texts.Drive = picked.Drive;
    texts.Folder = PlainFolder(picked.Drive + picked.Path);
    texts.Edited = true;
    return true;
  } catch (const std::exception& e) {
    ShowHandlerError("Dir1_Change", e);
    return false;
  }
}

void ApplyLocationsCommand(LocationPage& page, bool identicalPath) {
  try {
    if (ActiveIndex == -1) {
      MsgBox("No selection was made. Settings is unchanged", MsgButtons::OK, MsgIcon::Exclamation);
      return;
    }
    ApplyActiveLocationRow(page, identicalPath);
  } catch (const std::exception& e) {
    ShowHandlerError("CmdApply_Click", e);
  }
}

bool SaveLocationsCommand(LocationPage& page, bool identicalPath) {
  try {
    if (ActiveIndex != -1) ApplyActiveLocationRow(page, identicalPath);
    TstEachSpecifiedDrive();
    if (InvalidLocationFlag) return false;
    SavePresentValuesAsDefaultIntoRegistry();
    OptionsFormActive = false;
    ReadAtomicWeight();
    ReadScatteringParameters();
    return true;
  } catch (const std::exception& e) {
    ShowHandlerError("cmdOKFileLoc_Click", e);
    return false;
  }
}

bool CreateLocationDirectoryCommand(LocationPage& page) {
  if (ActiveIndex == -1) {
    MsgBox("First select the path where to create the new directory!", MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  }
  try {
    const int16_t r = ActiveIndex;
    if (r < 0 || r >= kLocationRowCount) Raise(ErrSubscript);
    const auto name = Plat().InputBox("Give name for the new directory . ", kApplicationTitle, "");
    if (!name || name->empty()) return false;
    // One folder below the row's folder: a name with a separator or one that climbs
    // out of it is no folder name.
    if (name->find('/') != std::string::npos || *name == "." || *name == "..") Raise(ErrBadFileName);

    auto& texts = page[static_cast<size_t>(r)];
    const LocationChoice now = LocationFromTexts(texts.Drive, texts.Folder);
    const std::string parent = now.Drive + now.Path;
    if (!FolderExists(parent)) Raise(ErrPathNotFound);
    const fs::path target = fs::path(parent) / *name;
    std::error_code ec;
    if (fs::exists(target, ec)) Raise(ErrPathFileAccess);
    if (!fs::create_directory(target, ec) || ec) {
      if (ec == std::errc::permission_denied) Raise(ErrPermissionDenied);
      if (ec == std::errc::no_such_file_or_directory) Raise(ErrPathNotFound);
      Raise(ErrPathFileAccess);
    }
    const LocationChoice made = LocationFromTexts(texts.Drive, target.generic_string());
    texts.Drive = made.Drive;
    texts.Folder = PlainFolder(made.Drive + made.Path);
    texts.Edited = true;
    return true;
  } catch (const std::exception& e) {
    if (ErrNumber(e) == ErrPathNotFound)
      MsgBox("First select the path where to create the new directory!", MsgButtons::OK, MsgIcon::Exclamation);
    else
      ShowHandlerError("CmdCreateDirectory_Click", e);
    return false;
  }
}

bool CancelLocationsCommand() {
  try {
    TstEachSpecifiedDrive();
    if (InvalidLocationFlag) return false;
    OptionsFormActive = false;
    // A start with an invalid location left the atomic weights and the scattering-factor
    // parameters unread; without this they would stay empty for the whole run.
    if (std::all_of(AtomicWeights.begin(), AtomicWeights.end(), [](float w) { return w == 0.0f; })) {
      ReadAtomicWeight();
      ReadScatteringParameters();
    }
    return true;
  } catch (const std::exception& e) {
    ShowHandlerError("cmdCancel_Click", e);
    return false;
  }
}

bool OptionsWindowMayClose() {
  try {
    TstEachSpecifiedDrive();
    return !InvalidLocationFlag;
  } catch (const std::exception& e) {
    ShowHandlerError("Form_Unload (frmOptions)", e);
    return true;
  }
}

}  // namespace qv
