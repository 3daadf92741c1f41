#include "imagefiles/PatternOpening.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "common/CommonState.h"
#include "common/FileNames.h"
#include "common/FrameViews.h"
#include "common/Messages.h"
#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpReader.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/RawReader.h"
#include "imagefiles/ReaderSupport.h"
#include "imagefiles/RealRawImages.h"
#include "imagefiles/TifReader.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/ProjectArrays.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "state/ShellServices.h"

namespace qv {

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Last3(const std::string& s) { return s.size() <= 3 ? s : s.substr(s.size() - 3); }

// The picture in hand as the readers change it: the record, the pattern arrays and the
// values that describe the pixels (grey levels, display range, BMP layout, channels,
// scroll steps, reading settings, the raw dialogs' width and height with their header,
// depth and byte order). An opening of a picture sets it aside before the first change,
// so that a cancel or a refusal puts back exactly what was there.
auto PictureValues() {
  return std::tie(CurrentPictureInfo, BmpPaletteLUT, DataDepthByte, IBMByteOrderFlag, RawHeaderBytes, RawDialog,
                  DitabisHeaderLength, ExtReturned, ImageMinLevel, ImageMaxLevel, MinPixInHistogram,
                  MaxPixInHistogram, DisplayMinLevel, DisplayMaxLevel, BlackLevelMax, BlackLevelMin, BlackLevelMean,
                  BlackLevelSigma, BmpHeaderSize, BmpRowStride, BmpFileSize, BmpImageSize, BmpXResolution,
                  BmpYResolution, GreyLevelCount, CorrectedMaxValue, SaveFileName, Rdim, CompareRdim, RautoMax,
                  ScrollStepsPerPixel, RealRawWidth, RealRawHeight, RealRawBytes, RealRawHeader, ProjectChanged);
}
auto PictureArrays() {
  return std::tie(PatternPixels, CorrectedPixels, PixelRadius, PixelAzimuth, BmpFileBytes, BmpHeaderBytes, HistCounts);
}
template <class... T>
std::tuple<std::remove_cvref_t<T>...> ValuesOf(std::tuple<T...>);

class PictureInHand {
 public:
  // The values are copied (they are small); the arrays are moved out, never copied, and
  // the shared state is left with the arrays of an empty picture.
  static PictureInHand Take() {
    PictureInHand kept;
    kept.values_ = PictureValues();
    kept.SwapArrays(std::make_index_sequence<std::tuple_size_v<Arrays>>{});
    kept.held_ = true;
    return kept;
  }
  // Puts the picture back; what the shared state held instead is dropped.
  void PutBack() {
    if (!held_) return;
    PictureValues() = values_;
    SwapArrays(std::make_index_sequence<std::tuple_size_v<Arrays>>{});
    held_ = false;
  }
  // The picture is given up for good: its arrays are released.
  void Drop() { *this = PictureInHand{}; }
  bool Held() const { return held_; }
  const PictureInfo& Record() const { return std::get<0>(values_); }
  void SetRecord(const PictureInfo& record) { std::get<0>(values_) = record; }

 private:
  using Arrays = decltype(ValuesOf(PictureArrays()));
  template <size_t... I>
  void SwapArrays(std::index_sequence<I...>) {
    auto shared = PictureArrays();
    (std::swap(std::get<I>(arrays_), std::get<I>(shared)), ...);
  }
  decltype(ValuesOf(PictureValues())) values_;
  Arrays arrays_{VbArray2<float>(1, 1, 1, 1), VbArray2<float>(1, 1, 1, 1), VbArray2<float>(0, 0, 0, 0),
                 VbArray2<float>(0, 0, 0, 0), VbArray<uint8_t>(1, 1), VbArray<uint8_t>(0, 0),
                 VbArray<int32_t>(0, 255)};
  bool held_ = false;
};

// The reset of the project in the middle of an opening: it gives every store of the work the
// value of a fresh start, the modes of the command in progress among them, which the road
// goes on with.
void ResetProjectNow() {
  const auto road = std::make_tuple(OpenWorkingMode, LoadIntoMode, SpeedLoadMode, ChartActive, PreprocessingOnly,
                                    PatternLoadSuccessFlag, ErrorOccurred, UserAbort);
  if (ImageFilesHooks.ResetProject)
    ImageFilesHooks.ResetProject();
  else
    ResetCurrentPictureInfoToDefaults();
  std::tie(OpenWorkingMode, LoadIntoMode, SpeedLoadMode, ChartActive, PreprocessingOnly, PatternLoadSuccessFlag,
           ErrorOccurred, UserAbort) = road;
}

// What an opening puts back when it is abandoned: the picture in hand, the selection and
// cursor modes that the opening clears, the window that had the focus, and what the
// pattern window shows (its rendering and the state of its menus). The rest of the work
// (distributions, markers, memories, the Kikuchi list, the project's settings) is not
// touched before the opening has every answer and the new picture has been read.
struct OpeningUndo {
  PictureInHand picture;
  std::array<bool, 6> selection{};
  bool cursor = false, peakValley = false, pbSelection = false, preprocessing = false;
  bool chartActive = false, loadSucceeded = false, schematic = false;
  std::function<void()> restoreWindow;
  bool readerRan = false;

  void Keep() {
    selection = SelectionFlags;
    cursor = CursorActiveFlags[1];
    peakValley = PeakValleyMode;
    pbSelection = PBSelectionActive;
    preprocessing = PreprocessingOnly;
    chartActive = ChartActive;
    loadSucceeded = PatternLoadSuccessFlag;
    schematic = SchematicShownFlag;
    if (ImageFilesHooks.KeepPatternWindow) restoreWindow = ImageFilesHooks.KeepPatternWindow();
  }
  void PutFlagsBack() const {
    SelectionFlags = selection;
    CursorActiveFlags[1] = cursor;
    PeakValleyMode = peakValley;
    PBSelectionActive = pbSelection;
    PreprocessingOnly = preprocessing;
    ChartActive = chartActive;
    PatternLoadSuccessFlag = loadSucceeded;
    SchematicShownFlag = schematic;
  }
};

// The cursor reads the picture in hand and runs on while the opening asks its questions and
// reads the new picture: a cancel or a refusal leaves it as it was, a centre refined with its
// mirror spots still waiting. Once the new picture takes the place of the old one, its mode
// ends without that centre, which belongs to the picture that goes; so does a selection of
// background points, with what it changed put back.
void EndCursorOfPictureInHand() {
  EndCursorMode();
  if (EndBackgroundSelection) EndBackgroundSelection();
  FrameViewsOpen.erase(kPeakValleyPickView);
  // What the windows left open keep of the work that goes.
  CallHook(ShellServices.LeaveWorkInWindows);
}

// The Kikuchi-line work belongs to the picture: a new picture ends it.
void EndKikuchiWork() {
  if (KikuchiWindowLoadedFlag) {
    CallHook(ImageFilesHooks.UnloadKikuchiWindow);
    KikuchiWindowLoadedFlag = false;
  }
  // The pairs and solutions of the former picture go, whether the window was open or not.
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  KikuchiList.NKikuchiLines = 1;
  KikuchiListLines.clear();
  AtomicPositionRefinableChecked = false;
}

// The read picture takes the place of the work in hand: the project is reset (and the
// project read is installed), then the picture goes in. The distribution's channel counts
// are the project's when it holds a distribution, or when no picture was read; otherwise the
// picture's own, as for the picture opened anew. The picture brings the rest of what the
// reader set.
void CommitNewProject(PictureInHand& read, const PictureInfo& saved, bool install, bool pictureRead) {
  CurrentPictureInfo = saved;
  EndCursorOfPictureInHand();
  EndKikuchiWork();
  const bool environmentFlag = read.Record().EnvironmentFileFlag;
  const FileNameParts environment = read.Record().EnvironmentFile;
  ResetProjectNow();
  if (!pictureRead) {
    // No picture was read (a project opened without its pictures): the values that describe
    // the pixels are those of no picture, as a freshly started program holds them, not those
    // of the picture that went; the record is the project's.
    const PictureInfo record = read.Record();
    read = PictureInHand::Take();
    read.SetRecord(record);
  }
  if (install) {
    CurrentPictureInfo.EnvironmentFileFlag = environmentFlag;
    CurrentPictureInfo.EnvironmentFile = environment;
    CallHook(ImageFilesHooks.InstallEnvironmentFile);
  }
  // What the project sets of the values the picture readers set too: the channels, and the
  // black levels of the corrected pattern ([GrossFromCorrected]), which no reader measures.
  const bool projectChannels = ChartInUseFlag || !pictureRead;
  const auto channels = std::make_tuple(Rdim, CompareRdim, RautoMax);
  const auto blackLevel = std::make_tuple(BlackLevelMax, BlackLevelMin, BlackLevelMean, BlackLevelSigma);
  read.PutBack();
  std::tie(BlackLevelMax, BlackLevelMin, BlackLevelMean, BlackLevelSigma) = blackLevel;
  if (projectChannels) {
    std::tie(Rdim, CompareRdim, RautoMax) = channels;
  } else {
    // A project without a distribution holds no compare memory either.
    CompareRdim = std::get<1>(channels);
    if (NextCompareMemory == 1 || CompareRdim < Rdim) CompareRdim = Rdim;
    RefreshRautoMax();
  }
}

// Puts the record back and the windows as they were; before the new picture takes the
// place of the old one, everything the opening kept goes back too.
void Abandon(const PictureInfo& saved, OpeningUndo* undo = nullptr) {
  auto& h = ImageFilesHooks;
  if (undo) {
    undo->picture.PutBack();
    undo->PutFlagsBack();
  }
  CurrentPictureInfo = saved;
  EndBusy("Status");
  if (ChartInUseFlag) CallHook(h.EnableChart);
  if (CurrentPictureInfo.BmpVersionReadyFlag) CallHook(h.EnableSAED);
  if (ChartActive && ChartInUseFlag)
    CallHook(h.FocusChart);
  else if (CurrentPictureInfo.BmpVersionReadyFlag)
    CallHook(h.FocusSAED);
  if (undo) {
    if (undo->restoreWindow) undo->restoreWindow();
    // A reader may have shown its values (pixel size, comment) in the sample window.
    if (undo->readerRan) CallHook(ReaderWindows.RefreshSampleInfo);
  }
}

bool Stopped() { return UserAbort || ErrorOccurred; }

// The last opening reached the point where the new picture takes the place of the old one.
bool openingTookPlace = false;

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
             "Image Files (*.bmp; *.tif; *.raw; *.img; *.ipl; *.iph; *.ipc; *.ipr; *.dat)|*.bmp; *.tif; *.raw; *.img; "
             "*.ipl; *.iph; *.ipc; *.ipr; *.dat|Bitmap Files (*.bmp)|*.bmp") +
         "|Tagged Image Files (*.tif)|*.tif|Raw Image Files (*.raw)|*.raw|DITABIS IP files (*.ipc; *.iph; *.ipl; "
         "*.ipr)|*.ipc; *.iph; *.ipl; *.ipr|FUJI IP files (*.imp)|*.img" +
         "|Dat Image Files (*.dat)|*.dat";
}

std::string RelocatedPictureFilter() {
  return std::string(
             "Image Files (*.bmp; *.tif; *.raw; *.img; *.ipl; *.iph; *.ipc; *.ipr)|*.bmp; *.tif; *.raw; *.img; *.ipl; "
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
    // A file of no picture kind is refused naming it; a project file is told where it opens.
    const std::string& file = info.InputFile.FullPathNameAndExt;
    if (ext == "qve")
      MsgBox(file + " is a project file, not a picture. Open it with \"Load a new Project together with its "
             "picture(s)\" of the File menu. No picture was loaded.");
    else
      MsgBox(file + " can not be opened as a picture: the program reads pictures with the extensions bmp, tif, raw, "
             "img, ipc, iph, ipl, ipr and dat. No picture was loaded.");
    ErrorOccurred = true;
  }
}

void OpenOnRoad(bool openWorking, bool loadInto, bool speedLoad) {
  const auto road = std::make_tuple(OpenWorkingMode, LoadIntoMode, SpeedLoadMode);
  OpenWorkingMode = openWorking;
  LoadIntoMode = loadInto;
  SpeedLoadMode = speedLoad;
  LoadNewPattern();
  if (!openingTookPlace) std::tie(OpenWorkingMode, LoadIntoMode, SpeedLoadMode) = road;
  // The windows left open show the work in hand, however the opening ended.
  CallHook(ShellServices.ShowWorkInWindows);
}

void LoadNewPattern() {
  openingTookPlace = false;
  // Opening resets the project and empties the Kikuchi store that a running solve uses. The
  // refusal leaves the error flags alone: they belong to the solve.
  if (KikuchiSolveRunning) {
    MsgBox(kKikuchiSolveRunningText);
    return;
  }
  // A new project or a new picture replaces the work in hand: its unsaved changes are
  // offered for saving first, and Cancel leaves everything as it was.
  if ((OpenWorkingMode || !LoadIntoMode) && !MayReplaceProjectInHand()) {
    UserAbort = true;
    return;
  }
  // A picture loaded into the project in hand replaces only the picture: its own work (mask,
  // corrected pattern, ellipse) is what goes, and asked for when unsaved.
  if (!OpenWorkingMode && LoadIntoMode && !MayReplacePictureInHand()) {
    UserAbort = true;
    return;
  }
  auto& info = CurrentPictureInfo;
  auto& h = ImageFilesHooks;
  PictureInfo saved = info;
  // Every road asks all its questions and reads the new picture before it changes anything
  // for good: a cancel or a refusal on the way puts back what it set aside.
  OpeningUndo undo;
  OpeningUndo* const kept = &undo;
  try {
    undo.Keep();
    ErrorOccurred = false;
    UserAbort = false;
    CursorActiveFlags[1] = false;
    PatternLoadSuccessFlag = false;
    SelectionFlags.fill(false);
    PeakValleyMode = false;
    PBSelectionActive = false;
    PreprocessingOnly = true;

    undo.picture = PictureInHand::Take();
    // The picture read gets its own levels and display range, or those of no picture where
    // its reader measures none (a BMP file): never those of the picture in hand.
    LevelsOfNoPicture();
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
      // The project file is chosen and read, its pictures are located and the measured
      // pattern is read, all on the record the project will have, before the project in
      // hand is reset.
      info.EnvironmentFileFlag = false;
      info.InputFileFlag = false;
      CallHook(h.SelectEnvironmentFile);
      DoEvents();
      if (Stopped()) return Abandon(saved, kept);
      if (info.EnvironmentFileFlag) {
        if (h.ReadEnvironmentFile) h.ReadEnvironmentFile(info.EnvironmentFile.FullPathNameAndExt);
        DoEvents();
        if (Stopped()) return Abandon(saved, kept);
      }
      const bool install = info.EnvironmentFileFlag;
      if (!(install && h.PendingProjectRecord && h.PendingProjectRecord(info))) {
        // A picture chosen in place of a project: the reset record with its names.
        const bool inputFlag = info.InputFileFlag;
        const FileNameParts environment = info.EnvironmentFile, input = info.InputFile;
        ResetPictureRecordToDefaults(info);
        info.EnvironmentFileFlag = install;
        info.EnvironmentFile = environment;
        if (!install) {
          info.InputFileFlag = inputFlag;
          info.InputFile = input;
        }
      }
      ProjectChanged = false;
      if (!SpeedLoadMode) {
        takeExtension();
        if (info.InputFileFlag) {
          UniversalFinderForRelocatedPictures(info, "Measured Pattern");
          if (Stopped()) return Abandon(saved, kept);
          if (!info.FileForDisplay.FullPathNameAndExt.empty())
            UniversalFinderForRelocatedPictures(info, "Rendering File for Original Data");
          if (!info.CorrectedFileForDiplay.FullPathNameAndExt.empty())
            UniversalFinderForRelocatedPictures(info, "Rendering File for Corrected Data");
          if (Stopped()) return Abandon(saved, kept);
          undo.readerRan = true;
          ReadPictureForExtension(ExtReturned);
          if (!Stopped() && !info.UseInvertedData) CallHook(h.InvertData);
        }
        if (Stopped()) return Abandon(saved, kept);
      }
      // Every answer is in: the new project takes the place of the one in hand.
      PictureInHand read = PictureInHand::Take();
      CommitNewProject(read, saved, install, undo.readerRan);
    } else if (LoadIntoMode) {
      // The picture record starts empty, so the dialog opens in the pattern folder; the
      // picture in hand is set aside meanwhile.
      ResetCurrentPictureInfoToDefaults();
      FindInputPictureFile();
      DoEvents();
      if (Stopped()) return Abandon(saved, kept);
      takeExtension();
      if (info.InputFileFlag) {
        undo.readerRan = true;
        ReadPictureForExtension(ExtReturned);
        if (!Stopped() && !info.UseInvertedData) CallHook(h.InvertData);
      }
      if (Stopped()) return Abandon(saved, kept);
      // The half-circles were drawn into the corrected pattern of the picture that goes: the
      // new one is a measured pattern, integrated, selected from and shown with its circle.
      SchematicShownFlag = false;
      {
        // The cursor's mode ends on the record of the picture it measured.
        PictureInHand read = PictureInHand::Take();
        CurrentPictureInfo = saved;
        EndCursorOfPictureInHand();
        read.PutBack();
      }
      EndKikuchiWork();
      CallHook(h.ResetSAEDMenusToEmptyProject);
    } else {
      // The file is chosen and read before the project is reset, so that a cancel or a
      // file that cannot be read leaves the project and the picture as they were. The
      // reader sees what it would see after the reset: an empty picture record and no
      // unsaved change.
      FindInputPictureFile();
      DoEvents();
      if (Stopped()) return Abandon(saved, kept);
      const bool inputFlag = info.InputFileFlag;
      const FileNameParts input = info.InputFile, environment = info.EnvironmentFile;
      ResetCurrentPictureInfoToDefaults();
      info.BKGCorrectedFlag = false;
      ProjectChanged = false;
      info.InputFileFlag = inputFlag;
      info.InputFile = input;
      info.EnvironmentFile = environment;
      takeExtension();
      if (info.InputFileFlag) {
        undo.readerRan = true;
        ReadPictureForExtension(ExtReturned);
      }
      if (Stopped()) return Abandon(saved, kept);
      // Read: the new project begins. The reset ends the project in hand (and hides its
      // windows), then the new picture takes its place.
      PictureInHand read = PictureInHand::Take();
      CurrentPictureInfo = saved;
      EndCursorOfPictureInHand();
      EndKikuchiWork();
      ResetProjectNow();
      read.PutBack();
      // The new project has no compare memories: their length follows the new picture.
      if (NextCompareMemory == 1 || CompareRdim < Rdim) CompareRdim = Rdim;
    }
    // From here on the opening goes on with the new picture.
    undo.picture.Drop();
    openingTookPlace = true;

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
    if (h.SetPatternLegends) h.SetPatternLegends(PatternTitle, OpenWorkingMode || SpeedLoadMode);

    CallHook(h.RestoreDataToBePreserved);
    if (info.BmpVersionReadyFlag) {
      CallHook(h.SetForm);
      CallHook(h.UpdateSAEDFromFileForInputValue);
      if (info.CorrectedPatternFlag) {
        // A project keeps the mask of its corrected pattern, not the corrected pixels: the
        // window shows the measured pattern the program holds (not the old rendering of
        // the corrected one), the mask is applied again, and the user is told.
        info.CorrectedPatternFlag = false;
        const bool remask = info.MaskApplied && (info.MaskCountA > 0 || info.MaskCountB > 0 || info.BrimWidth > 0);
        info.MaskApplied = false;
        MsgBox(std::string("The corrected pattern (noise-filtered, background-corrected or masked) is not kept in "
                           "the project file: the measured pattern is shown") +
                   (remask ? ", with the project's mask applied again." : ".") + kCrLf +
                   "Filter or correct it again to go on from a corrected pattern.",
               MsgButtons::OK, MsgIcon::Information);
        if (remask) ApplyCompositeMask();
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
    // The project stands in its windows: what of its file was not taken, and what holds its
    // place, is told now.
    if (OpenWorkingMode && h.ShowProjectNotes) h.ShowProjectNotes();
    // A project just opened is the one on disk (its mask applied again changes nothing of
    // it); a picture just loaded has no work of its own yet.
    if (OpenWorkingMode)
      NoteProjectOnRecord();
    else
      PictureWorkOnRecord = PictureWorkTexts();
  } catch (const std::exception& e) {
    ShowError("LoadNewPattern", ": ", e);
    ErrorOccurred = true;
    Abandon(saved, undo.picture.Held() ? kept : nullptr);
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
  // The measured pattern is there when its file is, whatever it holds: an empty file is
  // refused by its reader as one that ends before its header, naming it, not taken for a
  // picture that was moved. An empty rendering is made anew from the measured pattern.
  const long long least = kind == "Measured Pattern" ? 0 : 1;
  try {
    auto& names = *g.names;
    if (FileSize(names.FullPathNameAndExt) >= least) {
      *g.flag = true;
      return;
    }
    *g.flag = false;
    const std::string projectDrive = record.EnvironmentFile.Drive, projectPath = record.EnvironmentFile.Path;
    lastTried = projectDrive + projectPath + names.Name + names.Ext;
    if (FileSize(lastTried) >= least) {
      names.FullPathNameAndExt = lastTried;
      names.Drive = projectDrive;
      names.Path = projectPath;
      *g.flag = true;
      return;
    }
    // The temporary working copy is dropped once it has been shown and is rendered again
    // from the measured pattern: there is nothing for the user to look for.
    if (kind == "Rendering File for Original Data" && names.Name + names.Ext == kTempWorkingCopy) return;
    // Nor is the temporary rendering of a corrected pattern whose rendering was not saved.
    if (kind == "Rendering File for Corrected Data" && names.Name + names.Ext == kTempCorrectedCopy) return;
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

void ForgetCorrectedPattern() {
  auto& info = CurrentPictureInfo;
  CorrectedPixels.ReDim(1, 1, 1, 1);
  info.CorrectedPatternFlag = false;
  info.BKGCorrectedFlag = false;
  info.MaskApplied = false;
  SchematicShownFlag = false;
  // The temporary rendering is the program's own; a rendering the user saved stays on disk.
  const std::string rendering = info.CorrectedFileForDiplay.FullPathNameAndExt;
  if (!rendering.empty() && std::filesystem::path(rendering).filename() == kTempCorrectedCopy) {
    std::error_code ec;
    std::filesystem::remove(rendering, ec);
  }
  info.CorrectedFileFlag = false;
  info.CorrectedFileForDiplay = FileNameParts{};
}

void EraseCorrectedPattern() {
  auto& info = CurrentPictureInfo;
  auto& h = ImageFilesHooks;
  try {
    ForgetCorrectedPattern();
    info.MaskCountA = 0;
    info.MaskCountB = 0;
    info.BrimWidth = 0;
    info.MaskPartsA.ReDim(0, 0);
    info.MaskPartsB.ReDim(0, 0);

    // The distributions integrated from it go with it: "Gross from Corrected" and its integral.
    GrossFromCorrectedExistFlag = false;
    GrossFromCorrectedIntegralExistFlag = false;
    const bool wasShown = ShowGrossFromCorrected || ShowGrossFromCorrectedIntegralFlag;
    ShowGrossFromCorrected = false;
    ShowGrossFromCorrectedIntegralFlag = false;
    GrossFromCorrected.ReDim(1, Rdim);
    GrossFromCorrectedSigma.ReDim(1, Rdim);
    GrossFromCorrectedNPoints.ReDim(1, Rdim);
    GrossFromCorrectedIntegral.ReDim(1, Rdim);
    GrossFromCorrectedIntegralMax = 0;
    GrossFromCorrectedMax = 0;
    if (wasShown) CallHook(h.RedrawChart);

    CallHook(h.RefreshSAEDMenus);
    CallHook(h.RefreshChartMenus);
    CallHook(h.RefreshShowCheckBoxes);
    SaveFileName = info.FileForDisplay.FullPathNameAndExt;
    ShowMeasuredRendering();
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
