// Whether the centring of a lattice allows a reflection, and the multiplicity of a cubic
// reflection. Sums are formed in 32-bit arithmetic, so no index triple of 16-bit values
// can overflow them.
#pragma once
#include <cstdint>

namespace qv {

// -1 when the reflection is allowed, 0 when the centring extinguishes it.
int16_t Allowedhkl_A(int16_t h, int16_t k, int16_t l);     // k + l even
int16_t Allowedhkl_B(int16_t h, int16_t k, int16_t l);     // h + l even
int16_t Allowedhkl_C(int16_t h, int16_t k, int16_t l);     // h + k even
int16_t Allowedhkl_I(int16_t h, int16_t k, int16_t l);     // h + k + l even
int16_t Allowedhkl_F(int16_t h, int16_t k, int16_t l);     // all even or all odd
int16_t Allowedhkl_RHex(int16_t h, int16_t k, int16_t l);  // -h + k + l divisible by 3 (obverse)

// Number of reflections equivalent to (h k l) in m-3m: 48, 24, 12, 8, 6 or 1 for (0 0 0).
// Indices are compared by their absolute values, so (1 -1 0) counts as (1 1 0).
int16_t CubicMultiplicity(int16_t h, int16_t k, int16_t l);

}  // namespace qv
