#include "imagefiles/PatternOpening.h"

#include <cctype>

#include "common/CommonState.h"
#include "common/FileNames.h"
#include "common/Messages.h"
#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpReader.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/RawReader.h"
#include "imagefiles/ReaderSupport.h"
#include "imagefiles/RealRawImages.h"
#include "imagefiles/TifReader.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/ImageFilesState.h"
#include "state/KikuchiState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/ProjectArrays.h"
#include "state/RadialState.h"

namespace qv {

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Last3(const std::string& s) { return s.size() <= 3 ? s : s.substr(s.size() - 3); }

void ResetProjectNow() {
  if (ImageFilesHooks.ResetProject)
    ImageFilesHooks.ResetProject();
  else
    ResetCurrentPictureInfoToDefaults();
}

// Puts the record back and the windows as they were.
void Abandon(const PictureInfo& saved) {
  auto& h = ImageFilesHooks;
  CurrentPictureInfo = saved;
  EndBusy("Status");
  if (ChartInUseFlag) CallHook(h.EnableChart);
  if (CurrentPictureInfo.BmpVersionReadyFlag) CallHook(h.EnableSAED);
  if (ChartActive && ChartInUseFlag)
    CallHook(h.FocusChart);
  else if (CurrentPictureInfo.BmpVersionReadyFlag)
    CallHook(h.FocusSAED);
}

bool Stopped() { return UserAbort || ErrorOccurred; }

// PatternPixels for an integer raw picture of CurrentPictureInfo.Size.
bool ReservePatternPixels() {
  try {
    PatternPixels.ReDim(1, CurrentPictureInfo.Size[1], 1, CurrentPictureInfo.Size[0]);
    return true;
  } catch (const std::exception& e) {
    ShowMemoryReservationError(e);
    ErrorOccurred = true;
    return false;
  }
}

struct FileGroup {
  bool* flag = nullptr;
  FileNameParts* names = nullptr;
};

}  // namespace

std::string PictureOpenFilter() {
  return std::string(
             "Image Files (*.bmp; *.tif; *.raw; *img; *.ipl; *.iph; *.ipc; *.ipr; *.dat)|*.bmp; *.tif; *.raw; *.img; "
             "*.ipl; *.iph; *.ipc; *.ipr; *.dat|Bitmap Files (*.bmp)|*.bmp") +
         "|Tagged Image Files (*.tif)|*.tif|Raw Image Files (*.raw)|*.raw|DITABIS IP files (*.ipc; *.iph; *.ipl; "
         "*.ipr)|*.ipc; *.iph; *.ipl; *.ipr|FUJI IP files (*.imp)|*.img" +
         "|Dat Image Files (*.dat)|*.dat";
}

std::string RelocatedPictureFilter() {
  return std::string(
             "Image Files (*.bmp; *.tif; *.raw; *img; *.ipl; *.iph; *.ipc; *.ipr)|*.bmp; *.tif; *.raw; *.img; *.ipl; "
             "*.iph; *.ipc; *.ipr|Bitmap Files (*.bmp)|*.bmp") +
         "|Tagged Image Files (*.tif)|*.tif|Raw Image Files (*.raw)|*.raw|DITABIS IP files (*.ipc; *.iph; *.ipl; "
         "*.ipr)|*.ipc; *.iph; *.ipl; *.ipr|FUJI IP files (*.imp)|*.img" +
         "|Dat Image Files (*.dat)|*.dat";
}

void FindInputPictureFile() {
  if (ImageFilesHooks.FindInputPictureFile) {
    ImageFilesHooks.FindInputPictureFile();
    return;
  }
  auto& info = CurrentPictureInfo;
  try {
    FileDialogRequest req;
    req.title = "Open ... ";
    req.filter = PictureOpenFilter();
    req.filterIndex = 1;
    req.initDir = info.InputFile.Drive + info.InputFile.Path;
    req.fileMustExist = true;
    const FileDialogResult r = Plat().FileDialog(req);
    if (r.cancelled || r.fileName.empty()) {
      UserAbort = true;
      return;
    }
    auto& in = info.InputFile;
    std::string status;
    ParseName(r.fileName, in.Drive, in.Path, in.Name, in.Ext, status);
    in.FullPathNameAndExt = r.fileName;
    info.InputFileFlag = true;
    auto& env = info.EnvironmentFile;
    env.Drive = Drive_Env;
    env.Path = Path_Env;
    env.Name = in.Name;
    env.Ext = ".qve";
    env.FullPathNameAndExt = env.Drive + env.Path + env.Name + env.Ext;
  } catch (const std::exception&) {
    ErrorOccurred = true;
  }
}

void ReadPictureForExtension(const std::string& ext) {
  auto& info = CurrentPictureInfo;
  const bool projectRoad = OpenWorkingMode || LoadIntoMode;
  if (ext == "bmp") {
    LoadBmpFile();
  } else if (ext == "tif") {
    ReadTif();
  } else if (ext == "ipr" || ext == "ipc" || ext == "iph" || ext == "ipl") {
    DIPReader();
  } else if (ext == "img" || ext == "raw") {
    if (ext == "img") {
      info.Size = {3760, 3000};
      RawHeaderLength = 0;
      DataDepthByte = 2;
      RawByteOrderIBM = false;
      info.PicMax = 65535;
    }
    if (ext == "img" && projectRoad) {
      if (!ReservePatternPixels()) return;
      RawReader();
      return;
    }
    // The window reads the picture when the user presses its "Read File" button; closed
    // without reading, the opening ends as cancelled.
    if (!ShowRawReaderDialog() && !Stopped()) UserAbort = true;
  } else if (ext == "dat") {
    SetUpRealRawReader();
    if (!ShowRealRawReaderDialog() && !Stopped()) UserAbort = true;
  } else {
    MsgBox("Unexpected Extension returned: ExtReturned=" + ext);
    ErrorOccurred = true;
  }
}

void LoadNewPattern() {
  auto& info = CurrentPictureInfo;
  auto& h = ImageFilesHooks;
  PictureInfo saved = info;
  try {
    ErrorOccurred = false;
    UserAbort = false;
    CursorActiveFlags[1] = false;
    PatternLoadSuccessFlag = false;
    SelectionFlags.fill(false);
    PeakValleyMode = false;
    PBSelectionActive = false;
    PreprocessingOnly = true;

    if (KikuchiWindowLoadedFlag) {
      CallHook(h.UnloadKikuchiWindow);
      KikuchiWindowLoadedFlag = false;
      SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    AtomicPositionRefinableChecked = false;
    BmpFileSize = 0;
    ChartActive = SpeedLoadMode;
    if (info.BmpVersionReadyFlag) CallHook(h.DisableSAED);
    if (ChartInUseFlag) CallHook(h.DisableChart);

    CallHook(h.SaveDataToBePreserved);
    saved = info;

    auto takeExtension = [&] {
      ExtReturned = Lower(Last3(info.InputFile.Ext));
      info.LUTAppliedFlag = false;
    };

    if (OpenWorkingMode) {
      ResetProjectNow();
      CallHook(h.SelectEnvironmentFile);
      DoEvents();
      if (Stopped()) return Abandon(saved);
      if (info.EnvironmentFileFlag) {
        if (h.ReadEnvironmentFile) h.ReadEnvironmentFile(info.EnvironmentFile.FullPathNameAndExt);
        DoEvents();
        if (Stopped()) return Abandon(saved);
      }
      if (!SpeedLoadMode) {
        takeExtension();
        if (info.InputFileFlag) {
          UniversalFinderForRelocatedPictures(info, "Measured Pattern");
          if (Stopped()) return Abandon(saved);
          if (!info.FileForDisplay.FullPathNameAndExt.empty())
            UniversalFinderForRelocatedPictures(info, "Rendering File for Original Data");
          if (!info.CorrectedFileForDiplay.FullPathNameAndExt.empty())
            UniversalFinderForRelocatedPictures(info, "Rendering File for Corrected Data");
          if (Stopped()) return Abandon(saved);
          ReadPictureForExtension(ExtReturned);
          if (!Stopped() && !info.UseInvertedData) CallHook(h.InvertData);
        }
      }
    } else if (LoadIntoMode) {
      ResetCurrentPictureInfoToDefaults();
      CallHook(h.ResetSAEDMenusToEmptyProject);
      FindInputPictureFile();
      DoEvents();
      if (Stopped()) return Abandon(saved);
      takeExtension();
      if (info.InputFileFlag) {
        ReadPictureForExtension(ExtReturned);
        if (!Stopped() && !info.UseInvertedData) CallHook(h.InvertData);
      }
    } else {
      // The file is chosen before the project is reset, so that a cancel leaves the
      // project and the picture as they were.
      FindInputPictureFile();
      DoEvents();
      if (Stopped()) return Abandon(saved);
      const bool inputFlag = info.InputFileFlag;
      const FileNameParts input = info.InputFile, environment = info.EnvironmentFile;
      ResetProjectNow();
      info.InputFileFlag = inputFlag;
      info.InputFile = input;
      info.EnvironmentFile = environment;
      takeExtension();
      if (info.InputFileFlag) ReadPictureForExtension(ExtReturned);
    }

    if (!SpeedLoadMode) {
      if (Stopped()) return Abandon(saved);
      info.PictureLoadedFlag = true;
      if (OpenWorkingMode && OverlayKikuchiFlag && SelectedKikuchiSolution > 0 && h.ShowSelectedKikuchiSolution)
        h.ShowSelectedKikuchiSolution(SelectedKikuchiSolution);
    }

    const auto& ex = info.ExperimentalInfo;
    if (!ex.PhotoNumber.empty() && !ex.SampleName.empty() && ex.PhotoNumber != "0")
      PatternTitle = ex.SampleName + "_" + ex.PhotoNumber;
    else
      PatternTitle = info.InputFile.Name + "_" + Last3(info.InputFile.Ext);
    if (h.SetPatternLegends) h.SetPatternLegends(PatternTitle);

    CallHook(h.RestoreDataToBePreserved);
    if (info.BmpVersionReadyFlag) {
      CallHook(h.SetForm);
      CallHook(h.UpdateSAEDFromFileForInputValue);
      if (info.CorrectedPatternFlag) {
        SaveFileName = info.CorrectedFileForDiplay.FullPathNameAndExt;
        LoadPicTmp(SaveFileName, info.Size[0], info.Size[1]);
        info.CorrectedPatternFlag = false;
        ApplyCompositeMask();
      }
    }
    PatternLoadSuccessFlag = true;
    KeepCenterFlag = false;
    CallHook(h.RefreshSAEDMenus);
    CallHook(h.RefreshChartMenus);
    CallHook(h.RefreshMarkerMenuCaptions);
    CallHook(h.RefreshShowCheckBoxes);
    CallHook(h.AdjustXUnitToCurrentCalibration);
    if (h.OpenFinishNew) h.OpenFinishNew(PatternLoadSuccessFlag);
  } catch (const std::exception& e) {
    ShowError("LoadNewPattern", ": ", e);
    ErrorOccurred = true;
    Abandon(saved);
  }
}

void UniversalFinderForRelocatedPictures(PictureInfo& record, const std::string& kind) {
  FileGroup g;
  if (kind == "Measured Pattern")
    g = {&record.InputFileFlag, &record.InputFile};
  else if (kind == "Rendering File for Original Data")
    g = {&record.FileForDisplayFlag, &record.FileForDisplay};
  else if (kind == "Rendering File for Corrected Data")
    g = {&record.CorrectedFileFlag, &record.CorrectedFileForDiplay};
  else
    return;
  std::string lastTried;
  try {
    auto& names = *g.names;
    if (FileSize(names.FullPathNameAndExt) > 0) {
      *g.flag = true;
      return;
    }
    *g.flag = false;
    const std::string projectDrive = record.EnvironmentFile.Drive, projectPath = record.EnvironmentFile.Path;
    lastTried = projectDrive + projectPath + names.Name + names.Ext;
    if (FileSize(lastTried) > 0) {
      names.FullPathNameAndExt = lastTried;
      names.Drive = projectDrive;
      names.Path = projectPath;
      *g.flag = true;
      return;
    }
    MsgBox(kind + " is not found in the directory, which is specified in project. It must have been relocated." +
           kCrLf + "Please locate it manually!" + kCrLf + "Let's start at " + projectDrive + projectPath);
    for (;;) {
      FileDialogRequest req;
      req.title = "Open ... ";
      req.filter = RelocatedPictureFilter();
      req.filterIndex = 1;
      req.initDir = projectDrive + projectPath;
      req.fileName = names.Name + names.Ext;
      req.fileMustExist = true;
      const FileDialogResult r = Plat().FileDialog(req);
      if (r.cancelled || r.fileName.empty()) {
        *g.flag = false;
        if (kind == "Measured Pattern") UserAbort = true;
        return;
      }
      lastTried = r.fileName;
      std::string drive, path, name, ext, status;
      ParseName(r.fileName, drive, path, name, ext, status);
      bool same = Lower(ext) == Lower(names.Ext) && name == names.Name;
      if (!same && kind == "Rendering File for Original Data")
        same = Lower(ext) == Lower(names.Ext) &&
               name == record.InputFile.Name + "_" + Lower(Last3(record.InputFile.Ext));
      if (same) {
        names = FileNameParts{r.fileName, drive, path, name, ext};
        *g.flag = true;
        return;
      }
      MsgBox("This file (" + name + ext + ") is not the same that was specified in the project (" + names.Name +
             names.Ext + "). Try again");
    }
  } catch (const std::exception& e) {
    MsgBox("Error in UniversalFinderForRelocatedPictures while loading " + kind + " file: " + lastTried + " Error " +
           std::to_string(ErrNumber(e)) + ErrDescription(e) + InformDeveloperText);
    ErrorOccurred = true;
  }
}

void EraseCorrectedPattern() {
  auto& info = CurrentPictureInfo;
  auto& h = ImageFilesHooks;
  try {
    CorrectedPixels.ReDim(1, 1, 1, 1);
    info.CorrectedPatternFlag = false;
    info.BKGCorrectedFlag = false;
    info.MaskApplied = false;
    SchematicShownFlag = false;
    info.CorrectedFileFlag = false;
    info.MaskCountA = 0;
    info.MaskCountB = 0;
    info.BrimWidth = 0;
    info.MaskPartsA.ReDim(0, 0);
    info.MaskPartsB.ReDim(0, 0);
    info.CorrectedFileForDiplay = FileNameParts{};

    GrossFromCorrectedExistFlag = false;
    const bool wasShown = ShowGrossFromCorrected;
    ShowGrossFromCorrected = false;
    GrossFromCorrected.ReDim(1, Rdim);
    GrossFromCorrectedSigma.ReDim(1, Rdim);
    GrossFromCorrectedNPoints.ReDim(1, Rdim);
    if (wasShown) CallHook(h.RedrawChart);

    CallHook(h.RefreshSAEDMenus);
    CallHook(h.RefreshChartMenus);
    CallHook(h.RefreshShowCheckBoxes);
    SaveFileName = info.FileForDisplay.FullPathNameAndExt;
    LoadPicTmp(SaveFileName, info.Size[0], info.Size[1]);
    CallHook(h.EnableSAED);
    CallHook(h.ReDrawSAED);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("EraseCorrectedPattern", " : #", ErrNumber(e), ErrDescription(e)));
  }
}

void ApplyCompositeMask() {
  if (ImageFilesHooks.ApplyCompositeMask) ImageFilesHooks.ApplyCompositeMask();
}

}  // namespace qv
