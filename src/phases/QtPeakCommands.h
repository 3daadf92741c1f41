// The distribution window's peak commands ("Find &Peaks" with its dialog and the peak
// list) and its markers from marker files: installed once at start-up.
#pragma once
#include <vector>

namespace qv {

void InstallPeakCommands();
// Refreshes the peak list box (and the result document when a net intensity exists).
void RefreshPeakList();
// The measures a peak search starts from: the distribution's maximum and minimum and the
// width of its strongest peak (PeakWidthInt, Foundwidth); the regions of the scale estimate
// found before (NPeaksFound) are dropped.
void MeasurePeakWidth();

// Around a command that searches peaks for its own ends (the fit's regions, a phase added on
// the fly): where the peak list shows peaks and the command leaves other peaks in the table
// than it found (another distribution searched), the list shows the table's again as the
// command ends; a command that put the table back leaves the list as it was.
class PeakListFollowsTheTable {
 public:
  PeakListFollowsTheTable();
  ~PeakListFollowsTheTable();
  PeakListFollowsTheTable(const PeakListFollowsTheTable&) = delete;
  PeakListFollowsTheTable& operator=(const PeakListFollowsTheTable&) = delete;

 private:
  std::vector<double> before_;
};

}  // namespace qv
