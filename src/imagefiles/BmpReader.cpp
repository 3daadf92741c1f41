#include "imagefiles/BmpReader.h"

#include <fstream>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ConvLibBinding.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/ReaderSupport.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/PatternState.h"
#include "state/PictureChannels.h"
#include "state/PictureState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

constexpr const char* kBadGeometry = "Bad Pixel Size or Offset Data in File Header";

// Byte at file offset k of the buffer (1-based array).
int B(long k) { return BmpFileBytes(k + 1); }

// Reads up to n bytes of the file into BmpFileBytes from element 1; the bytes read.
long long ReadInto(std::ifstream& in, long long n) {
  in.read(reinterpret_cast<char*>(BmpFileBytes.Data()), static_cast<std::streamsize>(n));
  return in.gcount();
}

bool Refuse(const std::string& message) {
  MsgBox(message);
  ErrorOccurred = true;
  return false;
}

// The header tests in their order; true when the file passed.
bool CheckHeader() {
  if (B(0) != 'B' || B(1) != 'M') return Refuse("File is not a bitmap");
  if (B(28) != 8) return Refuse("Not grayscale (1 byte/pixel)");
  if (B(30) + B(31) + B(32) + B(33) != 0) return Refuse("File seems to be compressed");
  // The planes field is not tested further: the geometry comes from the fields below.
  if (B(20) != 0 || B(21) != 0) return Refuse(kBadGeometry);
  const int width = B(18) + 256 * B(19);
  if (B(24) != 0 || B(25) != 0) return Refuse(kBadGeometry);
  const int height = B(22) + 256 * B(23);
  if (B(12) != 0 || B(13) != 0) return Refuse(kBadGeometry);
  const int offset = B(10) + 256 * B(11);
  // A picture needs pixels, and the palette at least one and at most 256 entries.
  if (width < 1 || height < 1 || offset < 58 || offset >= 1078 + 4) return Refuse(kBadGeometry);
  const std::string tooLarge = PictureSizeRefusal(CurrentPictureInfo.InputFile.FullPathNameAndExt, width, height);
  if (!tooLarge.empty()) return Refuse(tooLarge);
  CurrentPictureInfo.Size[0] = CInt(width);
  CurrentPictureInfo.Size[1] = CInt(height);
  BmpHeaderSize = offset;
  BmpImageSize = static_cast<double>(B(34)) + 256.0 * B(35) + 65536.0 * B(36) + 16777216.0 * B(37);
  BmpRowStride = BmpStrideFor(width);
  return true;
}

}  // namespace

void CheckBmpFile() {
  ErrorOccurred = false;
  try {
    CheckHeader();
  } catch (const std::exception& e) {
    MsgBox("Error in CheckBmpFile: " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e));
    ErrorOccurred = true;  // the reader stops here rather than read with half a geometry
  }
}

void LoadBmpFile() {
  auto& info = CurrentPictureInfo;
  const std::string file = info.InputFile.FullPathNameAndExt;
  try {
    DataDepthByte = 1;
    info.BitsPerPixel = 8;
    info.PicMax = 255;
    ImageMaxLevel = 0;
    CorrectedMaxValue = 0;
    GreyLevelHistogram.ReDim(0, 255);
    HistBinWidth = 1;
    GreyLevelCount = 256;
    Plat().SetStatusText(StatusPanel::Status, "Loading BMP Picture File ... Please wait ...");

    std::ifstream in(file, std::ios::binary);
    if (!in) Raise(FileSize(file) < 0 ? ErrFileNotFound : ErrPermissionDenied);
    const long long length = FileSize(file);
    BmpFileBytes.ReDim(1, 54);
    const long long got = ReadInto(in, 54);
    // A file cut before its second byte is a bitmap that ends inside its header.
    const bool signaturePart = got == 0 || (got == 1 && B(0) == 'B');
    if (!signaturePart && (got < 2 || B(0) != 'B' || B(1) != 'M')) {
      MsgBox("File is not a bitmap");
      ErrorOccurred = true;
      ReaderFailureExit();
      return;
    }
    if (got < 54)
      RaiseDamaged("the file holds " + std::to_string(got) + " bytes and ends inside its 54-byte header");
    CheckBmpFile();
    if (ErrorOccurred) {
      ReaderFailureExit();
      return;
    }
    const int32_t width = info.Size[0], height = info.Size[1];
    const long long needed = static_cast<long long>(BmpHeaderSize) + static_cast<long long>(height) * BmpRowStride;
    if (length < needed)
      RaiseDamaged("its pixel rows need " + std::to_string(needed) + " bytes, the file has " + std::to_string(length));
    if (BmpRowStride > 32767) Raise(ErrOverflow);

    if (PictureSetsChannels()) SetRdimForNewPicture(width, height);
    ScrollStepsPerPixel = ScrollStepsForPicture(width, height);

    BmpHeaderBytes.ReDim(0, BmpHeaderSize);
    BmpFileBytes.ReDim(1, static_cast<long>(needed));
    PatternPixels.ReDim(1, height, 1, width);
    BeginBusy("Loading BMP Picture File ... Please wait ...", height);

    in.seekg(0);
    if (ReadInto(in, needed) < needed) RaiseDamaged("the file ends before its last pixel row");
    in.close();
    for (int32_t k = 1; k <= BmpHeaderSize; ++k) BmpHeaderBytes(k) = BmpFileBytes(k);

    // Palette: the blue byte of each entry; missing entries repeat the last one.
    const int n = (BmpHeaderSize - 54) / 4;
    for (int i = 0; i < 256; ++i) BmpPaletteLUT(i) = static_cast<int16_t>(B(54 + 4 * (i < n ? i : n - 1)));
    // Falling unless entries 1 to 5 rise strictly among themselves.
    bool falling = false;
    for (int i = 2; i <= 5; ++i)
      if (!(BmpPaletteLUT(i) > BmpPaletteLUT(i - 1))) falling = true;
    if (BmpPaletteLUT(0) == 255 && !falling) BmpPaletteLUT(0) = 0;
    for (int i = 0; i < 256; ++i) {
      if (BmpPaletteLUT(i) != i) {
        info.LUTAppliedFlag = AskApplyLUT();
        break;
      }
    }

    if (info.LUTAppliedFlag) {
      // The palette gives each pixel byte its grey value.
      RowPump pump(height);
      const uint8_t* bytes = BmpFileBytes.Data();
      float* px = PatternPixels.Data();
      for (int32_t i = 1; i <= height; ++i) {
        const uint8_t* row = bytes + BmpHeaderSize + static_cast<size_t>(i - 1) * BmpRowStride;
        const int32_t r = height - i;  // 0-based picture row
        for (int32_t c = 0; c < width; ++c) {
          // A falling palette is read from its other end.
          const float v = BmpPaletteLUT(falling ? 255 - row[c] : row[c]);
          px[static_cast<size_t>(c) * height + r] = v;
          if (v > ImageMaxLevel) ImageMaxLevel = v;
        }
        if (pump.Step(i)) {
          ErrorOccurred = true;
          CallHook(ImageFilesHooks.EnableFileOpenMenu);
          EndBusy("Operation aborted by User");
          break;
        }
      }
      info.BmpVersionReadyFlag = true;
    } else {
      Plat().SetStatusText(StatusPanel::Status, "Decoding BMP Picture File ... Please wait ... (may take 1 minute)");
      ImageMinLevel = 256;
      const uint8_t* bytes = BmpFileBytes.Data();
      float* px = PatternPixels.Data();
      const auto w16 = static_cast<int16_t>(width), s16 = static_cast<int16_t>(BmpRowStride),
                 h16 = static_cast<int16_t>(height);
      const int32_t offset = BmpHeaderSize;
      const ConvLibOutcome outcome =
          CallConvLib<SGetBMP_t>("SGetBMP", ConvLibCaller::BmpReader, [&](SGetBMP_t f) {
            f(bytes, px, w16, s16, h16, offset, &ImageMaxLevel, &ImageMinLevel);
          });
      if (outcome != ConvLibOutcome::Done)
        Raise(48, std::string("File ") + kConvLibFile + " is not found in " + ConvLibFolder());
      info.BmpVersionReadyFlag = true;
    }

    EndBusy("Status");
    info.FileForDisplayFlag = info.InputFileFlag;
    info.FileForDisplay = info.InputFile;
    SaveFileName = file;
    LoadPicTmp(file, width, height);
  } catch (const DamagedFile& e) {
    MsgBox(DamagedFileMessage(file, e.what()));
    ErrorOccurred = true;
    ReaderFailureExit();
  } catch (const std::exception& e) {
    MsgBox("Error in loading Bmp-file: " + file + "  Error# = " + std::to_string(ErrNumber(e)) +
           " was generated by Quorvane" + kCrLf + ErrDescription(e));
    EndBusy("Status");
    ErrorOccurred = true;
  }
}

}  // namespace qv
