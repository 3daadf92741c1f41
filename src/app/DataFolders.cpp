#include "app/DataFolders.h"

#include <array>
#include <exception>
#include <filesystem>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "options/Settings.h"
#include "platform/Platform.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

std::string WithoutTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  if (s == "/") s.clear();  // the root: drive "" + "/QuorvaneData/..."
  return s;
}

struct DataSubfolder {
  const char* name;
  std::string* path;
};

}  // namespace

int AcceptSelectedDataDrive(const std::string& selectedDrive) {
  if (selectedDrive.empty()) {
    MsgBox("Drive was NOT selected. No Data-structure will be created.", MsgButtons::OK, MsgIcon::Exclamation);
    return kDataDriveNotSelected;
  }
  const std::string drive = WithoutTrailingSlash(selectedDrive);
  if (!FolderExists(drive.empty() ? std::string("/") : drive)) {
    MsgBox("Illegal Data-drive was specified. Please select Data-drive explicitely!", MsgButtons::OK,
           MsgIcon::Exclamation);
    return kDataDriveIllegal;
  }
  DataDrive = drive.empty() ? std::string("/") : drive;
  return kDataDriveAccepted;
}

bool CreateDataDirectoriesOn(const std::string& chosen) {
  const std::string drive = WithoutTrailingSlash(chosen);
  if (!chosen.empty() && chosen != "/" && !FolderExists(drive)) {
    MsgBox("Unexpected error in changing to drive " + chosen + "  Error: " + std::to_string(ErrPathNotFound) + " : " +
               ErrorText(ErrPathNotFound) + " " + InformDeveloperText,
           MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  }
  const std::array<DataSubfolder, 7> subfolders = {{{"EDM", &Path_EDM},
                                                    {"XRD", &Path_XRDMarker},
                                                    {"SAED_patterns", &Path_pattern},
                                                    {"Structures", &Path_structure},
                                                    {"Distributions", &Path_distribution},
                                                    {"Output", &Path_output},
                                                    {"PdfIndex", &Path_PdfIndex}}};
  // The powder database's folder comes last; the settings point to it only while the
  // configured one does not exist (a user's own copy of the database stays where it is).
  const std::string databaseFolder = std::string(kDatabaseSubfolder);
  const std::string root = "/" + std::string(kDataRootFolder) + "/";
  // Every folder is made first; the settings change only when the whole tree stands.
  bool alreadyExisted = true;
  std::string current = drive + root;
  try {
    for (size_t i = 0; i <= subfolders.size() + 1; ++i) {
      if (i == 0) current = drive + root;
      else if (i <= subfolders.size()) current = drive + root + subfolders[i - 1].name + "/";
      else current = drive + root + databaseFolder + "/";
      if (FolderExists(current)) continue;
      std::error_code ec;
      fs::create_directory(fs::path(current), ec);
      if (ec || !FolderExists(current)) Raise(ErrPathFileAccess);
      alreadyExisted = false;
    }
  } catch (const std::exception& e) {
    MsgBox("Error in CreateDataDirectories: " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) +
               " (folder " + current + ")" + InformDeveloperText,
           MsgButtons::OK, MsgIcon::Critical);
    return false;
  }

  for (std::string* d : {&CurrentPictureInfo.InputFile.Drive, &CurrentPictureInfo.EnvironmentFile.Drive,
                         &Drive_pattern, &Drive_Env, &Drive_distribution, &Drive_output, &Drive_structure, &Drive_EDM,
                         &Drive_XRDMarker, &Drive_PdfIndex}) {
    *d = drive;
  }
  for (const auto& s : subfolders) *s.path = root + s.name + "/";
  Path_Env = Path_pattern;
  if (!FolderExists(Drive_Pdf + Path_Pdf)) {
    Drive_Pdf = drive;
    Path_Pdf = root + databaseFolder + "/";
  }

  const std::string shown = drive.empty() ? "/" : drive;
  if (alreadyExisted) {
    MsgBox("Data Directories already existed on drive " + shown, MsgButtons::OK, MsgIcon::Information);
  } else {
    MsgBox("Data Directories were successfully created on drive " + shown, MsgButtons::OK, MsgIcon::Information);
  }
  return true;
}

void CreateDataDirectories() {
  try {
    for (;;) {
      const auto chosen = Plat().ChooseFolder("Select Drive for Data!", DataDrive.empty() ? DefaultDataDrive() : DataDrive);
      const int outcome = AcceptSelectedDataDrive(chosen.value_or(std::string()));
      if (outcome == kDataDriveNotSelected) return;
      if (outcome == kDataDriveAccepted) break;
    }
    CreateDataDirectoriesOn(DataDrive);
  } catch (const std::exception& e) {
    ShowError("CreateDataDirectories", ": ", e);
  }
}

}  // namespace qv
