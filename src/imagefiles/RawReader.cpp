#include "imagefiles/RawReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <vector>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/ReaderSupport.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/PatternState.h"
#include "state/PictureChannels.h"
#include "state/PictureState.h"
#include "state/RautoMax.h"

namespace qv {

uint32_t RawPixelValue(const uint8_t* p, int depth, bool ibmOrder) noexcept {
  switch (depth) {
    case 1:
      return p[0];
    case 2:
      return ibmOrder ? (uint32_t(p[1]) << 8 | p[0]) : (uint32_t(p[0]) << 8 | p[1]);
    case 4:
      // Only the two least significant bytes carry the value; a set third byte means a
      // value beyond 16 bits, which reads as 0. The most significant byte is not looked at.
      if (ibmOrder) return p[2] != 0 ? 0u : (uint32_t(p[1]) << 8 | p[0]);
      return p[1] != 0 ? 0u : (uint32_t(p[2]) << 8 | p[3]);
    default:
      return 0;
  }
}

uint64_t FujiCode(const uint8_t* p, int depth) noexcept {
  uint64_t v = 0;
  for (int i = 0; i < depth; ++i) v = v * 256 + p[i];
  return v;
}

float FujiIntensity(uint64_t code) { return CSng(std::pow(10.0, static_cast<double>(code) / 4096.0)); }

int64_t RawExpectedLength(int64_t headerBytes, int64_t width, int64_t height, int64_t depth) noexcept {
  return headerBytes + width * height * depth;
}

std::string RawFileTooShort(const std::string& fileName, int64_t fileLength, int64_t headerBytes, int64_t width,
                            int64_t height, int64_t depth) {
  const int64_t L = RawExpectedLength(headerBytes, width, height, depth);
  if (fileLength >= L) return {};
  return "File : " + fileName + kCrLf + "The size of File is " + std::to_string(fileLength) +
         " while your pixel data specify a length of " + std::to_string(L) + " (a header of " +
         std::to_string(headerBytes) + " bytes and " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels of " + std::to_string(depth) + (depth == 1 ? " byte" : " bytes") +
         "): the file ends before its last pixel, and nothing was loaded.";
}

namespace {

bool IsImgExtension(const std::string& ext) {
  if (ext.size() != 3) return false;
  std::string e = ext;
  for (auto& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e == "img";
}

// Cancel check after a row: true when the read must stop.
bool StopAfterRow(LongOperation& op, long row) {
  if (op.Step(row)) ErrorOccurred = true;
  if (!ErrorOccurred) return false;
  CallHook(ImageFilesHooks.EnableFileOpenMenu);
  Plat().SetStatusText(StatusPanel::Status, "Operation aborted by User");
  return true;
}

}  // namespace

void RawReader() {
  auto& info = CurrentPictureInfo;
  const std::string fileName = info.InputFile.FullPathNameAndExt;
  try {
    const int32_t W = info.Size[0], H = info.Size[1];
    const int depth = DataDepthByte;
    bool converted = false;
    {
      LongOperation op("Loading Raw Image File", H);
      if (PictureSetsChannels()) SetRdimForNewPicture(W, H);
      ScrollStepsPerPixel = ScrollStepsForPicture(W, H);

      if (depth != 1 && depth != 2 && depth != 4) {
        MsgBox("Program is unprepared to DataDepthByte = " + std::to_string(depth) + InformDeveloperText);
        ErrorOccurred = true;
        return;
      }
      if (W < 1 || H < 1) {
        MsgBox("First fill in the image width and height boxes!");
        ErrorOccurred = true;
        return;
      }
      const std::string tooLarge = PictureSizeRefusal(fileName, W, H);
      if (!tooLarge.empty()) {
        MsgBox(tooLarge);
        ErrorOccurred = true;
        return;
      }
      // The histogram must have a bin for every value the depth can give, whatever an
      // earlier picture left in the record.
      info.BitsPerPixel = depth == 1 ? 8 : 16;
      info.PicMax = depth == 1 ? 255 : 65535;
      const long bins = static_cast<long>(RoundHalfEven(info.PicMax));

      if (!FileExists(fileName)) {
        MsgBox("File not found : " + fileName);
        ErrorOccurred = true;
        return;
      }
      // A file that ends before its last pixel is refused: the pixels it lacks are not made up.
      const int64_t fileLength = FileLength(fileName);
      const int64_t L = RawExpectedLength(RawHeaderBytes, W, H, depth);
      const std::string tooShort = RawFileTooShort(fileName, fileLength, RawHeaderBytes, W, H, depth);
      if (!tooShort.empty()) {
        MsgBox(tooShort);
        ErrorOccurred = true;
        return;
      }
      try {
        HistCounts.ReDim(0, bins);
        HistBinWidth = 1;
        if (fileLength != L)
          MsgBox("The size of File is " + std::to_string(fileLength) + " while your pixel data specify a length of " +
                 std::to_string(L));
        BmpFileBytes.ReDimForOverwrite(1, L);
        PatternPixels.ReDim(1, H, 1, W);
      } catch (const std::exception& e) {
        ShowMemoryReservationError(e);
        ErrorOccurred = true;
        return;
      }

      op.SetMaximum(H);
      ImageMaxLevel = 0;
      BlackLevelMean = 0;
      MaxPixInHistogram = 0;
      MinPixInHistogram = std::numeric_limits<int32_t>::max();

      {
        std::ifstream in(fileName, std::ios::binary);
        // Every byte of the pixels is read; a file cut meanwhile is one that cannot be read.
        if (!in || !in.read(reinterpret_cast<char*>(BmpFileBytes.Data()), static_cast<std::streamsize>(L))) {
          ResetStatusBar();
          MsgBox(FileInUseText(fileName));
          ErrorOccurred = true;
          return;
        }
      }

      Plat().SetStatusText(StatusPanel::Status, "Converting Raw Image File ... Please wait ...");
      const uint8_t* bytes = BmpFileBytes.Data();
      float* pixels = PatternPixels.Data();
      float maxLevel = 0, minLevel = std::numeric_limits<float>::max();
      // The file's rows pass through a small row-major block into the column-major picture.
      const int32_t kBlockRows = static_cast<int32_t>(kTransposeRows);
      const size_t stride = TransposeStride(uint32_t(W));
      std::vector<float> block(stride * size_t(std::clamp(H, 1, kBlockRows)));

      if (IsImgExtension(ExtReturned)) {
        info.RescaleBmpFlag = true;
        info.LogDisplayFlag = true;
        Plat().SetStatusText(StatusPanel::Status,
                             "Converting FUJI IP Image File ... Please wait ... (may take about 1 minute)");
        std::vector<float> table;  // one power of ten per possible code of 1 or 2 bytes
        if (depth <= 2) {
          table.resize(size_t(1) << (8 * depth));
          for (size_t v = 0; v < table.size(); ++v) table[v] = FujiIntensity(v);
        }
        for (int32_t r0 = 1; r0 <= H; r0 += kBlockRows) {
          const int32_t n = std::min(kBlockRows, H - r0 + 1);
          for (int32_t k = 0; k < n; ++k) {
            const uint8_t* p = bytes + RawHeaderBytes + int64_t(r0 - 1 + k) * W * depth;
            float* dst = block.data() + size_t(k) * stride;
            for (int32_t c = 0; c < W; ++c, p += depth) {
              const uint64_t code = FujiCode(p, depth);
              const float v = depth <= 2 ? table[code] : FujiIntensity(code);
              dst[c] = v;
              if (v > maxLevel) maxLevel = v;
              if (v < minLevel) minLevel = v;
            }
            ImageMaxLevel = maxLevel;
            if (StopAfterRow(op, r0 + k)) {
              // The rows read so far, and no further.
              TransposeIntoColumns(block.data(), stride, uint32_t(k + 1), uint32_t(W), pixels, uint32_t(H),
                                   uint32_t(r0 - 1));
              return;
            }
          }
          TransposeIntoColumns(block.data(), stride, uint32_t(n), uint32_t(W), pixels, uint32_t(H), uint32_t(r0 - 1));
        }
      } else {
        int32_t* counts = HistCounts.Data();
        int32_t maxCount = 0, minCount = std::numeric_limits<int32_t>::max();
        for (int32_t r0 = 1; r0 <= H; r0 += kBlockRows) {
          const int32_t rows = std::min(kBlockRows, H - r0 + 1);
          for (int32_t k = 0; k < rows; ++k) {
            const uint8_t* p = bytes + RawHeaderBytes + int64_t(r0 - 1 + k) * W * depth;
            float* dst = block.data() + size_t(k) * stride;
            for (int32_t c = 0; c < W; ++c, p += depth) {
              const uint32_t v = RawPixelValue(p, depth, IBMByteOrderFlag);
              const float f = static_cast<float>(v);
              dst[c] = f;
              if (f > maxLevel) maxLevel = f;
              if (f < minLevel) minLevel = f;
              const int32_t n = ++counts[v];
              if (n > maxCount) maxCount = n;
              if (n < minCount) minCount = n;
            }
            ImageMaxLevel = maxLevel;
            MaxPixInHistogram = maxCount;
            MinPixInHistogram = minCount;
            if (StopAfterRow(op, r0 + k)) {
              // The rows read so far, and no further.
              TransposeIntoColumns(block.data(), stride, uint32_t(k + 1), uint32_t(W), pixels, uint32_t(H),
                                   uint32_t(r0 - 1));
              return;
            }
          }
          TransposeIntoColumns(block.data(), stride, uint32_t(rows), uint32_t(W), pixels, uint32_t(H),
                               uint32_t(r0 - 1));
        }
        info.BmpVersionReadyFlag = true;
      }
      ImageMinLevel = minLevel;
      DisplayMaxLevel = ImageMaxLevel;
      // The linear rendering starts at 0, as after a TIFF file.
      DisplayMinLevel = 0;
      converted = true;
    }  // progress bar and "Cancel" panel hidden, "Status"
    if (converted) {
      ErrorOccurred = false;
      WriteAndShowWorkingCopy("RawReader", W, H);
    }
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("RawReader", ": # ", ErrNumber(e), ErrDescription(e), false));
    ErrorOccurred = true;
  }
}

}  // namespace qv

namespace qv {

std::string RawReaderBoxChanged(int index, const std::string& text) {
  if (text.empty()) return {};
  // A text that is no number, or one beyond what a number can hold, is refused naming its
  // box, the value in force kept.
  const std::optional<double> read = ParseNumber(text);
  if (!read)
    return index >= 0 && index < 3 ? TypedNumberRefusal("\"" + std::string(kRawReaderBoxLabels[index]) + "\"", text)
                                   : std::string();
  const double v = *read;
  switch (index) {
    case 0:
      if (!(v > 0)) return "Image width must be a positive number !";
      RawDialog.Width = v;
      return {};
    case 1:
      if (!(v > 0)) return "Image height must be a positive number !";
      RawDialog.Height = v;
      return {};
    case 2:
      if (!(v >= 0)) return "Header Length must be a non-negative number !";
      try {
        RawHeaderBytes = CInt(v);
      } catch (const RuntimeError&) {
        return "Incorrect character. An integer number is anticipated";
      }
      return {};
    default:
      return {};
  }
}

void SelectRawDepth(int bytesPerPixel) {
  DataDepthByte = static_cast<int16_t>(bytesPerPixel);
  CurrentPictureInfo.BitsPerPixel = bytesPerPixel == 1 ? 8 : 16;
  CurrentPictureInfo.PicMax = bytesPerPixel == 1 ? 255 : 65535;
}

void SelectRawByteOrder(bool ibm) { IBMByteOrderFlag = ibm; }

bool RawReaderReadFile(const std::function<void()>& hideDialog) {
  // Each side as the picture is read with it: the nearest whole number, halves to the even one.
  // It is that side which must be above 1 ("1.4" typed reads a picture one pixel wide), for
  // every text the boxes take.
  if (!(std::nearbyint(RawDialog.Height) > 1) || !(std::nearbyint(RawDialog.Width) > 1)) {
    MsgBox("First fill in the image width and height boxes!");
    return false;
  }
  // Sizes the picture cannot have, and sizes the file does not hold the pixels of, are
  // refused while the window is open to correct them.
  const auto side = [](double v) { return static_cast<int64_t>(std::nearbyint(std::min(v, 1e9))); };
  const std::string& fileName = CurrentPictureInfo.InputFile.FullPathNameAndExt;
  const std::string tooLarge = PictureSizeRefusal(fileName, side(RawDialog.Width), side(RawDialog.Height));
  if (!tooLarge.empty()) {
    MsgBox(tooLarge);
    return false;
  }
  if (FileExists(fileName) && (DataDepthByte == 1 || DataDepthByte == 2 || DataDepthByte == 4)) {
    const std::string tooShort = RawFileTooShort(fileName, FileLength(fileName), RawHeaderBytes,
                                                 side(RawDialog.Width), side(RawDialog.Height), DataDepthByte);
    if (!tooShort.empty()) {
      MsgBox(tooShort);
      return false;
    }
  }
  bool hidden = false;
  try {
    const int16_t w = CInt(RawDialog.Width), h = CInt(RawDialog.Height);
    CurrentPictureInfo.Size = {w, h};
    if (hideDialog) hideDialog();
    hidden = true;
    PatternPixels.ReDim(1, h, 1, w);
  } catch (const std::exception& e) {
    ShowMemoryReservationError(e);
    ErrorOccurred = true;
    ResetStatusBar();
    return hidden;
  }
  RawReader();
  if (ErrorOccurred) ResetStatusBar();
  return true;
}

}  // namespace qv
