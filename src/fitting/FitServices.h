// What the profile fit asks of the windows; each is skipped while unset (tests, no window).
#pragma once
#include <functional>

namespace qv {

struct FitServiceHooks {
  // The fit options the options window's tab "Quantitative Analysis" shows put in force as
  // its "OK : Save as default" checks and stores them, the window left as it is (and no
  // control of it taken while the command runs); false when they were refused (the message
  // said why).
  std::function<bool()> ApplyFitOptions;
  // The end of a command that put the fit options in force: with a fit that ran they are
  // saved as the defaults and the window closes as by its OK; otherwise (the settings put
  // back by the command) a window the user has open works again as it was, one loaded for
  // the command alone is closed.
  std::function<void(bool fitRan)> EndFitOptions;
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
