// The 8-bit grey BMP working copy through which every picture is shown, and its writer.
//
// Layout: 14-byte file header, 40-byte info header, the 256-entry identity grey palette,
// pixel rows from offset 1078, bottom row first, each row padded with zeros to a multiple
// of 4 bytes. The whole file is assembled in BmpFileBytes and written in one piece.
#pragma once
#include <cstdint>
#include <string>

namespace qv {

inline constexpr int32_t kBmpHeaderSize = 1078;
inline constexpr const char* kTempWorkingCopy = "Temp_QV.bmp";
// The rendering through which a corrected pattern whose own rendering was not saved is
// shown, beside the working copy (or in the output folder); it stays until the next one.
inline constexpr const char* kTempCorrectedCopy = "Temp_QV_Corrected.bmp";

// Bytes per stored row: the width rounded up to a multiple of 4.
int32_t BmpStrideFor(int32_t width);

// Sets BmpHeaderSize, BmpRowStride, BmpFileSize, BmpImageSize and the resolutions, sizes
// BmpFileBytes to the whole file and writes the 1078 header bytes. The pixel area is
// cleared, unless the caller is about to write every byte of it (clearPixels false): then
// an array of the same size keeps its old pixel bytes. Widths above 32764 (the row stride
// is a 16-bit value) raise 6 "Overflow".
void ComposeBmpHeader(int32_t width, int32_t height, bool clearPixels = true);

// The rows of the picture an equalised rendering forms at a time.
inline constexpr int32_t kEqualisedBandRows = 256;

// The table entries of n pixel values for an equalised rendering: the value times `scale`
// (one over the table's bin width), rounded halves to even, less `lo`; -1 for a value that
// is not finite. A value beyond the table (a difference of patterns below 0, a corrected
// pattern, a sum above the picture's largest level) takes the table's nearest end, as the
// table itself gives one grey to every level beyond its last boundary.
void EqualisedLevels(const float* v, int32_t n, double scale, long lo, long hi, int32_t* out);

// The range that the linear working copy spreads over grey 0 .. 255 for the display levels
// minLevel .. maxLevel (DisplayMinLevel, DisplayMaxLevel): a level that is not finite is
// replaced, the two put in order, and a single level widened by 1 upwards.
void LinearRenderRange(float minLevel, float maxLevel, float& lo, float& hi);

// For a picture of unsigned 16-bit samples of at most `largest`, shown linearly from 0 to
// `largest`: the factor with which Unsigned16Grey (ImageFilesCommon.h) forms the same grey
// bytes as the working copy's rendering, checked against the conversion library for every
// sample value up to `largest`; 0 when they would differ or the library cannot be bound.
double Linear16BitGreyScale(uint32_t largest);

// The working copy's pixel rows formed ahead, by a reader that had the picture's rows in
// hand: BmpFileBytes (sized by ComposeBmpHeader) holds every pixel byte of the linear
// rendering between lo and hi of the picture at `pixels`, before any inversion.
struct RenderedAhead {
  const float* pixels = nullptr;  // PatternPixels.Data() when the rows were formed
  const uint8_t* bytes = nullptr;  // BmpFileBytes.Data() then
  int32_t width = 0, height = 0;
  float lo = 0, hi = 0;
};

// Renders PatternPixels into the working copy of the current picture and writes it:
// "Temp_QV.bmp" in the display folder, or, with KeepBmpFlag, a file the user confirms
// in a save dialog. The mapping: linear between DisplayMinLevel and DisplayMaxLevel
// (RescaleBmpFlag False), logarithmic (RescaleBmpFlag and LogDisplayFlag) or through
// EqualizeLUT. The file goes to a temporary name and is renamed into place, so a cancel
// or a failure never leaves a half-written file; a copy the user keeps is on the disk
// before its name appears, the temporary copy (deleted once shown) does not wait for the
// disk. Outcome in ErrorOccurred. Rows formed ahead (`ahead`) serve in place of the
// rendering where they are those of the picture, the range and the mapping at hand.
void BmpCompleteSave(const RenderedAhead* ahead = nullptr);
// True when the last BmpCompleteSave failed and said why (a file that could not be written,
// a missing conversion library): its caller adds no message of its own.
bool WorkingCopyFailureReported();

// Loads the rendering of the measured pattern into the display (LoadPicTmp: formed anew
// from the pattern in memory when its temporary copy is gone).
void ShowMeasuredRendering();

// The filter of the working copy's save dialog.
std::string WorkingCopySaveFilter();

}  // namespace qv
