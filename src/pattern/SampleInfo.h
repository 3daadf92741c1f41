// The experiment data that the sample-information window edits: the accelerating voltage
// and its wavelength, the camera length or camera constant, the scanner resolution or the
// detector's pixel size, and the free texts of the sample. The window reads its boxes and
// calls these; each keeps the calibration of CurrentPictureInfo consistent:
//
//   LambdaA                = Lambda(E0)                                  (E0ValidFlag: E0 > 0)
//   Llambda                = CameraLength * LambdaA      (camera length and voltage given), or
//   CameraLength           = Llambda / LambdaA           (camera constant given, LlambdaModeFlag)
//   CameraLengthValidFlag  = a positive camera constant is known
//   ScannerResolution      = 25400 / PixelSize           (ResolutionGiven: either is positive)
//
// The calibration is complete when E0ValidFlag, CameraLengthValidFlag and ResolutionGiven
// are all set (CalibrationComplete, chart/CurveCatalogue.h).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qv {

// A typed voltage [kV]: E0, E0ValidFlag, LambdaA, then the camera constant. An empty text
// is 0 (not given). A text that is not a number: its message, ErrorOccurred, nothing changed.
void ApplyAcceleratingVoltageText(const std::string& text);
// A typed camera length [mm] (the voltage given separately).
void ApplyCameraLengthText(const std::string& text);
// A typed camera constant L·lambda [mm·Å].
void ApplyCameraConstantText(const std::string& text);
// Which of the two is the entered quantity: the camera constant (true) or the camera length
// with the voltage (false); the other follows.
void SetCameraConstantMode(bool cameraConstantGiven);
// Derives the camera constant or the camera length from the entered one and the wavelength,
// and the validity flag.
void UpdateCameraConstant();

// What a typed resolution leaves in the other box: its text, or nothing to change.
struct ResolutionOutcome {
  std::optional<std::string> OtherText;
  bool Refused = false;  // after a message
};
// A typed pixel size [microns]: above 1000 "Illegal pixel size. Please correct"; a positive
// value sets PixelSize, ScannerResolution = 25400 / value and ResolutionGiven; empty, zero
// or negative clears ResolutionGiven. OtherText: the resolution for TxtPpi.
ResolutionOutcome ApplyPixelSizeText(const std::string& text);
// A value as the sample window shows it: rounded to `decimals` places, without trailing
// zeros; a value below the last place keeps two significant digits.
std::string ShownNumber(double value, int decimals);
// The decimals each shown quantity is rounded to.
inline constexpr int kShownPpiDecimals = 1, kShownPixelSizeDecimals = 1, kShownVoltageDecimals = 1,
                     kShownCameraLengthDecimals = 1, kShownCameraConstantDecimals = 3;
// A resolution derived from a pixel size, as shown: to a tenth of a pixel per inch.
std::string ResolutionText(double ppi);
// A pixel size derived from a resolution, as shown: to a tenth of a micron.
std::string PixelSizeText(double microns);
// A typed scanner resolution [pixels per inch]; OtherText: the pixel size for TxtPixelSize.
ResolutionOutcome ApplyScannerResolutionText(const std::string& text);

// The radius-to-Q factor [1/nm per pixel] of the present calibration (Q of a radius of one
// pixel); 0 while the calibration is not complete. Also kept in QCalibrationConstant.
double UpdateQCalibrationConstant();
// The k factor shown beside it: Q / 2 pi as "###0.000000"; empty for a text that is not a
// number (ErrorOccurred then set).
std::string KCalibrationText(const std::string& qText);

// The number boxes of the window and the physical range of each quantity.
enum class SampleNumber {
  AcceleratingVoltage,  // kV, 1 .. 3000
  CameraLength,         // mm, 1 .. 100000
  CameraConstant,       // mm·Å, 0.01 .. 100000
  PixelSize,            // µm, 0.01 .. 1000
  ScannerResolution,    // pixels per inch, 25.4 .. 2540000 (the same range as the pixel size)
  Magnification,        // 1 .. 100000000
  GoniometerTilt,       // degrees, -90 .. 90
  HolderTilt,           // degrees, -90 .. 90
};
// What is wrong with the text of a number box, as the message that names the quantity and
// its range; nothing for a blank box (not given) or a number within the range. Shows no
// message itself.
std::optional<std::string> SampleNumberFault(SampleNumber which, const std::string& text);

// The lines that PrintInputIntoResults appends (date and time given by the caller).
std::vector<std::string> SampleInfoReportLines(const std::string& dateTime);
// Appends the sample and experiment data of the current pattern to the newest result
// document (one is opened when none is). Failure: "Error in PrintInputIntoResults: ...".
void PrintInputIntoResults();

}  // namespace qv

namespace qv {

// The pattern and sample types of the window's lists, in their order: a stored type is its
// 1-based position (0: none chosen). Pattern types 1 SAED, 2 microdiffraction, 3 CBED,
// 4 LACBED, 5 FFT, 6 BF, 7 DF, 8 HRTEM, 9 other; sample types 1 single crystal,
// 2 polycrystal, 3 amorphous.
inline constexpr const char* kPatternTypeNames[] = {"SAED", "Microdiffraction", "CBED", "LACBED", "FFT",
                                                    "BF",   "DF",               "HRTEM", "Other"};
inline constexpr int kPatternTypeCount = 9;
inline constexpr const char* kSampleTypeNames[] = {"SingleCrystal", "polycrystal", "amorphous"};
inline constexpr int kSampleTypeCount = 3;
// Which inputs a pattern type uses: a diffraction pattern the camera calibration, an
// image (BF, DF, HRTEM, and the FFT of one) its magnification.
struct PatternTypeInputs {
  bool Camera = true;
  bool Magnification = false;
};
PatternTypeInputs InputsForPatternType(int type);
// The transform size of an FFT pattern: the side of a square picture whose side is a power
// of 2; otherwise 0 after the message "The FFT needs a square picture whose side is a power
// of 2 (e.g. 512 x 512)".
int16_t FFTSizeForPicture(int width, int height);

// "Save Project" of the pattern and sample-information windows: with two or more crystal
// calculators open, "There are more than one active CrystCalc ... Continue?" and nothing
// on No; then the project is written through the shell. Failures reach the caller. True
// when the project was written.
bool SaveProjectFromPatternWindows();

}  // namespace qv
