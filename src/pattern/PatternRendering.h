// Rendering of a floating-point pattern into the 8-bit grey rows of a BMP file, and the
// writer of the rendering of the corrected pattern.
//
// The mapping follows the picture record: linear between DisplayMinLevel and
// DisplayMaxLevel (RescaleBmpFlag False), logarithmic (RescaleBmpFlag and LogDisplayFlag),
// otherwise the equalising byte table EqualizeLUT. The linear and logarithmic mappings run
// in the conversion library, the table in one pass here; both write straight into the BMP
// buffer without allocating per pixel.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "imagefiles/ConvLibBinding.h"

namespace qv {

enum class RenderMapping { Linear, Logarithmic, Table };

// The mapping that the picture record selects.
RenderMapping CurrentRenderMapping();

// Linear or logarithmic rows through the conversion library (with its locate-and-retry
// road). image: rows x width floats, column by column; bmp: the whole BMP buffer, rows at
// bmp + offset, bottom row first.
ConvLibOutcome RenderThroughLibrary(RenderMapping mapping, uint8_t* bmp, const float* image, int rows, int width,
                                    int stride, int offset, float maximum, float minimum, ConvLibCaller caller);

// Stored rows firstStoredRow .. firstStoredRow + count - 1 (0 = the bottom row) through the
// byte table lut (entries lutLo..lutHi): byte = lut[v * levelScale rounded half to even],
// levelScale being 1 / the table's bin width (a power of two, so the product is exact);
// padding bytes 0. A value beyond the table takes the grey of its nearest end (the table gives
// one grey to every level beyond its last boundary); a value that is not finite is black.
void RenderTableRows(uint8_t* bmp, const float* image, int rows, int width, int stride, int offset,
                     int firstStoredRow, int count, const uint8_t* lut, long lutLo, long lutHi,
                     double levelScale = 1.0);

// Services of the pattern window used while rendering; unset ones are skipped.
struct PatternRenderingHooksRecord {
  std::function<void()> HideHints;  // FrmWarn disabled and hidden
};
inline PatternRenderingHooksRecord PatternRenderingHooks;

// Fills BmpFileBytes (header and pixel area sized for the picture) from the rendering of
// the measured data. When that file is gone (the working copy is deleted once shown) or
// does not fit the picture, the standard rendering header is composed instead.
void GetBuffFromLastBmpOut();

// Renders CorrectedPixels into the file the user confirms in a save dialog (proposed: the
// last corrected rendering, or "<measured rendering><CorrectedFileSuffix>.bmp"). Outcome:
// ErrorOccurred (the file was not written), UserAbort (cancelled during the table
// mapping); FNameBmpOut and CurrentPictureInfo.CorrectedFileForDiplay name the file written.
// A cancelled dialog ends silently with nothing changed. Returns true when the file was
// written; otherwise the names are those of the rendering that exists.
bool SaveBmpForCorrected();

// The filter of its save dialog.
std::string CorrectedRenderingFilter();

// A file named kTempCorrectedCopy (the corrected pattern shown without its own file).
bool IsTemporaryCorrectedCopy(const std::string& file);

// Shows the corrected pattern in the pattern window without the save dialog: its rendering
// is written to kTempCorrectedCopy, which then names the corrected rendering (FNameBmpOut,
// CurrentPictureInfo.CorrectedFileForDiplay), loaded and drawn. False (ErrorOccurred after
// a failure, which is reported) when nothing could be shown; the names are then unchanged.
bool ShowCorrectedWithoutSaving();

}  // namespace qv
