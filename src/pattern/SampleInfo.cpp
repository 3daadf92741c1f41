#include "pattern/SampleInfo.h"

#include <cmath>

#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/DateTimeText.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "imagefiles/ImageFilesCommon.h"
#include "indexing/IndexingWindows.h"
#include "pattern/Wavelength.h"
#include "platform/Platform.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/ResultDocuments.h"
#include "state/ShellServices.h"

namespace qv {

namespace {

constexpr double kTwoPi = 6.28318530717958;

// The typed number, or nothing after the parser's message.
std::optional<double> Typed(const std::string& text) {
  const double v = DecNumberFromString(text);
  if (ErrorOccurred) return std::nullopt;
  return v;
}

bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// The camera length from the constant (constantGiven) or the constant from the length, the
// validity of the constant and the Q calibration.
void DeriveCameraConstant(bool constantGiven) {
  auto& x = CurrentPictureInfo.ExperimentalInfo;
  if (constantGiven) {
    // The camera length follows the constant only while the wavelength is known.
    x.CameraLength = (x.Llambda > 0 && x.LambdaA > 0) ? x.Llambda / x.LambdaA : 0.0;
  } else {
    x.Llambda = (x.CameraLength > 0 && x.LambdaA > 0) ? x.CameraLength * x.LambdaA : 0.0;
  }
  x.CameraLengthValidFlag = x.Llambda > 0;
  UpdateQCalibrationConstant();
}

}  // namespace

void UpdateCameraConstant() { DeriveCameraConstant(CurrentPictureInfo.ExperimentalInfo.LlambdaModeFlag); }

void SetCameraConstantMode(bool cameraConstantGiven) {
  auto& p = CurrentPictureInfo;
  p.ExperimentalInfo.LlambdaModeFlag = cameraConstantGiven;
  p.CameraLengthSeparate = !cameraConstantGiven;
  UpdateCameraConstant();
  ProjectChanged = true;
}

void ApplyAcceleratingVoltageText(const std::string& text) {
  const auto v = Typed(text);
  if (!v) return;
  auto& x = CurrentPictureInfo.ExperimentalInfo;
  x.E0 = *v;
  x.LambdaA = Lambda(x.E0);
  x.E0ValidFlag = x.LambdaA > 0;
  UpdateCameraConstant();
  ProjectChanged = true;
}

void ApplyCameraLengthText(const std::string& text) {
  const auto v = Typed(text);
  if (!v) return;
  auto& x = CurrentPictureInfo.ExperimentalInfo;
  x.CameraLength = *v > 0 ? *v : 0.0;
  // The constant follows a typed camera length, also while the constant is the entered
  // quantity.
  DeriveCameraConstant(false);
  ProjectChanged = true;
}

void ApplyCameraConstantText(const std::string& text) {
  const auto v = Typed(text);
  if (!v) return;
  auto& x = CurrentPictureInfo.ExperimentalInfo;
  x.Llambda = *v > 0 ? *v : 0.0;
  // The camera length follows a typed constant in either mode.
  DeriveCameraConstant(true);
  ProjectChanged = true;
}

namespace {

// The pixel size box (pixelSize) or the scanner resolution box: a blank box clears
// ResolutionGiven, a text that is not a number is refused after the parser's message, a
// positive value sets both quantities (25400 / value each other), zero or negative clears
// ResolutionGiven. Pixel sizes above 1000 microns are refused with a message.
ResolutionOutcome ApplyResolutionText(const std::string& text, bool pixelSize) {
  ResolutionOutcome out;
  auto& p = CurrentPictureInfo;
  if (Blank(text)) {
    p.ResolutionGiven = false;
    out.OtherText = "";
    UpdateQCalibrationConstant();
    return out;
  }
  const auto v = Typed(text);
  if (!v) {
    out.Refused = true;
    return out;
  }
  if (pixelSize && *v > 1000) {
    MsgBox("Illegal pixel size. Please correct");
    // The shown size is not the one in use: the picture counts as not calibrated until
    // a valid size is typed.
    p.ResolutionGiven = false;
    out.OtherText = "";
    out.Refused = true;
  } else if (*v > 0 && pixelSize) {
    p.PixelSize = *v;
    p.ScannerResolution = static_cast<float>(25400.0 / *v);
    p.ResolutionGiven = true;
    out.OtherText = ResolutionText(p.ScannerResolution);
  } else if (*v > 0) {
    p.ScannerResolution = static_cast<float>(*v);
    p.PixelSize = 25400.0 / *v;
    p.ResolutionGiven = true;
    out.OtherText = PixelSizeText(p.PixelSize);
  } else {
    p.ResolutionGiven = false;
    out.OtherText = "";
  }
  UpdateQCalibrationConstant();
  ProjectChanged = true;
  return out;
}

}  // namespace

ResolutionOutcome ApplyPixelSizeText(const std::string& text) { return ApplyResolutionText(text, true); }

std::string ShownNumber(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  if (value != 0 && std::isfinite(value) && std::fabs(value) * scale < 1)
    scale = std::pow(10.0, 1 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
  return NumText(std::round(value * scale) / scale);
}

std::string ResolutionText(double ppi) { return ShownNumber(ppi, kShownPpiDecimals); }

std::string PixelSizeText(double microns) { return ShownNumber(microns, kShownPixelSizeDecimals); }

std::optional<std::string> SampleNumberFault(SampleNumber which, const std::string& text) {
  struct Range {
    const char* name;
    double low, high;
    const char* unit;
  };
  static const Range ranges[] = {
      {"accelerating voltage", 1, 3000, " kV"},   {"camera length", 1, 100000, " mm"},
      {"camera constant", 0.01, 100000, " mm*A"}, {"pixel size", 0.01, 1000, " microns"},
      {"scanner resolution", 25.4, 2540000, " ppi"}, {"magnification", 1, 1e8, ""},
      {"goniometer tilt", -90, 90, " degrees"},   {"holder tilt", -90, 90, " degrees"},
  };
  if (Blank(text)) return std::nullopt;
  const Range& r = ranges[static_cast<int>(which)];
  const bool saved = ErrorOccurred;
  const bool number = StringIsAValidNumber(text);
  ErrorOccurred = saved;
  // The text is named as typed: a blank after a number is what makes it no number.
  const std::string& value = text;
  const std::string range = NumText(r.low) + " to " + NumText(r.high) + r.unit;
  if (!number) {
    const std::string why = NumberRangeFault(text);
    return "'" + value + (why.empty() ? "' is not a number" : "' is refused: " + why) + ". The " +
           std::string(r.name) + " is a number from " + range + ". Please correct";
  }
  double v = 0;
  {
    const bool before = ErrorOccurred;
    v = DecNumberFromString(text);
    ErrorOccurred = before;
  }
  if (!(v >= r.low && v <= r.high)) {
    std::string message = "The " + std::string(r.name) + " " + value + r.unit + " is outside the range " + range +
                          ". Please correct";
    if (which == SampleNumber::PixelSize) message = "Illegal pixel size. " + message;
    return message;
  }
  return std::nullopt;
}

ResolutionOutcome ApplyScannerResolutionText(const std::string& text) { return ApplyResolutionText(text, false); }

double UpdateQCalibrationConstant() {
  auto& p = CurrentPictureInfo;
  auto& x = p.ExperimentalInfo;
  double q = 0;
  if (x.CameraLengthValidFlag && p.ResolutionGiven && x.Llambda > 0 && p.ScannerResolution > 0)
    q = Q1pernmfromRpixel(x.Llambda, p.ScannerResolution, 1.0, x.LambdaA);
  x.QCalibrationConstant = q;
  return q;
}

std::string KCalibrationText(const std::string& qText) {
  const auto q = Typed(qText);
  if (!q) return {};
  return FormatNumber(*q / kTwoPi, "###0.000000");
}

std::vector<std::string> SampleInfoReportLines(const std::string& dateTime) {
  const PictureInfo& p = CurrentPictureInfo;
  const ExperimentalInfoRecord& x = p.ExperimentalInfo;
  std::vector<std::string> lines;
  auto text = [&](const char* head, const std::string& value) {
    if (!Blank(value)) lines.push_back(head + value);
  };
  text("Sample Name : ", x.SampleName);
  lines.push_back("Date and time of processing : " + dateTime);
  lines.push_back("Current processed File : " + p.InputFile.FullPathNameAndExt);
  if (x.PhotoNumber != "0") text("Film No : ", x.PhotoNumber);
  text("Sample Preparation : ", x.SamplePreparation);
  text("Sample Treatment : ", x.SampleTreatment);
  text("Other Information : ", x.OtherInfo);
  if (p.ResolutionGiven) {
    if (p.PixelSize > 0)
      lines.push_back("Pixel Size [microns] : " + NumText(p.PixelSize));
    else
      lines.push_back("Scanner Resolution [pixels/inch] : " + NumText(p.ScannerResolution));
  }
  if (x.CameraLengthValidFlag) lines.push_back("Camera Constant [mm*A] : " + NumText(x.Llambda));
  if (x.CameraLength > 0) lines.push_back("Camera Length [mm] : " + NumText(x.CameraLength));
  if (x.E0ValidFlag)
    lines.push_back("Accelerating Voltage [kV] : " + NumText(x.E0) +
                    "   Wavelength [A] : " + FormatNumber(x.LambdaA, "0.000000"));
  if (CalibrationComplete())
    lines.push_back("Calibration [1/nm/pixel] : " + FormatNumber(x.QCalibrationConstant, "###0.000000"));
  else
    lines.push_back("Calibration : not complete");
  return lines;
}

void PrintInputIntoResults() {
  try {
    for (const std::string& line : SampleInfoReportLines(NowText())) ReportLine(line);
    ReportLine();
  } catch (const std::exception& e) {
    ShowError("PrintInputIntoResults", ": ", e, false);
  }
}

PatternTypeInputs InputsForPatternType(int type) {
  PatternTypeInputs in;
  switch (type) {
    case 5:
    case 6:
    case 7:
    case 8:
      in.Camera = false;
      in.Magnification = true;
      break;
    default: break;
  }
  return in;
}

int16_t FFTSizeForPicture(int width, int height) {
  const bool square = width == height && width > 0;
  const bool power2 = square && (width & (width - 1)) == 0;
  if (!power2 || width > 16384) {
    MsgBox("The FFT needs a square picture whose side is a power of 2 (e.g. 512 x 512)");
    return 0;
  }
  return static_cast<int16_t>(width);
}

bool SaveProjectFromPatternWindows() {
  if (NCrystCalc >= 2 &&
      MsgBox(std::string("There are more than one active CrystCalc") + kCrLf +
                 "Results of only one can be saved correctly" + kCrLf + "Continue?",
             MsgButtons::YesNo) == MsgResult::No)
    return false;
  return ShellServices.SaveTextQVEnvironment && ShellServices.SaveTextQVEnvironment();
}

}  // namespace qv
