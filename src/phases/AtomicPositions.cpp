#include "phases/AtomicPositions.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "crystal/Structure.h"
#include "platform/Platform.h"
#include "spacegroups/SpaceGroups.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"

namespace qv {

namespace {

// The thirteen fields of one entry.
struct Entry {
  int16_t atom = 0;
  std::string symbol;
  double occupancy = 0;
  std::string wyckoff;
  double x = 0, y = 0, z = 0, u2 = 0, u = 0;
  int16_t Z = 0, ele = 0, wyckoffIndex = 0, multiplicity = 0;
};

Entry Get(const CrystalStructure& s, long i) {
  return {s.AtomNumber(i), s.AtomSymbol(i), s.Occupancy(i), s.WyckoffLabel(i), s.xPos(i), s.yPos(i), s.zPos(i),
          s.u2Atom(i),     s.uAtom(i),      s.AtomZ(i),     s.EleComboIndex(i), s.WyckoffComboIndex(i),
          s.Multiplicity(i)};
}

void Put(CrystalStructure& s, long i, const Entry& e) {
  s.AtomNumber(i) = e.atom;
  s.AtomSymbol(i) = e.symbol;
  s.Occupancy(i) = e.occupancy;
  s.WyckoffLabel(i) = e.wyckoff;
  s.xPos(i) = e.x;
  s.yPos(i) = e.y;
  s.zPos(i) = e.z;
  s.u2Atom(i) = e.u2;
  s.uAtom(i) = e.u;
  s.AtomZ(i) = e.Z;
  s.EleComboIndex(i) = e.ele;
  s.WyckoffComboIndex(i) = e.wyckoffIndex;
  s.Multiplicity(i) = e.multiplicity;
}

// Removes position p; false when no entry remains (nothing written then).
bool RemoveEntries(CrystalStructure& s, int16_t p) {
  std::vector<Entry> kept;
  for (long j = 1; j <= s.NPositions; ++j) {
    Entry e = Get(s, j);
    if (e.atom == p) continue;
    if (e.atom > p) --e.atom;
    kept.push_back(e);
  }
  if (kept.empty()) return false;
  const auto n = static_cast<int16_t>(kept.size());
  ReDimStructureLongIndex(s, 1);
  ReDimStructureLongIndex(s, static_cast<int16_t>(n + 1));
  for (long j = 1; j <= n; ++j) Put(s, j, kept[size_t(j - 1)]);
  Put(s, n + 1, kept.back());
  s.NPositions = n;
  s.SelectedLongindex = static_cast<int16_t>(n + 1);
  return true;
}

}  // namespace

void DeletePositionInStructure(CrystalStructure& s, int16_t p) {
  try {
    if (!RemoveEntries(s, p)) {
      s.NPositions = 0;
      s.SelectedLongindex = 1;
      InitStructure(s);
    }
  } catch (const std::exception& e) {
    ShowError("DeletePositionInStructure", ": #", e);
  }
}

void AddPositionToStructure(CrystalStructure& s) {
  try {
    const long w = s.SelectedLongindex;
    SpaceGroupRecord rec;
    rec.SpaceGroupNumber = s.SGNumber;
    rec.UniqueAxisFlag = s.UniqueAxisFlag;
    rec.OriginChoiceFlag = s.OriginChoiceFlag;
    rec.RhombohedralCellFlag = s.RhombohedralCellFlag ? -1 : 0;
    rec.FillWyckoffListFlag = s.FillWyckoffListFlag ? -1 : 0;
    rec.SelectedLongindex = 1;
    rec.xPos(1) = s.xPos(w);
    rec.yPos(1) = s.yPos(w);
    rec.zPos(1) = s.zPos(w);
    if (!GenerateEquivalentPositions(rec)) {
      ErrorOccurred = true;
      return;
    }
    ReduceToUnitCell(rec);
    RemoveDuplicatePositions(rec);
    const long N = rec.NEquivalentPositions;
    if (N != s.Multiplicity(w)) {
      if (!OptionsFormActive) {
        Plat().Beep();
        MsgBox("AddPositionToStructure: The specified atomic coordinates are in conflict with the selected "
               "Multiplicity + Wyckoff symbol " +
               std::to_string(N) + "  " + std::to_string(s.Multiplicity(w)));
      }
      ErrorOccurred = true;
      return;
    }
    Entry e = Get(s, w);
    ++e.atom;
    ReDimStructureLongIndex(s, static_cast<int16_t>(s.NPositions + N + 1));
    for (long k = 1; k <= N; ++k) {
      ++s.NPositions;
      Entry at = e;
      at.x = rec.EquivalentPositions(1, k);
      at.y = rec.EquivalentPositions(2, k);
      at.z = rec.EquivalentPositions(3, k);
      Put(s, w + k - 1, at);
    }
    s.SelectedLongindex = static_cast<int16_t>(w + N);
    Put(s, s.SelectedLongindex, Get(s, w));
  } catch (const std::exception& e) {
    ShowError("AddPositionToStructure", ": #", e);
  }
}

void SetRedifinedAtomicPositionsInArrays(CrystalStructure& s) {
  try {
    const int16_t p = RefinementSelectedPositionNumber;
    long first = 0;
    for (long j = 1; j <= s.NPositions && !first; ++j)
      if (s.AtomNumber(j) == p) first = j;
    if (!first) {
      MsgBox("Position " + std::to_string(p) + " is not in structure " + s.Name +
             " (SetRedifinedAtomicPositionsInArrays)");
      ErrorOccurred = true;
      return;
    }
    const CrystalStructure before = s;
    Entry own = Get(s, first);
    switch (RefinementSelectedCoordinateType) {
      case 1: own.x = RefinedCoordinateValue; break;
      case 2: own.y = RefinedCoordinateValue; break;
      case 3: own.z = RefinedCoordinateValue; break;
      default:
        MsgBox("Unexpected value for RefinementSelectedCoordinateType in SetRedifinedAtomicPositionsInArrays : " +
               std::to_string(RefinementSelectedCoordinateType));
    }
    // The last atom counter before the refined position is appended again.
    int16_t last = 0;
    if (!RemoveEntries(s, p)) {
      // The only position: the cell, group and composition stay, the orbit is rebuilt.
      ReDimStructureLongIndex(s, 1);
      s.NPositions = 0;
      s.SelectedLongindex = 1;
    } else {
      last = s.AtomNumber(s.NPositions);
    }
    own.atom = last;
    Put(s, s.SelectedLongindex, own);
    ErrorOccurred = false;
    s.FillWyckoffListFlag = false;
    AddPositionToStructure(s);
    s.FillWyckoffListFlag = true;
    if (ErrorOccurred) {
      s = before;
      return;
    }
    s.EditedFlag = true;
    s.RefinementChangedFlag = true;
    s.PositionsRefinedFlag = true;
    RefinementSelectedPositionNumber = s.AtomNumber(s.SelectedLongindex);
  } catch (const std::exception& e) {
    ShowError("SetRedifinedAtomicPositionsInArrays", ": #", e);
  }
}

}  // namespace qv
