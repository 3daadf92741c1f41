// The peak list of the distribution window: the found peaks as radius, spacing d and,
// when a net intensity exists, relative intensity; three heading lines, then one line per
// peak in table order. The conversion to d is the small-angle one: d = Llambda / R_mm.
#pragma once
#include <string>
#include <vector>

namespace qv {

// Relative intensity (100 * height / PeakMaxIntensity) as the list prints it: "100" for
// exactly 100, "  50" above 9.9999, "    5" above 0.9999, "     0.4" otherwise.
std::string RelativeIntensityText(double percent);

// The lines of the position list (Getd_list) and of the intensity list (get_d_I). A zero
// peak position raises "Division by zero"; a PeakMaxIntensity of 0 prints every I as 0.
std::vector<std::string> PeakPositionLines();
std::vector<std::string> PeakIntensityLines();

// Keeps the peaks whose list lines (0-based, heading lines included) are not selected:
// the table is rebuilt from them in order, PeakMaxIntensity recomputed, the rest of the
// table zeroed. False (nothing changed) when no peak line is selected.
bool DeleteSelectedPeaks(const std::vector<int>& selectedLines);

}  // namespace qv
