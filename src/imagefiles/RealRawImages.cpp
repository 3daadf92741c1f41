#include "imagefiles/RealRawImages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Convert.h"
#include "common/FileNames.h"
#include "common/Messages.h"
#include "common/ParallelPieces.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/ReaderSupport.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/PatternState.h"
#include "state/PictureChannels.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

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

// Pixels set to 0 while reading, by kind: each kind is named, so a file of infinities or
// not-a-number values is not reported as negative.
struct Replaced {
  long long negative = 0, notANumber = 0, infinite = 0;
  long long Total() const { return negative + notANumber + infinite; }
  Replaced& operator+=(const Replaced& o) {
    negative += o.negative;
    notANumber += o.notANumber;
    infinite += o.infinite;
    return *this;
  }
};

std::string ReplacedText(const Replaced& r) {
  std::string kinds;
  auto add = [&](long long n, const char* what) {
    if (n == 0) return;
    if (!kinds.empty()) kinds += ", ";
    kinds += std::to_string(n) + " " + what;
  };
  add(r.negative, "Negative valued");
  add(r.infinite, "Infinite valued");
  add(r.notANumber, "Not-a-number valued");
  return kinds + " pixels were changed to contain Zeros";
}

// One row of little-endian values into floats: negative, not-a-number and infinite values
// become 0 and are counted. Returns the first column (from 1) of a double beyond the
// single-precision range, 0 when there is none.
template <class T>
int32_t ConvertRow(const unsigned char* src, float* dst, int32_t width, float& mxOut, float& mnOut,
                   Replaced& replacedOut) {
  constexpr int L = 8;  // independent lanes, so the extremes do not wait on each other
  float mx[L], mn[L];
  int32_t rep[L] = {}, nan[L] = {}, inf[L] = {};
  for (int l = 0; l < L; ++l) {
    mx[l] = mxOut;
    mn[l] = mnOut;
  }
  int32_t tooLarge = 0;
  const int32_t full = width / L * L;
  auto one = [&](int32_t c, int l) {
    T v;
    std::memcpy(&v, src + static_cast<size_t>(c) * sizeof(T), sizeof(T));
    const bool good = v >= 0 && v <= std::numeric_limits<T>::max();  // -0.0 passes
    if constexpr (sizeof(T) == 8) {
      if (good && v > static_cast<double>(std::numeric_limits<float>::max()) && tooLarge == 0) tooLarge = c + 1;
    }
    const float f = good ? static_cast<float>(v) : 0.f;
    rep[l] += good ? 0 : 1;
    nan[l] += v != v ? 1 : 0;
    inf[l] += (v > std::numeric_limits<T>::max() || v < -std::numeric_limits<T>::max()) ? 1 : 0;
    dst[c] = f;
    mx[l] = f > mx[l] ? f : mx[l];
    mn[l] = f < mn[l] ? f : mn[l];
  };
  for (int32_t c = 0; c < full; c += L)
    for (int l = 0; l < L; ++l) one(c + l, l);
  for (int32_t c = full; c < width; ++c) one(c, 0);
  for (int l = 0; l < L; ++l) {
    mxOut = mx[l] > mxOut ? mx[l] : mxOut;
    mnOut = mn[l] < mnOut ? mn[l] : mnOut;
    replacedOut.negative += rep[l] - nan[l] - inf[l];
    replacedOut.notANumber += nan[l];
    replacedOut.infinite += inf[l];
  }
  return tooLarge;
}

template <class T>
bool ReadRealValues(const char* procName) {
  auto& info = CurrentPictureInfo;
  const std::string file = info.InputFile.FullPathNameAndExt;
  constexpr int kSize = sizeof(T);
  const int32_t width = info.Size[0], height = info.Size[1];
  if (width < 1 || height < 1) {
    MsgBox("Invalid picture size " + std::to_string(width) + " x " + std::to_string(height) +
           ": width and height must be 1 or more");
    ErrorOccurred = true;
    return false;
  }
  const std::string tooLarge = PictureSizeRefusal(file, width, height);
  if (!tooLarge.empty()) {
    MsgBox(tooLarge);
    ErrorOccurred = true;
    return false;
  }
  try {
    DataDepthByte = kSize;
    BeginBusy("Getting data ... Please wait ...", height);
    if (PictureSetsChannels()) {
      Rdim = CInt(width / 2.0 + 1);
      // The picture of a project being opened: the project, once installed, settles the rest.
      if (!OpenWorkingMode) {
        if (NextCompareMemory == 1 || CompareRdim < Rdim) CompareRdim = Rdim;
        RefreshRautoMax();
      }
    }
    ScrollStepsPerPixel = ScrollStepsForPicture(width, height);
    PatternPixels.ReDimForOverwrite(1, height, 1, width);
    ImageMaxLevel = 0;
    ImageMinLevel = 1e38f;
    CorrectedMaxValue = 0;
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText(procName, ": # ", ErrNumber(e), ErrDescription(e), false));
    EndBusy("Status");
    ErrorOccurred = true;
    return false;
  }

  Replaced replaced;
  try {
    const long long length = FileSize(file);
    if (length < 0) {
      EndBusy("Status");
      MsgBox("File not found : " + file);
      ErrorOccurred = true;
      return false;
    }
    const long long needed = static_cast<long long>(width) * height * kSize;
    if (length < needed) {
      EndBusy("Status");
      MsgBox(DamagedFileMessage(file, "its " + std::to_string(width) + " x " + std::to_string(height) + " values need " +
                                          std::to_string(needed) + " bytes, the file has " + std::to_string(length)));
      ErrorOccurred = true;
      return false;
    }
    const PositionalFile in(file);

    // Bands of rows shared out to the cores as they come free: each read, checked row by
    // row, then written into the column-major picture. Every thread keeps its own buffers
    // (from one opening to the next: fresh memory costs more than the reading) and its own
    // extremes and counts; a value beyond the single-precision range is reported at the
    // first row and column that hold one.
    const size_t rowBytes = static_cast<size_t>(width) * kSize;
    // At most 64 rows of at most 2 MB: the buffers each thread keeps stay small for any width.
    const auto bandRows = static_cast<uint32_t>(
        std::min<size_t>({kTransposeRows, static_cast<size_t>(height), std::max<size_t>(1, (size_t{2} << 20) / rowBytes)}));
    const size_t stride = TransposeStride(static_cast<uint32_t>(width));
    const long bands = (height + static_cast<long>(bandRows) - 1) / static_cast<long>(bandRows);
    const int threads = static_cast<int>(std::min<long>(ThreadsForBytes(rowBytes * static_cast<size_t>(height)), bands));
    struct Scratch {
      std::vector<unsigned char> bytes;
      std::vector<float> block;
      float mx = 0, mn = 0;
      Replaced replaced;
      OutOfSingleRange bad{0, 0};  // row 0: none
    };
    static std::vector<Scratch> kept;
    if (kept.size() < static_cast<size_t>(threads)) kept.resize(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) {
      Scratch& sc = kept[static_cast<size_t>(t)];
      sc.bytes.resize(rowBytes * bandRows);
      sc.block.resize(stride * bandRows);
      sc.mx = ImageMaxLevel;
      sc.mn = ImageMinLevel;
      sc.replaced = {};
      sc.bad = {0, 0};
    }
    float* px = PatternPixels.Data();
    auto band = [&](long b, int worker) {
      Scratch& sc = kept[static_cast<size_t>(worker)];
      const auto r0 = static_cast<int32_t>(b * bandRows);
      const int32_t n = std::min(static_cast<int32_t>(bandRows), height - r0);
      in.Read(static_cast<uint64_t>(r0) * rowBytes, rowBytes * static_cast<size_t>(n), sc.bytes.data());
      for (int32_t k = 0; k < n; ++k) {
        const int32_t bad =
            ConvertRow<T>(sc.bytes.data() + rowBytes * k, sc.block.data() + stride * k, width, sc.mx, sc.mn, sc.replaced);
        if (bad > 0 && (sc.bad.row == 0 || r0 + k + 1 < sc.bad.row)) sc.bad = {r0 + k + 1, bad};
      }
      TransposeIntoColumns(sc.block.data(), stride, static_cast<uint32_t>(n), static_cast<uint32_t>(width), px,
                           static_cast<uint32_t>(height), static_cast<uint32_t>(r0));
    };
    RowPump pump(height);
    const bool complete = RunPieces(bands, threads, band, [&](long done) {
      return pump.Step(static_cast<long>(std::min<long>(height, done * static_cast<long>(bandRows))));
    });
    if (!complete) {
      ErrorOccurred = true;
      CallHook(ImageFilesHooks.EnableFileOpenMenu);
      EndBusy("Operation aborted by User");
      return false;
    }
    OutOfSingleRange first{0, 0};
    for (int t = 0; t < threads; ++t) {
      const Scratch& sc = kept[static_cast<size_t>(t)];
      ImageMaxLevel = std::max(ImageMaxLevel, sc.mx);
      ImageMinLevel = std::min(ImageMinLevel, sc.mn);
      replaced += sc.replaced;
      if (sc.bad.row != 0 && (first.row == 0 || sc.bad.row < first.row)) first = sc.bad;
    }
    if (first.row != 0) throw first;
  } catch (const OutOfSingleRange& o) {
    EndBusy("Status");
    MsgBox("File : " + file + kCrLf + "holds a value beyond the single-precision range (row " + std::to_string(o.row) +
           ", column " + std::to_string(o.column) + "); it cannot be read.");
    ErrorOccurred = true;
    return false;
  } catch (const std::exception&) {
    EndBusy("Status");
    MsgBox(InUseText(file));
    ErrorOccurred = true;
    return false;
  }

  if (replaced.Total() > 0) MsgBox(ReplacedText(replaced));
  DisplayMaxLevel = ImageMaxLevel;
  DisplayMinLevel = ImageMinLevel > 0 ? ImageMinLevel : 1;
  EndBusy("Status");
  info.BitsPerPixel = static_cast<int16_t>(8 * kSize);
  info.PicMax = ImageMaxLevel;
  GreyLevelCount = kSize == 4 ? 4294967296.0f : 18446744073709551616.0f;
  ErrorOccurred = false;
  return true;
}

template <class T>
void RealDatReader(const char* procName) {
  if (!ReadRealValues<T>(procName)) return;
  auto& info = CurrentPictureInfo;
  const int32_t width = info.Size[0], height = info.Size[1];
  BmpCompleteSave();
  const std::string bmp = info.FileForDisplay.FullPathNameAndExt;
  try {
    LoadPicTmp(bmp, width, height);
  } catch (const std::exception& e) {
    if (WorkingCopyFailureReported()) {
      // the writer has named the file and the cause
    } else if (FileSize(bmp) < 0)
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
  const QuietEvents quiet;
  if (ImageFilesHooks.FillRealRawReader) ImageFilesHooks.FillRealRawReader(name);
}

bool ReadRealRawPicture(int bytesPerValue) {
  return bytesPerValue == 8 ? ReadRealValues<double>("Real8DatReader") : ReadRealValues<float>("Real4DatReader");
}

void Real4DatReader() { RealDatReader<float>("Real4DatReader"); }
void Real8DatReader() { RealDatReader<double>("Real8DatReader"); }

void WriteReal4Dat(std::string& fullName) {
  const SelectionLimitsRecord sel = SelectionLimits;
  try {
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
      // The depth of the data written, once it is written.
      DataDepthByte = 4;
    } catch (const std::exception& e) {
      EndBusy("Status");
      MsgBox(FileWriteFailureText(fullName, e));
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
