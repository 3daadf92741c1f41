// The elastic scattering of a composition on the channels of the distribution: the
// averages <f>^2 (fMeanSq) and <f^2> (fSqMean), scaled to the measured distribution by a
// least-squares fit over a range the user chooses, and in Q*i(Q) mode the reduced
// interference function, S(Q) and Q*i(Q).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "crystal/ScatteringFactors.h"

namespace qv {

// The legend of both curves: the composition's name and "_W-K" or "_JS-FH".
std::string ScatteringLegend(const std::string& compositionName, int16_t choice);

// What the Q*i(Q) step asks of the distribution arithmetic window: choose its window
// operation on Q*i(Q) and start it (redrawing the chart first). False when Q*i(Q) could
// not be chosen there. Unset: the chart is redrawn only.
inline std::function<bool()> StartQiQWindowOperationHook;
// The double-scattering fit of the distribution window ("Test f without normalization").
inline std::function<void()> CalcDoublScatteringHook;

// The calculation of the button "Calculate elastic scattering for this composition"
// (the caller has named the curves and copied the structure into fStructure). Refuses
// without a composition, a calibration or a distribution, and a composition that the
// chosen parametrisation cannot evaluate. True when the curves were made and scaled.
bool CalcScatter();

// Scales freshly computed curves to the source distribution (QiQSource) and stores them;
// in Q*i(Q) mode also writes i(Q), S(Q), Q*i(Q), the base line and the direct-beam
// correction, after subtracting the constant MeanHalo from the source when the user says
// so. Cancel in a range box, a range outside the data or a fit that cannot be made
// leaves every curve and the source as they were and returns false.
bool NormalizefAndCalcQiQRelatedData(ScatteringCurves& curves);
// A calculation of Q*i(Q) that stopped at channel `last`: i(Q) and Q*i(Q) become 0 and the
// structure factor 1 on every channel above it, so nothing of an earlier run outlives it.
void ClearQiQAbove(long last);

// The values of one normalisation over channels L..H of F = <f^2> and the source Y.
struct HaloFit {
  double MeanHalo = 0;  // intercept of Y = A F + B
  double Slope = 0;     // A of that line
  double Factor = 0;    // A of the line Y = A F through the origin
  double LocMinValue = 1e30;
};
// Raises 11 "Division by zero" when the channels cannot carry a fit (fewer than two
// distinct values of F).
HaloFit FitHalo(const double* F, const double* Y, long n);

}  // namespace qv
