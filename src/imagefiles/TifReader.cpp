#include "imagefiles/TifReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "common/CommonState.h"
#include "common/ParallelPieces.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpWorkingCopy.h"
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

// A refusal: its message box, then the failure exit. A message that names the file gets
// "File : <name>" and a line break before it.
struct TifRefusal {
  std::string message;
  bool namesFile = false;
};
[[noreturn]] void Refuse(std::string message) { throw TifRefusal{std::move(message), false}; }
[[noreturn]] void RefuseFile(std::string reason) { throw TifRefusal{std::move(reason), true}; }

// The user pressed "Cancel" while the rows were read.
struct TifCancelled {};

std::string N(long long v) { return std::to_string(v); }

// Rows read and placed together by one thread: up to 256 rows of at most 2 MB, so that the
// band's bytes stay in the cache while they are turned into columns and each column gains a
// run of values at a time; rows decoded together on their way (other than 16-bit samples):
// at most 1 MB of floats. The buffers each thread keeps stay small for any width.
constexpr uint32_t kTifBandRows = 256;
constexpr uint64_t kTifBandBytes = uint64_t{2} << 20, kTifBlockBytes = uint64_t{1} << 20;

// Reduced-resolution images passed over before the picture itself; a longer chain is refused.
constexpr int kMaxPassedImages = 100;

// The file with bounds-checked Intel-order reads: small values through a little window,
// tables, palettes and strips in one read each.
class TifBytes {
 public:
  TifBytes(const PositionalFile& file, uint64_t size) : file_(file), size_(size) {}
  uint64_t Size() const { return size_; }
  void Need(uint64_t off, uint64_t n, const char* what) const {
    if (off > size_ || n > size_ - off)
      RaiseDamaged(std::string(what) + " at offset " + N(static_cast<long long>(off)) + " lies beyond the end of the file (" +
                   N(static_cast<long long>(size_)) + " bytes)");
  }
  void Read(uint64_t off, uint64_t n, uint8_t* dst, const char* what) const {
    Need(off, n, what);
    file_.Read(off, static_cast<size_t>(n), dst);
  }
  // `rows` rows of `rowBytes` bytes from off, `dstStride` bytes apart in dst.
  void ReadRows(uint64_t off, uint64_t rowBytes, uint32_t rows, uint8_t* dst, size_t dstStride, const char* what) const {
    Need(off, rowBytes * rows, what);
    file_.ReadRows(off, static_cast<size_t>(rowBytes), rows, dst, dstStride);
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
  const PositionalFile& file_;
  uint64_t size_;
  mutable std::vector<uint8_t> win_;
  mutable uint64_t winOff_ = 0;
};

// One directory entry as stored: the value field holds the values themselves when they
// fit into its 4 bytes, else their offset.
struct TifEntry {
  uint32_t tag = 0, type = 0, count = 0, value = 0;
};

// Whole numbers of an entry (BYTE, SHORT or LONG), from the value field or from the offset
// it names. Another field type, or fewer than `least` values, makes the file malformed.
std::vector<uint32_t> WholeNumbers(const TifBytes& f, const TifEntry& e, const char* name, uint32_t least = 1) {
  const int size = e.type == 1 ? 1 : e.type == 3 ? 2 : e.type == 4 ? 4 : 0;
  if (size == 0)
    RaiseDamaged(std::string(name) + " is stored with field type " + N(e.type) +
                 ", where BYTE, SHORT or LONG values are expected");
  if (e.count < least) RaiseDamaged(std::string(name) + " holds " + N(e.count) + " values, " + N(least) + " expected");
  if (static_cast<uint64_t>(e.count) * size > 4) return f.Table(e.value, e.count, size, name);
  std::vector<uint32_t> v(e.count);
  for (uint32_t k = 0; k < e.count; ++k) {
    const uint32_t shift = 8u * size * k;
    v[k] = size == 4 ? e.value : (e.value >> shift) & (size == 1 ? 0xFFu : 0xFFFFu);
  }
  return v;
}
uint32_t WholeNumber(const TifBytes& f, const TifEntry& e, const char* name) {
  if (e.count == 1 && (e.type == 1 || e.type == 3 || e.type == 4))
    return e.type == 4 ? e.value : e.type == 3 ? (e.value & 0xFFFFu) : (e.value & 0xFFu);
  return WholeNumbers(f, e, name)[0];
}

// The values of one image; an image whose directory lacks a tag keeps the value that the
// image before it set.
struct TifImage {
  uint32_t width = 0, height = 0;
  int64_t bitsPerSample = -1;  // -1: no BitsPerSample tag met
  uint32_t samplesPerPixel = 1;
  uint32_t sampleFormat = 1;  // 1 unsigned, 2 signed (two's complement), 3 floating point
  uint32_t rowsPerStrip = 0;
  int32_t numberOfStrips = 0;
  std::vector<uint32_t> stripOffsets, stripByteCounts;
  bool havePalette = false;
  std::vector<uint32_t> red;
  uint32_t nonGreyEntries = 0, firstNonGrey = 0;  // palette entries with unequal components; first from 1
  int paletteBytes = 0;  // size of one palette component: 1, 2 or 4 bytes
  bool reduced = false;  // a reduced-resolution image (thumbnail)
  bool tiled = false;
};

void ReadDirectoryEntries(const TifBytes& f, uint32_t p, uint32_t n, TifImage& im) {
  im.reduced = false;
  im.tiled = false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t off = static_cast<uint64_t>(p) + 2 + 12ull * i;
    TifEntry e;
    e.tag = f.U16(off, "a directory entry");
    e.type = f.U16(off + 2, "a directory entry");
    e.count = f.U32(off + 4, "a directory entry");
    e.value = f.U32(off + 8, "a directory entry");
    const uint32_t tag = e.tag, type = e.type, count = e.count;
    // 13 is the IFD type of sub-directory offsets, a LONG by its size.
    if (type < 1 || type > 13) Refuse("Unexpected Data Type (" + N(type) + ") in a Field; Tag " + N(tag));
    switch (tag) {
      case 254: im.reduced = im.reduced || (WholeNumber(f, e, "NewSubfileType") & 1u) != 0; break;
      case 255: im.reduced = im.reduced || WholeNumber(f, e, "SubfileType") == 2; break;
      case 256: im.width = WholeNumber(f, e, "ImageWidth"); break;
      case 257:
        im.height = WholeNumber(f, e, "ImageLength");
        im.rowsPerStrip = im.height;
        break;
      case 258: {
        if (count > 1)
          RefuseFile("cannot be read: it holds " + N(count) +
                     " samples per pixel (a colour picture or one with extra channels); only grey-scale pictures "
                     "with one sample per pixel can be read. Please re-save your image in gray-scales.");
        im.bitsPerSample = WholeNumber(f, e, "BitsPerSample");
        break;
      }
      case 259: {
        const uint32_t value = WholeNumber(f, e, "Compression");
        if (value == 1) break;
        if (value == 2 || value == 3 || value == 4 || value == 5 || value == 6 || value == 32773)
          Refuse("Compressed formats are not supported in this version. Please re-save your image in NOT compressed format");
        RefuseFile("cannot be read: it is compressed (Compression=" + N(value) +
                   "), and only uncompressed TIFF files can be read. Please re-save your image in NOT compressed "
                   "format.");
      }
      case 262: {
        const uint32_t value = WholeNumber(f, e, "PhotometricInterpretation");
        if (value <= 3) break;
        if (value == 4 || value == 5)
          Refuse(" No color information is expected in an SAED pattern. However, this file is coded as a color image. "
                 "Select new file");
        if (value == 6 || value == 8)
          Refuse("No color information is expected in an SAED pattern. However, this file is coded as a color image. "
                 "Select new file");
        RefuseFile("cannot be read: its PhotometricInterpretation (" + N(value) +
                   ") is not one of a grey-scale picture. Select new file.");
      }
      case 273:
        if (count > 32767) RaiseDamaged("StripOffsets counts " + N(count) + " strips, more than 32767");
        im.stripOffsets = WholeNumbers(f, e, "StripOffsets");
        im.numberOfStrips = static_cast<int32_t>(count);
        break;
      case 277: im.samplesPerPixel = WholeNumber(f, e, "SamplesPerPixel"); break;
      case 278: im.rowsPerStrip = WholeNumber(f, e, "RowsPerStrip"); break;
      case 279:
        if (static_cast<int64_t>(count) != im.numberOfStrips)
          Refuse("Contradicting values for Number_of_Strips in StripOffset (" + N(im.numberOfStrips) +
                 ") and StripByteCount (" + N(count) + ")");
        im.stripByteCounts = WholeNumbers(f, e, "StripByteCounts");
        break;
      case 284: {
        // With one sample per pixel both configurations store the same bytes.
        const uint32_t value = WholeNumber(f, e, "PlanarConfiguration");
        if (value != 1 && !(value == 2 && im.samplesPerPixel == 1))
          Refuse("Separate color planes are NOT supported by this program. Resave pattern in gray-scales");
        break;
      }
      case 320: {
        if (im.bitsPerSample < 1 || im.bitsPerSample > 16)
          Refuse("Program is unprepared to BitsPerSample(1)=" + N(im.bitsPerSample < 0 ? 1 : im.bitsPerSample));
        const uint32_t entries = 1u << im.bitsPerSample;
        const std::vector<uint32_t> map = WholeNumbers(f, e, "the ColorMap", 3 * entries);
        im.red.assign(map.begin(), map.begin() + entries);
        im.nonGreyEntries = 0;
        im.firstNonGrey = 0;
        im.paletteBytes = e.type == 1 ? 1 : e.type == 3 ? 2 : 4;
        for (uint32_t v = 0; v < entries; ++v) {
          const uint32_t r = map[v], g = map[entries + v], b = map[2 * entries + v];
          if (r != g || r != b) {
            if (im.nonGreyEntries++ == 0) im.firstNonGrey = v + 1;
          }
        }
        im.havePalette = true;
        break;
      }
      case 336:
        RefuseFile("cannot be read: its DotRange entry (" + N(count) +
                   " values) belongs to a picture for printing inks, not to a grey-scale pattern. Select new file.");
      case 339: im.sampleFormat = WholeNumber(f, e, "SampleFormat"); break;
      case 322: case 323: case 324: case 325: im.tiled = true; break;
      default: break;  // 296, 334, 337, 338 and every other tag: no effect
    }
  }
}

// Smallest and largest value of decoded rows.
struct RowRange {
  float lo = 0, hi = 0;
};

// Decodes `width` samples of `rows` rows (`rowBytes` apart) into the row-major block.
// Samples of Depth bytes, Intel order, two's complement when Signed; a palette (lut) maps
// the stored bits.
template <int Depth, bool Signed>
RowRange DecodeRows(const uint8_t* strip, size_t rowBytes, uint32_t width, uint32_t rows,
                    const std::vector<uint32_t>* lut, float* block, size_t stride) {
  RowRange range;
  for (uint32_t r = 0; r < rows; ++r) {
    const uint8_t* src = strip + r * rowBytes;
    float* dst = block + r * stride;
    if (lut) {
      float mx = range.hi;
      for (uint32_t c = 0; c < width; ++c) {
        const uint32_t s = Depth == 1 ? src[c] : src[2 * c] | (static_cast<uint32_t>(src[2 * c + 1]) << 8);
        const float v = s < lut->size() ? static_cast<float>((*lut)[s]) : static_cast<float>(s);
        dst[c] = v;
        mx = v > mx ? v : mx;
      }
      range.hi = mx;
      continue;
    }
    if constexpr (Signed) {
      int32_t lo = 0, hi = 0;
      for (uint32_t c = 0; c < width; ++c) {
        const int32_t s = Depth == 1 ? static_cast<int8_t>(src[c])
                                     : static_cast<int16_t>(src[2 * c] | (src[2 * c + 1] << 8));
        dst[c] = static_cast<float>(s);
        lo = s < lo ? s : lo;
        hi = s > hi ? s : hi;
      }
      range.lo = std::min(range.lo, static_cast<float>(lo));
      range.hi = std::max(range.hi, static_cast<float>(hi));
    } else if constexpr (Depth == 2) {
      range.hi = std::max(range.hi, static_cast<float>(Unsigned16ToFloat(src, width, dst)));
    } else {
      uint32_t m = 0;
      for (uint32_t c = 0; c < width; ++c) {
        const uint32_t s = Depth == 1 ? src[c] : src[2 * c] | (static_cast<uint32_t>(src[2 * c + 1]) << 8);
        dst[c] = static_cast<float>(s);
        m = s > m ? s : m;
      }
      range.hi = std::max(range.hi, static_cast<float>(m));
    }
  }
  return range;
}

// A thread's buffers for a band: its bytes, the decoded rows, the range of their values.
struct TifScratch {
  std::vector<uint8_t> bytes;
  std::vector<float> block;
  RowRange range;
  uint32_t largest = 0;  // of the samples met in the first pass
};

// Reads the image into PatternPixels; returns its smallest value (0 unless signed samples
// below 0 occur). With `ahead`, a picture of unsigned 16-bit samples has the rows of its
// linear working copy formed on the way (see RenderedAhead), where the conversion library
// gives the same bytes: the rows are read twice, first for their largest sample, which
// sets the grey scale, then into the picture and the working copy together. That costs
// less than rendering the copy from the picture's columns afterwards.
float ReadPixels(const TifBytes& f, const TifImage& im, RenderedAhead* ahead) {
  auto& info = CurrentPictureInfo;
  const std::string& file = info.InputFile.FullPathNameAndExt;
  // Everything is checked before the first shared value changes, so that a refused file
  // leaves the picture in hand as it was.
  if (im.width == 0 || im.height == 0) RaiseDamaged("the image has no width or height");
  if (im.tiled)
    Refuse("Tiled TIF files are not supported by this program. Please re-save your image in strips (not tiled)");
  const int64_t bps = im.bitsPerSample < 0 ? 1 : im.bitsPerSample;
  if (im.samplesPerPixel == 0) RaiseDamaged("SamplesPerPixel is 0");
  if (im.samplesPerPixel != 1)
    RefuseFile("cannot be read: it holds " + N(im.samplesPerPixel) +
               " samples per pixel (a colour picture or one with extra channels); only grey-scale pictures with one "
               "sample per pixel can be read. Please re-save your image in gray-scales.");
  if (bps != 8 && bps != 16) Refuse("Program is unprepared to BitsPerSample(1)=" + N(bps));
  const bool isSigned = im.sampleFormat == 2 && !im.havePalette;  // palette indices are unsigned
  if (im.sampleFormat == 3)
    RefuseFile("cannot be read: its samples are floating-point numbers (SampleFormat 3); only whole-number samples "
               "of 8 or 16 bits can be read.");
  if (im.sampleFormat != 1 && im.sampleFormat != 2 && im.sampleFormat != 4)
    RaiseDamaged("SampleFormat " + N(im.sampleFormat) + " is not defined");
  const std::string sizeRefusal = PictureSizeRefusal(file, im.width, im.height);
  if (!sizeRefusal.empty()) throw TifRefusal{sizeRefusal, false};
  if (im.rowsPerStrip == 0) RaiseDamaged("RowsPerStrip is 0");
  const uint32_t width = im.width, height = im.height;
  const uint32_t rps = std::min(im.rowsPerStrip, height);
  if (im.numberOfStrips == 0 || im.stripOffsets.size() != static_cast<size_t>(im.numberOfStrips))
    RaiseDamaged("the image has no StripOffsets");
  const int depth = static_cast<int>(bps / 8);  // bytes per pixel: 1 or 2

  // The strips must hold every pixel before the picture memory is reserved.
  const uint64_t rowBytes = static_cast<uint64_t>(width) * depth;
  if (rowBytes * height > f.Size())
    RaiseDamaged("its pixels need " + N(static_cast<long long>(rowBytes * height)) + " bytes, the file has " +
                 N(static_cast<long long>(f.Size())));

  if (im.havePalette && im.nonGreyEntries > 0)
    MsgBox("Different colors for pixel " + N(im.firstNonGrey) +
           (im.nonGreyEntries > 1 ? " (and " + N(im.nonGreyEntries - 1) + " further palette entries)" : ""));
  const double q = static_cast<double>(height) / rps;
  if (q > im.numberOfStrips || q + 1 < im.numberOfStrips) MsgBox("Imagelength contradicts to Number of Strips");
  // Rows of each strip: the rows per strip, the last strip the rest.
  auto StripRows = [&](int32_t s) {
    const int64_t first = static_cast<int64_t>(s) * rps;
    return s == im.numberOfStrips - 1 ? static_cast<int64_t>(height) - first : static_cast<int64_t>(rps);
  };
  for (int32_t s = 0; s < im.numberOfStrips; ++s) {
    const int64_t rows = StripRows(s);
    if (s == im.numberOfStrips - 1) {
      if (rows < 0 || rows > rps) Refuse("Invalid length for the last Strip");
    } else if (static_cast<int64_t>(s) * rps + rps > height) {
      RaiseDamaged("it has more strips than the picture has rows");
    }
    const uint64_t need = rowBytes * static_cast<uint64_t>(rows);
    if (s < static_cast<int32_t>(im.stripByteCounts.size()) && im.stripByteCounts[s] < need)
      RaiseDamaged("strip " + N(s + 1) + " holds " + N(im.stripByteCounts[s]) + " bytes, its rows need " +
                   N(static_cast<long long>(need)));
    f.Need(im.stripOffsets[s], need, ("strip " + N(s + 1)).c_str());
  }

  DataDepthByte = static_cast<int16_t>(depth);
  info.PicMax = std::ldexp(1.0, isSigned ? 8 * depth - 1 : 8 * depth) - 1;
  info.BitsPerPixel = static_cast<int16_t>(8 * depth);
  info.Size[0] = static_cast<int16_t>(width);
  info.Size[1] = static_cast<int16_t>(height);
  PatternPixels.ReDimForOverwrite(1, height, 1, width);
  if (PictureSetsChannels()) SetRdimForNewPicture(static_cast<int32_t>(width), static_cast<int32_t>(height));
  ScrollStepsPerPixel = ScrollStepsForPicture(static_cast<int32_t>(width), static_cast<int32_t>(height));
  BeginBusy("Loading TIF Image File ... Please wait ...", height);
  ImageMaxLevel = 0;
  CorrectedMaxValue = 0;
  float smallest = 0;

  const std::vector<uint32_t>* lut = nullptr;
  if (im.havePalette) {
    bool identity = true;
    for (size_t v = 0; v < im.red.size(); ++v)
      if (im.red[v] != v) {
        identity = false;
        break;
      }
    if (!identity) info.LUTAppliedFlag = AskApplyLUT();
    if (info.LUTAppliedFlag) {
      lut = &im.red;
      // The pixels now hold palette components (16-bit numbers in a standard palette): the
      // largest possible value is that of the components' type, so that the grey-level
      // histogram, the equalisation and the inversion cover every value.
      const int bits = 8 * im.paletteBytes;
      if (bits > info.BitsPerPixel) {
        info.BitsPerPixel = static_cast<int16_t>(bits);
        info.PicMax = std::ldexp(1.0, bits) - 1;
      }
    }
  }

  // Bands of rows, each read from the strips that hold it and turned into picture columns,
  // shared out to the cores as they come free. Each thread decodes in buffers of its own,
  // kept from one opening to the next: fresh memory costs more than reading the file.
  float* px = PatternPixels.Data();
  const bool direct = depth == 2 && !isSigned && lut == nullptr;
  const uint32_t bandRows = static_cast<uint32_t>(std::clamp<uint64_t>(kTifBandBytes / rowBytes, 8, kTifBandRows));
  const uint32_t blockRows =
      static_cast<uint32_t>(std::clamp<uint64_t>(kTifBlockBytes / (4 * TransposeStride(width)), 4, kTransposeRows));
  const long bands = static_cast<long>((height + bandRows - 1) / bandRows);
  const int threads = static_cast<int>(std::min<long>(ThreadsForBytes(static_cast<size_t>(rowBytes) * height), bands));
  const size_t stride = TransposeStride(width);
  // The band's rows lie a cache line more than whole lines apart: rows a power of two apart
  // would compete for the same few cache sets while eight columns at a time are taken down
  // the band.
  const size_t bandStride = direct ? static_cast<size_t>((rowBytes + 63) / 64 * 64 + 64) : static_cast<size_t>(rowBytes);
  static std::vector<TifScratch> kept;
  if (kept.size() < static_cast<size_t>(threads)) kept.resize(static_cast<size_t>(threads));
  for (int t = 0; t < threads; ++t) {
    TifScratch& sc = kept[static_cast<size_t>(t)];
    sc.range = RowRange{};
    sc.largest = 0;
    sc.bytes.resize(bandStride * std::min(bandRows, height));
    if (!direct) sc.block.resize(stride * blockRows);
  }
  // Rows row0 .. row0 + n - 1 of band b into the thread's bytes.
  auto readBand = [&](long b, TifScratch& sc, uint32_t& row0, uint32_t& n) {
    row0 = static_cast<uint32_t>(b) * bandRows;
    n = std::min(bandRows, height - row0);
    // Row r lies in strip r / rps (the last strip holds the rest, at most rps rows).
    for (uint32_t r = row0; r < row0 + n;) {
      const auto st = static_cast<int32_t>(r / rps);
      const uint32_t within = r - static_cast<uint32_t>(st) * rps;
      const uint32_t m = std::min<uint32_t>(row0 + n - r, static_cast<uint32_t>(StripRows(st)) - within);
      f.ReadRows(im.stripOffsets[st] + static_cast<uint64_t>(within) * rowBytes, rowBytes, m,
                 sc.bytes.data() + static_cast<size_t>(r - row0) * bandStride, bandStride, "strip");
      r += m;
    }
  };

  // The working copy on the way: its scale from the largest sample of a first pass.
  double greyScale = 0;
  uint32_t largest = 0;
  uint8_t* copyRows = nullptr;
  size_t copyStride = 0;
  RowPump pump(height);
  if (ahead != nullptr && direct) {
    const bool complete = RunPieces(
        bands, threads,
        [&](long b, int worker) {
          TifScratch& sc = kept[static_cast<size_t>(worker)];
          uint32_t row0 = 0, n = 0;
          readBand(b, sc, row0, n);
          sc.largest = std::max(sc.largest, Unsigned16Largest(sc.bytes.data(), bandStride, n, width));
        },
        [&](long done) {
          return pump.Step(static_cast<long>(std::min<uint64_t>(height, static_cast<uint64_t>(done) * bandRows) / 2));
        });
    if (!complete) {
      ErrorOccurred = true;
      throw TifCancelled{};
    }
    for (int t = 0; t < threads; ++t) largest = std::max(largest, kept[static_cast<size_t>(t)].largest);
    greyScale = Linear16BitGreyScale(largest);
    if (greyScale > 0) {
      ComposeBmpHeader(static_cast<int32_t>(width), static_cast<int32_t>(height), false);
      copyStride = static_cast<size_t>(BmpRowStride);
      copyRows = BmpFileBytes.Data() + kBmpHeaderSize;
    }
  }
  // A reading that does not finish leaves none of the working copy's rows behind.
  struct RowsLeftBehind {
    uint8_t* rows;
    size_t bytes;
    bool finished = false;
    ~RowsLeftBehind() {
      if (rows != nullptr && !finished) std::fill(rows, rows + bytes, uint8_t{0});
    }
  } formedRows{copyRows, copyStride * height};
  const long pumpFrom = ahead != nullptr && direct ? static_cast<long>(height) / 2 : 0;
  const long pumpShare = height - pumpFrom;

  auto band = [&](long b, int worker) {
    TifScratch& sc = kept[static_cast<size_t>(worker)];
    uint32_t row0 = 0, n = 0;
    readBand(b, sc, row0, n);
    if (direct) {
      const auto hi = static_cast<float>(Unsigned16IntoColumns(sc.bytes.data(), bandStride, n, width, px, height, row0));
      sc.range.hi = std::max(sc.range.hi, hi);
      if (copyRows != nullptr) {
        // Picture row y is stored bottom-up, as row height - 1 - y; the padding is zero.
        for (uint32_t r = 0; r < n; ++r) {
          uint8_t* out = copyRows + static_cast<size_t>(height - 1 - (row0 + r)) * copyStride;
          Unsigned16Grey(sc.bytes.data() + static_cast<size_t>(r) * bandStride, width, greyScale, out, true);
          std::fill(out + width, out + copyStride, uint8_t{0});
        }
      }
      return;
    }
    for (uint32_t k = 0; k < n; k += blockRows) {
      const uint32_t rows = std::min(blockRows, n - k);
      const uint8_t* src = sc.bytes.data() + static_cast<size_t>(k) * rowBytes;
      RowRange r;
      if (depth == 1)
        r = isSigned ? DecodeRows<1, true>(src, rowBytes, width, rows, lut, sc.block.data(), stride)
                     : DecodeRows<1, false>(src, rowBytes, width, rows, lut, sc.block.data(), stride);
      else
        r = isSigned ? DecodeRows<2, true>(src, rowBytes, width, rows, lut, sc.block.data(), stride)
                     : DecodeRows<2, false>(src, rowBytes, width, rows, lut, sc.block.data(), stride);
      sc.range.hi = std::max(sc.range.hi, r.hi);
      sc.range.lo = std::min(sc.range.lo, r.lo);
      TransposeIntoColumns(sc.block.data(), stride, rows, width, px, height, row0 + k);
    }
  };
  const bool complete = RunPieces(bands, threads, band, [&](long done) {
    const auto rows = static_cast<long>(std::min<uint64_t>(height, static_cast<uint64_t>(done) * bandRows));
    return pump.Step(pumpFrom + rows * pumpShare / static_cast<long>(height));
  });
  if (!complete) {
    ErrorOccurred = true;
    throw TifCancelled{};
  }
  formedRows.finished = true;
  for (int t = 0; t < threads; ++t) {
    const RowRange& r = kept[static_cast<size_t>(t)].range;
    if (r.hi > ImageMaxLevel) ImageMaxLevel = r.hi;
    if (r.lo < smallest) smallest = r.lo;
  }
  // The rows formed on the way are those of the picture read only when the file did not
  // change between the two passes: the same largest sample.
  if (copyRows != nullptr && ImageMaxLevel == static_cast<float>(largest)) {
    ahead->pixels = PatternPixels.Data();
    ahead->bytes = BmpFileBytes.Data();
    ahead->width = static_cast<int32_t>(width);
    ahead->height = static_cast<int32_t>(height);
    LinearRenderRange(smallest, ImageMaxLevel, ahead->lo, ahead->hi);
  }
  EndBusy("Status");
  CallHook(ImageFilesHooks.HideHintFrames);
  CallHook(ImageFilesHooks.ShowPicture1);
  return smallest;
}

// The reading; with `ahead`, the working copy's rows formed on the way where they can be.
bool ReadTifPictureAndRows(RenderedAhead* ahead) {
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
    const PositionalFile in(file);
    const TifBytes f(in, static_cast<uint64_t>(length));
    uint8_t hdr[8] = {};
    f.Read(0, std::min<uint64_t>(8, f.Size()), hdr, "the file header");
    // A file cut inside the first bytes of a TIFF header ends inside that header.
    const size_t got = static_cast<size_t>(std::min<uint64_t>(4, f.Size()));
    if (f.Size() < 8 && (std::memcmp(hdr, "II*\0", got) == 0 || std::memcmp(hdr, "MM\0*", got) == 0))
      f.Need(0, 8, "the file header");
    const int b0 = hdr[0], b1 = hdr[1];
    const bool intel = b0 == 73 && b1 == 73, motorola = b0 == 77 && b1 == 77;
    if (!intel && !motorola) Refuse("Not a valid TIF file format (bytes 0 & 1 in Header)" + N(b0) + " " + N(b1));
    f.Need(0, 8, "the file header");
    const int b2 = hdr[2], b3 = hdr[3];
    const int version = intel ? b2 + 256 * b3 : 256 * b2 + b3;
    if (version == 43)
      RefuseFile("cannot be read: it is a BigTIFF file, and only classic TIFF files can be read. Please re-save your "
                 "image as a classic TIFF file.");
    if (version != 42) Refuse("Not a valid TIF file format (bytes 2 & 3 in Header)" + N(b2) + " " + N(b3));
    if (motorola)
      RefuseFile("cannot be read: it is stored in Motorola byte order (\"MM\"), and only Intel byte order (\"II\") "
                 "can be read. Please re-save your image in Intel (PC) byte order.");

    TifImage im;
    uint32_t p = f.U32(4, "the file header");
    std::set<uint32_t> visited;
    int passed = 0;
    float smallest = 0;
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
        if (++passed > kMaxPassedImages)
          RefuseFile("cannot be read: more than " + N(kMaxPassedImages) +
                     " reduced-resolution images come before the picture itself.");
        p = next;
        continue;
      }
      if (passed > 0) MsgBox("Getting the next Image File Directory");
      smallest = ReadPixels(f, im, ahead);
      break;
    }
    // Signed samples below 0 widen the displayed range downwards, so that they are not
    // all shown as black.
    DisplayMinLevel = smallest;
    DisplayMaxLevel = ImageMaxLevel;
    EndBusy("Status");
  } catch (const TifRefusal& r) {
    EndBusy("Status");
    MsgBox(r.namesFile ? "File : " + file + kCrLf + r.message : r.message);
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

}  // namespace

bool ReadTifPicture() { return ReadTifPictureAndRows(nullptr); }

void ReadTif() {
  // The rows of a linear working copy (the temporary one, not a copy the user keeps) are
  // formed while the picture is read.
  RenderedAhead ahead;
  const bool formAhead = !CurrentPictureInfo.RescaleBmpFlag && !OpenWorkingMode && !KeepBmpFlag;
  if (!ReadTifPictureAndRows(formAhead ? &ahead : nullptr)) return;
  auto& info = CurrentPictureInfo;

  // The working copy, shown through the pattern window.
  try {
    ErrorOccurred = false;
    BmpCompleteSave(ahead.pixels != nullptr ? &ahead : nullptr);
    const std::string bmp = info.FileForDisplay.FullPathNameAndExt;
    if (WorkingCopyFailureReported()) {  // the writer has named the file and the cause
      ErrorOccurred = true;
      ReaderFailureExit();
      return;
    }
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
