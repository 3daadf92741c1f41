// State of the pattern image files: the reading settings of raw files, the grey-level
// statistics of the picture in hand and the modes of the opening road.
#pragma once
#include <cstdint>
#include <string>

#include "common/VbArray.h"

namespace qv {

// Reading settings of raw pattern files, kept from one file to the next.
inline int16_t DataDepthByte = 2;          // bytes per pixel: 1, 2 or 4
inline bool IBMByteOrderFlag = false;      // true: least significant byte first ("IBM")
inline bool& RawByteOrderIBM = IBMByteOrderFlag;
inline int16_t RawHeaderBytes = 0;         // bytes before the first pixel
inline int16_t& RawHeaderLength = RawHeaderBytes;
inline int32_t DitabisHeaderLength = 0;    // pixel offset of an imaging-plate file
// Floating-point raw files.
inline int16_t RealRawWidth = 0, RealRawHeight = 0;
inline int16_t RealRawBytes = 0;           // 4 or 8; 0 when not chosen
inline int16_t RealRawHeader = 0;          // typed, but no read uses it
inline int16_t& RealRawHeaderSize = RealRawHeader;
inline int16_t& RealRawBytesPerValue = RealRawBytes;

// Lower-case last three letters of the chosen pattern file name.
inline std::string ExtReturned;

// Grey levels of PatternPixels: one 32-bit count per level 0..LargestValueinDataType.
inline VbArray<int32_t> HistCounts{0, 255};
inline VbArray<int32_t>& GreyLevelHistogram = HistCounts;
inline float ImageMinLevel = 0, ImageMaxLevel = 0;
inline int32_t MinPixInHistogram = 0, MaxPixInHistogram = 0;
// Range of the linear and logarithmic renderings.
inline float DisplayMinLevel = 0, DisplayMaxLevel = 255;
// Grey byte of every level 0..LargestValueinDataType for the equalised rendering.
inline VbArray<uint8_t> EqualizeLUT{0, 255};

// Modes of the opening road: a project opened with its pictures, a picture loaded into
// the present project, a project opened without its pictures.
inline bool OpenWorkingMode = false;
inline bool LoadIntoMode = false;
inline bool SpeedLoadMode = false;

}  // namespace qv
