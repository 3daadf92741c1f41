// State of the pattern image files: the reading settings of raw files, the grey-level
// statistics of the picture in hand and the modes of the opening road.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "common/VbArray.h"

namespace qv {

struct PictureInfo;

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

// Grey levels of PatternPixels: one 32-bit count per level 0..LargestValueinDataType, or
// per bin of HistBinWidth levels when that range is binned (GreyLevelTable.h).
inline VbArray<int32_t> HistCounts{0, 255};
inline double HistBinWidth = 1;
inline VbArray<int32_t>& GreyLevelHistogram = HistCounts;
inline float ImageMinLevel = 0, ImageMaxLevel = 0;
inline int32_t MinPixInHistogram = 0, MaxPixInHistogram = 0;
// Range of the linear and logarithmic renderings.
inline float DisplayMinLevel = 0, DisplayMaxLevel = 255;
// The grey levels, their counts and the display range as no picture has them, the values
// above: what a reader that does not measure them leaves for the picture it reads.
inline void LevelsOfNoPicture() {
  ImageMinLevel = ImageMaxLevel = 0;
  MinPixInHistogram = MaxPixInHistogram = 0;
  DisplayMinLevel = 0;
  DisplayMaxLevel = 255;
}
// Grey byte of every level 0..LargestValueinDataType for the equalised rendering, or of
// every bin of EqualizeLUTBinWidth levels (the bins of the histogram it was built from).
inline VbArray<uint8_t> EqualizeLUT{0, 255};
inline double EqualizeLUTBinWidth = 1;

// Black level of a selection; a new picture starts with a mean of 0.
inline double BlackLevelMax = 0, BlackLevelMin = 0, BlackLevelMean = 0, BlackLevelSigma = 0;

// Modes of the opening road: a project opened with its pictures, a picture loaded into
// the present project, a project opened without its pictures.
inline bool OpenWorkingMode = false;
inline bool LoadIntoMode = false;
inline bool SpeedLoadMode = false;

// The BMP file in hand (working copy or BMP pattern), assembled or read whole in
// BmpFileBytes (AppState.h; element k is the byte at file offset k - 1).
inline int32_t BmpHeaderSize = 1078;        // offset of the pixel rows
inline int32_t& BmpPixelOffset = BmpHeaderSize;
inline int32_t BmpRowStride = 0;            // bytes per stored row: width rounded up to 4
inline int32_t BmpFileSize = 0;             // 0 after a cancelled save
inline double BmpImageSize = 0;             // bytes of the pixel area
inline float BmpXResolution = 300, BmpYResolution = 300;
inline VbArray<uint8_t> BmpHeaderBytes{0, 0};   // 1..BmpHeaderSize of the file read
inline VbArray<int16_t> BmpPaletteLUT{0, 255};  // grey value of each pixel byte
inline float GreyLevelCount = 256;          // 2 ^ bits per pixel

// A statistic of the corrected pattern; reset when a new picture is read.
inline float CorrectedMaxValue = 0;

// The file named last by a save or a load of a rendering.
inline std::string SaveFileName;

// The name of the pattern in legends, titles, reports and file names.
inline std::string PatternTitle;
// Handed to the pattern window's OpenFinishNew at the end of an opening.
inline bool PatternLoadSuccessFlag = false;

// The rectangular selection on the pattern, picture pixels, limits included.
struct SelectionLimitsRecord {
  int16_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};
inline SelectionLimitsRecord SelectionLimits;

// What the opening road and the readers ask of the windows and of the subsystems that
// are reached through them. The windows fill these when they are created; an unset hook
// does nothing (LoadPicTmp then only checks that the file is there).
struct ImageFilesHooksRecord {
  // Pattern window.
  std::function<void()> SetForm;
  std::function<void()> UpdateSAEDFromFileForInputValue;
  std::function<void(bool& loadSuccess)> OpenFinishNew;
  std::function<void()> DisableSAED, EnableSAED, ReDrawSAED, FocusSAED;
  std::function<void()> InvertData;
  std::function<void()> ResetSAEDMenusToEmptyProject;
  // Takes what the pattern window shows (its rendering, the enabled and checked state of
  // its menu entries) and returns what puts it back: an abandoned opening of a picture
  // leaves the window as it was.
  std::function<std::function<void()>()> KeepPatternWindow;
  // Asks for the picture file (fills CurrentPictureInfo.InputFile); when unset the core
  // dialog of PatternOpening.h runs.
  std::function<void()> FindInputPictureFile;
  // Loads the BMP file into the hidden picture box PicTmp, scaled width x height pixels;
  // raises a run-time failure when the file cannot be loaded.
  std::function<void(const std::string& file, int width, int height)> LoadPicTmp;
  // Told the bytes of a working copy (the whole file) before they are written, while the
  // file is being written: the display may prepare its picture from them meanwhile. The
  // bytes stay unchanged until WorkingCopyWritten; when the writing fails, it is called
  // again with no bytes.
  std::function<void(const uint8_t* bytes, size_t size)> WorkingCopyRendered;
  // Told the bytes of a working copy just written under that name (the whole file), so
  // that the next LoadPicTmp of the unchanged file need not read it back.
  std::function<void(const std::string& file, const uint8_t* bytes, size_t size)> WorkingCopyWritten;
  std::function<void()> EnableFileOpenMenu;   // mnuFileOpen
  std::function<void()> HideHintFrames;       // FrmWarn of the pattern and distribution windows
  std::function<void()> ShowPicture1;
  // Floating-point raw window: caption (the bare file name) and its boxes and options
  // from RealRawHeaderSize, RealRawWidth, RealRawHeight, RealRawBytesPerValue; called with
  // ControlEventsEnabled False.
  std::function<void(const std::string& caption)> FillRealRawReader;
  // Distribution window and chart.
  std::function<void()> DisableChart, EnableChart, FocusChart;
  std::function<void()> RefreshShowCheckBoxes, AdjustXUnitToCurrentCalibration;
  // The marker lines moved to their channels under a changed calibration.
  std::function<void()> RefreshMarkerRSpace;
  std::function<void()> RedrawChart;  // FillTomb and ShowTomb
  // The legend of the eleven curves that carry the pattern's name; with keepGiven, a legend
  // that an opened project gave its curve stays.
  std::function<void(const std::string& title, bool keepGiven)> SetPatternLegends;
  // Project file.
  std::function<void()> ResetProject;
  std::function<void()> SaveDataToBePreserved, RestoreDataToBePreserved;
  std::function<void()> SelectEnvironmentFile;
  std::function<void(const std::string& file)> ReadEnvironmentFile;
  // The pattern window's caption with the pattern title and the project name.
  std::function<void()> SetPatternCaption;
  // Installs what ReadEnvironmentFile read, after the project reset.
  std::function<void()> InstallEnvironmentFile;
  // Turns the record into the one that installing the project read last gives it (false
  // when no project is waiting): the opening locates and reads the project's picture on it
  // before the work in hand is given up.
  std::function<bool(PictureInfo& record)> PendingProjectRecord;
  // Once a project has opened: the notes on the single values of its file that were not
  // taken (each names the value and what the project holds in its place).
  std::function<void()> ShowProjectNotes;
  std::function<void()> RefreshSAEDMenus, RefreshChartMenus, RefreshMarkerMenuCaptions;
  // Composite mask and Kikuchi-line window.
  std::function<void()> ApplyCompositeMask;
  std::function<void()> UnloadKikuchiWindow;
  std::function<void(int16_t solution)> ShowSelectedKikuchiSolution;
};
inline ImageFilesHooksRecord ImageFilesHooks;

}  // namespace qv
