// The road of one integration, from the command of the pattern window to the drawn chart:
//
//   command -> CalcDistr -> "Fix center here" -> Rdim, distributions sized, windows
//   disabled -> Radial_Core -> RadialIntegr -> GetMinMax -> FindWidth and RefineNew (a
//   distinct maximum, refinement asked) or FirstGraphNew (and the manual peak-and-valley
//   picking) -> back in CalcDistr: windows enabled, FillTomb, ShowTomb.
//
// The windows take part through RadialHooks (RadialHooks.h); the pattern window's menu
// "Calculate &Distribution" (mnuProcessRadial), its button CmdCalcDistr and its menu
// mnuProcessDirstibutionWithoutCenter call the three commands below.
#pragma once
#include <optional>

#include "pattern/CentreEllipse.h"

namespace qv {

// Menu "Calculate &Distribution": refinement asked, starting from a means-only integration.
void CalculateDistributionCommand();
// Button "Calculate distribution": refinement asked; "There is no active Picture in the
// Project. First load one!" without a picture.
void CalculateDistributionButton();
// Menu "Calculate Distribution without Refinement of Center (DANGEROUS)": no refinement,
// means only; "No picture exists" without a picture.
void CalculateDistributionWithoutRefinement();

// The ellipse changed by hand while a distribution exists (the pattern window's eccentricity
// and orientation bars, "Restore Circle", "Determine Elliptical Distortion") integrated as
// "Calculate Distribution without Refinement of Center" does: `before` is the ellipse the
// distribution in hand was made with, which a cancelled or failed integration puts back with
// that distribution, so that the two always belong together.
void IntegrateChangedEllipse(const ReferenceEllipse& before);

// Distance of the farthest picture corner from the centre (cx, cy), in single precision
// as the classic program held it; the corners are compared in the order (0, 0), (W, H),
// (W, 0), (0, H), a later one winning only when strictly larger.
float LargestCornerDistance(double cx, double cy, int width, int height);

// The driver: with `refineCentre` the centre refined before the integration, and the means
// alone integrated first where `preprocessingOnly` says so (unset: as the last road left it),
// both set only after what the road replaces is kept; then the centre, Rdim, UpperChannel, CompareRdim, RautoMax, the distributions sized
// and cleared, the windows disabled, Radial_Core, then the windows enabled and the chart
// drawn (unless a peak-and-valley picking was opened or the road was cancelled).
// With `ellipseBefore` the ellipse a cancel puts back is that one, not the ellipse in use.
// Refused in words, with that ellipse put back, while a frame waits on the distribution chart
// for the user's picks (AFrameWaitsOnTheChart).
void CalcDistr(bool refineCentre, std::optional<bool> preprocessingOnly,
               const ReferenceEllipse* ellipseBefore = nullptr);

// The integration and what follows it (refinement, picking or first display).
void Radial_Core();

// "Refine center" of the peak-and-valley picking: the width of the picked peak, the centre
// refinement, the integration about the refined centre and the chart drawn, the three
// windows enabled. True when it ran to its end; false after a cancel at any stage, which
// leaves the distribution, the analysis on it, the centre, the view and the chart as they
// were before the command and the three windows enabled.
bool RefineCentreFromPick();

// The pattern window back after a cancelled integration or refinement.
void RestorePattern();

}  // namespace qv
