// State of the single-crystal calculators and the set of indexed spot patterns that
// the resets touch.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/VbArray.h"

namespace qv {

// Program-wide flags of the calculators: the automatic run, the quiet re-run of a project
// load and the report option.
inline bool AutoSolveFlag = false;
inline bool QuietSolutionFlag = false;
inline bool ReportIntoDocumentFlag = false;

// One member of the SET: a frozen copy of one calculator's solved pattern, with the tilts,
// the model name, its orders, the zone-angle tolerance and largest zone index it was added
// with, and its solutions 1..NSolutions (elements 0..NSolutions-1 of the arrays).
struct SetEntry {
  std::string PhotoNo;
  float GoniometerTilt = 0, HolderTilt = 0;
  std::string ModelName;
  int16_t NSolutions = 0;
  std::vector<std::string> SolutionText;
  std::vector<std::array<int16_t, 3>> h1;
  int16_t Order1 = 0;
  std::vector<std::array<int16_t, 3>> h3;
  int16_t Order3 = 0;
  std::vector<std::array<int16_t, 3>> h4;
  std::vector<float> d1, d3, d4, Angle3, Angle4, Angle34;
  std::vector<std::array<int16_t, 3>> Zone;
  float ZoneAngleTolerance = 0;
  int16_t MaxZoneIndex = 0;
};

// Members 1..SETCount; an empty SET still holds one blank element.
inline VbArray<SetEntry> SETMembers{1, 1};
inline int16_t SETCount = 0;
inline bool ManageSetLoadedFlag = false;

}  // namespace qv
