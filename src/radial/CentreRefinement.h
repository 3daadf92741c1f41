// Refinement of the integration centre: trial centres are scored by the contrast of the
// peak ring (PeakR) against the valley ring (ValleyR), each ring integrated directly from
// the pattern along its ellipse; a 3 x 3 grid of trial centres follows the best score in
// steps of (PeakWidth - 1) / 2, a finer grid follows, and the view of the pattern window
// is moved so that the final full integration takes the refined centre.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace qv {

// The sample points of one ring ellipse of mean radius R (long semi-axis R / (1 - e^2)^(1/4)
// along EllipseAlpha, short semi-axis R * (1 - e^2)^(1/4)): per sample the offsets from the
// centre (column, row) of its four points. They do not depend on the centre, so a search
// computes them once per ring.
struct RingSamples {
  std::vector<std::array<double, 8>> Points;  // x1, y1, x2, y2, x3, y3, x4, y4
};
RingSamples SampleRingEllipse(double R, double numEcc, double ellipseAlpha);

// Adds the pixels of PatternPixels met by the samples around the centre (XC, YC) to sum
// and their number to count. A sample whose first pixel is the first pixel of the sample
// before is skipped; points outside the picture are dropped.
void SumRingSamples(const RingSamples& ring, double XC, double YC, double& sum, int32_t& count);

// The pixels of the ring ellipse of mean radius R around (XC, YC), added to sum and count
// (which the caller zeroes).
void IntegrateOverEllipse(double R, double XC, double YC, double& sum, int32_t& count);

// Score of the trial centre (X, Y) in MaxInRange: the largest mean of the nine rings
// PeakR - 4 .. PeakR + 4, divided by the mean of the rings ValleyR - 1 .. ValleyR + 1 when
// MinMaxFoundFlag (the peak mean alone otherwise); PeakR follows the best ring while
// RedrawBeforePeakSearch[0]. False when no score was made: a message in the user's words
// for PeakR <= 4 or ValleyR <= 1 and for valley rings without counts, nothing for
// PeakR > UpperChannel - 15, "Error in EvaluateRing. #..." after a run-time failure;
// MaxInRange keeps its value.
bool EvaluateRing(double X, double Y);

// The search and its result; see the file comment. The final integration runs through
// ShowBest. A search that cannot score its trial centres ends with one message and moves
// nothing; a search that ends on a centre no better than its start keeps the start.
void RefineNew();

// The pattern window shown at the present view centre, then the full integration there.
void ShowBest();

}  // namespace qv
