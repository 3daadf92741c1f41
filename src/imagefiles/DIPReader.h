// Imaging-plate scanner files ("ipr", "ipc", "iph", "ipl"): a keyword text header whose
// first line begins with "DITABIS", then, at the offset the header states, rows of
// unsigned pixels of 1 to 4 bytes, least significant byte first.
#pragma once
#include <cstdint>
#include <string>

#include "common/VbArray.h"
#include "imagefiles/ImageDialogs.h"  // DIPReader

namespace qv {

// What the header lines say. Keywords missing from a header keep the values passed in.
struct DitabisHeader {
  int32_t HeaderLength = 0;  // "HEADER": offset of the first pixel
  bool HeaderLineFound = false;
  int16_t Width = 0;         // "YPIXEL": pixels per row
  int16_t Height = 0;        // "XPIXEL": rows
  int16_t BytesPerPixel = 0; // "BYTE PER PIXEL"
  bool PixelSizeGiven = false;
  double PixelSize = 0;      // "YRESOLUTION" [microns]
  std::string CommentLine;   // the "COMMENT" line as it stands
};

// Reads the header lines of the n bytes from the second line up to the "COMMENT" line,
// starting from `previous`. A missing "COMMENT" line, a number beyond its range, a size
// or depth that cannot be, or pixels beyond the end of the n bytes raise a DamagedFile
// failure naming the cause. The first line is not checked here.
DitabisHeader ParseDitabisHeader(const uint8_t* data, size_t n, const DitabisHeader& previous);

// True when the bytes begin with "DITABIS".
bool IsDitabisSignature(const uint8_t* data, size_t n);

// The comment stored in the raw header: within the first max(headerLength, 2048) bytes
// (at most n), the text 10 bytes after the first "COMMENT", up to a zero byte or the end
// of that range; empty when there is none.
std::string DitabisCommentFromBytes(const uint8_t* data, size_t n, int32_t headerLength);

// Decodes the pixel block of `bytes` (1-based, the file from its start) into pixels
// (row, column), least significant byte first, accumulated in 32-bit floats; writes the
// largest and the smallest value. A failure is shown and ends the decoding.
void ReplaceSBtoDSwap(const VbArray<uint8_t>& bytes, VbArray2<float>& pixels, int16_t width, int16_t height,
                      int32_t headerLength, int16_t bytesPerPixel, float& maxValue, float& minValue);

// The comment of the file (see DitabisCommentFromBytes) into the OtherInfo box.
void ReadDitabisComment(const std::string& fileName);

}  // namespace qv
