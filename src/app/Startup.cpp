#include "app/Startup.h"

#include <exception>
#include <filesystem>

#include "app/AppState.h"
#include "app/DataFolders.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "crystal/CrystalState.h"
#include "options/OptionsState.h"
#include "pattern/PatternState.h"
#include "platform/Platform.h"

#ifndef QV_VERSION_MAJOR
#define QV_VERSION_MAJOR 1
#endif
#ifndef QV_VERSION_MINOR
#define QV_VERSION_MINOR 0
#endif
#ifndef QV_VERSION_REVISION
#define QV_VERSION_REVISION 0
#endif

namespace qv {

namespace fs = std::filesystem;

void SetProgramVersion(int major, int minor, int revision) {
  ProgramVersionText =
      " V_" + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
  ProgramTitle = std::string(kApplicationTitle) + ProgramVersionText;
  ProgramVersionNumber = static_cast<int32_t>(major) * 10000 + static_cast<int32_t>(minor) * 100;
}

void SetProgramVersion() { SetProgramVersion(QV_VERSION_MAJOR, QV_VERSION_MINOR, QV_VERSION_REVISION); }

void SetStartupValues() {
  SettingsLoadedFlag = false;
  PrinterOrientation = 2;
  PrintMarkerToDocumentFlag = false;
  TestfWithoutNormalizationFlag = false;
  HintActiveFlag = false;
  OverlayShiftOfReferenceCircleFlag = true;
  CurrentPictureInfo.EllipseAux1 = 10;
  CurrentPictureInfo.EllipseAux2 = 10;
}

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
                   "] is NOT valid in Option / File Locations. Please select a valid Drive before you leave Options!",
               MsgButtons::OK, MsgIcon::Exclamation);
        InvalidLocationFlag = true;
        return;
      }
      if (!DriveAndPathAreValid(loc.Drive, loc.Path)) {
        MsgBox("One of the specified Paths [" + loc.Path + "] on Drive [" + loc.Drive +
                   "] is NOT valid in Option / File Locations. Please select a valid Path before you leave Options!",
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

void ReadAtomicWeight() {
  try {
    RecordReader in(Drive_Program + Path_Program + kAtomicWeightFile);
    for (int i = 1; i <= 92; ++i) {
      in.ReadInt16();  // the atomic number, not checked
      AtomicWeights[static_cast<size_t>(i)] = in.ReadSingle();
    }
  } catch (const std::exception& e) {
    MsgBox("Error " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) + " in ReadAtomicWeight\r\n" +
               InformDeveloperText,
           MsgButtons::OK, MsgIcon::Critical);
  }
}

}  // namespace qv
