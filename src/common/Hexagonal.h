// Hexagonal directions between three-index [u v w] and four-index [U V T W] form.
// The four-index form is kept whole-numbered: divided by 3 when that gives whole
// numbers, otherwise the whole set is taken three times. Inputs first, then outputs.
#pragma once
#include <cstdint>

namespace qv {

// An index beyond 16 bits on the way is reported ("Overflow") and gives [0 0 0 0].
void FourFromThree(int16_t u, int16_t v, int16_t w, int16_t& U, int16_t& V, int16_t& T, int16_t& W);
void FourSinglesFromThree(float u, float v, float w, float& U, float& V, float& T, float& W);
// Writes u, v, w only when T = -(U + V); otherwise leaves them as they were.
void ThreeFromFour(int16_t U, int16_t V, int16_t T, int16_t W, int16_t& u, int16_t& v, int16_t& w);

}  // namespace qv
