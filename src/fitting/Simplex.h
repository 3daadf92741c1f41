// Downhill simplex (Nelder and Mead: reflection 1, expansion 2, contraction 0.5, shrink
// towards the best vertex) on Simplex / SimplexValues in place, minimising FUNK; with
// limits every trial coordinate is clamped into InpLowerLimits..InpUpperLimits.
#pragma once
#include <cstdint>
#include <functional>

#include "common/VbArray.h"

namespace qv {

// The work vectors hold 303 parameters; a longer vector is refused before the run.
inline constexpr int16_t kMaxSimplexParameters = 303;

// How the last run ended.
enum class SimplexEnd { Converged, IterationLimit, Cancelled, LimitHits, Failed };
inline SimplexEnd LastSimplexEnd = SimplexEnd::Converged;
// The parameter and the limit (true: upper) whose eleventh hit ended a limited run.
inline int16_t LimitHitParameter = 0;
inline bool LimitHitUpper = false;

// The score of a point outside the decoder's domain (DecodedDomainExcess `excess` > 0):
// above `worstInside`, the highest value of the vertices inside, and growing with the
// excess, so the simplex is led back inside.
double ScoreOutside(double worstInside, double excess);

void Amoeba();
void AmoebaWithLimits();

// The objective the minimisers call; FUNK unless a test installs another.
inline std::function<double(VbArray<double>&)> SimplexObjective;

}  // namespace qv
