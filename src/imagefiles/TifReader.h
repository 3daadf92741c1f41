// The TIFF pattern reader: uncompressed grey-scale TIFF files in Intel byte order, one
// 8-bit or 16-bit sample per pixel, unsigned or signed, in strips, optionally with a grey
// palette. Strip tables and sizes may be SHORT or LONG values.
#pragma once

namespace qv {

// Reads CurrentPictureInfo.InputFile into PatternPixels, sets the picture's size and depth,
// the display range, the radial channel count, and has the working copy written and shown.
// The first full-resolution image of the file is the pattern. Signed samples keep their
// sign (PicMax 127 or 32767; the display range starts at the smallest value when it is
// below 0). A refused file leaves the picture record and the shared values as they were.
// Outcome in ErrorOccurred.
void ReadTif();

// The reading alone, without the working copy: false after a refusal, a cancel or a
// failure (each reported).
bool ReadTifPicture();

}  // namespace qv
