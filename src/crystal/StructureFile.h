// The structure file ".str": identification, version, name, crystal system, cell, space
// group and every atomic position of the unit cell, one record a line.
#pragma once
#include <string>

#include "state/CrystalState.h"

namespace qv {

class RecordReader;

inline constexpr const char* kStructureFileId = "Quorvane";

// value cut down (not rounded) to the given number of decimals: floor(v 10^d) / 10^d.
// A product that lies within rounding noise of a whole number counts as that number,
// so 0.57 stays 0.57 while 0.66666 becomes 0.6666 and -0.0015 at 3 decimals -0.002.
double CutToDecimals(double value, int decimals);

// The head of a structure file: the records from the identification to the space group.
struct StructureFileHead {
  std::string Name, BravaisName, SGSymbol;
  int16_t CrystalSystem = 0, SGNumber = 0;
  FixedVec<double, 6> Cell{};
  // A trigonal cell given on rhombohedral axes (a = b = c, alpha = beta = gamma).
  bool RhombohedralAxes = false;
};

// Reads the head of a structure file and checks it: the identification, a crystal system
// 0 (Triclinic) to 6 (Cubic) with its name, six numbers that close a cell, a cell that fits
// its crystal system, a space group 0 to 230. Returns empty when the head is fit, otherwise
// the refusal to show ("Invalid structure file <path>:", a line break, what is wrong with
// which value, and what to do). Every reader of ".str" files (the structure record's, the
// calculator's and the Kikuchi solve's) reads the head through it, so that a file is refused
// in the same words whichever window opens it. `in` is left after the space group.
std::string ReadStructureFileHead(RecordReader& in, const std::string& path, StructureFileHead& head);

// The refusal of a structure file for the given problem, naming the file.
std::string StructureFileRefusal(const std::string& path, const std::string& problem);

// What makes the cell contradict its crystal system ("The crystal system is Cubic, but
// gamma = 100 degrees: ..."); empty when the cell fits it. Lengths and angles that the
// system ties count as equal within 0.001.
std::string CellSystemConflict(int16_t crystalSystem, const FixedVec<double, 6>& cell);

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
