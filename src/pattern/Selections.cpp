#include "pattern/Selections.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "imagefiles/ImageFilesCommon.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

const char* const kMoveLabelFirstText =
    "Movement of ManualLabel has been selected, but not finished. Please deactivate it from Edit menu first!";

namespace {

enum class Mode { Rectangle, Circle };

void HintsBack() {
  HintActiveFlag = SavedHintActiveFlag;
  if (HintActiveFlag && PatternToolsHooks.ShowHintState) PatternToolsHooks.ShowHintState(true);
}

void HintsOff() {
  if (PatternToolsHooks.ShowHintState) PatternToolsHooks.ShowHintState(false);
  SavedHintActiveFlag = HintActiveFlag;
  HintActiveFlag = false;
}

void SwitchMode(Mode mode, const char* handler) {
  try {
    if (MoveManualLabelFlag) {
      MsgBox(kMoveLabelFirstText);
      return;
    }
    const bool rect = mode == Mode::Rectangle;
    const char* item = rect ? "mnuEditSelectRectangle" : "mnuEditSelectCircle";
    auto& h = PatternToolsHooks;
    if (MenuChecked(item)) {
      SelectionFlags[rect ? kRectangleSelected : kCircleSelected] = false;
      SelectionFlags[rect ? kRectangleMode : kCircleMode] = false;
      // The picture box stays on for a mouse mode that still runs (the cursor).
      if (h.EnablePicture) h.EnablePicture(PictureMouseModeRuns());
      CheckMenu(item, false);
      if (rect) {
        EnableMenu("mnuFileSaveSelection", false);
        EnableMenu("mnuProcessBlackfromSelection", false);
        EnableMenu("mnuFileCrop", false);
      }
      HintsBack();
      CallHook(h.PaintPictureOnly);
      if (OverlayReferenceCircleFlag) CallHook(h.RedrawEllipse);
    } else {
      SelectionFlags[rect ? kRectangleMode : kCircleMode] = true;
      if (h.EnablePicture) h.EnablePicture(true);
      CheckMenu(item, true);
      HintsOff();
      RecordMaskCentre();
    }
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText(handler, ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

}  // namespace

void RecordMaskCentre() {
  auto& info = CurrentPictureInfo;
  // The reference centre belongs to the mask elements: while there is none, the present
  // centre is taken (a centre left from an earlier selection, a crop or another picture
  // means nothing).
  const bool maskDefined = info.MaskCountA > 0 || info.MaskCountB > 0;
  if (!maskDefined || (info.MaskCentreX == 0 && info.MaskCentreY == 0)) {
    info.MaskCentreX = info.CentreX;
    info.MaskCentreY = info.CentreY;
  } else if (info.MaskCentreX != info.CentreX || info.MaskCentreY != info.CentreY) {
    MsgBox("Center was moved since the definition of the last MAsk element => Inconsistent data will result!");
  }
}

void mnuEditSelectRectangle_Click() { SwitchMode(Mode::Rectangle, "mnuEditSelectRectangle_Click"); }

void mnuEditSelectCircle_Click() {
  FixedRadiusSelection = false;
  SwitchMode(Mode::Circle, "mnuEditSelectCircle_Click");
}

void mnuEditSelectCircleFix_Click() {
  FixedRadiusSelection = true;
  SwitchMode(Mode::Circle, "mnuEditSelectCircleFix_Click");
}

void mnuEditSelectSAEDSpots_Click() {
  MsgBox(std::string("Use Cursor to select the two shortest Basis-vectors!") + kCrLf +
         "Then select menu Copy to / Mask Generator of the Cursor Window!");
}

void CheckSelectionLimits(int16_t& xMin, int16_t& yMin, int16_t& xMax, int16_t& yMax, bool& invalid) {
  try {
    const double m = Magnification;
    if (m <= 0) {
      MsgBox("Invalid magnification:  M=" + NumText(m) + kCrLf + "No Limit checking was performed.");
      return;
    }
    invalid = false;
    bool clipped = false;
    auto& s = ScreenSelection;
    auto low = [&clipped](double& v, double limit) {
      if (v < limit) { v = limit; clipped = true; }
    };
    auto high = [&clipped](double& v, double limit) {
      if (v > limit) { v = limit; clipped = true; }
    };
    low(s.StartX, 1);
    low(s.StartY, 1);
    high(s.StartX, PictureWidthPx);
    high(s.EndX, PictureWidthPx);
    high(s.StartY, PictureHeightPx);
    high(s.EndY, PictureHeightPx);

    // The pixels under the corners.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    BoxToPicture(s.StartX, s.StartY, x1, y1);
    BoxToPicture(s.EndX, s.EndY, x2, y2);
    x1 = static_cast<double>(PixelOf(x1));
    y1 = static_cast<double>(PixelOf(y1));
    x2 = static_cast<double>(PixelOf(x2));
    y2 = static_cast<double>(PixelOf(y2));
    const double w = CurrentPictureInfo.Size[0], h = CurrentPictureInfo.Size[1];
    // Clamped to the picture; the screen corner moves to the clamped file pixel.
    auto clampFile = [&](double& v, double& screen, double lo, double hi, bool horizontal) {
      double u = 0, t = 0;
      if (v < lo) {
        v = lo;
        PictureToBox(lo, lo, u, t);
        screen = horizontal ? u : t;
        clipped = true;
      }
      if (v > hi) {
        v = hi;
        PictureToBox(hi, hi, u, t);
        screen = horizontal ? u : t;
        clipped = true;
      }
    };
    clampFile(x1, s.StartX, 1, w, true);
    clampFile(x2, s.EndX, 1, w, true);
    clampFile(y1, s.StartY, 1, h, false);
    clampFile(y2, s.EndY, 1, h, false);
    xMin = CInt(x1);
    yMin = CInt(y1);
    xMax = CInt(x2);
    yMax = CInt(y2);
    if (!clipped) return;
    invalid = xMin >= xMax || yMin >= yMax;
    Plat().Beep();
    Plat().Beep();
    CallHook(PatternToolsHooks.PaintPictureOnly);
    if (PatternToolsHooks.DrawDashedBox) PatternToolsHooks.DrawDashedBox(s.StartX, s.StartY, s.EndX, s.EndY);
    DoEvents();
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("CheckSelectionLimits", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void ConvertCircularSelectionLimits() {
  try {
    const double m = Magnification;
    if (m <= 0) {
      MsgBox("Invalid magnification:  M=" + NumText(m) + kCrLf +
             "No Limit conversion was performed in ConvertCircularSelectionLimits.");
      return;
    }
    ErrorOccurred = false;
    auto& s = ScreenCircle;
    if (s.X < 1) s.X = 1;
    if (s.Y < 1) s.Y = 1;
    if (s.Radius < 1) s.Radius = 1;
    if (s.X > PictureWidthPx) s.X = static_cast<float>(PictureWidthPx);
    if (s.Y > PictureHeightPx) s.Y = static_cast<float>(PictureHeightPx);
    // The channel count is a radius in pattern pixels: compared with the radius in the
    // same unit.
    if (Rdim > 0 && s.Radius / m > Rdim) s.Radius = static_cast<float>(Rdim * m);

    // The pixel under the circle's centre.
    double x = 0, y = 0;
    BoxToPicture(s.X, s.Y, x, y);
    x = static_cast<double>(PixelOf(static_cast<float>(x)));
    y = static_cast<double>(PixelOf(static_cast<float>(y)));
    double r = RoundHalfEven(static_cast<float>(s.Radius / m));
    const double w = CurrentPictureInfo.Size[0], h = CurrentPictureInfo.Size[1];
    auto onBox = [](double px, double py, float& u, float& v) {
      double bu = 0, bv = 0;
      PictureToBox(px, py, bu, bv);
      u = static_cast<float>(bu);
      v = static_cast<float>(bv);
    };
    float ignored = 0;
    if (x < 1) { x = 1; onBox(1, 1, s.X, ignored); }
    if (x > w) { x = w; onBox(w, w, s.X, ignored); }
    if (y < 1) { y = 1; onBox(1, 1, ignored, s.Y); }
    if (y > h) { y = h; onBox(h, h, ignored, s.Y); }
    if (r < 1) { r = 1; s.Radius = static_cast<float>(m); }
    if (r > w) { r = w; s.Radius = static_cast<float>(w * m); }
    if (r > h) { r = h; s.Radius = static_cast<float>(h * m); }
    CircleSelection.X = CInt(x);
    CircleSelection.Y = CInt(y);
    CircleSelection.Radius = CInt(r);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("ConvertCircularSelectionLimits", ": ", ErrNumber(e), ErrDescription(e), true));
  }
}

namespace {

// While the cursor runs its clicks are its own: a selection drawn before stays as it is.
bool SelectionEvent(int button) {
  return button == 1 && CurrentPictureInfo.BmpVersionReadyFlag && !MoveManualLabelFlag && !PeakValleyMode;
}
bool RectangleActive() { return SelectionFlags[kRectangleMode] && !SelectionFlags[kCircleMode] && !PeakValleyMode; }
void Clamp(double& x, double& y) {
  x = std::clamp(x, 1.0, std::max(1.0, PictureWidthPx));
  y = std::clamp(y, 1.0, std::max(1.0, PictureHeightPx));
}
void DrawBox() {
  const auto& s = ScreenSelection;
  CallHook(PatternToolsHooks.PaintPictureOnly);
  if (PatternToolsHooks.DrawDashedBox)
    PatternToolsHooks.DrawDashedBox(std::min(s.StartX, s.EndX), std::min(s.StartY, s.EndY), std::max(s.StartX, s.EndX),
                                    std::max(s.StartY, s.EndY));
}
void DrawCircle() {
  CallHook(PatternToolsHooks.PaintPictureOnly);
  if (PatternToolsHooks.DrawDashedCircle)
    PatternToolsHooks.DrawDashedCircle(ScreenCircle.X, ScreenCircle.Y, ScreenCircle.Radius);
}
// The circle's radius in box pixels for the pointer at (x, y); 0 when it cannot be had.
double CircleRadius(double x, double y) {
  if (!FixedRadiusSelection) return std::hypot(x - ScreenCircle.X, y - ScreenCircle.Y);
  const double r = SpotMaskRadiusPixels ? SpotMaskRadiusPixels() : 0;
  return r > 0 ? r * Magnification : 0;
}

}  // namespace

bool SelectionMouseDown(int button, double x, double y) {
  if (!SelectionEvent(button)) return false;
  Clamp(x, y);
  if (RectangleActive()) {
    ScreenSelection = {x, y, x, y};
    SelectionFlags[kRectangleSelected] = false;
    EnableMenu("mnuFileSaveSelection", false);
    EnableMenu("mnuFileCrop", false);
    return true;
  }
  if (SelectionFlags[kCircleMode]) {
    ScreenCircle = {static_cast<float>(x), static_cast<float>(y), 0};
    SelectionFlags[kCircleSelected] = false;
    return true;
  }
  return false;
}

bool SelectionMouseMove(int button, double x, double y) {
  if (!SelectionEvent(button)) return false;
  if (RectangleActive()) {
    Clamp(x, y);
    ScreenSelection.EndX = x;
    ScreenSelection.EndY = y;
    DrawBox();
    return true;
  }
  if (SelectionFlags[kCircleMode]) {
    ScreenCircle.Radius = static_cast<float>(CircleRadius(x, y));
    DrawCircle();
    return true;
  }
  return false;
}

bool SelectionMouseUp(int button, double x, double y) {
  if (!SelectionEvent(button)) return false;
  Clamp(x, y);
  if (RectangleActive()) {
    CallHook(ImageFilesHooks.HideHintFrames);
    auto& s = ScreenSelection;
    s.EndX = x;
    s.EndY = y;
    if (s.StartX > s.EndX) std::swap(s.StartX, s.EndX);
    if (s.StartY > s.EndY) std::swap(s.StartY, s.EndY);
    auto& sl = SelectionLimits;
    CheckSelectionLimits(sl.XMin, sl.YMin, sl.XMax, sl.YMax, ErrorOccurred);
    if (s.EndX - s.StartX > 0 && s.EndY - s.StartY > 0) {
      SelectionFlags[kRectangleSelected] = true;
      CallHook(ImageFilesHooks.RefreshSAEDMenus);
      DrawBox();
    } else {
      CallHook(PatternToolsHooks.PaintPictureOnly);
      if (OverlayReferenceCircleFlag) CallHook(PatternToolsHooks.RedrawEllipse);
    }
    return true;
  }
  if (SelectionFlags[kCircleMode]) {
    double r = CircleRadius(x, y);
    if (FixedRadiusSelection && r <= 0) {
      MsgBox("This function only works on calibrated patterns. Please provide calibration data on Info page!");
      return true;
    }
    ScreenCircle.Radius = static_cast<float>(std::max(r, 2.0));
    ConvertCircularSelectionLimits();
    SelectionFlags[kCircleSelected] = true;
    CallHook(ImageFilesHooks.RefreshSAEDMenus);
    DrawCircle();
    return true;
  }
  return false;
}

}  // namespace qv
