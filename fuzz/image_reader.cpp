// The pattern readers under arbitrary bytes: the first byte picks BMP, TIFF or the
// imaging-plate scanner file, the rest is the file. Each is opened as the program opens a
// pattern: read, then the working copy written and taken back (for TIFF the two passes that
// form the working copy's rows while the picture is read; for BMP the pixels decoded by
// libSVelmar.so from the target's own folder). Each reads a picture or refuses the file
// with its message; none crashes or reads out of bounds.
#include <exception>

#include "FuzzSupport.h"
#include "common/CommonState.h"
#include "imagefiles/BmpReader.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/TifReader.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kExts[] = {".bmp", ".tif", ".ipl"};
  const int kind = data[0] % 3;
  const std::string path = qvfuzz::InputFile(data + 1, size - 1, std::string("fuzz") + kExts[kind]);
  auto& info = qv::CurrentPictureInfo;
  info = qv::PictureInfo{};
  info.InputFile.FullPathNameAndExt = path;
  info.InputFile.Drive.clear();
  info.InputFile.Path = qvfuzz::QuietPlatform::Folder();
  info.InputFile.Name = "fuzz";
  info.InputFile.Ext = kExts[kind];
  info.InputFileFlag = true;
  // The working copy is the temporary one, written into this process's folder.
  info.FileForDisplay.Drive.clear();
  info.FileForDisplay.Path = qvfuzz::QuietPlatform::Folder();
  qv::KeepBmpFlag = false;
  qv::OpenWorkingMode = qv::LoadIntoMode = false;
  qv::Drive_Program.clear();
  qv::Path_Program.clear();  // the conversion library from the platform's program folder
  qv::ErrorOccurred = false;
  qv::UserAbort = false;
  try {
    switch (kind) {
      case 0: qv::LoadBmpFile(); break;
      case 1: qv::ReadTif(); break;
      default: qv::DIPReader(); break;
    }
  } catch (const std::exception&) {
  }
  return 0;
}
