// Which display records a chart series belongs to, for the curve style dialog: a fixed
// curve's record (gross, net, ...), compare memories and phase markers, matched by the series
// number that the chart table gave the curves drawn in the last redraw. A record of a curve
// that is not drawn keeps an old number and is never matched.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/ChartState.h"

namespace qv {

// The widest line a curve is drawn with [twips], as the curve style dialog takes it and a
// project keeps it.
inline constexpr float kLargestCurveWidth = 100000;

// The width [twips] that a width box's text gives in points, when it is a width a curve is
// drawn with; nothing, without a word, for any other text: one that is no number, one on its
// way to a number ("2.", "-", "1e"), 0 and below, wider than the widest line. The curve dialogs
// of the distribution and the direct-space charts draw what their width box takes as it is
// typed, and refuse any other text in words at their OK (`CurveWidthRefusal`).
std::optional<float> CurveWidthTaken(std::string text);
// A curve is drawn with a line above 0 and no wider than a project keeps.
inline bool CurveTakesWidth(float twips) { return twips > 0 && twips <= kLargestCurveWidth; }
// The label of the width box of both curve dialogs, as they show it.
inline constexpr const char* kCurveWidthLabel = "Width [points]";
// The refusal of a width box's text that draws no curve, naming the box and the cause: the
// reader's words for a text that is no number, else the widths a curve is drawn with, the
// widest in points to a thousandth (rounded down, so that the width told is one it takes).
std::string CurveWidthRefusal(const std::string& text);

struct SeriesRecords {
  PropertiesOfACurve* Fixed = nullptr;  // at most one fixed curve
  std::vector<long> Memories;           // compare memories, ascending
  std::vector<long> Markers;            // phase markers, ascending
  bool Empty() const { return !Fixed && Memories.empty() && Markers.empty(); }
  // Every record, the fixed one first.
  std::vector<PropertiesOfACurve*> All() const;
};

// The records of series `series`. `colourOrder`: the colour choice takes Q*i(Q) right after
// the net intensity when it looks for the fixed curve.
SeriesRecords RecordsOfSeries(int series, bool colourOrder = false);

// The pen styles and symbol styles of the dialog's lists: caption and the chart's code.
struct StyleEntry {
  const char* Caption;
  int Code;
};
const std::vector<StyleEntry>& PenStyleEntries();
const std::vector<StyleEntry>& SymbolStyleEntries();

// The parts of a colour value laid out as 0x00BBGGRR.
inline int16_t RedFromRGB(int32_t colour) { return static_cast<int16_t>(colour & 0xFF); }
inline int16_t GreenFromRGB(int32_t colour) { return static_cast<int16_t>((colour >> 8) & 0xFF); }
inline int16_t BlueFromRGB(int32_t colour) { return static_cast<int16_t>((colour >> 16) & 0xFF); }
inline int32_t RGBValue(int red, int green, int blue) { return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16); }

// "<fixed text><i> : <title> : <kind>", the captions of a compare memory's menu entries.
std::string MemoryMenuCaption(const std::string& fixedText, long memory);

}  // namespace qv
