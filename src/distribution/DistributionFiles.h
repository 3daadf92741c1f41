// The distribution files: compare memories written as distribution files and read back
// (also X-ray scans on an angle scale), memory 1 exported as a ".chi" column file, and the
// six direct-space memories written as one "_DS.dat" file. The Save-as roads share the
// family's file-name rules.
#pragma once
#include <cstdint>
#include <string>

#include "distribution/CompareMemories.h"

namespace qv {

// The full name of the distribution file being written; its header repeats it.
inline std::string DistributionFileName;
// The full name of the distribution file chosen for loading.
inline std::string DistributionInputFileName;

// The version line's text, "[Quorvane_V<major>.<minor>.<revision>]".
std::string DistributionVersionLine();

// The file-name suffix for a memory of this kind ("Gross" -> "_k-Gross.dat"). The program's
// own kinds have theirs (the copies, the computed arrays, the X-ray scans, the sectors); the
// derived data of the arithmetic and a kind that is not the program's give
// "_k-DerivedData.dat", the latter setting *unexpected.
std::string CompareFileSuffix(const std::string& kind, bool* unexpected = nullptr);
// The name proposed for memory m's file: its title without dots, then the suffix of its kind
// (the title alone when it ends in that suffix already, as a memory loaded from the family's
// file does).
std::string CompareFileName(int16_t m, bool* unexpected = nullptr);

// The family's rules for a name confirmed in a Save-as dialog, with the expected extension
// in lower case (".dat", ".chi"): a doubled extension is dropped; a dot left in the bare
// name gives the dot message and *reopen with the name without it (nothing is written under
// the refused name); another extension (or none) gives `extensionMessage` and *reopen with
// the name ending in the expected extension. The drive and folder become the default folder
// of the next distribution dialog.
std::string ApplySaveNameRules(std::string name, const std::string& extension, const std::string& extensionMessage,
                               bool* reopen);

// Writes memory m to `file` (header, title record, one record per point). Raises on a
// failure of the file system; the file is then left as it was.
void SavekIComp(int16_t m, const std::string& file);
// The Save-as road of memory m: proposes title + suffix, runs the dialog and writes.
void SaveDistributionFromCompare(int16_t m);

// Reads a distribution file or an X-ray data file into `out` (X in 1/nm). Shows the
// refusal message and returns false when the file is not accepted; raises a run-time
// failure for a damaged file (a bad number, too few lines).
bool ReadDistributionFile(const std::string& file, StoredDistribution& out);
// Reads DistributionInputFileName into memory m (replacing or adding it) and redraws; a
// file that fails leaves every memory as it was. True when the file was stored.
bool Load_kIToCompareMemory(int16_t m);
// The Open dialog, then Load_kIToCompareMemory.
void LoadToCompMem(int16_t m);

// Writes compare memory 1 as a ".chi" file.
void SaveOstrel(const std::string& file);
// The Save-as road of the ".chi" export.
void SaveChiFromMemory1();

// Cuts a value towards minus infinity to `decimals` decimals; a value that is exact in
// decimal keeps its digits (0.57 stays 0.57, -1.23456 gives -1.235 at three).
double FloorToDecimals(double value, int decimals);
// Writes the six direct-space memories to `file`.
void SaveDS(const std::string& file);
// The Save-as road of the direct-space file.
void SaveDSFromChart();

}  // namespace qv
