// Headerless floating-point raw images ("dat"): width x height little-endian IEEE values
// of 4 or 8 bytes, rows from the top, columns from the left, nothing else in the file.
#pragma once
#include <string>

namespace qv {

// Proposes size and value width from the file length for the floating-point raw window:
// 16,777,216 bytes -> 2048 x 2048 x 4, 33,554,432 bytes -> 2048 x 2048 x 8, anything else
// 0, 0, 0 (CurrentPictureInfo.Size then stays as it was). The header size is always 0.
void SetUpRealRawReader();

// Read CurrentPictureInfo.InputFile (CurrentPictureInfo.Size set by the caller) into
// PatternPixels. Negative, not-a-number and infinite values become 0 and are counted.
// Then the working copy is written (logarithmic rendering) and shown. Outcome in
// ErrorOccurred; a cancel leaves ErrorOccurred True.
void Real4DatReader();
void Real8DatReader();

// The reading alone (4 or 8 bytes per value), without the working copy: false after a
// refusal, a cancel or a failure (each reported).
bool ReadRealRawPicture(int bytesPerValue);

// Writes the pixels of PatternPixels inside SelectionLimits as 4-byte floats, top row
// first, to fullName. The file appears under its name only when it is complete, and only
// then does DataDepthByte become 4: a cancel or a failure leaves both as they were.
void WriteReal4Dat(std::string& fullName);

}  // namespace qv
