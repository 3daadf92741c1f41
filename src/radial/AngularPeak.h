// The angular distribution of one peak's maximum: the peak's position fitted in every
// sector of the polar grid (a parabola through the logarithms of the sector values around
// the chosen channel), the sectors whose fit failed left out, and the angle and position of
// the others written to the angular peak-maximum file:
//   n                      the number of records
//   angle,position         n records: the sector's centre [degrees] and the fitted channel
#pragma once
#include <string>
#include <vector>

namespace qv {

struct AngularPeakPoint {
  double Angle = 0, Position = 0;
};

// The maximum of the peak at `channel` in every sector, fitted over the channels
// nearest(channel - halfWidth) .. nearest(channel + halfWidth). Sector values of 1 or less
// in the window are taken from GrossFromCorrected for the fit (the sectors keep their own).
// A sector whose parabola opens upwards, or has its top outside the fitted channels, has no
// maximum there: its number goes to `noMaximum` and it is left out. The fit is taken over the
// channels with counts (above 0): a sector keeping fewer than three of them has nothing to fit,
// its number goes to `withoutCounts` and it is left out too. A maximum on the chosen channel
// itself is kept.
std::vector<AngularPeakPoint> FitSectorMaxima(double channel, double halfWidth, std::vector<int>& noMaximum,
                                              std::vector<int>& withoutCounts);

// "<pattern title>_Angular_Peak_Max_<channel>_<n>.dat", without folder separators or "..".
std::string AngularFileDefaultName(double channel, size_t n);

// Asks for the file (a ".dat" file; a name typed with ".dat" twice is offered again
// corrected) and writes it. False when the dialog was cancelled or the file could not be
// written (after its message).
bool SaveArrayToAngularFile(const std::vector<AngularPeakPoint>& points, double channel);

// "Calculate Angular Distribution of Selected Maximum in Polar" of the distribution window.
void mnuProcessPolarAngularMax_Click();

}  // namespace qv
