// The TIFF pattern reader: uncompressed grey-scale TIFF files in Intel byte order, one
// 8-bit or 16-bit sample per pixel, in strips, optionally with a grey palette.
#pragma once

namespace qv {

// Reads CurrentPictureInfo.InputFile into PatternPixels, sets the picture's size and depth,
// the display range, the radial channel count, and has the working copy written and shown.
// The first full-resolution image of the file is the pattern. Outcome in ErrorOccurred.
void ReadTif();

// The reading alone, without the working copy: false after a refusal, a cancel or a
// failure (each reported).
bool ReadTifPicture();

}  // namespace qv
