#include "imagefiles/ReaderSupport.h"

#include <algorithm>
#include <filesystem>
#include <new>

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ImageFilesCommon.h"
#include "platform/Platform.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

namespace qv {

int16_t ScrollStepsForPicture(int32_t width, int32_t height) {
  const int32_t side = std::max(width, height);
  if (side <= 3276) return 10;
  if (side <= 6553) return 5;
  return static_cast<int16_t>(std::max(1, 32767 / side));
}

std::string PictureSizeRefusal(const std::string& fileName, int64_t width, int64_t height) {
  if (width >= 1 && width <= kMaxPictureWidth && height >= 1 && height <= kMaxPictureHeight) return {};
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  const std::string reason =
      width < 1 || height < 1
          ? "the picture has no pixels (" + size + ")"
          : "the picture is " + size + "; pictures of up to " + std::to_string(kMaxPictureWidth) + " x " +
                std::to_string(kMaxPictureHeight) + " pixels (width x height) can be read";
  return "File : " + fileName + kCrLf + "cannot be read: " + reason + ".";
}

void ResetStatusBar() { EndBusy("Status"); }

void ShowMemoryReservationError(const std::exception& e) {
  if (ErrNumber(e) == ErrOutOfMemory) {
    MsgBox(
        "Picture is too big for your computer; Out of memory error; Resize SAED pattern or free up some memory "
        "(close other applications, etc.)");
  } else {
    MsgBox("Unexpected error during  memory reservation:  Error# = " + std::to_string(ErrNumber(e)) + " " +
           ErrDescription(e));
  }
}

std::string FileInUseText(const std::string& fileName) {
  return "File : " + fileName + "\n" +
         "seems to be used by another application. Please close it from the other application and try to open "
         "it here again!";
}

void ApplyReaderPixelSize(double microns) {
  if (ReaderWindows.SetPixelSizeText) {
    ReaderWindows.SetPixelSizeText("");
    ReaderWindows.SetPixelSizeText(NumText(microns));
    return;
  }
  auto& info = CurrentPictureInfo;
  if (microns > 1000) {
    MsgBox("Illegal pixel size. Please correct");
  } else if (microns > 0) {
    info.PixelSize = microns;
    info.ScannerResolution = static_cast<float>(25400.0 / microns);
    info.ResolutionGiven = true;
  }
}

bool WriteAndShowWorkingCopy(const std::string& readerName, int32_t width, int32_t height) {
  auto& info = CurrentPictureInfo;
  try {
    ErrorOccurred = false;
    BmpCompleteSave();
    if (ErrorOccurred && readerName == "DIPReader") {
      Plat().SetStatusText(StatusPanel::Status, "Saving necessary BMP file was cancelled by User ...");
      return false;
    }
    const std::string file = info.FileForDisplay.FullPathNameAndExt;
    if (!FileExists(file)) {
      // A failure has been reported by the writer; only a cancelled copy is the user's.
      if (!WorkingCopyFailureReported())
        MsgBox("BMP version of the file is needed for further operation. Operation aborted by user");
      ErrorOccurred = true;
      ResetStatusBar();
      return false;
    }
    LoadPicTmp(file, width, height);
    if (!KeepBmpFlag) {
      std::error_code ec;
      std::filesystem::remove(file, ec);
    }
    return true;
  } catch (const std::exception& e) {
    MsgBox("Error " + std::to_string(ErrNumber(e)) + "  " + ErrDescription(e) + " in " + readerName + " " +
           InformDeveloperText);
    ErrorOccurred = true;
    return false;
  }
}

}  // namespace qv
