// The structure file ".str": identification, version, name, crystal system, cell, space
// group and every atomic position of the unit cell, one record a line.
#pragma once
#include <string>

#include "state/CrystalState.h"

namespace qv {

inline constexpr const char* kStructureFileId = "Quorvane";

// value cut down (not rounded) to the given number of decimals: floor(v 10^d) / 10^d.
// A product that lies within rounding noise of a whole number counts as that number,
// so 0.57 stays 0.57 while 0.66666 becomes 0.6666 and -0.0015 at 3 decimals -0.002.
double CutToDecimals(double value, int decimals);

// The refusal of a structure file whose cell cannot exist ("Invalid structure file <path>:",
// a line break, then CellProblem: which length or angle, and why); empty for a possible
// cell. Every reader of ".str" files (this one, the calculator's and the Kikuchi solve's)
// refuses with it before anything is computed from the cell.
std::string StructureFileCellRefusal(const std::string& path, const FixedVec<double, 6>& lattice);

// Writes the structure's records to the file (through a temporary file beside it).
// Raises the classic file errors.
void WriteStructureFile(const std::string& path, const CrystalStructure& s);

// Reads and checks a structure file into a fresh copy of `base` (fields the file does
// not hold keep the values of `base`). On success returns true and `out` holds the
// completed record; otherwise the message has been shown and `out` is unspecified.
bool ReadStructureFile(const std::string& path, const CrystalStructure& base, CrystalStructure& out);

// Reads a structure file (open dialog, or StructureFileForRefinement when
// SelectStructureFileInDialog is false) into the record. A refused or unreadable file
// leaves the record as it was. ErrorOccurred true on failure or cancel (UserAbort on a
// cancel); StructureDefined true on success.
void OpenStructure(CrystalStructure& s);

// Asks for a file name and writes the record; the structure takes the base name of the
// file. ErrorOccurred is cleared first and set on failure or cancel.
void SaveStructure(CrystalStructure& s);

}  // namespace qv
