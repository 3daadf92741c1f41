#include "state/PictureState.h"

#include <exception>

#include "common/Messages.h"
#include "state/OptionsState.h"

namespace qv {

namespace {
FileNameParts EmptyFile(const std::string& drive, const std::string& path) {
  FileNameParts f;
  f.Drive = drive;
  f.Path = path;
  return f;
}
}  // namespace

// BrimWidth, EllipseAux1/2, IntegrationCentreX/Y, BKGCorrectedFlag, FFTSize and the
// k-calibration mode with its constant keep their values. The mask's reference centre goes
// with the mask elements.
void ResetPictureRecordToDefaults(PictureInfo& p) {
    p.InputFileFlag = false;
    p.InputFile = EmptyFile(Drive_pattern, Path_pattern);
    p.Size = {0, 0};
    p.BitsPerPixel = 0;
    p.PicMax = 255;
    p.SpareDouble1 = p.SpareDouble2 = 0;
    p.CameraLengthSeparate = false;
    p.UseInvertedData = true;
    p.ResolutionGiven = false;
    p.ScannerResolution = 0;
    p.PixelSize = 0;
    p.CentreX = p.CentreY = 0;
    p.EllipseFlag = false;
    p.EllipseRatio = 1;
    p.NumEcc = 0;
    p.EllipseAlpha = 0;
    p.CroppedFlag = false;
    p.SelectionX1 = p.SelectionY1 = p.SelectionX2 = p.SelectionY2 = 0;
    p.MaskCentreX = p.MaskCentreY = 0;
    p.MaskCountB = 0;
    p.MaskCountA = 0;
    p.MaskPartsB.ReDim(0, 0);
    p.MaskPartsA.ReDim(0, 0);
    p.MaskApplied = false;
    const bool kMode = p.ExperimentalInfo.KCalibrationModeFlag;
    const double qConst = p.ExperimentalInfo.QCalibrationConstant;
    p.ExperimentalInfo = ExperimentalInfoRecord{};
    p.ExperimentalInfo.KCalibrationModeFlag = kMode;
    p.ExperimentalInfo.QCalibrationConstant = qConst;
    p.PictureLoadedFlag = false;
    p.BmpVersionReadyFlag = false;
    p.FileForDisplayFlag = false;
    p.FileForDisplay = EmptyFile(Drive_output, Path_output);
    p.LogDisplayFlag = p.RescaleBmpFlag = p.LUTAppliedFlag = p.EnvironmentFileFlag = false;
    p.EnvironmentFile = EmptyFile(Drive_Env, Path_Env);
    p.CorrectedPatternFlag = false;
    p.CorrectedFileFlag = false;
    p.CorrectedFileForDiplay = EmptyFile(Drive_output, Path_output);
}

void ResetCurrentPictureInfoToDefaults() {
  try {
    ResetPictureRecordToDefaults(CurrentPictureInfo);
    PatternPixels.ReDim(1, 1, 1, 1);
    PixelRadius.ReDim(0, 0, 0, 0);
    PixelAzimuth.ReDim(0, 0, 0, 0);
    BmpFileBytes.ReDim(1, 1);
    CorrectedPixels.ReDim(1, 1, 1, 1);
  } catch (const std::exception& e) {
    ShowError("ResetCurrentPictureInfoToDefaults", ": ", e, false);
  }
}

}  // namespace qv
