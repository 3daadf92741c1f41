// Small helpers shared by the pattern readers and writers: the status-bar protocol with
// its exact texts, the once-per-row yield, the window hooks and the refusal of a damaged
// file.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "common/LongOperation.h"

namespace qv {

inline constexpr const char* kCrLf = "\r\n";
inline constexpr const char* kCommonSuffix = " Inform Program Developer!";

// Status panel 1 text, progress bar 0..maximum shown, "Cancel" panel shown.
void BeginBusy(const std::string& statusText, long maximum);
// Progress bar and "Cancel" panel hidden, status panel 1 text.
void EndBusy(const std::string& statusText = "Status");

// Lets pending events run after a row: always on the first row, then at most every few
// milliseconds (or every n-th row, see PumpEventsEveryNthStep); shows the row on the progress bar. Returns UserAbort. The work it pumps
// for is a pass (PassScope) while it lives.
class RowPump {
 public:
  explicit RowPump(long maximum) : maximum_(maximum) {}
  bool Step(long row);

 private:
  PassScope pass_;
  long maximum_;
  bool first_ = true;
  long rows_ = 0;  // since events last ran
  std::chrono::steady_clock::time_point last_;
};

// Little-endian 16- and 32-bit fields of a file header (BMP, TIFF "II").
inline uint32_t LittleEndian16(const uint8_t* p) { return p[0] | (static_cast<uint32_t>(p[1]) << 8); }
inline uint32_t LittleEndian32(const uint8_t* p) {
  return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

inline void CallHook(const std::function<void()>& f) {
  if (f) f();
}

// PicTmp loads the BMP file; without a window only the file's presence is checked
// (53 "File not found" when it is missing). The rendering of the measured data, whose
// temporary copy is deleted once shown, is rendered anew from the pattern in memory when
// its file is gone (the picture on screen stays when that fails; its writer said why).
void LoadPicTmp(const std::string& file, int width, int height);

// The end of a reader's failure: mnuFileOpen enabled, hint frames hidden, progress bar and
// "Cancel" panel hidden, "Status".
void ReaderFailureExit();

// A file whose content contradicts itself or its length (an offset, count or size that
// points outside the file or the buffers). Readers catch it and name the cause.
class DamagedFile : public std::runtime_error {
 public:
  explicit DamagedFile(const std::string& cause) : std::runtime_error(cause) {}
};
[[noreturn]] inline void RaiseDamaged(const std::string& cause) { throw DamagedFile(cause); }

// "File : <name>" CR LF "cannot be read: it is damaged or truncated (<cause>)."
std::string DamagedFileMessage(const std::string& fullName, const std::string& cause);

// Rows of a picture pass through a small row-major block on their way into the
// column-major PatternPixels: decoding stays sequential, and the block is written out a
// cache line per column. The block's row stride is padded off a power of two.
inline constexpr uint32_t kTransposeRows = 64;
inline size_t TransposeStride(uint32_t width) { return static_cast<size_t>(width) + 16; }
// Copies `rows` rows of the block (row stride `stride` floats) into the picture of
// `height` rows, starting at 0-based picture row `row0`.
void TransposeIntoColumns(const float* block, size_t stride, uint32_t rows, uint32_t width, float* picture,
                          uint32_t height, uint32_t row0);

// `count` little-endian unsigned 16-bit samples into floats; returns the largest sample
// (0 for none). Eight samples a step with the vector unit where the processor has one.
uint32_t Unsigned16ToFloat(const uint8_t* src, size_t count, float* dst);

// `rows` rows of little-endian unsigned 16-bit samples (`rowBytes` bytes apart, `width`
// samples each) into the column-major picture of `height` rows, from 0-based picture row
// `row0`; returns the largest sample (0 for none). The same numbers as Unsigned16ToFloat
// followed by TransposeIntoColumns, without the block in between: sixteen rows by sixteen
// columns at a time where the processor has AVX-512, by eight with AVX2, each column's cache
// lines written whole
// and past the caches where the picture's start, `height` and `row0` put them on line
// boundaries.
uint32_t Unsigned16IntoColumns(const uint8_t* src, size_t rowBytes, uint32_t rows, uint32_t width, float* picture,
                               uint32_t height, uint32_t row0);

// The largest of `rows` rows of `width` little-endian unsigned 16-bit samples, the rows
// `rowBytes` bytes apart (0 for none).
uint32_t Unsigned16Largest(const uint8_t* src, size_t rowBytes, uint32_t rows, uint32_t width);

// Grey bytes of `count` little-endian unsigned 16-bit samples: each sample times `scale` in
// double precision, truncated to a whole number (the products must lie in 0 .. 255).
// Sixteen samples a step where the processor has AVX-512, thirty-two with AVX2 and FMA;
// with `pastCaches` the bytes are written past the caches where they fill whole aligned
// pieces (for rows of a copy larger than the caches), ordered before the call returns.
void Unsigned16Grey(const uint8_t* src, size_t count, double scale, uint8_t* dst, bool pastCaches = false);

// While set, the sample conversions above leave AVX-512 aside and take their AVX2 forms
// (tests of those forms on a processor that has both).
void LimitToAvx2(bool limit);

// A file opened for reading at given offsets, from several threads at once. Opening throws
// RuntimeError 70 (permission denied) when the file cannot be opened; a read that finds
// fewer bytes than asked throws 57 (device I/O error).
class PositionalFile {
 public:
  explicit PositionalFile(const std::string& fullName);
  ~PositionalFile();
  PositionalFile(const PositionalFile&) = delete;
  PositionalFile& operator=(const PositionalFile&) = delete;
  void Read(uint64_t offset, size_t n, void* dst) const;
  // `rows` rows of `rowBytes` bytes each, consecutive in the file from `offset`, into rows
  // `dstStride` bytes apart (at least rowBytes), in one call to the system where it can.
  void ReadRows(uint64_t offset, size_t rowBytes, size_t rows, uint8_t* dst, size_t dstStride) const;

 private:
  int fd_ = -1;
};

// Length of a file, or -1 when it cannot be examined.
long long FileSize(const std::string& fullName);

}  // namespace qv
