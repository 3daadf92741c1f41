// The current picture record and the program-wide values of the application shell.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/VbArray.h"
#include "state/MaskTypes.h"

namespace qv {

// The five strings that name one file. Drive is the base folder on this platform
// (empty for absolute paths), Path the folder below it, beginning and ending with "/".
struct FileNameParts {
  std::string FullPathNameAndExt;
  std::string Drive;
  std::string Path;
  std::string Name;
  std::string Ext;
};

// The experimental data of the exposure.
struct ExperimentalInfoRecord {
  std::string PhotoNumber = "0";
  std::string ProjectSuffix;
  std::string SampleName;
  std::string Location;
  std::string SpareText1, SpareText2, SpareText3;
  std::string MicroscopeType;
  std::string SamplePreparation;
  std::string SampleTreatment;
  std::string OtherInfo;
  bool TiltValidFlag = false;
  float GoniometerTilt = 0;  // degrees
  float HolderTilt = 0;      // degrees
  int16_t SpareInteger = 0;
  bool E0ValidFlag = false;
  double E0 = 0;       // accelerating voltage [kV]
  double LambdaA = 0;  // electron wavelength [Å]
  int16_t PatternType = 0;
  int16_t SampleType = 0;
  bool MagnificationValidFlag = false;
  float Magnification = 0;
  bool CameraLengthValidFlag = false;
  double CameraLength = 0;  // [mm]
  bool LlambdaModeFlag = false;
  double Llambda = 0;  // camera constant L·λ [mm·Å]
  bool KCalibrationModeFlag = false;
  double QCalibrationConstant = 0;  // [1/nm per pixel]
  std::string SpareText4;
  float DynamicThickness = 0;
  std::array<int16_t, 8> SpareIntegers{};
  float SpareSingle1 = 0, SpareSingle2 = 0;
};

// The record of the pattern picture being worked on (fields in file order).
struct PictureInfo {
  bool InputFileFlag = false;
  FileNameParts InputFile;
  std::array<int16_t, 2> Size{};  // width, height [pixels]
  int16_t BitsPerPixel = 0;
  // Largest value of the pixel data type (255 for 8-bit data, 65535 for 16-bit data), also
  // called LargestValueinDataType; the histogram and the equalisation table have one entry
  // for each level 0 to it.
  double PicMax = 255;
  double SpareDouble1 = 0, SpareDouble2 = 0;
  bool CameraLengthSeparate = false;
  bool UseInvertedData = true;
  bool ResolutionGiven = false;
  float ScannerResolution = 0;  // [pixels per inch]
  double PixelSize = 0;         // [microns]
  double CentreX = 0, CentreY = 0;
  bool EllipseFlag = false;
  double EllipseRatio = 1;
  double EllipseAlpha = 0;  // [radians]
  bool CroppedFlag = false;
  // Corners of the last mouse rectangle in displayed-picture coordinates. Kept as
  // 32-bit values: a zoomed 4096-pixel picture exceeds the 16-bit range.
  int32_t SelectionX1 = 0, SelectionY1 = 0, SelectionX2 = 0, SelectionY2 = 0;
  bool MaskApplied = false;
  int16_t MaskCountA = 0;
  VbArray<MaskRectangle> MaskPartsA{0, 0};
  int16_t MaskCountB = 0;
  VbArray<MaskCircle> MaskPartsB{0, 0};
  int16_t BrimWidth = 0;
  double MaskCentreX = 0, MaskCentreY = 0;
  double NumEcc = 0;
  double EllipseAux1 = 10, EllipseAux2 = 10;
  double IntegrationCentreX = 0, IntegrationCentreY = 0;
  bool BKGCorrectedFlag = false;
  ExperimentalInfoRecord ExperimentalInfo;
  bool PictureLoadedFlag = false;
  bool BmpVersionReadyFlag = false;
  bool FileForDisplayFlag = false;
  FileNameParts FileForDisplay;
  bool LogDisplayFlag = false;
  bool RescaleBmpFlag = false;
  bool LUTAppliedFlag = false;
  bool EnvironmentFileFlag = false;
  FileNameParts EnvironmentFile;
  bool CorrectedPatternFlag = false;
  bool CorrectedFileFlag = false;
  FileNameParts CorrectedFileForDiplay;
  int16_t FFTSize = 0;
};

inline PictureInfo CurrentPictureInfo;

// Pattern arrays, indexed (row, column), row 1 the top row, stored column by column.
inline VbArray2<float> PatternPixels{1, 1, 1, 1};
inline VbArray2<float> CorrectedPixels{1, 1, 1, 1};
// Ellipse-corrected radius and azimuth of every pixel, (row 0..height, column 0..width).
inline VbArray2<float> PixelRadius{0, 0, 0, 0};
inline VbArray2<float> PixelAzimuth{0, 0, 0, 0};
// The bytes of the current BMP file.
inline VbArray<uint8_t> BmpFileBytes{1, 1};

// Puts the record back to the state without a picture (see AppState.cpp for what stays).
void ResetCurrentPictureInfoToDefaults();
// The same for any picture record, without touching the pattern arrays.
void ResetPictureRecordToDefaults(PictureInfo& p);

// The application's name (settings, message titles), and the program title and version
// set at start-up.
inline constexpr const char* kApplicationTitle = "Quorvane";
inline std::string ProgramTitle;
inline std::string ProgramVersionText;
inline int32_t ProgramVersionNumber = 0;

}  // namespace qv
