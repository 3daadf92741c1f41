#include "spacegroups/StructureGeneration.h"

#include "spacegroups/SpaceGroups.h"

namespace qv {

namespace {

void CopyCoordinates(const VbArray<double>& from, VbArray<double>& to) {
  to.ReDim(from.LBound(), from.UBound());
  for (long i = from.LBound(); i <= from.UBound(); ++i) to[i] = from[i];
}

// The generator's record of the structure's number, setting and sites. The window's Wyckoff
// list is refilled here, once the structure holds its new labels, never by the generator.
SpaceGroupRecord RecordOf(const CrystalStructure& s) {
  SpaceGroupRecord rec;
  rec.SpaceGroupNumber = s.SGNumber;
  rec.UniqueAxisFlag = s.UniqueAxisFlag;
  rec.OriginChoiceFlag = s.OriginChoiceFlag;
  rec.RhombohedralCellFlag = s.RhombohedralCellFlag ? -1 : 0;
  rec.FillWyckoffListFlag = 0;
  rec.SelectedLongindex = s.SelectedLongindex;
  CopyCoordinates(s.xPos, rec.xPos);
  CopyCoordinates(s.yPos, rec.yPos);
  CopyCoordinates(s.zPos, rec.zPos);
  rec.NWyckoff = s.NWyckoff;
  rec.WyckoffLabels = s.WyckoffLabels;
  rec.NEquivalentPositions = s.NGenerated;
  return rec;
}

void TakeGeneration(const SpaceGroupRecord& rec, CrystalStructure& s) {
  s.NWyckoff = rec.NWyckoff;
  s.WyckoffLabels = rec.WyckoffLabels;
  s.NGenerated = rec.NEquivalentPositions;
  const long n = rec.NEquivalentPositions;
  s.GeneratedPositions.ReDim(0, 3, 0, n);
  for (long k = 1; k <= n; ++k)
    for (int c = 1; c <= 3; ++c) s.GeneratedPositions(c, k) = rec.EquivalentPositions(c, k);
  if (s.FillWyckoffListFlag && &s == &CurrentStructure && FillWyckoffListHook) FillWyckoffListHook();
}

// A structure without a space group (number 0, as saved before one was chosen) or with a
// number outside 1..230 has no generator.
bool HasGenerator(const CrystalStructure& s) { return s.SGNumber >= 1 && s.SGNumber <= 230; }

}  // namespace

void GenerateStructurePositions(CrystalStructure& s) {
  if (!HasGenerator(s)) return;  // nothing changes and nothing is said
  SpaceGroupRecord rec = RecordOf(s);
  // A bad site index raises before anything is written.
  GenerateEquivalentPositions(rec);
  TakeGeneration(rec, s);
}

bool GenerateDistinctStructurePositions(CrystalStructure& s) {
  SpaceGroupRecord rec = RecordOf(s);
  if (!GenerateEquivalentPositions(rec)) {
    if (HasGenerator(s)) TakeGeneration(rec, s);
    return false;
  }
  ReduceToUnitCell(rec);
  RemoveDuplicatePositions(rec);
  TakeGeneration(rec, s);
  return true;
}

void InstallSpaceGroupServices() {
  if (!SpaceGroupServices.GenerateEquivalentPositions)
    SpaceGroupServices.GenerateEquivalentPositions = GenerateStructurePositions;
  if (!SpaceGroupServices.GenerateDistinctPositions)
    SpaceGroupServices.GenerateDistinctPositions = GenerateDistinctStructurePositions;
}

}  // namespace qv
