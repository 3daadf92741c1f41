// The BMP pattern reader: an uncompressed 8-bit BMP file read into PatternPixels. The
// file itself becomes the picture's display file.
#pragma once

namespace qv {

// Tests the 54 header bytes in BmpFileBytes and takes the geometry from them
// (CurrentPictureInfo.Size, BmpHeaderSize, BmpRowStride, BmpImageSize). A refusal shows
// its message and sets ErrorOccurred.
void CheckBmpFile();

// Reads CurrentPictureInfo.InputFile: header, palette (with the palette question when it
// is not the identity) and pixels. Outcome in ErrorOccurred.
void LoadBmpFile();

}  // namespace qv
