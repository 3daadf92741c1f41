// The pattern readers under arbitrary bytes: the first byte picks BMP, TIFF or the
// imaging-plate scanner file, the rest is the file. Each reads a picture or refuses the
// file with its message; none crashes or reads out of bounds.
#include <exception>

#include "FuzzSupport.h"
#include "common/CommonState.h"
#include "imagefiles/BmpReader.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/TifReader.h"
#include "state/PictureState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kNames[] = {"fuzz", "fuzz", "fuzz"};
  static const char* const kExts[] = {".bmp", ".tif", ".ipl"};
  const int kind = data[0] % 3;
  const std::string path = qvfuzz::InputFile(data + 1, size - 1, std::string(kNames[kind]) + kExts[kind]);
  auto& info = qv::CurrentPictureInfo;
  info = qv::PictureInfo{};
  info.InputFile.FullPathNameAndExt = path;
  info.InputFile.Drive.clear();
  info.InputFile.Path = qvfuzz::QuietPlatform::Folder();
  info.InputFile.Name = kNames[kind];
  info.InputFile.Ext = kExts[kind];
  info.InputFileFlag = true;
  qv::ErrorOccurred = false;
  qv::UserAbort = false;
  try {
    switch (kind) {
      case 0: qv::LoadBmpFile(); break;
      case 1: qv::ReadTifPicture(); break;
      default: qv::DIPReader(); break;
    }
  } catch (const std::exception&) {
  }
  return 0;
}
