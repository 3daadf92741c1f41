#include "common/Hexagonal.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/Convert.h"
#include "common/Messages.h"

namespace qv {

void FourFromThree(int16_t u, int16_t v, int16_t w, int16_t& U, int16_t& V, int16_t& T, int16_t& W) {
  try {
    int16_t a = 0, b = 0, c = 0, d = 0;
    const int16_t s = I16(long(u) + v);
    if (s % 3 == 0) {
      const int16_t t = static_cast<int16_t>(s / 3);
      a = I16(long(u) - t);
      b = I16(long(v) - t);
      c = I16(-long(t));
      d = w;
    } else {
      // 16-bit arithmetic throughout: 2·u already overflows for |u| above 16383.
      a = I16(long(I16(2L * u)) - v);
      b = I16(long(I16(2L * v)) - u);
      c = I16(-long(s));
      d = I16(3L * w);
    }
    U = a;
    V = b;
    T = c;
    W = d;
  } catch (const std::exception& e) {
    // A direction that has no four-index form in 16 bits: none, rather than whatever the
    // caller held.
    U = V = T = W = 0;
    ShowError("FourFromThree", e);
  }
}

void FourSinglesFromThree(float u, float v, float w, float& U, float& V, float& T, float& W) {
  try {
    const float s = u + v;
    const float diff = static_cast<float>(Int(s / 3.0f) * 3.0 - s);
    if (std::fabs(diff) < 1E-06f) {
      const float t = s / 3.0f;
      U = u - t;
      V = v - t;
      T = -t;
      W = w;
    } else {
      U = CSng(2.0 * u - v);
      V = CSng(2.0 * v - u);
      T = -s;
      W = CSng(3.0 * w);
    }
  } catch (const std::exception& e) {
    ShowError("FourSinglesFromThree", e);
  }
}

void ThreeFromFour(int16_t U, int16_t V, int16_t T, int16_t W, int16_t& u, int16_t& v, int16_t& w) {
  try {
    if (T == I16(-long(I16(long(U) + V)))) {
      u = I16(long(U) - T);
      v = I16(long(V) - T);
      w = W;
    }
  } catch (const std::exception& e) {
    ShowError("ThreeFromFour", e);
  }
}

}  // namespace qv
