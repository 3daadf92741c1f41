// Angular sectors of the polar grid: N equal sectors (N a divisor of 360) from a start
// angle, and for each a distribution over the channels from the grid cells it covers.
// "Show Sectors as Distribution" copies one sector into the next compare memory.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class LongOperation;

// The angle-index range of sector i (1..N) on the grid: j0 = nearest((i - 1) c W + S c),
// j1 = nearest(W c + j0 - 1), c = 1 / PolarAngleStep (halves to even).
void SectorAngleRange(int i, long& j0, long& j1);

// Whether a sector command defines the sectors anew: always when none exist, else as the
// question answers (Yes); no answer when it is cancelled, which ends the command.
std::optional<bool> DefineSectorsAnew(const std::string& question);

// Asks for the number of sectors (a divisor of 360, asked again otherwise) and, with
// `askStart`, the start angle. False when an input box was cancelled: the sectors then
// stay as they were.
bool DefineSectors(bool askStart);

// The sector distributions. pixelWeighted: the mean of the pixels behind the cells (each
// cell's mean weighted with its pixel count); otherwise the plain mean of the cells. The
// result is committed only when all sectors are done: false after a cancel.
bool ComputeSectorDistributions(bool pixelWeighted, LongOperation* op = nullptr);

// The sector state as a sector command finds it (the number of sectors, their width and
// angles, their distributions and counts, the sector chosen); the function returned puts it
// back, for a command that ends without its job (a question cancelled, the computation
// aborted, the copy refused, no file written).
std::function<void()> KeepTheSectors();

// Copies sector SectorToShow into the next compare memory (X from the present calibration)
// and redraws the chart; refused with a message when no memory is free or the Q axis is not
// calibrated.
void CopySectorToCompareMemory();

// "Show Sectors as Distribution" of the distribution window.
void mnuProcessShowSectors_Click();

// The picture pixels (column, row) of sector SectorToShow: those whose angle about the
// grid's centre, rounded to a whole degree, lies in the sector's range. The centre pixel is
// never among them. Empty after a cancel (false).
bool SectorPixels(std::vector<std::pair<int, int>>& pixels, LongOperation* op = nullptr);

// "Color the Sector on the Pattern" of the distribution window.
void menuProcessSectorPattern_Click();

}  // namespace qv
