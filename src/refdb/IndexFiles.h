// The per-element index files of the reference card file: "QV<Z, three digits>.ind" for Z =
// 1..105 in Drive_PdfIndex + Path_PdfIndex, records of 8 bytes (two little-endian 32-bit
// integers). Record 1 holds (n, n), n the number of the last record in use; records 2..n
// hold (first, last) record of each card whose formula record names the element, in
// ascending order (one entry per formula record).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

inline constexpr int kIndexFileCount = 105;

// The element symbol table: "H" .. "Lr" for Z = 1..103 and "D" (deuterium) for 1.
const char* ElementSymbol(int z);
// True when the first character is a letter "A".."Z" or "a".."z".
bool IsLetter(const std::string& text);
// The atomic number of the symbol starting at `position` (1-based) of `text` (up to `end`):
// a letter, and a second letter when one follows; 0 when the two characters are no symbol
// (case counts: "CO" and "fe" are none).
int16_t ElementNumberFromSymbol(const std::string& text, int16_t position, int16_t end);
// The position of the first non-blank after a blank, from `position` on; > end when none.
int16_t NextWordStart(const std::string& text, int16_t position, int16_t end);
// The distinct elements of a formula text (columns 1-67), in order of first appearance.
std::vector<int16_t> FormulaElements(const std::string& formula);

// Drive_PdfIndex + Path_PdfIndex + "QV<nnn>.ind".
std::string IndexFileName(int z);

// The message that refuses index file z as damaged, `why` telling how.
std::string DamagedIndexFileText(int z, const std::string& why);

// What ReadIndexFile found in the place of an index file.
enum class IndexFileState { Read, Missing, Empty };

// The first fields of the entries of index file z. Raises RefdbRefusal, naming the file,
// when it is there but cannot be read (no permission, a folder in its place, ...), when its
// length is not 8 x its header, its header fields differ, or its entries descend or lie
// outside 1..`records`. `state` tells a file that does not exist (Missing) or has length 0
// (Empty) from one that was read; nothing is read then.
std::vector<int32_t> ReadIndexFile(int z, int32_t records, IndexFileState& state);

// True when "QV008.ind" exists in the index folder with a length other than 0.
bool PdfIndexFilesExist();

// Builds all 105 index files from the card file (the index-files dialog's "Generate"): each
// written once to a temporary beside it, the old set replaced only when every file is
// complete and every place can take its file (a folder of an index file's name is refused
// first, by name). A cancelled card-file dialog, a missing index folder left with Cancel, or
// Yes to the interruption question end the build without touching the old set; a file that
// cannot be written or replaced is named with the system's cause. True when the new set is
// in place.
bool BuildPdfIndexFiles();

// What the index-files dialog came back with.
enum class IndexFilesChoice { Cancelled, Located, Generated };

// Services of the windows for the index files (each skipped while unset).
struct RefdbWindowHooks {
  // Shows the index-files dialog modally; returns the user's choice. `problem` is the
  // refusal of the index file that could not be read (naming it and the cause), which the
  // dialog shows in place of its words on missing files; empty when files are missing.
  std::function<IndexFilesChoice(const std::string& problem)> ManageIndexFiles;
  // Shows the options window on its file locations and returns when it is closed.
  std::function<void()> ShowOptionsAndWait;
};
inline RefdbWindowHooks RefdbHooks;

}  // namespace qv
