// The numerical routines of the distribution arithmetic: the sine transform of Q*i(Q) into
// a direct-space memory and back, the convolution with a kernel by channel offset, the
// logistic window on the right edge, and linear interpolation onto a reference grid.
// Inputs that would make them meaningless (too few points, a grid that does not rise, a
// zero sum, a zero decay length) are refused with a message and change nothing; a
// transform cancelled by the user changes nothing either.
#pragma once
#include <cstdint>
#include <vector>

#include "common/VbArray.h"

namespace qv {

// out[k] = sum over j of w[j] * sin(x[j] * y[k]) for k = 0..ny-1, j = 0..nx-1. Uses angle
// recurrences (re-seeded often) where x or y is an equally spaced grid; `step` runs once
// per block of outputs and returns false to stop (then out is incomplete).
bool SineSum(const double* x, const double* w, long nx, const double* y, long ny, double* out,
             bool (*step)(long done, long total, void* ctx) = nullptr, void* ctx = nullptr);

// The trapezoid weights of a rising grid x(0..n-1), n >= 2: half the interval to each
// neighbour, so that sum w(j) f(x(j)) is the trapezoid rule for the integral of f over
// x(0)..x(n-1) on these very points, whatever their spacing.
std::vector<double> TrapezoidWeights(const double* x, long n);

// G at memory m's r grid from values(1..n) over the rising Q grid q(1..n):
// G(r) = (2/pi) * integral of Q*i(Q) sin(Q r) dQ by the trapezoid rule on the points of q,
// so a grid that starts far from 0, or is not equally spaced (a 2-theta scan), gives the
// same G(r) as the channels. False when refused or cancelled (the memory unchanged).
bool SinTransf(const VbArray<double>& values, const VbArray<double>& q, int16_t n, int16_t m);
// result(i) = integral of G(r) sin(r Q(i)) dr over the memory's points (trapezoid rule on
// its own r grid), i = 1..n.
bool SinInvTransf(VbArray<double>& result, const VbArray<double>& q, int16_t n, int16_t m);
// values(i) = sum_j values(j) kernel(|j - i|) / sum_j values(j).
bool Convolute(int16_t n, VbArray<double>& values, const VbArray<double>& kernel);
// values(i) = values(i) / (1 + exp((i - c) / w)).
bool RightWindow(VbArray<double>& values, int16_t n, double c, double w);
// The same window over points that lie at the channels channels(0..n-1), with their
// fractions: values(i) = values(i) / (1 + exp((channels(i - 1) - c) / w)), i = 1..n.
bool RightWindowAt(VbArray<double>& values, const std::vector<double>& channels, double c, double w);

}  // namespace qv
