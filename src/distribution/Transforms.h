// The numerical routines of the distribution arithmetic: the sine transform of Q*i(Q) into
// a direct-space memory and back, the convolution with a kernel by channel offset, the
// logistic window on the right edge, and linear interpolation onto a reference grid.
// Inputs that would make them meaningless (no points, a zero sum, a zero decay length) are
// refused with a message and change nothing; a transform cancelled by the user changes
// nothing either.
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

// out[k] = sum over j of w[j] * sin(x[j] * y[k]) for k = 0..ny-1, j = 0..nx-1. Uses angle
// recurrences (re-seeded often) where x or y is an equally spaced grid; `step` runs once
// per block of outputs and returns false to stop (then out is incomplete).
bool SineSum(const double* x, const double* w, long nx, const double* y, long ny, double* out,
             bool (*step)(long done, long total, void* ctx) = nullptr, void* ctx = nullptr);

// G at memory m's r grid from values(1..n) over the Q grid q(1..n):
// G(r) = (2/pi) * dQ * sum values(j) sin(Q(j) r), dQ = Q(n)/n. False when refused or
// cancelled (the memory unchanged).
bool SinTransf(const VbArray<double>& values, const VbArray<double>& q, int16_t n, int16_t m);
// result(i) = 0.001 * sum over the memory's points of G(r) sin(r Q(i)), i = 1..n.
bool SinInvTransf(VbArray<double>& result, const VbArray<double>& q, int16_t n, int16_t m);
// values(i) = sum_j values(j) kernel(|j - i|) / sum_j values(j).
bool Convolute(int16_t n, VbArray<double>& values, const VbArray<double>& kernel);
// values(i) = values(i) / (1 + exp((i - c) / w)).
bool RightWindow(VbArray<double>& values, int16_t n, double c, double w);
// Linear interpolation of values over grid onto reference; returns the reference points filled.
int16_t Interpolate(const VbArray<double>& reference, int16_t nRef, const VbArray<double>& values,
                    const VbArray<double>& grid, int16_t nSrc, VbArray<double>& result);

}  // namespace qv
