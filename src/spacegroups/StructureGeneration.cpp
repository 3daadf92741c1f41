#include "spacegroups/StructureGeneration.h"

#include "spacegroups/SpaceGroups.h"

namespace qv {

namespace {

void CopyCoordinates(const VbArray<double>& from, VbArray<double>& to) {
  to.ReDim(from.LBound(), from.UBound());
  for (long i = from.LBound(); i <= from.UBound(); ++i) to[i] = from[i];
}

}  // namespace

void GenerateStructurePositions(CrystalStructure& s) {
  SpaceGroupRecord rec;
  rec.SpaceGroupNumber = s.SGNumber;
  rec.UniqueAxisFlag = s.UniqueAxisFlag;
  rec.OriginChoiceFlag = s.OriginChoiceFlag;
  rec.RhombohedralCellFlag = s.RhombohedralCellFlag ? -1 : 0;
  rec.FillWyckoffListFlag = s.FillWyckoffListFlag ? -1 : 0;
  rec.SelectedLongindex = s.SelectedLongindex;
  CopyCoordinates(s.xPos, rec.xPos);
  CopyCoordinates(s.yPos, rec.yPos);
  CopyCoordinates(s.zPos, rec.zPos);
  rec.NWyckoff = s.NWyckoff;
  rec.WyckoffLabels = s.WyckoffLabels;
  rec.NEquivalentPositions = s.NGenerated;

  // A number outside 1..230 changes nothing; a bad site index raises before anything is written.
  if (!GenerateEquivalentPositions(rec) && (s.SGNumber < 1 || s.SGNumber > 230)) return;
  s.NWyckoff = rec.NWyckoff;
  s.WyckoffLabels = rec.WyckoffLabels;
  s.NGenerated = rec.NEquivalentPositions;
  const long n = rec.NEquivalentPositions;
  s.GeneratedPositions.ReDim(0, 3, 0, n);
  for (long k = 1; k <= n; ++k)
    for (int c = 1; c <= 3; ++c) s.GeneratedPositions(c, k) = rec.EquivalentPositions(c, k);
}

void InstallSpaceGroupServices() {
  if (!SpaceGroupServices.GenerateEquivalentPositions)
    SpaceGroupServices.GenerateEquivalentPositions = GenerateStructurePositions;
}

}  // namespace qv
