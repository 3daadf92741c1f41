#include "pattern/PatternMouse.h"

#include <algorithm>
#include <cmath>

#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "pattern/CompositeMask.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "pattern/Selections.h"
#include "platform/Platform.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

// The press point of the window, and whether a button is down.
double pressX = 0, pressY = 0;
bool buttonDown = false;

bool ManualIndexing() { return ManualDirectionIndexingFlag || ManualPlaneIndexingFlag; }
// The rectangular and circular selections run their own part of the mouse events
// (Selections.h).
bool SelectionMode() { return SelectionFlags[kRectangleMode] || SelectionFlags[kCircleMode]; }
bool CursorMode() { return CorrelationModeActive && CursorActiveFlags[0]; }
bool LineMarking(int button) {
  return button == 1 && CurrentPictureInfo.BmpVersionReadyFlag && !MoveManualLabelFlag && !PeakValleyMode &&
         !CorrelationModeActive && !SelectionMode();
}

}  // namespace

bool PictureMouseModeRuns() {
  return CursorMode() || SelectionMode() || MoveManualLabelFlag || ManualIndexing();
}

std::string MeasuredVectorText(double u, double v) {
  double x = 0, y = 0;
  BoxToPicture(u, v, x, y);
  const PointReadout r = ReadPicturePoint(x + ViewShiftX, y + ViewShiftY);
  std::string text = "R = " + FormatNumber(r.Radius, "###0.0") + " pixels";
  if (r.d > 0) text += "  d = " + FormatNumber(r.d, "###0.0000") + " A";
  return text;
}

void TakeCursorPoint(int index, double u, double v) {
  if (index < 0 || index > 1) return;
  double x = 0, y = 0;
  BoxToPicture(u, v, x, y);
  x += ViewShiftX;
  y += ViewShiftY;
  if (RefineCenterWithMirrorSpotFlag) RefineCentreWithMirrorSpot(x, y, SpotSearchHalfWidth);
  if (JumpToCenterOfGravityFlag) CentreOfGravity(x, y, SpotSearchHalfWidth);
  CursorPoint& pt = CursorPoints[static_cast<size_t>(index)];
  pt.Set = true;
  pt.Readout = ReadPicturePoint(x, y);
  PictureToBox(x - ViewShiftX, y - ViewShiftY, pt.X, pt.Y);
  CursorRadius = RoundHalfEven(pt.Readout.Radius);
  CursorFromPatternFlag = true;
  CursorGeometryValid = false;
  if (CursorPoints[0].Set && CursorPoints[1].Set) {
    const auto& a = CursorPoints[0].Readout;
    const auto& b = CursorPoints[1].Readout;
    double cx = 0, cy = 0;
    ShownCentre(cx, cy);
    if (auto g = TwoSpots(a.FileX, a.FileY, b.FileX, b.FileY, cx, cy)) {
      CursorGeometry = *g;
      CursorGeometryValid = true;
    }
  }
}

void Picture1_MouseDown(int button, int /*shift*/, double x, double y, PatternMouseView& view) {
  try {
    if (ManualIndexing()) {
      pressX = x;
      pressY = y;
      buttonDown = true;
      return;
    }
    if (MoveManualLabelFlag) return;
    pressX = x;
    pressY = y;
    buttonDown = true;
    if (button == 2 && CurrentPictureInfo.BmpVersionReadyFlag) {
      view.SetManualLabelCaption(MeasuredVectorText(x, y));
      return;
    }
    if (LineMarking(button)) {
      double px = 0, py = 0;
      BoxToPatternFile(x, y, px, py);
      if (!MarkBrightLineFlag) {
        DarkLineX1 = CInt(px);
        DarkLineY1 = CInt(py);
      } else {
        BrightLineX1 = CInt(px);
        BrightLineY1 = CInt(py);
      }
    }
  } catch (const std::exception& e) {
    ShowError("Picture1_MouseDown", ": ", e);
  }
}

void Picture1_MouseMove(int button, int /*shift*/, double x, double y, PatternMouseView& view) {
  try {
    if (ManualIndexing()) {
      if (!buttonDown) return;
      view.Repaint();
      view.DrawLine(pressX, pressY, x, y, 25, 25, 255, 4);
      return;
    }
    if (MoveManualLabelFlag) return;
    if (CursorMode() && CurrentPictureInfo.BmpVersionReadyFlag) {
      double px = 0, py = 0;
      BoxToPicture(x, y, px, py);
      view.ShowLiveReadout(x, y, ReadPicturePoint(px + ViewShiftX, py + ViewShiftY));
      return;
    }
    if (buttonDown && LineMarking(button)) {
      const int g = MarkBrightLineFlag ? 255 : 1;
      view.Repaint();
      view.DrawLine(pressX, pressY, x, y, g, g, g, 1);
    }
  } catch (const std::exception& e) {
    ShowError("Picture1_MouseMove", ": ", e);
  }
}

void Picture1_MouseUp(int button, int shift, double x, double y, PatternMouseView& view) {
  const bool wasDown = buttonDown;
  buttonDown = false;
  try {
    if (ManualIndexing()) {
      view.Repaint();
      view.DrawLine(pressX, pressY, x, y, 25, 25, 255, 4);
      const double m = Magnification;
      if (!(m > 0)) return;
      ManualIndexingLine[0] = static_cast<float>((x - pressX) / m);
      ManualIndexingLine[1] = static_cast<float>((y - pressY) / m);
      double ex = 0, ey = 0;
      BoxToPatternFile(x, y, ex, ey);
      ManualIndexingLine[2] = static_cast<float>(ex);
      ManualIndexingLine[3] = static_cast<float>(ey);
      const bool direction = ManualDirectionIndexingFlag;
      ManualDirectionIndexingFlag = ManualPlaneIndexingFlag = false;
      view.DisablePicture();
      if (direction)
        view.IndexManualDirection(ManualIndexingLine[0], ManualIndexingLine[1]);
      else
        view.IndexManualPlane(ManualIndexingLine[0], ManualIndexingLine[1]);
      return;
    }
    if (MoveManualLabelFlag || !wasDown || button != 1 || !CurrentPictureInfo.BmpVersionReadyFlag) return;
    // The selections handle their own release, but not while the cursor runs: a rectangle
    // drawn before the cursor started (for a crop) left every click of the cursor untaken.
    if (SelectionMode() && !CursorMode()) return;
    if (CursorMode()) {
      TakeCursorPoint((shift & 1) ? 1 : 0, x, y);
      view.Repaint();
      view.ShowCursorPoint((shift & 1) ? 1 : 0);
    } else if (LineMarking(button)) {
      double px = 0, py = 0;
      BoxToPatternFile(x, y, px, py);
      if (!MarkBrightLineFlag) {
        DarkLineX2 = CInt(px);
        DarkLineY2 = CInt(py);
        DarkLineSelectedFlag = true;
      } else {
        BrightLineX2 = CInt(px);
        BrightLineY2 = CInt(py);
        BrightLineSelectedFlag = true;
      }
    }
  } catch (const std::exception& e) {
    ShowError("Picture1_MouseUp", ": ", e);
  }
}

void mnuCursorCopyToMaskGenerator_Click() {
  try {
    auto& p = CurrentPictureInfo;
    if (!CursorPoints[0].Set || !CursorPoints[1].Set) {
      MsgBox("Select two spots with the Cursor first (a click, and a click with Shift)!");
      return;
    }
    const double r = SpotMaskRadiusInPixels();
    if (!(r > 0)) {
      MsgBox("This function only works on calibrated patterns. Please provide calibration data on Info page!");
      return;
    }
    RecordMaskCentre();
    const auto& a = CursorPoints[0].Readout;
    const auto& b = CursorPoints[1].Readout;
    double cx = 0, cy = 0;
    ShownCentre(cx, cy);
    const auto points = SpotLattice(a.FileX, a.FileY, b.FileX, b.FileY, cx, cy, 10, p.Size[0], p.Size[1]);
    if (points.empty()) {
      MsgBox("The two points span no lattice: choose two spots in different directions.");
      return;
    }
    const long n0 = p.MaskCountB;
    const long n = n0 + static_cast<long>(points.size());
    p.MaskPartsB.ReDimPreserve(n);
    for (size_t k = 0; k < points.size(); ++k) p.MaskPartsB(n0 + 1 + static_cast<long>(k)) = {points[k].X, points[k].Y, r};
    p.MaskCountB = CInt(static_cast<double>(n));
    SelectionFlags[kCircleSelected] = true;
    if (MenuChecked("mnuEditSelectCircle")) mnuEditSelectCircle_Click();
    ShowMask();
    if (ImageFilesHooks.RefreshSAEDMenus) ImageFilesHooks.RefreshSAEDMenus();
  } catch (const std::exception& e) {
    ShowError("mnuCursorCopyToMaskGenerator_Click", ": ", e);
  }
}

bool BeginCorrelationCursor() {
  const auto& p = CurrentPictureInfo;
  if (!(p.ScannerResolution > 0) || !(p.ExperimentalInfo.Llambda > 0)) {
    MsgBox("Please calibrate the image first!");
    return false;
  }
  CorrelationMagnification = Magnification;
  CursorCentreRefined = false;
  CursorFromPatternFlag = true;
  CorrelationModeActive = true;
  CursorActiveFlags[0] = true;
  CursorPoints = {};
  CursorGeometryValid = false;
  return true;
}

void EndCorrelationCursor() {
  CorrelationModeActive = false;
  CursorActiveFlags[0] = false;
}

}  // namespace qv
