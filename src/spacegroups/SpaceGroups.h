// The 230 space groups: Wyckoff labels and the general-position orbit of one position entry,
// bringing the orbit into the cell and thinning coincident images.
//
// SpaceGroupRecord carries exactly the fields that generation reads and writes, so that the
// crystal-structure record can hold one or copy its fields in and out:
//   SpaceGroupNumber, UniqueAxisFlag, OriginChoiceFlag, RhombohedralCellFlag,
//   FillWyckoffListFlag, SelectedLongindex, xPos, yPos, zPos  -> the structure's fields of the
//                                                               same names (read only here)
//   NWyckoff             -> the label count (NWyckoffLabels / WyckoffCount in other callers)
//   WyckoffLabels        -> labels 1..NWyckoff, element 0 empty
//   NEquivalentPositions -> N, the number of generated (later: distinct) positions
//                           (GeneratedCount in other callers)
//   EquivalentPositions  -> (coordinate 0..3, position 0..N); GeneratedPositions(k, c) of other
//                           callers is its transpose. Index 0 of either dimension stays 0.
//   GenerationFailed     -> status: true after a call that produced no orbit (unsupported
//                           setting or bad number); callers must then refuse the entry.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/VbArray.h"

namespace qv {

struct SpaceGroupRecord {
  short SpaceGroupNumber = 0;
  short UniqueAxisFlag = 0;        // groups 3-15: 0 = unique axis b
  short OriginChoiceFlag = 0;      // groups with two origins: 0 = origin choice 1
  short RhombohedralCellFlag = 0;  // R groups: -1 = rhombohedral axes
  short FillWyckoffListFlag = 0;   // -1: refresh the structure window's Wyckoff list
  short SelectedLongindex = 1;
  VbArray<double> xPos{1, 1}, yPos{1, 1}, zPos{1, 1};

  short NWyckoff = 0;
  VbArray<std::string> WyckoffLabels{0, 0};
  short NEquivalentPositions = 0;
  VbArray2<double> EquivalentPositions{0, 3, 0, 0};
  bool GenerationFailed = false;
};

// Installed by the structure window: refreshes its Wyckoff list from CurrentStructure.
// Called by a generation whose FillWyckoffListFlag is -1, after the labels are written and
// before the positions are.
inline std::function<void()> FillWyckoffListHook;

inline const std::string UniqueAxisCText = "Unique axis c is not yet ready in the present version of Quorvane";
inline const std::string OriginChoice2Text =
    "Alternative Origins are not yet ready in the current version ofQuorvane";

// One space-group setting of the table.
struct SpaceGroupOperation {
  int coef[3][3];       // row c: coefficients of x, y, z in coordinate c
  int num[3], den[3];   // translation of coordinate c as num / den
};
struct SpaceGroupSetting {
  int number;
  bool rhombohedralAxes;
  char centring;  // P, A, B, C, I, F or R (R: hexagonal axes of an R lattice)
  std::vector<std::string> labels;
  std::vector<SpaceGroupOperation> operations;  // coset (0,0,0)+, in the order of the Tables
  std::vector<std::array<double, 3>> centringVectors;  // (0,0,0) first
};

// The setting that the record's number and flags select; nullptr for an unsupported setting
// (unique axis c, origin choice 2) or a number outside 1..230.
const SpaceGroupSetting* FindSpaceGroupSetting(int number, short uniqueAxisFlag, short originChoiceFlag,
                                               short rhombohedralCellFlag);
// True for the groups that have a second origin in the Tables.
bool HasTwoOrigins(int number);

// Writes the labels and the unreduced orbit of entry SelectedLongindex. Returns false, with a
// message, for a number outside 1..230 (record unchanged) or an unsupported setting (labels and
// positions cleared); in both cases ErrorOccurred and GenerationFailed are set. An entry index
// outside the coordinate arrays or a non-finite coordinate raises before anything is written.
bool GenerateEquivalentPositions(SpaceGroupRecord& rec);

// Brings every coordinate of positions 1..N into [0, 1).
void ReduceToUnitCell(SpaceGroupRecord& rec);
double ReduceCoordinate(double v);

// Keeps the entry's own (reduced) coordinates as position 1 and then every position that does not
// coincide with one kept before it; sets N to the number kept. Positions coincide when every
// coordinate differs by less than 0.0001 modulo 1; coordinates typed with four decimals for a
// fraction of twelfths or eighths (0.3333, 0.6667, 0.0833) are compared as that fraction.
// Raises 9 "Subscript out of range" when N < 1, before changing anything.
void RemoveDuplicatePositions(SpaceGroupRecord& rec);

// The multiplicity that a label's leading number gives ("16 k" -> 16); 0 when it has none.
int LabelMultiplicity(const std::string& label);

}  // namespace qv
