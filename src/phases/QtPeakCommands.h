// The distribution window's peak commands ("Find &Peaks" with its dialog and the peak
// list) and its markers from marker files: installed once at start-up.
#pragma once

namespace qv {

void InstallPeakCommands();
// Refreshes the peak list box (and the result document when a net intensity exists).
void RefreshPeakList();

}  // namespace qv
