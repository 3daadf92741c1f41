// What the pattern window's tools (selections, mask, filters, inversion, crop, summing,
// labels, schematic, printing) ask of the windows beyond the hooks of the opening road
// (ImageFilesHooks). The pattern window fills them when it is created; an unset hook is
// skipped, and an unset menu query answers "not checked", so every tool runs and is
// tested without a window.
#pragma once
#include <functional>
#include <string>

namespace qv {

struct PatternToolsHooksRecord {
  // Menu entries of the pattern window, by control name ("mnuEditSelectRectangle").
  std::function<void(const std::string& name, bool checked)> CheckMenu;
  std::function<bool(const std::string& name)> MenuChecked;
  std::function<void(const std::string& name, bool enabled)> EnableMenu;
  std::function<void(const std::string& name, const std::string& caption)> SetMenuCaption;
  // Picture1: enabled state; the picture without overlays (clears the selection drawing);
  // the reference ellipse over it; a dashed rectangle (white, black one pixel inside) in
  // box pixels over the picture.
  std::function<void(bool enabled)> EnablePicture;
  std::function<void()> PaintPictureOnly;
  std::function<void()> RedrawEllipse;
  std::function<void(double x1, double y1, double x2, double y2)> DrawDashedBox;
  // The hints frames (FrmWarn) of the pattern window and of the distribution window, both
  // enabled and shown, or both disabled and hidden.
  std::function<void(bool shown)> SetHintFrames;
  std::function<void(double x, double y, double radius)> DrawDashedCircle;
  // Hints: the menu ticks of both windows, Check1 and the frame FrmWarn.
  std::function<void(bool on)> ShowHintState;
  // Sample-information window.
  std::function<void()> DisableInfo, EnableInfo;
  std::function<void(bool positive)> SelectPositiveOption;  // OptPositive / OptNegative
  std::function<void(int bits)> ShowDynamicRange;           // TxtDynamicRange
  // Main window: hourglass, enabled state.
  std::function<void(bool busy)> SetHourglass;
  std::function<void(bool enabled)> EnableMainWindow;
  // Pattern window: bring to the front; the frame of the cumulation.
  std::function<void()> FocusSAED;
  std::function<void(bool shown)> ShowCumulateFrame;
  std::function<void(int count, const std::string& lastFile)> ShowCumulateCount;
  std::function<void(bool enabled)> EnableCalcDistr;  // CmdCalcDistr
  std::function<void()> DisableSAEDMenu;
  // Redraws the mask outlines now (ShowMask outside a repaint).
  std::function<void()> ShowMaskNow;
  // Schematic: lays the window out for the composite and creates its index labels.
  std::function<void(float oldX, float oldY)> LoadHalfCircles;
  std::function<void(const std::string& caption)> SetCaption;
  // Pattern window: the centre boxes and bars and the reference circle's bars and labels
  // from the view state, then, when the view moved, the repaint and the index labels.
  std::function<void(bool moved)> ShowViewCentre;
};
inline PatternToolsHooksRecord PatternToolsHooks;

// Small shorthands over the hooks.
void CheckMenu(const std::string& name, bool checked);
bool MenuChecked(const std::string& name);
void EnableMenu(const std::string& name, bool enabled);
void SetMenuCaption(const std::string& name, const std::string& caption);

}  // namespace qv
