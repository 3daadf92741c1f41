// The selection image writer: the rectangular selection of the measured pattern as an
// 8-bit grey BMP file built from scratch (the layout of the rendering files, 300 pixels
// per metre), scaled from 0 to the selection's own largest value, or logarithmically.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/VbArray.h"
#include "state/ImageFilesState.h"

namespace qv {

inline std::array<int16_t, 2> ClipSize{};  // width, height of the selection
inline int16_t ClipRowStride = 0;          // bytes per stored row: width up to a multiple of 4

// The whole file for the selection sel of px: linear (v * 255 / max, rounded down) or
// logarithmic (ln(v + 1) * 255 / ln(max + 1)). step(value) runs after each row of each of
// the two passes (values 1..2 * height) and stops the work when it returns true.
// minLevel / maxLevel receive the selection's range. Raises 6 "Overflow" for a negative
// value (its byte would be below 0) or more than 16383 rows, 11 "Division by zero" for a
// largest value of 0, 5 "Invalid procedure call or argument" for a value of -1 or less in
// the logarithmic scale. Returns false when stopped.
bool ComposeClipBmp(const VbArray2<float>& px, const SelectionLimitsRecord& sel, bool logarithmic,
                    std::vector<uint8_t>& file, float& minLevel, float& maxLevel,
                    const std::function<bool(long)>& step = {});

// Writes the current selection of PatternPixels to FNameBmpOut (CheckSelectionLimits
// first). Sets ClipSize, ClipRowStride, ImageMinLevel and ImageMaxLevel. A cancel (UserAbort)
// or a failure writes nothing and sets ErrorOccurred. beforeWriting, when given, runs once
// the rendering is made (ClipSize set) and lies complete under a temporary name, before it
// takes its own: the command asks there for the files that go with it and writes them, and
// false (given up, or a file that failed and said so) leaves nothing of the rendering, the
// clip's size and levels as they were and no flag set by this procedure. A name that cannot
// be written, or a full disk, fails before it runs. True when the file was written.
bool SaveClipBmp(const std::function<bool()>& beforeWriting = {});

}  // namespace qv
