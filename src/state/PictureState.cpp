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

// Every field takes the value a freshly started program holds, the brim width, the ellipse's
// semi-axes, the integration centre, the FFT size and the k-calibration mode with its
// constant too: none of them belongs to the next picture. (The road that keeps the project
// and loads a new picture into it keeps the experiment's calibration itself.)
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
    p.BrimWidth = 0;
    p.EllipseAux1 = p.EllipseAux2 = 10;
    p.IntegrationCentreX = p.IntegrationCentreY = 0;
    p.BKGCorrectedFlag = false;
    p.FFTSize = 0;
    p.ExperimentalInfo = ExperimentalInfoRecord{};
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
