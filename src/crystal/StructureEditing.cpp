#include "crystal/StructureEditing.h"

#include <gemmi/elem.hpp>

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/Structure.h"
#include "platform/Platform.h"
#include "state/MarkerState.h"

namespace qv {

namespace {

int LeadingInteger(const std::string& text) {
  int v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') break;
    v = v * 10 + (ch - '0');
    if (v > 32767) return 32767;
  }
  return v;
}

std::string PointsForCommas(std::string line) {
  std::replace(line.begin(), line.end(), ',', '.');
  return line;
}

void CopySiteBetween(const CrystalStructure& from, long i, CrystalStructure& to, long j) {
  to.AtomNumber(j) = from.AtomNumber(i);
  to.AtomSymbol(j) = from.AtomSymbol(i);
  to.Occupancy(j) = from.Occupancy(i);
  to.WyckoffLabel(j) = from.WyckoffLabel(i);
  to.xPos(j) = from.xPos(i);
  to.yPos(j) = from.yPos(i);
  to.zPos(j) = from.zPos(i);
  to.u2Atom(j) = from.u2Atom(i);
  to.AtomZ(j) = from.AtomZ(i);
  to.EleComboIndex(j) = from.EleComboIndex(i);
  to.WyckoffComboIndex(j) = from.WyckoffComboIndex(i);
  to.uAtom(j) = from.uAtom(i);
  to.Multiplicity(j) = from.Multiplicity(i);
}

}  // namespace

// ---- numbers

ParsedNumber ParseDecRatio(const std::string& text) {
  double numerator = 0, denominator = 0, scale = 1;
  bool separator = false, slash = false, denominatorDigit = false;
  for (char ch : text) {
    if (ch == '.' || ch == ',' || ch == '/') {
      if (separator || slash) return {0, 1};
      (ch == '/' ? slash : separator) = true;
    } else if (ch >= '0' && ch <= '9') {
      const int d = ch - '0';
      if (slash) {
        denominator = denominator * 10 + d;
        denominatorDigit = true;
      } else {
        numerator = numerator * 10 + d;
        if (separator) scale *= 10;
      }
    } else {
      return {0, 2};
    }
  }
  // The digits after the separator are divided once, so 0.57 reads as the double nearest 0.57.
  const double v = numerator / scale;
  if (slash) {
    if (!denominatorDigit || denominator == 0) return {0, 1};
    return {v / denominator, 0};
  }
  return {v, 0};
}

std::string ParseWarningText(int error) {
  if (error == 1) return "Incorrect character in a number. Please correct";
  if (error == 2) return "Incorrect character. Either a positive number\r\nor a ratio of two integers is anticipated";
  return {};
}

ParsedInt ParseIntNumber(const std::string& text) {
  long v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return {0, false};
    v = v * 10 + (ch - '0');
    if (v > 32767) return {0, false};
  }
  return {static_cast<int16_t>(v), true};
}

// ---- elements

std::string Getsym(int16_t z) {
  if (z < 1 || z > 98) return {};
  std::string s = gemmi::element_name(static_cast<gemmi::El>(z));
  if (s.size() == 1) s += ' ';
  return s;
}

const std::vector<std::string>& ElementComboItems() {
  static const std::vector<std::string> items = [] {
    std::vector<std::pair<std::string, int>> bySymbol;
    for (int z = 1; z <= 98; ++z) bySymbol.emplace_back(gemmi::element_name(static_cast<gemmi::El>(z)), z);
    std::sort(bySymbol.begin(), bySymbol.end());
    std::vector<std::string> out;
    for (const auto& [symbol, z] : bySymbol) out.push_back(Getsym(static_cast<int16_t>(z)) + " " + std::to_string(z));
    return out;
  }();
  return items;
}

int16_t AtomicNumberOfItem(const std::string& item) {
  std::string digits;
  for (size_t i = 2; i < item.size(); ++i)
    if (item[i] != ' ') digits += item[i];
  const ParsedInt p = ParseIntNumber(digits);
  return p.ok ? p.value : 0;
}

// ---- cell and space group

std::array<bool, 6> EditableLatticeBoxes(int16_t system, bool rhombohedralAxes) {
  switch (system) {
    case kMonoclinic: return {true, true, true, false, true, false};
    case kOrthorhombic: return {true, true, true, false, false, false};
    case kTetragonal:
    case kHexagonal: return {true, false, true, false, false, false};
    case kTrigonal:
      if (rhombohedralAxes) return {true, false, false, true, false, false};
      return {true, false, true, false, false, false};
    case kCubic: return {true, false, false, false, false, false};
    default: return {true, true, true, true, true, true};
  }
}

std::array<double, 6> LatticeValuesOfSystem(int16_t system) {
  switch (system) {
    case kMonoclinic: return {0, 0, 0, 90, 0, 90};
    case kOrthorhombic:
    case kTetragonal:
    case kCubic: return {0, 0, 0, 90, 90, 90};
    case kHexagonal: return {0, 0, 0, 90, 90, 120};
    case kTrigonal: return {-1, -1, -1, -1, -1, -1};
    default: return {0, 0, 0, 0, 0, 0};
  }
}

std::array<bool, 6> ApplyLatticeTies(CrystalStructure& s) {
  std::array<bool, 6> tied{};
  auto follow = [&](int to, int from) {
    s.aCell(to + 1) = s.aCell(from + 1);
    tied[static_cast<size_t>(to)] = true;
  };
  switch (s.CrystalSystem) {
    case kTetragonal:
    case kHexagonal: follow(1, 0); break;
    case kTrigonal:
      follow(1, 0);
      if (s.RhombohedralCellFlag) {
        follow(2, 0);
        follow(4, 3);
        follow(5, 3);
      }
      break;
    case kCubic:
      follow(1, 0);
      follow(2, 0);
      break;
    default: break;
  }
  return tied;
}

std::string SpaceGroupItemText(int16_t n) {
  return std::to_string(n) + "  " + SpaceGroupFullSymbol(n) + "  (" + SpaceGroupSymbol(n) + ")";
}

int16_t FirstSGNumberOf(int16_t system) { return SGMinOfCrystalSystem(system); }

// ---- site list

std::string SiteLine(const CrystalStructure& s, long i, bool fourDecimals) {
  auto coordinate = [fourDecimals](double v) { return fourDecimals ? FormatNumber(v, "0.0000") : NumText(v); };
  std::string line = " " + std::to_string(s.AtomNumber(i)) + " " + s.AtomSymbol(i) + " " + NumText(s.Occupancy(i)) +
                     " " + s.WyckoffLabel(i) + " " + coordinate(s.xPos(i)) + " " + coordinate(s.yPos(i)) + " " +
                     coordinate(s.zPos(i)) + " " + NumText(s.u2Atom(i));
  return PointsForCommas(line);
}

std::vector<std::string> SiteListLines(const CrystalStructure& s, bool shortList) {
  std::vector<std::string> lines;
  if (s.NPositions < 1) return lines;
  int16_t last = s.AtomNumber(1);
  lines.push_back(SiteLine(s, 1, true));
  for (long i = 2; i <= s.NPositions; ++i) {
    if (shortList && s.AtomNumber(i) == last) continue;
    last = s.AtomNumber(i);
    lines.push_back(SiteLine(s, i, true));
  }
  return lines;
}

int16_t SiteOfRow(const CrystalStructure& s, int row, bool shortList) {
  if (row < 0) return 0;
  if (shortList) return FirstEntryOfSite(s, static_cast<int16_t>(row + 1)) > 0 ? static_cast<int16_t>(row + 1) : 0;
  if (row + 1 > s.NPositions) return 0;
  return s.AtomNumber(row + 1);
}

long FirstEntryOfSite(const CrystalStructure& s, int16_t d) {
  for (long j = 1; j <= s.NPositions; ++j)
    if (s.AtomNumber(j) == d) return j;
  return 0;
}

// ---- adding and deleting

void CopySite(CrystalStructure& s, long from, long to) { CopySiteBetween(s, from, s, to); }

int AddWorkingSite(CrystalStructure& s, bool quiet) {
  // The working entry is the one behind the stored entries.
  const auto work = static_cast<int16_t>(s.NPositions + 1);
  if (s.SelectedLongindex != work) {
    if (s.xPos.UBound() < work) ReDimStructureLongIndex(s, work);
    CopySite(s, s.SelectedLongindex, work);
    s.SelectedLongindex = work;
  }
  const long sel = work;
  s.Multiplicity(sel) = static_cast<int16_t>(LeadingInteger(s.WyckoffLabel(sel)));

  s.FillWyckoffListFlag = false;
  if (!SpaceGroupServices.GenerateDistinctPositions || !SpaceGroupServices.GenerateDistinctPositions(s)) {
    ErrorOccurred = true;
    return 0;
  }
  const int n = s.NGenerated;
  if (n != s.Multiplicity(sel)) {
    if (!quiet) {
      Plat().Beep();
      MsgBox("FrmStructureDef CmdAddToList The specified atomic coordinates are in conflict with the selected "
             "Multiplicity + Wyckoff symbol " +
             std::to_string(n) + "  " + std::to_string(s.Multiplicity(sel)));
    }
    ErrorOccurred = true;
    return 0;
  }

  float sum = 0;
  for (long k = 1; k <= s.NPositions; ++k) {
    if (std::fabs(s.xPos(k) - s.xPos(sel)) < 1e-6 && std::fabs(s.yPos(k) - s.yPos(sel)) < 1e-6 &&
        std::fabs(s.zPos(k) - s.zPos(sel)) < 1e-6)
      sum += static_cast<float>(s.Occupancy(k));
  }
  sum += static_cast<float>(s.Occupancy(sel));
  if (sum > 1.0f + 1e-6f) {
    MsgBox("Summed occupancies exceed 1 (=" + NumText(sum) + ")   => not added");
    return 0;
  }

  if (static_cast<long>(s.NPositions) + n + 1 > 32767) {
    MsgBox("The structure cannot hold more than 32767 positions: the site is not added.");
    return 0;
  }

  ReDimStructureLongIndex(s, static_cast<int16_t>(s.NPositions + n + 1));
  s.AtomNumber(sel) = static_cast<int16_t>(s.AtomNumber(sel) + 1);
  for (int i = 1; i <= n; ++i) {
    const long e = sel + i - 1;
    ++s.NPositions;
    if (e != sel) CopySite(s, sel, e);
    s.xPos(e) = s.GeneratedPositions(1, i);
    s.yPos(e) = s.GeneratedPositions(2, i);
    s.zPos(e) = s.GeneratedPositions(3, i);
  }
  s.SelectedLongindex = static_cast<int16_t>(sel + n);
  CopySite(s, sel, sel + n);
  s.EditedFlag = true;
  return n;
}

bool DeleteSite(CrystalStructure& s, int16_t d) {
  if (d < 1 || FirstEntryOfSite(s, d) == 0) return false;
  const CrystalStructure old = s;
  std::vector<long> kept;
  for (long j = 1; j <= old.NPositions; ++j)
    if (old.AtomNumber(j) != d) kept.push_back(j);
  const auto k = static_cast<int16_t>(kept.size());
  if (k == 0) {
    InitStructure(s);
    return true;
  }
  ReDimStructureLongIndex(s, 1);
  ReDimStructureLongIndex(s, static_cast<int16_t>(k + 1));
  for (int j = 1; j <= k; ++j) {
    CopySiteBetween(old, kept[static_cast<size_t>(j - 1)], s, j);
    if (s.AtomNumber(j) > d) --s.AtomNumber(j);
  }
  s.NPositions = k;
  s.SelectedLongindex = static_cast<int16_t>(k + 1);
  CopySite(s, k, k + 1);
  s.EditedFlag = true;
  return true;
}

// ---- refinement links

bool UpdateMarkerNameForChangedStructure(int16_t markerIndex, MarkerNames& marker, const std::string& structureName) {
  auto suffixAt = [](const std::string& text) {
    size_t p = text.find("_Random");
    if (p == std::string::npos) p = text.find("_Texture");
    return p;
  };
  const std::string oldName = marker.Name;
  auto problem = [&] {
    MsgBox("Problem in UpdateMarkerNameForChangedStructure: Name of Marker(" + std::to_string(markerIndex) +
           ")=" + oldName + "\r\ndid NOT contain _Random or _Texture");
    return false;
  };
  const size_t p = suffixAt(oldName);
  if (p == std::string::npos) return problem();
  // Every label is checked before anything is renamed.
  for (const std::string& label : marker.Labels)
    if (suffixAt(label) == std::string::npos) return problem();
  marker.Name = structureName + oldName.substr(p);
  for (std::string& label : marker.Labels) {
    const size_t colon = label.find(':');
    const size_t head = colon == std::string::npos ? 0 : colon + 1;
    label = label.substr(0, head) + structureName + label.substr(suffixAt(label));
  }
  return true;
}

bool UpdateMarkerNameForChangedStructure(int16_t markerIndex, const std::string& structureName) {
  try {
    if (markerIndex < 1 || markerIndex > NMarkers) return false;
    MarkerRecord& record = Markers(markerIndex);
    MarkerNames marker{record.Name, {}};
    for (long j = 1; j <= record.DIndexMax; ++j) marker.Labels.push_back(record.Label(j));
    if (!UpdateMarkerNameForChangedStructure(markerIndex, marker, structureName)) return false;
    record.Name = marker.Name;
    for (long j = 1; j <= record.DIndexMax; ++j) record.Label(j) = marker.Labels[static_cast<size_t>(j - 1)];
    return true;
  } catch (const std::exception& e) {
    ShowError("UpdateMarkerNameForChangedStructure", ": #", e);
    ErrorOccurred = true;
    return false;
  }
}

std::vector<std::string> ShortListOfPositions(const CrystalStructure& s) {
  std::vector<std::string> lines;
  if (s.NPositions < 1) return lines;
  auto line = [&s](long i) {
    return PointsForCommas(std::to_string(s.AtomNumber(i)) + s.AtomSymbol(i) + NumText(s.Occupancy(i)) +
                           s.WyckoffLabel(i) + NumText(s.xPos(i)) + NumText(s.yPos(i)) + NumText(s.zPos(i)) +
                           NumText(s.u2Atom(i)));
  };
  int16_t last = s.AtomNumber(1);
  lines.push_back(line(1));
  for (long i = 2; i <= s.NPositions; ++i) {
    if (s.AtomNumber(i) == last) continue;
    last = s.AtomNumber(i);
    lines.push_back(line(i));
  }
  return lines;
}

std::array<bool, 6> RefinableCellParameters(const CrystalStructure& s) {
  if (s.CrystalSystem < kMonoclinic || s.CrystalSystem > kCubic) return {true, true, true, true, true, true};
  return EditableLatticeBoxes(s.CrystalSystem, s.RhombohedralCellFlag);
}

}  // namespace qv
