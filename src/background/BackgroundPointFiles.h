// Background points carried from one pattern to another as scattering vectors: the file
// "<title>_BKGQ.dat" (two bracketed header lines, the point count, one Q [1/nm] a line,
// ascending), its writer and its reader into the previous point list.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {

// Writes the Q of the channel of every present background point; raises on a file error.
void WriteBackgroundPointFile(const std::string& path);
// The most points a file can bring: the previous point list counts them in 16 bits (and
// the project file stores that count).
inline constexpr int kBackgroundPointLimit = 32767;

// A point file whose count no point list can take; the text names the file and the limit.
struct BackgroundPointFileRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The Q values of a file. A count that is negative, not whole or above
// kBackgroundPointLimit raises BackgroundPointFileRefused; a count that does not match the
// values present, or lines that are not numbers, raise with a description that names the
// file.
std::vector<double> ReadBackgroundPointFile(const std::string& path);
// Puts Q values into the previous point list: each on the first channel (from the
// previous point's on) whose Q is not below it, its intensity from BKGSource. Points
// beyond the pattern's largest Q are dropped after the first, which lands on Rdim.
void MapBackgroundPointsToChannels(const std::vector<double>& q);

// A chosen save name under the rules of the file: ".dat" kept (a doubled ".dat" taken
// once), another extension replaced by ".dat" with `reopen` set; a name with more dots
// is kept after a message.
std::string BackgroundFileSaveName(std::string name, bool& reopen);

// "Save &BKG points as Q-values" and "Load BKG points to OldBkgQ".
void mnuFileSaveBKG_Click();
void mnuFileLoadBKG_Click();

}  // namespace qv
