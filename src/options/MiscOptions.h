// The marker and miscellaneous pages of the options window: what the boxes show, what
// their change handlers store and what Apply and the OK buttons store and save.
#pragma once
#include <string>

#include "options/OptionsNumbers.h"

namespace qv {

inline constexpr const char* kMinIntShowLabel = "Minimum intensity [%] to be taken into  account:";
inline constexpr const char* kMinIntIndexLabel = "Minimum intensity [%] to index:";
inline constexpr const char* kSpotMaskLabel = "Radius for Single crystal spot Mask";
inline constexpr const char* kLineWidthLabel = "Line-width for Schematic half-circles (ellipses):";
inline constexpr const char* kLineWidthTooLargeMessage =
    "The number is too large. A line width up to 32767 pixels is anticipated";

struct MarkerPage {
  std::string MinIntShow, MinIntIndex;
  bool PrintMarker = false;
};

struct MiscPage {
  std::string SpotMaskRadius, LineWidth;
  bool Hint = false, Bmp = false, FitDetails = false;
};

MarkerPage MarkerPageFromSettings();
// A line width not above 1 becomes 1 first.
MiscPage MiscPageFromSettings();

// Change of an intensity box (0 "to be taken into account", 1 "to index"): a number read
// is stored; an empty or refused text leaves the setting. While control events are off
// nothing is read (and with the correlation cursor active the user is told why).
void MinIntBoxChanged(int box, const std::string& text, const OptionsWarning& warn);
// Changes of the miscellaneous boxes: the same rule, the radius read as a whole number,
// the line width as a decimal (the reader Apply uses).
void SpotMaskRadiusChanged(const std::string& text, const OptionsWarning& warn);
void LineWidthChanged(const std::string& text, const OptionsWarning& warn);

// "OK" of the marker page: stores both thresholds and saves the defaults. False, with the
// warning naming the box, when a threshold is refused: nothing is stored or saved and
// the window stays open. True when the window is to close.
bool MarkerOKCommand(const MarkerPage& page, const OptionsWarning& warn);
// "Apply" of the miscellaneous page: the three switches and the line width; nothing is saved.
// False when the line width is refused (the switches are stored all the same).
bool MiscApplyCommand(const MiscPage& page, const OptionsWarning& warn);
// "OK: Save Settings": as Apply, then saves the defaults. True when the window is to close.
bool MiscOKCommand(const MiscPage& page, const OptionsWarning& warn);

}  // namespace qv
