#include "imagefiles/TifReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <vector>

#include "app/AppState.h"
#include "common/CommonState.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/ImageFilesState.h"
#include "pattern/PatternState.h"
#include "platform/Platform.h"
#include "radial/RautoMax.h"

namespace qv {

namespace {

// A refusal: its message box, then the failure exit.
struct TifRefusal {
  std::string message;
};
[[noreturn]] void Refuse(std::string message) { throw TifRefusal{std::move(message)}; }

// The user pressed "Cancel" while the rows were read.
struct TifCancelled {};

std::string N(long long v) { return std::to_string(v); }

// The file with bounds-checked Intel-order reads: small values through a little window,
// tables, palettes and strips in one read each.
class TifBytes {
 public:
  TifBytes(std::ifstream& in, uint64_t size) : in_(in), size_(size) {}
  uint64_t Size() const { return size_; }
  void Need(uint64_t off, uint64_t n, const char* what) const {
    if (off > size_ || n > size_ - off)
      RaiseDamaged(std::string(what) + " at offset " + N(static_cast<long long>(off)) + " lies beyond the end of the file (" +
                   N(static_cast<long long>(size_)) + " bytes)");
  }
  void Read(uint64_t off, uint64_t n, uint8_t* dst, const char* what) const {
    Need(off, n, what);
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(off));
    in_.read(reinterpret_cast<char*>(dst), static_cast<std::streamsize>(n));
    if (static_cast<uint64_t>(in_.gcount()) != n) Raise(ErrDeviceIO);
  }
  uint32_t U16(uint64_t off, const char* what) const {
    return LittleEndian16(Small(off, 2, what));
  }
  uint32_t U32(uint64_t off, const char* what) const {
    return LittleEndian32(Small(off, 4, what));
  }
  // `count` values of `size` bytes (1, 2 or 4) from off.
  std::vector<uint32_t> Table(uint64_t off, uint64_t count, int size, const char* what) const {
    Need(off, count * size, what);
    std::vector<uint8_t> raw(static_cast<size_t>(count * size));
    Read(off, raw.size(), raw.data(), what);
    std::vector<uint32_t> v(static_cast<size_t>(count));
    for (size_t k = 0; k < v.size(); ++k) {
      const uint8_t* b = raw.data() + k * size;
      v[k] = size == 1 ? b[0] : size == 2 ? LittleEndian16(b) : LittleEndian32(b);
    }
    return v;
  }

 private:
  const uint8_t* Small(uint64_t off, uint64_t n, const char* what) const {
    Need(off, n, what);
    if (off < winOff_ || off + n > winOff_ + win_.size()) {
      win_.resize(static_cast<size_t>(std::min<uint64_t>(4096, size_ - off)));
      winOff_ = off;
      Read(off, win_.size(), win_.data(), what);
    }
    return win_.data() + (off - winOff_);
  }
  std::ifstream& in_;
  uint64_t size_;
  mutable std::vector<uint8_t> win_;
  mutable uint64_t winOff_ = 0;
};

// The values of one image; an image whose directory lacks a tag keeps the value that the
// image before it set.
struct TifImage {
  uint32_t width = 0, height = 0;
  int32_t bitsPerSample = -1;  // -1: no BitsPerSample tag met
  int32_t samplesPerPixel = 1;
  uint32_t rowsPerStrip = 0;
  int32_t numberOfStrips = 0;
  std::vector<uint32_t> stripOffsets, stripByteCounts;
  bool havePalette = false;
  std::vector<uint32_t> red;
  bool reduced = false;  // a reduced-resolution image (thumbnail)
  bool tiled = false;
};

void ReadDirectoryEntries(const TifBytes& f, uint32_t p, uint32_t n, TifImage& im) {
  im.reduced = false;
  im.tiled = false;
  for (uint32_t e = 0; e < n; ++e) {
    const uint64_t off = static_cast<uint64_t>(p) + 2 + 12ull * e;
    const uint32_t tag = f.U16(off, "a directory entry");
    const uint32_t type = f.U16(off + 2, "a directory entry");
    const uint32_t count = f.U32(off + 4, "a directory entry");
    const uint32_t value = f.U32(off + 8, "a directory entry");
    if (type < 1 || type > 12) Refuse("Unexpected Data Type (" + N(type) + ") in a Field; Tag " + N(tag));
    switch (tag) {
      case 254: im.reduced = im.reduced || (value & 1u) != 0; break;
      case 255: im.reduced = im.reduced || value == 2; break;
      case 256:
        im.width = value;
        break;
      case 257:
        im.height = value;
        im.rowsPerStrip = value;
        break;
      case 258:
        if (count != 1)
          Refuse("Program should be prepared for Count>1 for BitsPerSample()=" + N(count) + " Inform program developer!");
        im.bitsPerSample = static_cast<int32_t>(std::min<uint32_t>(value, 0x7FFFFFFF));
        break;
      case 259:
        if (value == 1) break;
        if (value == 2 || value == 3 || value == 4 || value == 5 || value == 6 || value == 32773)
          Refuse("Compressed formats are not supported in this version. Please re-save your image in NOT compressed format");
        Refuse("Unknown compression information: Compression=" + N(value) + kCommonSuffix);
      case 262:
        if (value <= 3) break;
        if (value == 4 || value == 5)
          Refuse(" No color information is expected in an SAED pattern. However, this file is coded as a color image. "
                 "Select new file");
        if (value == 6 || value == 8)
          Refuse("No color information is expected in an SAED pattern. However, this file is coded as a color image. "
                 "Select new file");
        Refuse("Unknown information in PhotometricInterpretation field (" + N(value) + "). Select new file " +
               kCommonSuffix);
      case 273:
        if (count > 32767) RaiseDamaged("StripOffsets counts " + N(count) + " strips, more than 32767");
        im.numberOfStrips = static_cast<int32_t>(count);
        if (type != 4) Refuse("FielType=4 is expected for StripOffset. Inform program developer!");
        im.stripOffsets.assign(count, 0);
        if (count == 1) {
          im.stripOffsets[0] = value;
        } else {
          im.stripOffsets = f.Table(value, count, 4, "the StripOffsets table");
        }
        break;
      case 277:
        if (value > 32767) RaiseDamaged("SamplesPerPixel is " + N(value));
        im.samplesPerPixel = static_cast<int32_t>(value);
        break;
      case 278: im.rowsPerStrip = value; break;
      case 279:
        if (static_cast<int64_t>(count) != im.numberOfStrips)
          Refuse("Contradicting values for Number_of_Strips in StripOffset (" + N(im.numberOfStrips) +
                 ") and StripByteCount (" + N(count) + ")");
        if (type != 4) Refuse(std::string("FieldType=4 is expected for StripByteCount. ") + kCommonSuffix);
        im.stripByteCounts.assign(count, 0);
        if (count == 1) {
          im.stripByteCounts[0] = value;
        } else {
          im.stripByteCounts = f.Table(value, count, 4, "the StripByteCounts table");
        }
        break;
      case 284:
        if (value != 1)
          Refuse("Separate color planes are NOT supported by this program. Resave pattern in gray-scales");
        break;
      case 320: {
        if (im.bitsPerSample < 1 || im.bitsPerSample > 16)
          Refuse("Program is unprepared to BitsPerSample(1)=" + N(im.bitsPerSample < 0 ? 1 : im.bitsPerSample));
        if (type != 1 && type != 3 && type != 4) Refuse("Not ready for FieldType=" + N(type) + kCommonSuffix);
        const uint32_t entries = 1u << im.bitsPerSample;
        const int size = type == 1 ? 1 : type == 3 ? 2 : 4;
        const std::vector<uint32_t> map = f.Table(value, 3ull * entries, size, "the ColorMap");
        im.red.assign(map.begin(), map.begin() + entries);
        for (uint32_t v = 0; v < entries; ++v) {
          const uint32_t r = map[v], g = map[entries + v], b = map[2 * entries + v];
          if (r != g || r != b) MsgBox("Different colors for pixel " + N(v + 1));
        }
        im.havePalette = true;
        break;
      }
      case 336:
        Refuse("Not prepared to decode " + N(count) + " values in DotRange " + kCommonSuffix);
      case 322: case 323: case 324: case 325: im.tiled = true; break;
      default: break;  // 296, 334, 337, 338 and every other tag: no effect
    }
  }
}

// Decodes `rows` rows of a strip into the row-major block; returns the largest value.
template <int Depth>
float DecodeRows(const uint8_t* strip, uint32_t width, uint32_t rows, int depth, const std::vector<uint32_t>* lut,
                 float* block, size_t stride) {
  const size_t rowBytes = static_cast<size_t>(width) * depth;
  float mx = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    const uint8_t* src = strip + r * rowBytes;
    float* dst = block + r * stride;
    if (lut) {
      for (uint32_t c = 0; c < width; ++c) {
        uint64_t s = 0;
        for (int k = depth - 1; k >= 0; --k) s = (s << 8) | src[static_cast<size_t>(c) * depth + k];
        const float v = s < lut->size() ? static_cast<float>((*lut)[s]) : static_cast<float>(s);
        dst[c] = v;
        mx = v > mx ? v : mx;
      }
      continue;
    }
    uint64_t m = 0;
    if constexpr (Depth == 1) {
      uint32_t m8 = 0;
      for (uint32_t c = 0; c < width; ++c) {
        const uint32_t s = src[c];
        dst[c] = static_cast<float>(s);
        m8 = s > m8 ? s : m8;
      }
      m = m8;
    } else if constexpr (Depth == 2) {
      uint32_t m16 = 0;
      for (uint32_t c = 0; c < width; ++c) {
        const uint32_t s = src[2 * c] | (static_cast<uint32_t>(src[2 * c + 1]) << 8);
        dst[c] = static_cast<float>(s);
        m16 = s > m16 ? s : m16;
      }
      m = m16;
    } else {
      for (uint32_t c = 0; c < width; ++c) {
        uint64_t s = 0;
        for (int k = depth - 1; k >= 0; --k) s = (s << 8) | src[static_cast<size_t>(c) * depth + k];
        dst[c] = static_cast<float>(s);
        m = s > m ? s : m;
      }
    }
    const auto fm = static_cast<float>(m);
    mx = fm > mx ? fm : mx;
  }
  return mx;
}

void ReadPixels(const TifBytes& f, const TifImage& im) {
  auto& info = CurrentPictureInfo;
  if (im.width == 0 || im.height == 0) RaiseDamaged("the image has no width or height");
  if (im.tiled)
    Refuse("Tiled TIF files are not supported by this program. Please re-save your image in strips (not tiled)");
  if (im.width > 32767 || im.height > 32767)
    Refuse("The picture is " + N(im.width) + " x " + N(im.height) +
           " pixels; pictures with more than 32767 pixels on a side cannot be read");
  if (im.rowsPerStrip == 0) RaiseDamaged("RowsPerStrip is 0");
  const uint32_t width = im.width, height = im.height;
  const uint32_t rps = std::min(im.rowsPerStrip, height);

  const double q = static_cast<double>(height) / rps;
  if (q > im.numberOfStrips || q + 1 < im.numberOfStrips) MsgBox("Imagelength contradicts to Number of Strips");
  if (im.numberOfStrips == 0 || im.stripOffsets.size() != static_cast<size_t>(im.numberOfStrips))
    RaiseDamaged("the image has no StripOffsets");

  const int bps = im.bitsPerSample < 0 ? 1 : im.bitsPerSample;
  const int depth = (bps / 8) * im.samplesPerPixel;
  if (depth > 8) RaiseDamaged(N(im.samplesPerPixel) + " samples of " + N(bps) + " bits make no grey-scale pixel");
  DataDepthByte = static_cast<int16_t>(depth);
  info.PicMax = depth >= 1 ? std::ldexp(1.0, 8 * depth) - 1 : 0;
  info.BitsPerPixel = static_cast<int16_t>(8 * depth);
  if (bps != 8 && bps != 16) Refuse("Program is unprepared to BitsPerSample(1)=" + N(bps));
  if (depth < 1) RaiseDamaged("SamplesPerPixel is 0");

  // The strips must hold every pixel before the picture memory is reserved.
  const uint64_t rowBytes = static_cast<uint64_t>(width) * depth;
  if (rowBytes * height > f.Size())
    RaiseDamaged("its pixels need " + N(static_cast<long long>(rowBytes * height)) + " bytes, the file has " +
                 N(static_cast<long long>(f.Size())));

  info.Size[0] = static_cast<int16_t>(width);
  info.Size[1] = static_cast<int16_t>(height);
  PatternPixels.ReDim(1, height, 1, width);
  if (!OpenWorkingMode && !LoadIntoMode) SetRdimForNewPicture(static_cast<int32_t>(width), static_cast<int32_t>(height));
  ScrollStepsPerPixel = (width > 3276 || height > 3276) ? 5 : 10;
  BeginBusy("Loading TIF Image File ... Please wait ...", height);
  ImageMaxLevel = 0;
  CorrectedMaxValue = 0;

  const std::vector<uint32_t>* lut = nullptr;
  if (im.havePalette) {
    bool identity = true;
    for (size_t v = 0; v < im.red.size(); ++v)
      if (im.red[v] != v) {
        identity = false;
        break;
      }
    if (!identity) info.LUTAppliedFlag = AskApplyLUT();
    if (info.LUTAppliedFlag) lut = &im.red;
  }

  float* px = PatternPixels.Data();
  const size_t stride = TransposeStride(width);
  std::vector<float> block(stride * kTransposeRows);
  std::vector<uint8_t> strip(static_cast<size_t>(rowBytes) * kTransposeRows);
  RowPump pump(height);
  for (int32_t s = 0; s < im.numberOfStrips; ++s) {
    const bool last = s == im.numberOfStrips - 1;
    const int64_t first = static_cast<int64_t>(s) * rps;
    int64_t rows = rps;
    if (last) {
      rows = static_cast<int64_t>(height) - first;
      if (rows < 0 || rows > rps) Refuse("Invalid length for the last Strip");
    } else if (first + rps > height) {
      RaiseDamaged("it has more strips than the picture has rows");
    }
    const uint64_t need = rowBytes * static_cast<uint64_t>(rows);
    if (s < static_cast<int32_t>(im.stripByteCounts.size()) && im.stripByteCounts[s] < need)
      RaiseDamaged("strip " + N(s + 1) + " holds " + N(im.stripByteCounts[s]) + " bytes, its rows need " +
                   N(static_cast<long long>(need)));
    const std::string what = "strip " + N(s + 1);
    f.Need(im.stripOffsets[s], need, what.c_str());
    for (int64_t r0 = 0; r0 < rows; r0 += kTransposeRows) {
      const auto n = static_cast<uint32_t>(std::min<int64_t>(kTransposeRows, rows - r0));
      f.Read(im.stripOffsets[s] + static_cast<uint64_t>(r0) * rowBytes, n * rowBytes, strip.data(), what.c_str());
      const uint8_t* src = strip.data();
      const auto row0 = static_cast<uint32_t>(first + r0);
      float mx;
      if (depth == 1)
        mx = DecodeRows<1>(src, width, n, depth, lut, block.data(), stride);
      else if (depth == 2)
        mx = DecodeRows<2>(src, width, n, depth, lut, block.data(), stride);
      else
        mx = DecodeRows<0>(src, width, n, depth, lut, block.data(), stride);
      if (mx > ImageMaxLevel) ImageMaxLevel = mx;
      TransposeIntoColumns(block.data(), stride, n, width, px, height, row0);
      for (uint32_t k = 1; k <= n; ++k) {
        if (pump.Step(static_cast<long>(row0 + k))) {
          ErrorOccurred = true;
          throw TifCancelled{};
        }
      }
    }
  }
  EndBusy("Status");
  CallHook(ImageFilesHooks.HideHintFrames);
  CallHook(ImageFilesHooks.ShowPicture1);
}

}  // namespace

bool ReadTifPicture() {
  auto& info = CurrentPictureInfo;
  const std::string file = info.InputFile.FullPathNameAndExt;
  ErrorOccurred = false;
  BeginBusy("Loading TIF Image File ... Please wait ...", 1);
  try {
    const long long length = FileSize(file);
    if (length < 0) {
      MsgBox("Image file was not found : " + file);
      ErrorOccurred = true;
      ReaderFailureExit();
      return false;
    }
    // An empty file is the user's: it is refused and left where it is.
    if (length == 0) RaiseDamaged("the file is empty");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RuntimeError(ErrPermissionDenied);
    const TifBytes f(in, static_cast<uint64_t>(length));
    uint8_t hdr[8] = {};
    f.Read(0, std::min<uint64_t>(8, f.Size()), hdr, "the file header");
    const int b0 = hdr[0], b1 = hdr[1];
    const bool intel = b0 == 73 && b1 == 73, mac = b0 == 77 && b1 == 77;
    if (!intel && !mac) Refuse("Not a valid TIF file format (bytes 0 & 1 in Header)" + N(b0) + " " + N(b1));
    if (mac) MsgBox("Mac");
    f.Need(0, 8, "the file header");
    const int b2 = hdr[2], b3 = hdr[3];
    const int version = intel ? b2 + 256 * b3 : 256 * b2 + b3;
    if (version != 42) Refuse("Not a valid TIF file format (bytes 2 & 3 in Header)" + N(b2) + " " + N(b3));
    if (mac) Refuse(std::string("Not prepared for Mac format") + kCommonSuffix);

    TifImage im;
    uint32_t p = f.U32(4, "the file header");
    std::set<uint32_t> visited;
    for (;;) {
      if (!visited.insert(p).second) RaiseDamaged("its image file directories point back at each other");
      const uint32_t n = f.U16(p, "the Image File Directory");
      if (n == 0) Refuse("Invalid data: Number of entries=0 in Image File Directory");
      f.Need(p, 2 + 12ull * n + 4, "the Image File Directory");
      ReadDirectoryEntries(f, p, n, im);
      const uint32_t next = f.U32(static_cast<uint64_t>(p) + 2 + 12ull * n, "the Image File Directory");
      // A reduced-resolution image before the picture itself is passed over; once the
      // picture is read, later images (thumbnails, further pages) do not replace it.
      if (im.reduced && next != 0) {
        MsgBox("Getting the next Image File Directory");
        p = next;
        continue;
      }
      ReadPixels(f, im);
      break;
    }
    DisplayMinLevel = 0;
    DisplayMaxLevel = ImageMaxLevel;
    EndBusy("Status");
  } catch (const TifRefusal& r) {
    EndBusy("Status");
    MsgBox(r.message);
    ErrorOccurred = true;
    ReaderFailureExit();
    return false;
  } catch (const TifCancelled&) {
    Plat().SetStatusText(StatusPanel::Status, "Operation aborted by User");
    ErrorOccurred = true;
    ReaderFailureExit();
    return false;
  } catch (const DamagedFile& e) {
    EndBusy("Status");
    MsgBox(DamagedFileMessage(file, e.what()));
    ErrorOccurred = true;
    ReaderFailureExit();
    return false;
  } catch (const std::exception& e) {
    EndBusy("Status");
    if (ErrNumber(e) == ErrOutOfMemory)
      MsgBox("Picture is too big for your computer; Out of memory error; Resize SAED pattern or free up some memory "
             "(close other applications, etc.)");
    else
      MsgBox("File : " + file + kCrLf +
             "seems to be used by another application. Please close it from the other application and try to open "
             "it here again!");
    ErrorOccurred = true;
    ReaderFailureExit();
    return false;
  }
  return true;
}

void ReadTif() {
  if (!ReadTifPicture()) return;
  auto& info = CurrentPictureInfo;

  // The working copy, shown through the pattern window.
  try {
    ErrorOccurred = false;
    BmpCompleteSave();
    const std::string bmp = info.FileForDisplay.FullPathNameAndExt;
    try {
      LoadPicTmp(bmp, info.Size[0], info.Size[1]);
    } catch (const std::exception& e) {
      MsgBox("BMP version of the file is needed for further operation. Operation aborted by user. Error " +
             N(ErrNumber(e)) + "  " + ErrDescription(e));
      ErrorOccurred = true;  // nothing to show: the opening must not go on
      ReaderFailureExit();
      return;
    }
    if (!KeepBmpFlag) std::remove(bmp.c_str());
  } catch (const std::exception& e) {
    MsgBox("Error " + N(ErrNumber(e)) + "  " + ErrDescription(e) + " in ReadTif " + kCommonSuffix);
  }
}

}  // namespace qv
