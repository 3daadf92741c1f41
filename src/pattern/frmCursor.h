// The point read-out cursor window: what lies under the mouse on the pattern (pixel value,
// file pixel, radius, spacing) with a zoomed view, the two measured points with their
// spacings and angle, the read-out of a chart point, and the switches of the spot analysis.
// It is shown while the cursor-and-correlation mode is on; closing it ends that mode
// (Corr_Stop) unless the program is ending.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "app/QtChildWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

struct PointReadout;

class frmCursor final : public QtChildWindow {
  Q_OBJECT
 public:
  frmCursor();

  // The read-out under the pointer at box point (u, v) of the pattern window.
  void ShowLive(double u, double v, const PointReadout& r);
  // Point `index` (0 or 1) as taken; with both taken, the spacing of point 2 and the angle.
  void ShowPoint(int index);
  // A point of the distribution chart: channel (radius) and the curve's name.
  void ShowChartReadout(int16_t channel, const std::string& curve);
  // PicCursor back to its background colour.
  void ClearZoom();
  // Shows the window in front while the window in use stays active. Opened anew, it stands
  // where the pattern's picture, which it reads out, stays in view (beside it where the
  // workspace has room, else over as little of it as it can); once shown it stays where the
  // user put it.
  void ShowInFront();
  // The check boxes from JumpToCenterOfGravityFlag and RefineCenterWithMirrorSpotFlag.
  void RefreshSwitches();

  QLineEdit *TxtPixI = nullptr, *TxtR = nullptr, *Txtd = nullptr, *TxtI = nullptr;
  std::array<QLineEdit*, 2> TxtX{}, TxtY{};
  QLabel *LblFileX = nullptr, *LblFileY = nullptr, *LblSource = nullptr, *Lblyprime = nullptr,
         *LblPoint2d = nullptr, *LblPoint12Angle = nullptr, *PicCursor = nullptr;
  QPushButton* CmdShowEqu = nullptr;
  QCheckBox *ChkJumpToCenterOfGravity = nullptr, *ChkRefineCenterWithMirrorSpot = nullptr;

 protected:
  void Loaded() override;
  void Unloaded() override;

 private:
  void CmdShowEqu_Click();
};

// Installs the cursor's services of the distribution window (its correlation commands and
// the read-out of a chart point). Called by the window's constructor.
void InstallCursorServices();

}  // namespace qv
