// The objective of the profile fit: the vector written into the model, the model profile
// over the fitting window (background, amorphous, manual and phase peaks; in a phase
// analysis the phase scales solved first) and the figure of merit divided by sqDf.
#pragma once

#include "common/VbArray.h"

namespace qv {

// The value of an evaluation that failed (decoder, criterion, sqDf, a run-time failure):
// larger than any figure of merit, so a failed point never wins the simplex.
inline constexpr double kFailedEvaluation = 1e300;

double FUNK(VbArray<double>& vector);

}  // namespace qv
