#include "chart/CurveStyle.h"

#include <cmath>
#include <utility>

#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "state/DistributionState.h"

namespace qv {

std::optional<float> CurveWidthTaken(std::string text) {
  ComaToPoint(text);
  if (text.empty() || !StringIsAValidNumber(text)) return std::nullopt;
  const auto w = DecSingleFromString(text) * static_cast<float>(TwipsPerPixelX);
  if (ErrorOccurred || !CurveTakesWidth(w)) return std::nullopt;
  return w;
}

std::string CurveWidthRefusal(const std::string& text) {
  std::string refusal;
  if (!SingleTypedInto(kCurveWidthLabel, text, "Please correct", refusal)) return refusal;
  return TypedValueRefusal(kCurveWidthLabel, text,
                           "a curve is drawn with a line above 0 and up to " +
                               NumText(std::floor(kLargestCurveWidth / TwipsPerPixelX * 1000) / 1000) + " points wide",
                           "Please correct");
}

std::vector<PropertiesOfACurve*> SeriesRecords::All() const {
  std::vector<PropertiesOfACurve*> all;
  if (Fixed) all.push_back(Fixed);
  for (long i : Memories) all.push_back(&MemoryProperties(i));
  for (long i : Markers) all.push_back(&MarkerProperties(i));
  return all;
}

SeriesRecords RecordsOfSeries(int series, bool colourOrder) {
  std::vector<std::pair<PropertiesOfACurve*, bool>> fixed = {
      {&GrossProperties, ShowGross},
      {&GrossFromCorrectedProperties, ShowGrossFromCorrected},
      {&GrossAboveAverageProperties, ShowGrossAboveAverageFlag},
      {&MaxOfRingProperties, ShowMaxOfRingFlag},
      {&MinOfRingProperties, ShowMinOfRingFlag},
      {&NetProperties, ShowNet},
      {&FSqAvProperties, ShowfFlag},
      {&FAvSqProperties, ShowfFlag},
      {&QiQProperties, QiQCurve.Shown},
      {&StructureFactorProperties, StructureFactorCurve.Shown},
      {&BaseLineProperties, BaseLineCurve.Shown},
      {&DirectBeamCorrectionProperties, DirectBeamCorrectionCurve.Shown},
      {&QiQPrimeProperties, QiQPrimeCurve.Shown},
      {&MergedProperties, ShowMergedFlag},
  };
  if (colourOrder) {
    // Q*i(Q) right after the net intensity.
    auto qiq = fixed[8];
    fixed.erase(fixed.begin() + 8);
    fixed.insert(fixed.begin() + 6, qiq);
  }
  SeriesRecords r;
  for (const auto& [record, shown] : fixed)
    if (shown && record->SeriesNumber == series) {
      r.Fixed = record;
      break;
    }
  const bool calibrated = CalibrationComplete();
  if (ShowCompareMemories && calibrated)
    for (long i = 1; i <= NCompareMemories && i <= MemoryProperties.UBound(); ++i)
      if (MemoryProperties(i).SeriesNumber == series) r.Memories.push_back(i);
  if (ShowMarkers && calibrated)
    for (long i = 1; i <= NMarkers && i <= MarkerProperties.UBound(); ++i)
      if (MarkerProperties(i).SeriesNumber == series) r.Markers.push_back(i);
  return r;
}

const std::vector<StyleEntry>& PenStyleEntries() {
  static const std::vector<StyleEntry> e = {{"Solid", 1}, {"Dashed", 2}, {"Dotted", 3}, {"Null", 0}};
  return e;
}

const std::vector<StyleEntry>& SymbolStyleEntries() {
  static const std::vector<StyleEntry> e = {
      {"3D Ball", 14},           {"Open Circle", 4},         {"Filled Circle", 9},     {"Open Square", 5},
      {"Filled Square", 10},     {"Open Diamond", 6},        {"Filled Diamond", 11},   {"Open Down Triangle", 8},
      {"Filled Down Triangle", 13}, {"Open Up Triangle", 7}, {"Filled Up Triangle", 12}, {"Star", 3},
      {"Plus", 1},               {"Minus", 0}};
  return e;
}

std::string MemoryMenuCaption(const std::string& fixedText, long memory) {
  return fixedText + std::to_string(memory) + " : " + MemoryTitle(memory) + " : " + MemoryName(memory);
}

}  // namespace qv
