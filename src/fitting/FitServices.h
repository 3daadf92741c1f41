// What the profile fit asks of the windows; each is skipped while unset (tests, no window).
#pragma once
#include <functional>

namespace qv {

struct FitServiceHooks {
  // The options window's tab "Quantitative Analysis" selected and "OK : Save as default"
  // pressed, so the fit options shown there are in force; false when the OK refused them
  // (its message said why).
  std::function<bool()> ApplyFitOptions;
  // The sample-information window shows the camera constant and camera length the fit
  // decoded (its change handlers kept quiet).
  std::function<void()> CameraConstantChanged;
  // The distribution window's "Continue" and "Recalculate BKG" entries after a fit.
  std::function<void()> EnableAfterFit;
  // The options window's "Copy relative intensities ... to Marker" button.
  std::function<void(bool)> EnableCopyRelint;
  // The main window's mouse pointer back to the default.
  std::function<void()> DefaultPointer;
  // The newest result document shown and brought to the front.
  std::function<void()> ShowNewestDocument;
};
inline FitServiceHooks FitServices;

}  // namespace qv
