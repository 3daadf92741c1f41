#include "imagefiles/DIPReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "common/TextCodec.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/ReaderSupport.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/PatternState.h"
#include "state/PictureChannels.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

constexpr std::string_view kSignature = "DITABIS";
constexpr int32_t kMinCommentSearch = 2048;
constexpr std::string_view kCommentKeyword = "COMMENT";

// One header line: up to a carriage return (a following line feed is skipped) or the end.
struct LineCursor {
  const uint8_t* data;
  size_t n;
  size_t pos = 0;
  bool Next(std::string& line) {
    if (pos >= n) return false;
    const size_t start = pos;
    while (pos < n && data[pos] != '\r') ++pos;
    line.assign(reinterpret_cast<const char*>(data) + start, pos - start);
    if (pos < n) {
      ++pos;  // the carriage return
      if (pos < n && data[pos] == '\n') ++pos;
    }
    return true;
  }
};

bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The value from the 1-based column to the end of the line, by the leading-number rule.
// A number beyond the range of a Double is no value at all: the file is refused.
double ValueFrom(const std::string& keyword, const std::string& line, size_t column) {
  if (column - 1 >= line.size()) return 0.0;
  const std::string_view text = std::string_view(line).substr(column - 1);
  bool outOfRange = false;
  const double v = LeadingNumber(text, &outOfRange);
  if (outOfRange) {
    const size_t b = text.find_first_not_of(" \t");
    const std::string_view shown = b == std::string_view::npos ? text : text.substr(b, 40);
    RaiseDamaged("the header value " + keyword + " = " + std::string(shown) + " is out of range");
  }
  return v;
}

template <class Int>
Int HeaderInteger(const std::string& keyword, double v, double lo, double hi) {
  const double r = RoundHalfEven(v);
  if (!(r >= lo && r <= hi))
    RaiseDamaged("the header value " + keyword + " = " + NumText(v) + " is out of range");
  return static_cast<Int>(r);
}

// Every carriage return and line feed becomes a blank, so the length stays the same.
std::string WithoutLineBreaks(std::string s) {
  std::replace(s.begin(), s.end(), '\r', ' ');
  std::replace(s.begin(), s.end(), '\n', ' ');
  return s;
}

// Ends the busy display whatever way the reader leaves.
struct BusyGuard {
  ~BusyGuard() { EndBusy("Status"); }
};

}  // namespace

bool IsDitabisSignature(const uint8_t* data, size_t n) {
  return n >= kSignature.size() && std::memcmp(data, kSignature.data(), kSignature.size()) == 0;
}

DitabisHeader ParseDitabisHeader(const uint8_t* data, size_t n, const DitabisHeader& previous) {
  DitabisHeader h = previous;
  h.HeaderLineFound = false;
  h.PixelSizeGiven = false;
  h.CommentLine.clear();
  LineCursor cursor{data, n};
  std::string line;
  cursor.Next(line);  // "DITABIS ..."
  bool commentFound = false;
  size_t commentStart = 0;  // offset of the COMMENT line
  for (size_t start = cursor.pos; cursor.Next(line); start = cursor.pos) {
    if (StartsWith(line, "HEADER")) {
      h.HeaderLength = HeaderInteger<int32_t>("HEADER", ValueFrom("HEADER", line, 9), 0, 2147483647.0);
      h.HeaderLineFound = true;
    } else if (StartsWith(line, "YPIXEL")) {
      h.Width = HeaderInteger<int16_t>("YPIXEL", ValueFrom("YPIXEL", line, 9), -32768, 32767);
    } else if (StartsWith(line, "XPIXEL")) {
      h.Height = HeaderInteger<int16_t>("XPIXEL", ValueFrom("XPIXEL", line, 9), -32768, 32767);
    } else if (StartsWith(line, "BYTE PER PIXEL")) {
      h.BytesPerPixel =
          HeaderInteger<int16_t>("BYTE PER PIXEL", ValueFrom("BYTE PER PIXEL", line, 17), -32768, 32767);
    } else if (StartsWith(line, "YRESOLUTION")) {
      h.PixelSize = ValueFrom("YRESOLUTION", line, 14);
      h.PixelSizeGiven = true;
    } else if (StartsWith(line, "COMMENT")) {
      h.CommentLine = line.substr(0, line.find('\0'));  // the text ends at a zero byte
      commentFound = true;
      commentStart = start;
      break;
    }
  }
  if (!commentFound)
    RaiseDamaged("its header ends without a COMMENT line (the file holds " + std::to_string(n) + " bytes)");
  if (!h.HeaderLineFound) RaiseDamaged("its header has no HEADER line giving the pixel offset");
  // The keyword lines up to "COMMENT" belong to the header: pixels cannot start among them.
  if (static_cast<size_t>(h.HeaderLength) < commentStart + kCommentKeyword.size())
    RaiseDamaged("the header value HEADER = " + std::to_string(h.HeaderLength) +
                 " puts the first pixel inside the header text, whose COMMENT line begins at byte " +
                 std::to_string(commentStart));
  if (h.Width < 1 || h.Height < 1)
    RaiseDamaged("the header gives a picture of " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
                 " pixels");
  if (h.BytesPerPixel < 1 || h.BytesPerPixel > 4)
    RaiseDamaged("the header gives " + std::to_string(h.BytesPerPixel) + " bytes per pixel; 1 to 4 can be read");
  const int64_t needed = int64_t(h.HeaderLength) + int64_t(h.Width) * h.Height * h.BytesPerPixel;
  if (needed > static_cast<int64_t>(n))
    RaiseDamaged("the header announces " + std::to_string(needed) + " bytes (pixels from offset " +
                 std::to_string(h.HeaderLength) + ", " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
                 " pixels of " + std::to_string(h.BytesPerPixel) + " bytes), but the file holds " +
                 std::to_string(n));
  return h;
}

std::string DitabisCommentFromBytes(const uint8_t* data, size_t n, int32_t headerLength) {
  const size_t limit = std::min<size_t>(n, static_cast<size_t>(std::max(headerLength, kMinCommentSearch)));
  static constexpr std::string_view kComment = "COMMENT";
  if (limit < kComment.size() + 1) return {};
  for (size_t p = 0; p + kComment.size() < limit; ++p) {
    if (std::memcmp(data + p, kComment.data(), kComment.size()) != 0) continue;
    const size_t start = p + 10;
    if (start >= limit) return {};
    const auto* first = data + start;
    const auto* zero = static_cast<const uint8_t*>(std::memchr(first, 0, limit - start));
    const size_t len = zero ? static_cast<size_t>(zero - first) : limit - start;
    return DecodeText(std::string_view(reinterpret_cast<const char*>(first), len));
  }
  return {};
}

void ReplaceSBtoDSwap(const VbArray<uint8_t>& bytes, VbArray2<float>& pixels, int16_t width, int16_t height,
                      int32_t headerLength, int16_t bytesPerPixel, float& maxValue, float& minValue) {
  maxValue = 0;
  minValue = 1e30f;
  try {
    const int64_t needed = int64_t(headerLength) + int64_t(width) * height * bytesPerPixel;
    if (width < 0 || height < 0 || headerLength < 0 || bytesPerPixel < 1 || bytesPerPixel > 4 ||
        needed > static_cast<int64_t>(bytes.Size()) || pixels.Rows() < size_t(height) ||
        pixels.Cols() < size_t(width))
      Raise(ErrSubscript);
    const size_t rows = pixels.Rows();
    float* out = pixels.Data();
    for (int32_t r = 1; r <= height; ++r) {
      const uint8_t* p = bytes.Data() + headerLength + int64_t(r - 1) * width * bytesPerPixel;
      for (int32_t c = 1; c <= width; ++c, p += bytesPerPixel) {
        float v = 0;
        for (int k = bytesPerPixel - 1; k >= 0; --k) v = v * 256.0f + static_cast<float>(p[k]);
        out[size_t(c - 1) * rows + size_t(r - 1)] = v;
        if (v > maxValue) maxValue = v;
        if (v < minValue) minValue = v;
      }
      Plat().SetProgress(true, r, height);
    }
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("ReplaceSBtoDSwap", ": #", ErrNumber(e), ErrDescription(e)));
  }
}

namespace {
void PutOtherInfo(const std::string& text) {
  CurrentPictureInfo.ExperimentalInfo.OtherInfo = text;
  ProjectChanged = true;
  CallHook(ReaderWindows.RefreshOtherInfo);
}
}  // namespace

void ReadDitabisComment(const std::string& fileName) {
  try {
    std::ifstream in(fileName, std::ios::binary);
    std::string head(static_cast<size_t>(std::max(DitabisHeaderLength, kMinCommentSearch)), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    const auto got = static_cast<size_t>(in.gcount());
    PutOtherInfo(DitabisCommentFromBytes(reinterpret_cast<const uint8_t*>(head.data()), got, DitabisHeaderLength));
  } catch (const std::exception& e) {
    ShowError("ReadDitabisComment", ": ", e);
  }
}

void DIPReader() {
  auto& info = CurrentPictureInfo;
  const std::string fileName = info.InputFile.FullPathNameAndExt;
  try {
    IBMByteOrderFlag = true;
    info.RescaleBmpFlag = true;
    info.LogDisplayFlag = true;
    BusyGuard busy;
    BeginBusy("Loading DITABIS Image File ... (Typically takes 1 minute). Please wait ...", 0);

    const long long fileLength = FileSize(fileName);
    if (fileLength < 0) {
      MsgBox("File not found : " + fileName);
      ErrorOccurred = true;
      return;
    }
    // A file cut inside its first line is a plate file that holds no picture.
    if (fileLength < static_cast<long long>(kSignature.size())) {
      std::string head(static_cast<size_t>(fileLength), '\0');
      std::ifstream(fileName, std::ios::binary).read(head.data(), static_cast<std::streamsize>(head.size()));
      if (kSignature.substr(0, head.size()) == head) {
        EndBusy("Status");
        MsgBox(DamagedFileMessage(fileName, "the file holds " + std::to_string(fileLength) +
                                                " bytes and ends inside its header"));
        ErrorOccurred = true;
        return;
      }
    }
    // The whole file in one block; the pixels are decoded from memory.
    try {
      BmpFileBytes.ReDim(1, static_cast<long>(fileLength));
    } catch (const std::exception& e) {
      ShowMemoryReservationError(e);
      ErrorOccurred = true;
      return;
    }
    {
      std::ifstream in(fileName, std::ios::binary);
      if (!in || !in.read(reinterpret_cast<char*>(BmpFileBytes.Data()), static_cast<std::streamsize>(fileLength))) {
        EndBusy("Status");
        MsgBox(FileInUseText(fileName));
        ErrorOccurred = true;
        return;
      }
    }
    const uint8_t* data = BmpFileBytes.Data();
    const size_t n = static_cast<size_t>(fileLength);
    if (!IsDitabisSignature(data, n)) {
      MsgBox("The file does not seem to be a valid DITABIS image file");
      ErrorOccurred = true;
      return;
    }

    DitabisHeader previous;
    previous.HeaderLength = DitabisHeaderLength;
    previous.Width = info.Size[0];
    previous.Height = info.Size[1];
    previous.BytesPerPixel = DataDepthByte;
    DitabisHeader h;
    try {
      h = ParseDitabisHeader(data, n, previous);
    } catch (const DamagedFile& d) {
      EndBusy("Status");
      MsgBox(DamagedFileMessage(fileName, d.what()));
      ErrorOccurred = true;
      return;
    }
    const std::string tooLarge = PictureSizeRefusal(fileName, h.Width, h.Height);
    if (!tooLarge.empty()) {
      EndBusy("Status");
      MsgBox(tooLarge);
      ErrorOccurred = true;
      return;
    }

    DitabisHeaderLength = h.HeaderLength;
    info.Size = {h.Width, h.Height};
    DataDepthByte = h.BytesPerPixel;
    info.BitsPerPixel = static_cast<int16_t>(8 * h.BytesPerPixel);
    info.PicMax = std::ldexp(1.0, 8 * h.BytesPerPixel) - 1;
    Plat().SetProgress(true, 0, h.Height);
    if (h.PixelSizeGiven) ApplyReaderPixelSize(h.PixelSize);

    bool overwriteOtherInfo = true;
    if (h.CommentLine.size() > 8) {
      const std::string lineText = WithoutLineBreaks(h.CommentLine.substr(7));
      if (info.ExperimentalInfo.OtherInfo.empty()) {
        PutOtherInfo(DecodeText(lineText));
      } else if (MsgBox("Do you want to overwrite OtherInfo with data in picture-file ?", MsgButtons::YesNo,
                        MsgIcon::Question) == MsgResult::Yes) {
        PutOtherInfo(DecodeText(lineText));
      } else {
        overwriteOtherInfo = false;
      }
    }

    const int32_t W = h.Width, H = h.Height;
    if (PictureSetsChannels()) SetRdimForNewPicture(W, H);
    ScrollStepsPerPixel = ScrollStepsForPicture(W, H);
    ImageMaxLevel = 0;
    BlackLevelMean = 0;

    const int64_t L = int64_t(H) * W * h.BytesPerPixel + h.HeaderLength;
    try {
      BmpFileBytes.ReDimPreserve(static_cast<long>(L));  // the pixels end here
      PatternPixels.ReDim(1, H, 1, W);
    } catch (const std::exception& e) {
      ShowMemoryReservationError(e);
      ErrorOccurred = true;
      return;
    }
    // The comment as the raw header holds it, before the bytes are released.
    const std::string comment = DitabisCommentFromBytes(BmpFileBytes.Data(), BmpFileBytes.Size(), h.HeaderLength);

    info.BmpVersionReadyFlag = true;
    Plat().SetStatusText(StatusPanel::Status,
                         "Decoding DITABIS Picture File ...(Typically takes 1 minute). Please wait ...");
    ReplaceSBtoDSwap(BmpFileBytes, PatternPixels, h.Width, h.Height, h.HeaderLength, h.BytesPerPixel, ImageMaxLevel,
                     ImageMinLevel);

    // Values are exact up to 24 bits; larger 4-byte values were rounded to 24 bits.
    info.BitsPerPixel = std::min<int16_t>(info.BitsPerPixel, 24);
    info.PicMax = std::ldexp(1.0, info.BitsPerPixel) - 1;
    try {
      HistCounts.ReDim(0, static_cast<long>(info.PicMax));
      HistBinWidth = 1;
    } catch (const std::exception& e) {
      ShowMemoryReservationError(e);
      ErrorOccurred = true;
      return;
    }

    Plat().SetStatusText(StatusPanel::Status, "Release memory ...");
    BmpFileBytes.ReDim(1, 1);

    if (overwriteOtherInfo) PutOtherInfo(comment);

    DisplayMinLevel = 100;
    DisplayMaxLevel = std::min(ImageMaxLevel, 1000000.0f);
    EndBusy("Status");

    ErrorOccurred = false;
    WriteAndShowWorkingCopy("DIPReader", W, H);
  } catch (const std::exception& e) {
    EndBusy("Status");
    MsgBox(ErrorMessageText("DIPReader", ": ", ErrNumber(e), ErrDescription(e)));
    ErrorOccurred = true;
  }
}

}  // namespace qv
