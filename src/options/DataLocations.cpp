#include "options/DataLocations.h"

#include <exception>
#include <filesystem>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"

namespace qv {

std::array<DataLocation, 10> CheckedLocations() {
  const auto& p = CurrentPictureInfo;
  return {{
      {p.InputFile.Drive, p.InputFile.Path, "SAED patterns"},
      {p.EnvironmentFile.Drive, p.EnvironmentFile.Path, "Project files"},
      {Drive_distribution, Path_distribution, "Calculated Distributions"},
      {Drive_output, Path_output, "Rtf / Tmp /Bmp_out"},
      {Drive_structure, Path_structure, "Crystal structures"},
      {Drive_EDM, Path_EDM, "ED Marker files"},
      {Drive_XRDMarker, Path_XRDMarker, "XRD Text files"},
      {Drive_Pdf, Path_Pdf, "Pdf database"},
      {Drive_PdfIndex, Path_PdfIndex, "Pdf Index files"},
      {Drive_Program, Path_Program, "Program files"},
  }};
}

void TstEachSpecifiedDrive() {
  try {
    InvalidLocationFlag = false;
    for (const auto& loc : CheckedLocations()) {
      if (!DriveIsValid(loc.Drive)) {
        MsgBox("One of the specified Drives [" + loc.Drive +
                   "] is NOT valid in Option / File Locations. Please select a valid Drive before you leave Options!" +
                   "\r\nThe base folder of \"" + loc.Label + "\" does not exist: " + loc.Drive +
                   "\r\nChoose an existing folder with the \"...\" button of its row.",
               MsgButtons::OK, MsgIcon::Exclamation);
        InvalidLocationFlag = true;
        return;
      }
      if (!DriveAndPathAreValid(loc.Drive, loc.Path)) {
        MsgBox("One of the specified Paths [" + loc.Path + "] on Drive [" + loc.Drive +
                   "] is NOT valid in Option / File Locations. Please select a valid Path before you leave Options!" +
                   "\r\nThe folder of \"" + loc.Label + "\" does not exist: " + loc.Drive + loc.Path +
                   "\r\nChoose an existing folder with the \"...\" button of its row, or create it.",
               MsgButtons::OK, MsgIcon::Exclamation);
        InvalidLocationFlag = true;
        if (OptionsFormActive && ShowLocationTextBoxesHook) ShowLocationTextBoxesHook();
        return;
      }
    }
  } catch (const std::exception& e) {
    ShowError("TstEachSpecifiedDrive", ": ", e, false);
  }
}

bool DriveAndPathAreValid(const std::string& drive, const std::string& path) {
  ErrorOccurred = false;
  if (!drive.empty() && !FolderExists(drive)) {
    MsgBox("Unexpected error in changing to drive: [" + drive + "]. Error#: " + std::to_string(ErrPathNotFound) +
               " : " + ErrorText(ErrPathNotFound),
           MsgButtons::OK, MsgIcon::Exclamation);
    ErrorOccurred = true;
    return false;
  }
  return FolderExists(drive + path);
}

bool DriveIsValid(const std::string& drive) {
  try {
    return drive.empty() || FolderExists(drive);
  } catch (const std::exception& e) {
    MsgBox("Error in function >>DriveIsValid<< # " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) +
               "\r\n" + InformDeveloperText,
           MsgButtons::OK, MsgIcon::Critical);
    return false;
  }
}

}  // namespace qv
