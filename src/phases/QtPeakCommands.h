// The distribution window's peak commands ("Find &Peaks" with its dialog and the peak
// list) and its markers from marker files: installed once at start-up.
#pragma once

namespace qv {

void InstallPeakCommands();
// Refreshes the peak list box (and the result document when a net intensity exists).
void RefreshPeakList();
// The measures a peak search starts from: the distribution's maximum and minimum and the
// width of its strongest peak (PeakWidthInt, Foundwidth); the regions of the scale estimate
// found before (NPeaksFound) are dropped.
void MeasurePeakWidth();

}  // namespace qv
