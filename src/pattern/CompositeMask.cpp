#include "pattern/CompositeMask.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/PatternOpening.h"
#include "pattern/PatternRendering.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "pattern/Selections.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/PatternState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"

namespace qv {

const char* const kBrimMenuCaptionNone = "Neglect the brims of the pattern ...";

namespace {

void ZeroRect(VbArray2<float>& px, long r1, long r2, long c1, long c2) {
  const long rows = static_cast<long>(px.Rows()), cols = static_cast<long>(px.Cols());
  r1 = std::max(r1, 1L);
  c1 = std::max(c1, 1L);
  r2 = std::min(r2, rows);
  c2 = std::min(c2, cols);
  if (r1 > r2 || c1 > c2) return;
  for (long c = c1; c <= c2; ++c) std::fill(px.Column(c) + (r1 - 1), px.Column(c) + r2, 0.0f);
}

void EndSelectionMode(const char* item, void (*handler)()) {
  if (MenuChecked(item)) handler();
}

}  // namespace

bool MaskHasParts(const PictureInfo& info) {
  return info.MaskCountA > 0 || info.MaskCountB > 0 || info.BrimWidth > 0;
}

std::string BrimMenuCaption(int brimWidth) {
  return "Neglect the brims of the pattern [" + std::to_string(brimWidth) + "]";
}

void mnuEditMaskAddRec_Click() {
  auto& info = CurrentPictureInfo;
  try {
    if (!SelectionFlags[kRectangleSelected]) {
      MsgBox("Selection is not found => No action");
      return;
    }
    const auto& s = SelectionLimits;
    MaskRectangle r;
    r.X = s.XMin;
    r.Y = s.YMin;
    r.Width = CInt(s.XMax - s.XMin + 1);
    r.Height = CInt(s.YMax - s.YMin + 1);
    const int16_t n = CInt(info.MaskCountA + 1.0);
    info.MaskPartsA.ReDimPreserve(n);
    info.MaskPartsA(n) = r;
    info.MaskCountA = n;
    ProjectChanged = true;  // the mask is part of the project
    EndSelectionMode("mnuEditSelectRectangle", mnuEditSelectRectangle_Click);
    CallHook(ImageFilesHooks.ReDrawSAED);
    CallHook(ImageFilesHooks.RefreshSAEDMenus);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuEditMaskAddRec_Click", " : #", ErrNumber(e), ErrDescription(e), true));
  }
}

void mnuEditMaskAddCirc_Click() {
  auto& info = CurrentPictureInfo;
  try {
    if (!SelectionFlags[kCircleSelected]) {
      MsgBox("Selection is not found => No action");
      return;
    }
    MaskCircle c;
    c.X = CircleSelection.X;
    c.Y = CircleSelection.Y;
    c.Radius = CircleSelection.Radius;
    const int16_t n = CInt(info.MaskCountB + 1.0);
    info.MaskPartsB.ReDimPreserve(n);
    info.MaskPartsB(n) = c;
    info.MaskCountB = n;
    ProjectChanged = true;  // the mask is part of the project
    EndSelectionMode("mnuEditSelectCircle", mnuEditSelectCircle_Click);
    CallHook(ImageFilesHooks.ReDrawSAED);
    CallHook(ImageFilesHooks.RefreshSAEDMenus);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuEditMaskAddCirc_Click", " : #", ErrNumber(e), ErrDescription(e), true));
  }
}

std::string DeleteMaskQuestion() {
  std::string lost = "the corrected pattern";
  if (GrossFromCorrectedExistFlag) lost += " and its distribution \"Gross from Corrected\"";
  return "Deleting the composite mask also erases " + lost + "." + kCrLf + "Do you want to delete the mask and erase " +
         lost + "?";
}

void mnuEditMaskDelete_Click() {
  auto& info = CurrentPictureInfo;
  try {
    // The corrected pattern goes with the mask: a filtered or corrected one is work of its
    // own, not thrown away without a word.
    if (info.CorrectedPatternFlag &&
        MsgBox(DeleteMaskQuestion(), MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
      return;
    if (MaskHasParts(info)) ProjectChanged = true;  // the mask is part of the project
    info.MaskCountB = 0;
    info.MaskCountA = 0;
    info.MaskPartsA.ReDim(0, 0);
    info.MaskPartsB.ReDim(0, 0);
    info.BrimWidth = 0;
    SetMenuCaption("mnuEditMaskNeglectBrims", kBrimMenuCaptionNone);
    info.MaskCentreX = info.MaskCentreY = 0;
    // Drops the corrected pattern and shows the measured one again.
    EraseCorrectedPattern();
    EndSelectionMode("mnuEditSelectRectangle", mnuEditSelectRectangle_Click);
    EndSelectionMode("mnuEditSelectCircle", mnuEditSelectCircle_Click);
    if (OverlayReferenceCircleFlag) CallHook(PatternToolsHooks.RedrawEllipse);
    CallHook(ImageFilesHooks.RefreshSAEDMenus);
    CallHook(ImageFilesHooks.RefreshChartMenus);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuEditMaskDelete_Click", " : #", ErrNumber(e), ErrDescription(e), true));
  }
}

void mnuEditMaskNeglectBrims_Click() {
  try {
    const auto answer = Plat().InputBox("Specify the width of brim to be neglected (File pixels)", "Mask", "10");
    if (!answer) return;  // cancelled: the band stays as it was
    const auto value = ParseNumber(*answer);
    if (!value || *value != std::floor(*value) || *value < -32768 || *value > 32767) {
      const std::string size = ParseNumberRangeFault(*answer);
      MsgBox("The width of the brim must be a whole number of file pixels: " + *answer +
             (size.empty() ? "" : " (" + size + ")"));
      return;
    }
    if (CurrentPictureInfo.BrimWidth != CInt(*value)) ProjectChanged = true;  // the mask is part of the project
    CurrentPictureInfo.BrimWidth = CInt(*value);
    SetMenuCaption("mnuEditMaskNeglectBrims", BrimMenuCaption(CurrentPictureInfo.BrimWidth));
    CallHook(ImageFilesHooks.ReDrawSAED);
    CallHook(ImageFilesHooks.RefreshSAEDMenus);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuEditMaskNeglectBrims_Click", ": ", ErrNumber(e), ErrDescription(e), true));
  }
}

bool RectangularIsTouchingBrim(int16_t width, int16_t height, double x, double y, double w, double h) {
  return x <= 1 || y <= 1 || x + w >= width || y + h >= height;
}

bool ZeroMaskedPixels(VbArray2<float>& pixels, const PictureInfo& info,
                      const std::function<bool(int kind, long n)>& step) {
  const long rows = static_cast<long>(pixels.Rows()), cols = static_cast<long>(pixels.Cols());
  for (long j = 1; j <= info.MaskCountA; ++j) {
    const MaskRectangle& r = info.MaskPartsA(j);
    // Rows Y .. Y + Height - 1 and columns X .. X + Width - 1, each rounded as the
    // classic loop rounds its indices.
    const long height = static_cast<long>(RoundHalfEven(r.Height)), width = static_cast<long>(RoundHalfEven(r.Width));
    if (height > 0 && width > 0) {
      const long rLo = static_cast<long>(RoundHalfEven(r.Y + r.Height - height));
      const long rHi = static_cast<long>(RoundHalfEven(r.Y + r.Height - 1));
      const long cLo = static_cast<long>(RoundHalfEven(r.X));
      const long cHi = static_cast<long>(RoundHalfEven(r.X + width - 1));
      ZeroRect(pixels, rLo, rHi, cLo, cHi);
    }
    if (step && step(1, j)) return false;
  }
  for (long j = 1; j <= info.MaskCountB; ++j) {
    const MaskCircle& c = info.MaskPartsB(j);
    const float cx = static_cast<float>(c.X), cy = static_cast<float>(c.Y), rad = static_cast<float>(c.Radius);
    const long y1 = std::max(1L, static_cast<long>(RoundHalfEven(cy - rad)));
    const long y2 = std::min(rows, static_cast<long>(RoundHalfEven(rad + cy)));
    const long x1 = std::max(1L, static_cast<long>(RoundHalfEven(cx - rad)));
    const long x2 = std::min(cols, static_cast<long>(RoundHalfEven(rad + cx)));
    for (long x = x1; x <= x2; ++x) {
      float* col = pixels.Column(x);
      const double dx = cx - x;
      for (long y = y1; y <= y2; ++y) {
        const double dy = cy - y;
        const float d = static_cast<float>(std::sqrt(dy * dy + dx * dx));
        if (d <= rad) col[y - 1] = 0;
      }
    }
    if (step && step(2, j)) return false;
  }
  const long b = info.BrimWidth;
  if (b > 0) {
    ZeroRect(pixels, 1, b, 1, cols);
    ZeroRect(pixels, rows - b + 1, rows, 1, cols);
    ZeroRect(pixels, 1, rows, 1, b);
    ZeroRect(pixels, 1, rows, cols - b + 1, cols);
  }
  return true;
}

void mnuProcessMaskApply_Click() {
  auto& info = CurrentPictureInfo;
  auto& h = ImageFilesHooks;
  try {
    if (!info.CorrectedPatternFlag) {
      CorrectedPixels = PatternPixels;
      info.CorrectedPatternFlag = true;
    }
    if (!MaskHasParts(info)) {
      MsgBox(std::string("No Mask is found!") + kCrLf +
             " => The corrected patter is identical to the original measured pattern.");
      return;
    }
    // A cancel left over from an earlier operation must not stop this one.
    UserAbort = false;
    BeginBusy("Calculating. Please wait ...", std::max<long>(info.MaskCountA, 1));
    RowPump pump(std::max<long>(info.MaskCountA, 1));
    const bool done = ZeroMaskedPixels(CorrectedPixels, info, [&](int kind, long n) {
      if (kind == 2 && n == 1) pump = RowPump(std::max<long>(info.MaskCountB, 1));
      return pump.Step(n);
    });
    if (!done) {
      Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User");
      Plat().ShowCancelPanel(false);
      return;
    }
    CorrectedFileSuffix = "_Masked";
    ProjectChanged = true;  // the corrected pattern is part of the project
    DisplayMaxLevel = ImageMaxLevel;
    DisplayMinLevel = ImageMinLevel;
    if (LoadFinishedFlag) SaveBmpForCorrected();
    LoadPicTmp(FNameBmpOut, info.Size[0], info.Size[1]);
    info.MaskApplied = true;
    EndBusy("Status");
    CallHook(h.EnableSAED);
    CallHook(h.ReDrawSAED);
    CallHook(h.RefreshSAEDMenus);
    CallHook(h.RefreshChartMenus);
  } catch (const std::exception& e) {
    EndBusy("Status");
    MsgBox(ErrorMessageText("mnuProcessMaskApply_Click", ": ", ErrNumber(e), ErrDescription(e), true));
  }
}

std::vector<MaskOutline> MaskOutlines() {
  const auto& info = CurrentPictureInfo;
  std::vector<MaskOutline> out;
  const double m = Magnification;
  auto box = [&](double x1, double y1, double x2, double y2) {
    double u1, v1, u2, v2;
    PictureToBox(x1, y1, u1, v1);
    PictureToBox(x2, y2, u2, v2);
    MaskOutline w;
    w.X1 = u1, w.Y1 = v1, w.X2 = u2, w.Y2 = v2;
    out.push_back(w);
    MaskOutline b = w;
    b.White = false;
    b.X1 += 1, b.Y1 += 1, b.X2 -= 1, b.Y2 -= 1;
    out.push_back(b);
  };
  // A rectangle's outline runs round its pixels, columns X .. X + Width - 1.
  for (long j = 1; j <= info.MaskCountA; ++j) {
    const MaskRectangle& r = info.MaskPartsA(j);
    box(LowEdgeOf(r.X), LowEdgeOf(r.Y), HighEdgeOf(r.X + r.Width - 1), HighEdgeOf(r.Y + r.Height - 1));
  }
  for (long j = 1; j <= info.MaskCountB; ++j) {
    const MaskCircle& c = info.MaskPartsB(j);
    MaskOutline w;
    w.Circle = true;
    PictureToBox(c.X, c.Y, w.CX, w.CY);
    w.Radius = c.Radius * m;
    out.push_back(w);
    MaskOutline b = w;
    b.White = false;
    b.Radius -= 1;
    out.push_back(b);
  }
  // The brims: the columns and rows 1 .. b and the last b; the outline runs round the rest.
  const double bw = info.BrimWidth;
  if (bw > 0) box(LowEdgeOf(bw + 1), LowEdgeOf(bw + 1), HighEdgeOf(info.Size[0] - bw), HighEdgeOf(info.Size[1] - bw));
  return out;
}

void ShowMask() {
  auto& h = ImageFilesHooks;
  try {
    if (!MaskHasParts(CurrentPictureInfo)) {
      MsgBox("Mask is not found => No action");
      return;
    }
    CallHook(h.DisableSAED);
    CallHook(PatternToolsHooks.ShowMaskNow);
    CallHook(h.EnableSAED);
  } catch (const std::exception& e) {
    CallHook(h.EnableSAED);
    MsgBox(ErrorMessageText("ShowMask", ": ", ErrNumber(e), ErrDescription(e), true));
  }
}

}  // namespace qv
