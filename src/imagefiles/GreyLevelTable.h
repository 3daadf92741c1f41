// Shape of the grey-level tables HistCounts and EqualizeLUT. Pictures of up to 16 bits get
// one entry per level 0 .. PicMax, which the display levels and the equalisation use
// level by level. A wider range (floating-point pictures, whose PicMax is their brightest
// value) is binned: each entry then stands for a power-of-two number of levels, so that
// neither table ever holds more than kGreyLevelTableSize entries, however bright a pixel.
#pragma once
#include <cstdint>

namespace qv {

inline constexpr int32_t kGreyLevelTableSize = 65536;

struct GreyLevelTable {
  double BinWidth = 1;  // levels per entry: 1, or a power of two
  int32_t Top = 255;    // last entry: PicMax / BinWidth rounded (halves to even)
};

// The table for data whose largest value is picMax. Raises 6 "Overflow" when picMax is not
// a number, or beyond the single-precision range of the pixels, and 5 "Invalid procedure
// call or argument" when it is below 0.
GreyLevelTable GreyLevelTableFor(double picMax);
// A level v is counted in the histogram entry trunc(v / BinWidth) and looked up in the
// equalising table at entry RoundHalfEven(v / BinWidth), as whole levels are.

}  // namespace qv
