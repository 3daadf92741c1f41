#include "pattern/CropPattern.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/CommonState.h"
#include "common/FileNames.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/PatternOpening.h"
#include "imagefiles/ReaderSupport.h"
#include "imagefiles/RealRawImages.h"
#include "pattern/CompositeMask.h"
#include "pattern/Cumulation.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "pattern/SelectionWriter.h"
#include "pattern/Selections.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

constexpr const char* kBmpFilter = "All Files (*.*)|*.*|Bitmap Files(*.bmp)|*.bmp";
constexpr const char* kDatFilter = "All Files (*.*)|*.*|Real*4 Files(*.dat)|*.dat";

// The common save dialog of the selection commands, opened in folder (by default the output
// folder); empty when cancelled.
std::string AskSave(const std::string& title, const std::string& name, const char* filter,
                    const std::string& folder = Drive_output + Path_output) {
  FileDialogRequest rq;
  rq.save = true;
  rq.title = title;
  rq.fileName = name;
  rq.filter = filter;
  rq.filterIndex = 2;
  rq.initDir = folder;
  rq.overwritePrompt = true;
  const FileDialogResult res = Plat().FileDialog(rq);
  return res.cancelled ? std::string() : res.fileName;
}

void Status(const std::string& text) { Plat().SetStatusText(StatusPanel::Status, text); }

void DisableWindows() {
  EnableMenu("mnuFileSaveSelection", false);
  EnableMenu("mnuFileCrop", false);
  CallHook(ImageFilesHooks.DisableSAED);
  CallHook(PatternToolsHooks.DisableInfo);
  if (ChartInUseFlag) CallHook(ImageFilesHooks.DisableChart);
}

void EnableWindows() {
  CallHook(PatternToolsHooks.EnableInfo);
  if (ChartInUseFlag) CallHook(ImageFilesHooks.EnableChart);
  CallHook(ImageFilesHooks.EnableSAED);
  CallHook(PatternToolsHooks.FocusSAED);
}

void EndRectangleMode() {
  if (MenuChecked("mnuEditSelectRectangle")) mnuEditSelectRectangle_Click();
}

// Columns c1..c2, rows r1..r2 of src into a new array; step(column) may stop it.
template <class Step>
bool CutOut(const VbArray2<float>& src, long r1, long r2, long c1, long c2, VbArray2<float>& out, Step&& step) {
  out.ReDim(1, r2 - r1 + 1, 1, c2 - c1 + 1);
  for (long c = c1; c <= c2; ++c) {
    std::memcpy(out.Column(c - c1 + 1), src.Column(c) + (r1 - 1), static_cast<size_t>(r2 - r1 + 1) * sizeof(float));
    if (step(c - c1 + 1)) return false;
  }
  return true;
}

void CropMask(PictureInfo& info, double dx, double dy, int width, int height) {
  std::vector<MaskRectangle> kept;
  for (long i = 1; i <= info.MaskCountA; ++i) {
    MaskRectangle r = info.MaskPartsA(i);
    r.X += dx;
    r.Y += dy;
    if (r.X < 1) { r.Width -= 1 - r.X; r.X = 1; }
    if (r.X + r.Width - 1 > width) r.Width = width - r.X + 1;
    if (r.Y < 1) { r.Height -= 1 - r.Y; r.Y = 1; }
    if (r.Y + r.Height - 1 > height) r.Height = height - r.Y + 1;
    if (r.Width > 0 && r.Height > 0) kept.push_back(r);
  }
  info.MaskCountA = static_cast<int16_t>(kept.size());
  info.MaskPartsA.ReDim(0, info.MaskCountA);
  for (size_t i = 0; i < kept.size(); ++i) info.MaskPartsA(static_cast<long>(i) + 1) = kept[i];
  for (long i = 1; i <= info.MaskCountB; ++i) {
    info.MaskPartsB(i).X += dx;
    info.MaskPartsB(i).Y += dy;
  }
  if (info.MaskCentreX != 0 || info.MaskCentreY != 0) {
    info.MaskCentreX += dx;
    info.MaskCentreY += dy;
  }
}

}  // namespace

std::string FloatCopyName(const std::string& renderingName, int width, int height) {
  std::string base = renderingName;
  const size_t slash = base.find_last_of("/\\");
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
  return base + "_4B_H0_W" + std::to_string(width) + "_H" + std::to_string(height) + ".dat";
}

void mnuFileSaveSelection_Click() {
  try {
    if (!SelectionFlags[kRectangleSelected]) {
      MsgBox("No selection is acitve for saving. Please use Menu Edit Select and the Mouse to select part of the "
             "Pattern");
      return;
    }
    // A save given up (or failed) leaves the rectangle selected, and its mode, as they were.
    const auto selection = SelectionFlags;
    bool saved = false;
    SelectionFlags[kRectangleMode] = false;
    SelectionFlags[kRectangleSelected] = false;
    UserAbort = false;  // a cancel left over from an earlier operation must not stop this one
    DisableWindows();
    // The selection's rendering is written under its own name; the pattern window goes on
    // showing its picture, whose rendering's name (compared by the Show menu and the grey
    // levels with the display files) stays. The output folder follows only a file written.
    const std::string renderingBefore = FNameBmpOut;
    std::string writing;
    try {
      const std::string bmp =
          AskSave("Save rendering file of the selected area as ... ", PatternTitle + "_crop.bmp", kBmpFilter);
      if (bmp.empty()) {
        UserAbort = true;
      } else {
        FNameBmpOut = writing = bmp;
        Status("Saving rendering file of the selected area. Please wait ...");
        ErrorOccurred = false;
        // The data file is asked for (in the rendering's folder) and written once the
        // rendering is made and before it takes its name: a save given up in either dialog,
        // or failing at either file, writes nothing.
        const bool written = SaveClipBmp([&] {
          std::string drive = Drive_output, path = Path_output;
          FollowFolderOf(bmp, drive, path);
          std::string dat = AskSave("Save true data of the selected area as ... ",
                                    FloatCopyName(bmp, ClipSize[0], ClipSize[1]), kDatFilter, drive + path);
          if (dat.empty()) return false;
          Status("Saving true data of the selected area. Please wait ...");
          WriteReal4Dat(dat);
          return !ErrorOccurred;
        });
        FNameBmpOut = renderingBefore;
        if (!ErrorOccurred) {
          if (!written) {
            UserAbort = true;
          } else {
            FollowFolderOf(bmp, Drive_output, Path_output);
            saved = true;
            // Only a save carried to its end gives the hints back.
            HintActiveFlag = SavedHintActiveFlag;
          }
        }
      }
    } catch (const std::exception& e) {
      FNameBmpOut = renderingBefore;
      MsgBox("Error in saving file: " + writing + " Error " + std::to_string(ErrNumber(e)) + InformDeveloperText);
      ErrorOccurred = true;
      saved = false;
    }
    if (saved) {
      EndRectangleMode();
    } else {
      SelectionFlags = selection;
      CallHook(ImageFilesHooks.RefreshSAEDMenus);
    }
    EnableWindows();
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuFileSaveSelection_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void mnuFileCrop_Click() { CropToRectangularSelection(); }

bool CropToRectangularSelection() {
  bool cropped = false;
  try {
    if (!SelectionFlags[kRectangleSelected]) {
      MsgBox("No selection is active for saving. Please use Menu Edit Select and the Mouse to select part of the "
             "Pattern");
      return false;
    }
    // A cancel left over from an earlier operation (a save of the selection or of the sum
    // stopped before) must not stop this one.
    UserAbort = false;
    const bool loadFinished = LoadFinishedFlag;
    // A crop given up (or failed) leaves the rectangle selected, and its mode, as they were.
    const auto selection = SelectionFlags;
    const bool cursor = CursorActiveFlags[1];
    CursorActiveFlags[1] = true;
    LoadFinishedFlag = false;
    ErrorOccurred = false;
    SelectionFlags[kRectangleMode] = false;
    SelectionFlags[kRectangleSelected] = false;
    DisableWindows();
    const std::string renderingBefore = FNameBmpOut;
    try {
      std::string bmp;
      if (CumulationActive) {
        bmp = AskSave("Save Cumulated Pattern as ... ", PatternTitle + "_Cumulated.bmp", kBmpFilter);
        if (!bmp.empty()) Status("Saving Cumulated Pattern. Please wait ...");
      } else {
        bmp = AskSave("Save rendering file for Cropped area as ... ",
                      KeepBmpFlag ? PatternTitle + "_crop.bmp" : std::string("Temp_QV.bmp"), kBmpFilter);
        if (!bmp.empty()) Status("Saving rendering file for Cropped area into a temporary file. Please wait ...");
      }
      bool go = !bmp.empty();
      // The data file kept beside the rendering is asked for and written once the rendering is
      // made and before it takes its name: a crop given up in its dialog, or failing at either
      // file, writes nothing.
      const bool keepsData = KeepBmpFlag || CumulationActive;
      if (go) {
        FNameBmpOut = bmp;
        go = SaveClipBmp(keepsData ? std::function<bool()>([&] {
          std::string dat = AskSave(CumulationActive ? "Save the common part of cumulated data as ... "
                                                     : "Save true data of the selected area as ... ",
                                    FloatCopyName(bmp, ClipSize[0], ClipSize[1]), kDatFilter);
          if (dat.empty()) return false;
          Status(CumulationActive ? "Saving the common part of cumulated data. Please wait ..."
                                  : "Saving true data of the selected area. Please wait ...");
          WriteReal4Dat(dat);
          return !ErrorOccurred;
        })
                                   : std::function<bool()>()) &&
             !ErrorOccurred;
      }
      if (go) {
        PreprocessingOnly = true;
        ReDimFast();
        if (!ErrorOccurred) {
          // The cut picture replaces the one the cursor reads: its mode ends now, and not
          // before, so that a crop cancelled in its dialogs leaves the cursor running.
          EndCursorMode();
          Status("Setting Form. Please wait ...");
          CurrentPictureInfo.CentreX = PictureMiddle(ClipSize[0]);
          CurrentPictureInfo.CentreY = PictureMiddle(ClipSize[1]);
          CallHook(ImageFilesHooks.SetForm);
          CallHook(ImageFilesHooks.UpdateSAEDFromFileForInputValue);
          if (!CumulationActive && !KeepBmpFlag) {
            std::error_code ec;
            std::filesystem::remove(FNameBmpOut, ec);
          }
          HintActiveFlag = SavedHintActiveFlag;
          if (HintActiveFlag && PatternToolsHooks.ShowHintState) PatternToolsHooks.ShowHintState(true);
          LoadFinishedFlag = true;
          cropped = true;
        }
      }
    } catch (const std::exception& e) {
      ErrorOccurred = true;
      MsgBox("Error in saving file: " + FNameBmpOut + " Error " + std::to_string(ErrNumber(e)) + " " +
             ErrDescription(e) + InformDeveloperText);
    }
    // An abandoned crop leaves the picture, and the name of its rendering, as they were.
    if (!cropped) {
      LoadFinishedFlag = loadFinished;
      FNameBmpOut = renderingBefore;
      CursorActiveFlags[1] = cursor;
    }
    EnableWindows();
    // The cut picture has no corrected pattern: the menus that show, save or use one follow.
    if (cropped) {
      CallHook(ImageFilesHooks.RefreshSAEDMenus);
      CallHook(ImageFilesHooks.RefreshChartMenus);
    }
    Status("Ready");
    if (cropped) {
      EndRectangleMode();
    } else {
      SelectionFlags = selection;
      CallHook(ImageFilesHooks.RefreshSAEDMenus);
    }
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuFileCrop_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
  return cropped;
}

void ReDimFast() {
  auto& info = CurrentPictureInfo;
  try {
    const SelectionLimitsRecord s = SelectionLimits;
    const long oldH = static_cast<long>(PatternPixels.Rows()), oldW = static_cast<long>(PatternPixels.Cols());
    if (s.XMin < 1 || s.YMin < 1 || s.XMax > oldW || s.YMax > oldH || s.XMin > s.XMax || s.YMin > s.YMax)
      Raise(ErrSubscript);
    const long w = s.XMax - s.XMin + 1, h = s.YMax - s.YMin + 1;
    BeginBusy("Restructuring cropped data... Please wait ...", 3 * w);
    RowPump pump(3 * w);
    VbArray2<float> cut;
    const bool done =
        CutOut(PatternPixels, s.YMin, s.YMax, s.XMin, s.XMax, cut, [&](long c) { return pump.Step(w + c); });
    if (!done) {
      EndBusy("Operation aborted by User");
      ErrorOccurred = true;
      return;
    }
    // Everything that follows the picture's size changes together. The cut picture (a crop,
    // or the common part of a sum) is a new picture: it has no corrected pattern until one is
    // made of it. The mask's parts move with the cut, to be applied to it.
    PatternPixels = std::move(cut);
    ForgetCorrectedPattern();
    CropMask(info, 1.0 - s.XMin, 1.0 - s.YMin, static_cast<int>(w), static_cast<int>(h));
    info.Size = {static_cast<int16_t>(w), static_cast<int16_t>(h)};
    ClipSize = info.Size;
    ClipRowStride = static_cast<int16_t>((w + 3) / 4 * 4);
    BmpRowStride = ClipRowStride;
    // The channels follow the cut picture where the project holds nothing over them. A
    // distribution in use (the gross distribution, the compare memories and the curves made
    // of them) keeps the channels it was made over until the cut picture is integrated, as a
    // picture loaded into the project leaves them: more channels would be read where its
    // curves hold none, fewer would leave its last channels out of the project saved.
    if (!ChartInUseFlag) SetRdimForNewPicture(static_cast<int32_t>(w), static_cast<int32_t>(h));
    ScrollStepsPerPixel = ScrollStepsForPicture(static_cast<int32_t>(w), static_cast<int32_t>(h));
    // The rendering of the cut picture is now the rendering of the measured data.
    auto& shown = info.FileForDisplay;
    std::string kind;
    ParseName(FNameBmpOut, shown.Drive, shown.Path, shown.Name, shown.Ext, kind);
    shown.FullPathNameAndExt = FNameBmpOut;
    Status("ReLoading Cumulated Pattern. Please wait ...");
    LoadPicTmp(FNameBmpOut, static_cast<int>(w), static_cast<int>(h));
    EndBusy("Status");
  } catch (const std::exception& e) {
    MsgBox("Error# = " + std::to_string(ErrNumber(e)) + "  :  " + ErrDescription(e) + " occured in routine ReDimFast" +
           InformDeveloperText);
    CallHook(ImageFilesHooks.EnableFileOpenMenu);
    CallHook(ImageFilesHooks.HideHintFrames);
    EndBusy("Status");
    ErrorOccurred = true;
  }
}

}  // namespace qv
