// What the integer raw and imaging-plate readers share: the services of the pattern and
// sample-information windows they use, the reading of a file into BmpFileBytes, and the
// end of a read, where the working copy is written and shown.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

// Services of the sample-information window that the imaging-plate reader uses; each runs
// when set (the window installs them). The pattern window's services are in
// ImageFilesHooks (ImageFilesState.h).
struct ReaderWindowHooks {
  // Writes a pixel size into the sample-information window's TxtPixelSize, whose change
  // handling then applies it. Unset: the size is applied to the picture record here.
  std::function<void(const std::string& text)> SetPixelSizeText;
  // Shows CurrentPictureInfo.ExperimentalInfo.OtherInfo in the OtherInfo box.
  std::function<void()> RefreshOtherInfo;
  // Shows the whole picture record again (after an abandoned opening put it back).
  std::function<void()> RefreshSampleInfo;
};
inline ReaderWindowHooks ReaderWindows;

// Steps of the pattern window's position bars per picture pixel: 10, or 5 when a side of
// the picture exceeds 3276 pixels; above 6553 pixels as many as keep steps x side within
// the bars' 16-bit range (at least 1).
int16_t ScrollStepsForPicture(int32_t width, int32_t height);

// The largest picture that the steps after a reader can hold: the picture record keeps
// 16-bit sizes, and the working copy pads each row to a multiple of 4 bytes in a 16-bit
// row stride, so a row holds at most 32764 pixels.
inline constexpr int32_t kMaxPictureWidth = 32764;
inline constexpr int32_t kMaxPictureHeight = 32767;

// Empty when a picture of width x height pixels can be read, shown and kept; otherwise
// the refusal to show: "File : <name>" CR LF "cannot be read: the picture is W x H
// pixels; ...". Every reader checks the size so, before it sets anything.
std::string PictureSizeRefusal(const std::string& fileName, int64_t width, int64_t height);

// Message shown for a failure while sizing the picture arrays (out of memory or other).
void ShowMemoryReservationError(const std::exception& e);

// "File : <name>" + line break + "seems to be used by another application. ..."
std::string FileInUseText(const std::string& fileName);

// Hides the progress bar and the "Cancel" panel and writes "Status".
void ResetStatusBar();

// The pixel size of an imaging plate [microns]: through the sample-information window when
// it is there, else applied to CurrentPictureInfo as that window would.
void ApplyReaderPixelSize(double microns);

// Writes the 8-bit working copy of PatternPixels (BmpCompleteSave) and loads it into the
// pattern window; unless KeepBmpFlag is set the file is deleted afterwards. Returns false
// when the working copy could not be written or is missing; `readerName` words failures.
bool WriteAndShowWorkingCopy(const std::string& readerName, int32_t width, int32_t height);

}  // namespace qv
