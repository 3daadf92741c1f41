#include "phases/ReflectionConditions.h"

#include <cstdlib>
#include <initializer_list>

namespace qv {

namespace {

// Floor-based tests, so negative values follow the same rule as positive ones.
bool Even(long x) { return x % 2 == 0; }
bool DivisibleBy3(long x) { return x % 3 == 0; }
int16_t Flag(bool b) { return b ? int16_t(-1) : int16_t(0); }

}  // namespace

int16_t Allowedhkl_A(int16_t, int16_t k, int16_t l) { return Flag(Even(long(k) + l)); }
int16_t Allowedhkl_B(int16_t h, int16_t, int16_t l) { return Flag(Even(long(h) + l)); }
int16_t Allowedhkl_C(int16_t h, int16_t k, int16_t) { return Flag(Even(long(h) + k)); }
int16_t Allowedhkl_I(int16_t h, int16_t k, int16_t l) { return Flag(Even(long(h) + k + l)); }
int16_t Allowedhkl_F(int16_t h, int16_t k, int16_t l) {
  return Flag(Even(h) == Even(k) && Even(k) == Even(l));
}
int16_t Allowedhkl_RHex(int16_t h, int16_t k, int16_t l) { return Flag(DivisibleBy3(long(k) - h + l)); }

int16_t CubicMultiplicity(int16_t h, int16_t k, int16_t l) {
  const long a = std::labs(h), b = std::labs(k), c = std::labs(l);
  int m = 48;
  for (long v : {a, b, c})
    if (v == 0) m /= 2;
  if (b == c || a == c || a == b) m /= 2;
  if (a == b && b == c) m /= 3;
  return static_cast<int16_t>(m);
}

}  // namespace qv
