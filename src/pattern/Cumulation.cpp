#include "pattern/Cumulation.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "imagefiles/ImageFilesCommon.h"
#include "pattern/CropPattern.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "pattern/Selections.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"

namespace qv {

namespace {
void Status(const std::string& text) { Plat().SetStatusText(StatusPanel::Status, text); }
void CalcDistrEnabled(bool on) {
  if (PatternToolsHooks.EnableCalcDistr) PatternToolsHooks.EnableCalcDistr(on);
}
void FrameShown(bool on) {
  if (PatternToolsHooks.ShowCumulateFrame) PatternToolsHooks.ShowCumulateFrame(on);
}
void ShowCount(const std::string& lastFile) {
  if (PatternToolsHooks.ShowCumulateCount) PatternToolsHooks.ShowCumulateCount(CumulatedCount, lastFile);
}
// The view of the pattern window (magnification, centre, the picture box and its visible
// part), kept while the view is borrowed.
struct ViewKept {
  double magnification = Magnification, centreX = CentreX, centreY = CentreY;
  double boxWidth = PictureWidthPx, boxHeight = PictureHeightPx, visibleWidth = VisibleWidth,
         visibleHeight = VisibleHeight;
  void PutBack() const {
    Magnification = magnification;
    CentreX = centreX;
    CentreY = centreY;
    PictureWidthPx = boxWidth;
    PictureHeightPx = boxHeight;
    VisibleWidth = visibleWidth;
    VisibleHeight = visibleHeight;
  }
};
// The pattern in memory must be the picture that the record describes, or nothing of it
// can be added: the message says what does not fit.
bool PatternFitsItsRecord(long w, long h) {
  if (w >= 1 && h >= 1 && PatternPixels.Rows() == static_cast<size_t>(h) &&
      PatternPixels.Cols() == static_cast<size_t>(w))
    return true;
  MsgBox("The pattern in memory (" + std::to_string(PatternPixels.Cols()) + " x " +
         std::to_string(PatternPixels.Rows()) + " pixels) does not match the loaded picture (" + std::to_string(w) +
         " x " + std::to_string(h) + " pixels). It was not added; please load the pattern again.");
  return false;
}
}  // namespace

void mnuProcessCumulateStart_Click() {
  try {
    if (!CurrentPictureInfo.BmpVersionReadyFlag) {
      MsgBox("No picture exists");
      return;
    }
    EnableMenu("mnuProcessCumulateStart", false);
    CallHook(PatternToolsHooks.DisableSAEDMenu);
    EnableMenu("mnuFile", true);
    CalcDistrEnabled(false);
    CumulatedCount = 0;
    ShowCount("");
    MsgBox("Center the loaded patterns one-by-one and press the button >>The next pattern is correctly centered. Add it to cumulated pattern!<<");
    FrameShown(true);
    CumulationActive = true;
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuProcessCumulateStart_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

bool AddShiftedPattern(const VbArray2<float>& pattern, int dy, int dx) {
  const long h = static_cast<long>(pattern.Rows()), w = static_cast<long>(pattern.Cols());
  const long ch = CumulationHeight, cw = CumulationWidth;
  // The part of the sum that this pattern covers, in the first pattern's coordinates.
  const long xs = std::max<long>(CommonXStart, 1 + dx), xe = std::min<long>({CommonXEnd, w + dx, cw});
  const long ys = std::max<long>(CommonYStart, 1 + dy), ye = std::min<long>({CommonYEnd, h + dy, ch});
  if (xs > xe || ys > ye) return false;
  const long c1 = std::max(1L, 1L + dx), c2 = std::min(cw, w + dx);
  const long r1 = std::max(1L, 1L + dy), r2 = std::min(ch, h + dy);
  for (long c = c1; c <= c2; ++c) {
    double* sum = CumulatedPixels.Column(c);
    const float* src = pattern.Column(c - dx);
    for (long r = r1; r <= r2; ++r) sum[r - 1] += src[r - dy - 1];
  }
  CommonXStart = static_cast<int16_t>(xs);
  CommonXEnd = static_cast<int16_t>(xe);
  CommonYStart = static_cast<int16_t>(ys);
  CommonYEnd = static_cast<int16_t>(ye);
  return true;
}

void CmdCumulate_Click() {
  PassScope pass;
  const auto& info = CurrentPictureInfo;
  try {
    const long w = info.Size[0], h = info.Size[1];
    Status("Cumulating patterns. Please wait ... (Result will not be shown until cumulation of all patterns "
           "finished)");
    if (!PatternFitsItsRecord(w, h)) {
      Status("Status");
      return;
    }
    if (CumulatedCount == 0) {
      CumulationCentreX = CentreX;
      CumulationCentreY = CentreY;
      CumulationWidth = static_cast<int16_t>(w);
      CumulationHeight = static_cast<int16_t>(h);
      // The first pattern is in common whole, every column and row of it, whatever part of
      // it the view shows.
      CommonXStart = 1;
      CommonXEnd = static_cast<int16_t>(w);
      CommonYStart = 1;
      CommonYEnd = static_cast<int16_t>(h);
      CumulatedPixels.ReDim(1, h, 1, w);
      const float* src = PatternPixels.Data();
      double* dst = CumulatedPixels.Data();
      for (size_t i = 0, n = static_cast<size_t>(h * w); i < n; ++i) dst[i] = src[i];
    } else {
      if (w != CumulationWidth || h != CumulationHeight) {
        // Patterns of another size do not add pixel for pixel: the sum stays as it was.
        for (int i = 0; i < 3; ++i) Plat().Beep();
        MsgBox("Problem: Patterns of different size. This pattern (" + std::to_string(w) + " x " + std::to_string(h) +
               " pixels) differs from the patterns cumulated so far (" + std::to_string(CumulationWidth) + " x " +
               std::to_string(CumulationHeight) + " pixels). It was not added.");
        Status("Load and center the next pattern and press the button >>The next pattern is correctly centered. Add it to cumulated pattern!<<");
        return;
      }
      const int dy = CInt(CumulationCentreY - CentreY), dx = CInt(CumulationCentreX - CentreX);
      if (!AddShiftedPattern(PatternPixels, dy, dx)) {
        MsgBox("This pattern has no part in common with the patterns cumulated so far. It was not added.");
        return;
      }
    }
    ++CumulatedCount;
    ShowCount(info.InputFile.Name);
    Status("Load and center the next pattern and press the button >>The next pattern is correctly centered. Add it to cumulated pattern!<<");
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("CmdCumulate_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void EndCumulationOnWindow() {
  FrameShown(false);
  CalcDistrEnabled(true);
  EnableMenu("mnuProcessCumulateStart", true);
}

void CmdNoMoreToCumulate_Click() {
  PassScope pass;  // the sum becomes the pattern, cropped and drawn
  auto& info = CurrentPictureInfo;
  try {
    FrameShown(false);
    if (CumulatedCount == 0) {
      // Nothing was added: the cumulation ends and the picture stays as it is.
      MsgBox("No pattern has been cumulated.");
      CumulationActive = false;
      CalcDistrEnabled(true);
      EnableMenu("mnuProcessCumulateStart", true);
      CallHook(ImageFilesHooks.EnableSAED);
      Status("Status");
      return;
    }
    Status("Copying Cumulated Pattern. Please wait ...");
    const long h = CumulationHeight, w = CumulationWidth;
    if (CumulatedPixels.Rows() != static_cast<size_t>(h) || CumulatedPixels.Cols() != static_cast<size_t>(w))
      Raise(ErrSubscript);
    // The pattern in hand (with its corrected pattern, which the sum does not take over) is
    // moved aside and the sum kept until the cropped sum is saved and in place: a cancel (of
    // a save dialog or of a step) or a failure puts the pattern back, and the summing goes on
    // with every pattern added so far.
    struct PatternKept {
      VbArray2<float> pixels = std::move(PatternPixels);
      VbArray2<float> corrected = std::exchange(CorrectedPixels, VbArray2<float>(1, 1, 1, 1));
      PictureInfo info = CurrentPictureInfo;
      float minLevel = ImageMinLevel, maxLevel = ImageMaxLevel;
      std::string title = PatternTitle;
      bool selected = SelectionFlags[kRectangleSelected];
      void PutBack() {
        PatternPixels = std::move(pixels);
        CorrectedPixels = std::move(corrected);
        CurrentPictureInfo = std::move(info);
        ImageMinLevel = minLevel;
        ImageMaxLevel = maxLevel;
        PatternTitle = title;
        SelectionFlags[kRectangleSelected] = selected;
        ControlEventsEnabled = false;
        if (PatternToolsHooks.ShowDynamicRange) PatternToolsHooks.ShowDynamicRange(CurrentPictureInfo.BitsPerPixel);
        ControlEventsEnabled = true;
      }
    } kept;
    bool finished = false;
    struct SumKept {
      PatternKept& kept;
      const bool& finished;
      ~SumKept() {
        if (finished) return;
        kept.PutBack();
        FrameShown(true);
        Plat().SetProgress(false, 0, 0);
        Plat().ShowCancelPanel(false);
        Status("Summing not finished - the pattern is as it was and the sum of " + std::to_string(CumulatedCount) +
               " patterns is kept: press >>No more patterns to cumulate<< to save it");
      }
    } sumKept{kept, finished};
    // The sum has the first pattern's size, whatever the size of the pattern loaded last.
    PatternPixels.ReDim(1, h, 1, w);
    info.Size = {CumulationWidth, CumulationHeight};
    const double* src = CumulatedPixels.Data();
    float* dst = PatternPixels.Data();
    for (size_t i = 0, n = static_cast<size_t>(h * w); i < n; ++i) {
      dst[i] = CSng(src[i]);
      if (dst[i] > ImageMaxLevel) ImageMaxLevel = dst[i];
    }
    while (static_cast<float>(info.PicMax) < ImageMaxLevel) {
      info.PicMax = 256 * (info.PicMax + 1) - 1;
      info.BitsPerPixel = static_cast<int16_t>(info.BitsPerPixel + 8);
      const QuietEvents quiet;
      if (PatternToolsHooks.ShowDynamicRange) PatternToolsHooks.ShowDynamicRange(info.BitsPerPixel);
    }
    Status("Status");
    SelectionFlags[kRectangleSelected] = true;
    // The common part is selected in a view of the whole sum at magnification 1, so that
    // the selection gives it back exactly, whatever the size and the zoom of the pattern
    // shown last (the crop lays the window out anew). A crop that does not happen leaves
    // the view as it was.
    const ViewKept view;
    Magnification = 1;
    PictureWidthPx = VisibleWidth = w;
    PictureHeightPx = VisibleHeight = h;
    CentreX = w / 2.0;
    CentreY = h / 2.0;
    ScreenSelection = {static_cast<double>(CommonXStart), static_cast<double>(CommonYStart),
                       static_cast<double>(CommonXEnd), static_cast<double>(CommonYEnd)};
    Status("Cropping Cumulated Pattern. Please wait ...");
    if (!CropToRectangularSelection()) {
      // The common part was selected for this crop alone: a crop given up does not leave it
      // selected in the view put back.
      SelectionFlags[kRectangleSelected] = false;
      CallHook(ImageFilesHooks.RefreshSAEDMenus);
      view.PutBack();
      CallHook(ImageFilesHooks.ReDrawSAED);
      return;
    }
    finished = true;
    CumulatedPixels.Erase();
    CumulationActive = false;
    PatternTitle = "Cumulated";
    if (ImageFilesHooks.SetPatternLegends) ImageFilesHooks.SetPatternLegends(PatternTitle, false);
    ControlEventsEnabled = true;
    Status("Redrawing pattern");
    CallHook(ImageFilesHooks.ReDrawSAED);
    CalcDistrEnabled(true);
    EnableMenu("mnuProcessCumulateStart", true);
    Status("Status");
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("CmdNoMoreToCumulate_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

}  // namespace qv
