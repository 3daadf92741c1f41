// Arithmetic that fails the way the program's numeric routines expect: a division
// by zero, the square root or logarithm of an invalid argument and a 16-bit integer
// leaving its range raise the classic run-time failures instead of producing
// infinities, NaNs or wrapped values.
#pragma once
#include <cmath>
#include <cstdint>

#include "common/RuntimeError.h"

namespace qv {

// a / b: 11 "Division by zero" for b = 0 (6 "Overflow" for 0 / 0), 6 for a result
// beyond the double range.
inline double Div(double a, double b) {
  if (b == 0.0) Raise(a == 0.0 ? ErrOverflow : ErrDivisionByZero);
  const double r = a / b;
  if (std::isinf(r) && !std::isinf(a)) Raise(ErrOverflow);
  return r;
}

// Square root: 5 "Invalid procedure call or argument" below zero (and for NaN).
inline double Sqr(double x) {
  if (!(x >= 0.0)) Raise(ErrInvalidCall);
  return std::sqrt(x);
}

// Natural logarithm: 5 for arguments that are not positive.
inline double Log(double x) {
  if (!(x > 0.0)) Raise(ErrInvalidCall);
  return std::log(x);
}

// Sign: -1, 0 or +1.
inline int Sgn(double x) noexcept { return (x > 0) - (x < 0); }

// A 16-bit integer result: 6 "Overflow" outside -32768..32767.
inline int16_t I16(long v) {
  if (v < -32768 || v > 32767) Raise(ErrOverflow);
  return static_cast<int16_t>(v);
}

}  // namespace qv
