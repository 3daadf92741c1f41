// Index circles: the composite picture (the pattern left of its centre, dark half-rings
// of the identified peaks on a bright ground right of it) written into the corrected
// pattern, and the places of the index labels of the marker lines that match a peak.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "common/VbArray.h"

namespace qv {

// The ring radii that the last schematic copied from PeakTable, 1..6860.
inline VbArray<double> IdentifiedPeakRadii{1, 6860};

// Right of centreX (x >= centreX) every pixel becomes ground, and 0 where its rounded
// ellipse radius (CalcD) lies strictly within lineWidth of one of the radii (radius above
// 0.5 and below upperChannel + 1). Rows in order; step(row) after each band of rows stops
// it when it returns true. Returns false when stopped.
bool DrawHalfCircles(VbArray2<float>& px, double centreX, const std::vector<double>& radii, double lineWidth,
                     double upperChannel, float ground, const std::function<bool(long)>& step = {});

// Copies the peaks and draws the half-rings into the corrected pattern (a copy of the
// measured one when none exists). The corrected pattern changes only when the drawing is
// complete. Outcome in ErrorOccurred (no peaks, cancelled).
void HalfCircles();
// The Process menu command: HalfCircles, the "_Schematic" rendering, the composite shown.
void Schematic();

// Marker lines whose position lies within tolerance of the radius r, marker by marker.
struct MatchingLine {
  int Marker = 0;
  std::string Label;
};
std::vector<MatchingLine> MatchingLines(double r, double tolerance);

// The place of an index label (box pixels, top-left corner) of marker number marker for
// a ring of radius r, w x h the label's size; previous: the label placed just before, if
// any. Above the centre for odd markers, below for even ones; moved beside or onto the
// ring when it would cover the label before it.
struct IndexLabelPlace {
  double Left = 0, Top = 0;
};
IndexLabelPlace PlaceIndexLabel(double r, int marker, double w, double h, const IndexLabelPlace* previous);

}  // namespace qv
