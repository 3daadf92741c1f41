// Conversions of real numbers to the integer and single types: round half to even,
// run-time failure 6 "Overflow" outside the target range (NaN included).
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/RuntimeError.h"

namespace qv {

// Nearest integer with halves to the even neighbour, as a double (no range check).
inline double RoundHalfEven(double x) noexcept { return std::nearbyint(x); }  // default FE_TONEAREST

inline int16_t CInt(double x) {
  const double r = std::nearbyint(x);
  if (!(r >= -32768.0 && r <= 32767.0)) Raise(ErrOverflow);
  return static_cast<int16_t>(r);
}

inline int32_t CLng(double x) {
  const double r = std::nearbyint(x);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(ErrOverflow);
  return static_cast<int32_t>(r);
}

// Double to 32-bit float; values beyond the float range overflow.
inline float CSng(double x) {
  if (std::isnan(x)) return static_cast<float>(x);
  if (std::fabs(x) > static_cast<double>(std::numeric_limits<float>::max())) Raise(ErrOverflow);
  return static_cast<float>(x);
}

// Largest integer not above x (classic Int) and truncation toward zero (Fix).
inline double Int(double x) noexcept { return std::floor(x); }
inline double Fix(double x) noexcept { return std::trunc(x); }

// Boolean as stored and compared: True is -1.
inline int16_t BoolValue(bool b) noexcept { return b ? int16_t(-1) : int16_t(0); }

}  // namespace qv
