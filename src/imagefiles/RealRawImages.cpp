#include "imagefiles/RealRawImages.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "app/AppState.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/FileNames.h"
#include "common/Messages.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "distribution/DistributionState.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/ImageFilesState.h"
#include "pattern/PatternState.h"
#include "platform/Platform.h"
#include "radial/RadialState.h"
#include "radial/RautoMax.h"

namespace qv {

static_assert(std::endian::native == std::endian::little, "raw images are read and written in little-endian order");

namespace {

std::string InUseText(const std::string& file) {
  return "File : " + file + kCrLf +
         "seems to be used by another application. Please close it from the other application and try to open it "
         "here again!";
}

struct OutOfSingleRange {
  long row, column;
};

template <class T>
void RealDatReader(const char* procName) {
  auto& info = CurrentPictureInfo;
  const std::string file = info.InputFile.FullPathNameAndExt;
  constexpr int kSize = sizeof(T);
  const int32_t width = info.Size[0], height = info.Size[1];
  if (width < 1 || height < 1) {
    MsgBox("Invalid picture size " + std::to_string(width) + " x " + std::to_string(height) +
           ": width and height must be 1 or more");
    ErrorOccurred = true;
    return;
  }
  try {
    DataDepthByte = kSize;
    BeginBusy("Getting data ... Please wait ...", height);
    if (!OpenWorkingMode && !LoadIntoMode) {
      Rdim = CInt(width / 2.0 + 1);
      if (NextCompareMemory == 1 || CompareRdim < Rdim) CompareRdim = Rdim;
      RefreshRautoMax();
    }
    ScrollStepsPerPixel = (width > 3276 || height > 3276) ? 5 : 10;
    PatternPixels.ReDim(1, height, 1, width);
    ImageMaxLevel = 0;
    ImageMinLevel = 1e38f;
    CorrectedMaxValue = 0;
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText(procName, ": # ", ErrNumber(e), ErrDescription(e), false));
    EndBusy("Status");
    ErrorOccurred = true;
    return;
  }

  long long replaced = 0;
  try {
    const long long length = FileSize(file);
    if (length <= 0) {
      if (length == 0) std::remove(file.c_str());
      EndBusy("Status");
      MsgBox("File not found : " + file);
      ErrorOccurred = true;
      return;
    }
    const long long needed = static_cast<long long>(width) * height * kSize;
    if (length < needed) {
      EndBusy("Status");
      MsgBox(DamagedFileMessage(file, "its " + std::to_string(width) + " x " + std::to_string(height) + " values need " +
                                          std::to_string(needed) + " bytes, the file has " + std::to_string(length)));
      ErrorOccurred = true;
      return;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) Raise(ErrPermissionDenied);

    // A block of rows at a time, transposed into the column-major picture.
    constexpr int32_t kBlock = 64;
    const size_t rowBytes = static_cast<size_t>(width) * kSize;
    std::vector<unsigned char> buf(rowBytes * static_cast<size_t>(std::min(kBlock, height)));
    float* px = PatternPixels.Data();
    float mx = ImageMaxLevel, mn = ImageMinLevel;
    RowPump pump(height);
    for (int32_t r0 = 0; r0 < height; r0 += kBlock) {
      const int32_t n = std::min(kBlock, height - r0);
      in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(rowBytes * n));
      if (in.gcount() != static_cast<std::streamsize>(rowBytes * n)) Raise(ErrInputPastEnd);
      for (int32_t c = 0; c < width; ++c) {
        const unsigned char* src = buf.data() + static_cast<size_t>(c) * kSize;
        float* dst = px + static_cast<size_t>(c) * height + r0;
        for (int32_t k = 0; k < n; ++k, src += rowBytes) {
          T v;
          std::memcpy(&v, src, kSize);
          float f;
          if (!(v >= 0) || std::isinf(v)) {  // negative, not a number or infinite (-0.0 passes)
            f = 0;
            ++replaced;
          } else if constexpr (kSize == 8) {
            if (v > static_cast<double>(std::numeric_limits<float>::max())) throw OutOfSingleRange{r0 + k + 1, c + 1};
            f = static_cast<float>(v);
          } else {
            f = static_cast<float>(v);
          }
          dst[k] = f;
          if (f > mx) mx = f;
          if (f < mn) mn = f;
        }
      }
      ImageMaxLevel = mx;
      ImageMinLevel = mn;
      for (int32_t k = 1; k <= n; ++k) {
        if (pump.Step(r0 + k)) ErrorOccurred = true;
        if (ErrorOccurred) {
          CallHook(ImageFilesHooks.EnableFileOpenMenu);
          EndBusy("Operation aborted by User");
          return;
        }
      }
    }
  } catch (const OutOfSingleRange& o) {
    EndBusy("Status");
    MsgBox("File : " + file + kCrLf + "holds a value beyond the single-precision range (row " + std::to_string(o.row) +
           ", column " + std::to_string(o.column) + "); it cannot be read.");
    ErrorOccurred = true;
    return;
  } catch (const std::exception&) {
    EndBusy("Status");
    MsgBox(InUseText(file));
    ErrorOccurred = true;
    return;
  }

  if (replaced > 0) MsgBox(std::to_string(replaced) + " Negative valued pixels were changed to contain Zeros");
  DisplayMaxLevel = ImageMaxLevel;
  DisplayMinLevel = ImageMinLevel > 0 ? ImageMinLevel : 1;
  EndBusy("Status");
  info.BitsPerPixel = static_cast<int16_t>(8 * kSize);
  info.PicMax = ImageMaxLevel;
  GreyLevelCount = kSize == 4 ? 4294967296.0f : 18446744073709551616.0f;
  ErrorOccurred = false;

  BmpCompleteSave();
  const std::string bmp = info.FileForDisplay.FullPathNameAndExt;
  try {
    LoadPicTmp(bmp, width, height);
  } catch (const std::exception& e) {
    if (FileSize(bmp) < 0)
      MsgBox("BMP version of the file is needed for further operation. Operation aborted by user");
    else
      MsgBox("Error " + std::to_string(ErrNumber(e)) + "  " + ErrDescription(e) + " in " + procName + " " +
             InformDeveloperText);
    ErrorOccurred = true;  // nothing to show: the opening must not go on
    return;
  }
  if (!KeepBmpFlag) std::remove(bmp.c_str());
}

}  // namespace

void SetUpRealRawReader() {
  ControlEventsEnabled = true;
  auto& info = CurrentPictureInfo;
  std::string drive, path, name, ext, status;
  ParseName(info.InputFile.FullPathNameAndExt, drive, path, name, ext, status);
  const long long length = FileSize(info.InputFile.FullPathNameAndExt);
  if (length == 16777216LL || length == 33554432LL) {
    RealRawBytesPerValue = length == 16777216LL ? 4 : 8;
    info.Size = {2048, 2048};
    RealRawWidth = RealRawHeight = 2048;
  } else {
    RealRawBytesPerValue = 0;
    RealRawWidth = RealRawHeight = 0;
  }
  RealRawHeaderSize = 0;
  ControlEventsEnabled = false;
  if (ImageFilesHooks.FillRealRawReader) ImageFilesHooks.FillRealRawReader(name);
  ControlEventsEnabled = true;
}

void Real4DatReader() { RealDatReader<float>("Real4DatReader"); }
void Real8DatReader() { RealDatReader<double>("Real8DatReader"); }

void WriteReal4Dat(std::string& fullName) {
  const SelectionLimitsRecord sel = SelectionLimits;
  try {
    DataDepthByte = 4;
    const long height = static_cast<long>(PatternPixels.Rows()), width = static_cast<long>(PatternPixels.Cols());
    if (sel.XMin < 1 || sel.YMin < 1 || sel.XMax > width || sel.YMax > height || sel.XMin > sel.XMax ||
        sel.YMin > sel.YMax)
      Raise(ErrSubscript);
    BeginBusy("Writing data ... Please wait ...", height);
    std::vector<float> row(static_cast<size_t>(sel.XMax - sel.XMin + 1));
    try {
      AtomicFile out(fullName);
      RowPump pump(height);
      for (long r = 1; r <= height; ++r) {
        if (r >= sel.YMin && r <= sel.YMax) {
          for (long c = sel.XMin; c <= sel.XMax; ++c) row[static_cast<size_t>(c - sel.XMin)] = PatternPixels(r, c);
          out.WriteBytes(row.data(), row.size() * sizeof(float));
        }
        if (pump.Step(r)) ErrorOccurred = true;
        if (ErrorOccurred) {
          // The unfinished file is dropped: nothing appears under the name.
          CallHook(ImageFilesHooks.EnableFileOpenMenu);
          EndBusy("Operation aborted by User");
          return;
        }
      }
      out.Commit();
    } catch (const std::exception&) {
      EndBusy("Status");
      MsgBox(InUseText(fullName));
      ErrorOccurred = true;
      return;
    }
    EndBusy("Status");
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("WriteReal4Dat", ": # ", ErrNumber(e), ErrDescription(e), false));
    EndBusy("Status");
    ErrorOccurred = true;
  }
}

}  // namespace qv
