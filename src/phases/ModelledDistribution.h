// The distribution the phase model predicts over the fitting interval: one profile per
// phase with unit scale, their sum weighted by each phase's WilsonWeight, the difference
// from the measurement, and the part of the model that belongs to no phase.
#pragma once

namespace qv {

// Rewrites PartialModelledDistributions, ModelledDistribution and DifferenceForModelled.
// Each contributing line (included, not neglected) is a peak of PeakShapeDescription at
// x0 with area Intensity (times WilsonWeight in the total). A WilsonWeight of 0 becomes 1
// (with a message for a computed marker).
void CalculateModelledDistribution(bool flag = false);
// NonPhaseModelPart: the fitted background with the amorphous and manual peaks inside the
// fitting interval, 0 outside (and the same in double precision on the interval's channels,
// NonPhaseModelPartInWindow); only while a quantification runs.
void RefreshAllThatNonPhase();

}  // namespace qv
