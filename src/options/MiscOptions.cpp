#include "options/MiscOptions.h"

#include <exception>
#include <optional>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "options/Settings.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"

namespace qv {

namespace {

// Reads a box with the positive-decimal reader; a refusal names the box in the warning.
std::optional<float> ReadBox(const char* label, const std::string& text, const OptionsWarning& warn) {
  std::string refusal;
  OptionsWarning named = warn;
  named.Show = [&](const std::string& message) { refusal = message; };
  const float v = PositiveNumberFromString(text, named);
  if (!ErrorOccurred) return v;
  if (warn.Show) warn.Show(std::string(label) + " " + refusal);
  return std::nullopt;
}

// The line width: a positive number up to the widest line a picture can hold.
std::optional<float> ReadLineWidth(const std::string& text, const OptionsWarning& warn) {
  const auto width = ReadBox(kLineWidthLabel, text, warn);
  if (!width || *width <= kLargestSchematicLineWidth) return width;
  Plat().Beep();
  ErrorOccurred = true;
  if (warn.Show) warn.Show(std::string(kLineWidthLabel) + " " + kLineWidthTooLargeMessage);
  return std::nullopt;
}

void StoreSwitches(const MiscPage& page) {
  KeepBmpFlag = page.Bmp;
  HintActiveFlag = page.Hint;
  ShowDetailsOfFitFlag = page.FitDetails;
}

}  // namespace

MarkerPage MarkerPageFromSettings() {
  // In decimal form, as the boxes take them back.
  return {DecimalText(MinInttoShow), DecimalText(MinInttoIndex), PrintMarkerToDocumentFlag};
}

MiscPage MiscPageFromSettings() {
  if (!(SchematicLineWidth > 1)) SchematicLineWidth = 1;
  MiscPage page;
  page.SpotMaskRadius = NumText(SpotMaskRadius);
  page.LineWidth = DecimalText(SchematicLineWidth);
  page.Hint = HintActiveFlag;
  page.Bmp = KeepBmpFlag;
  page.FitDetails = ShowDetailsOfFitFlag;
  return page;
}

void MinIntBoxChanged(int box, const std::string& text, const OptionsWarning& warn) {
  const char* handler = box == 0 ? "TxtMinIntShow_Change" : "TxtMinIntIndex_Change";
  try {
    if (!ControlEventsEnabled) {
      if (CursorActiveFlags[0]) {
        MsgBox("Controls are inactive while the Cursor is active. Please select menu 'Process' 'Cursor and "
               "Correlation Stop' of the distribution window or 'Show Cursor and Correlation Stop' of the pattern "
               "window to activate other controls!!!");
      }
      return;
    }
    ControlEventsEnabled = false;
    if (!text.empty()) {
      const float v = PositiveNumberFromString(text, warn);
      if (!ErrorOccurred) (box == 0 ? MinInttoShow : MinInttoIndex) = v;
    }
    ControlEventsEnabled = true;
  } catch (const std::exception& e) {
    ControlEventsEnabled = true;
    ShowError(handler, ": ", e, false);
  }
}

void SpotMaskRadiusChanged(const std::string& text, const OptionsWarning& warn) {
  if (text.empty()) return;
  const int16_t v = OptionsIntNumberFromString(text, warn);
  if (!ErrorOccurred) SpotMaskRadius = v;
}

void LineWidthChanged(const std::string& text, const OptionsWarning& warn) {
  if (text.empty()) return;
  const float v = PositiveNumberFromString(text, warn);
  if (ErrorOccurred) return;
  if (v > kLargestSchematicLineWidth) {
    Plat().Beep();
    ErrorOccurred = true;
    if (warn.Show) warn.Show(kLineWidthTooLargeMessage);
    return;
  }
  SchematicLineWidth = v;
}

bool MarkerOKCommand(const MarkerPage& page, const OptionsWarning& warn) {
  try {
    const auto show = ReadBox(kMinIntShowLabel, page.MinIntShow, warn);
    if (!show) return false;
    const auto index = ReadBox(kMinIntIndexLabel, page.MinIntIndex, warn);
    if (!index) return false;
    MinInttoShow = *show;
    MinInttoIndex = *index;
    PrintMarkerToDocumentFlag = page.PrintMarker;
    SavePresentValuesAsDefaultIntoRegistry();
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdOKMarker_Click", ": ", e, false);
    return false;
  }
}

bool MiscApplyCommand(const MiscPage& page, const OptionsWarning& warn) {
  try {
    StoreSwitches(page);
    const auto width = ReadLineWidth(page.LineWidth, warn);
    if (!width) return false;
    SchematicLineWidth = *width;
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdApplyMisc_Click", ": ", e, false);
    return false;
  }
}

bool MiscOKCommand(const MiscPage& page, const OptionsWarning& warn) {
  try {
    StoreSwitches(page);
    const auto width = ReadLineWidth(page.LineWidth, warn);
    if (!width) return false;
    SchematicLineWidth = *width;
    SavePresentValuesAsDefaultIntoRegistry();
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdOKMisc_Click", ": ", e, false);
    return false;
  }
}

}  // namespace qv
