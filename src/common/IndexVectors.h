// Real index triples to proportional integers, integer ratios and coincidence-site
// lattice values, and the maxima and normalisations of small sets of singles.
#pragma once
#include <cstdint>

namespace qv {

// Replaces h, k, l by the proportional integers found within the relative tolerance
// tol, counting multiples of the smallest nonzero component up to maxIndex.
void Convert3SinglesToIntegers(float& h, float& k, float& l, float tol, int16_t maxIndex);

// Smallest mult in 1..1000 with mult·|ratio| within 0.001 of an integer num.
void FindIntegerRatio(int16_t& mult, int16_t& num, double ratio);

// Divides v by 2 while it is even (0 stays 0).
void ReduceToOdd(int32_t& v);

// The smallest Sigma = N·j² + i² (N = h² + k² + l²) whose rotation angle
// 2·atan((j/i)·sqrt(N)) lies within 10 degrees of angle, and that angle.
void FindCSLForAngle(int16_t h, int16_t k, int16_t l, float angle, float& angleOut, int32_t& sigma);

float GetMaxOf3Singles(float a, float b, float c);
float GetAbsMaxOfAbsOf3Singles(float a, float b, float c);
float GetAbsMaxOfAbsOf4Singles(float a, float b, float c, float d);

// Each value becomes the nearest integer to value·10000/absMax (absMax > 0).
void Norm3singlesToAbs10000(float& a, float& b, float& c, float absMax);
void Norm4singlesToAbs10000(float& a, float& b, float& c, float& d, float absMax);

}  // namespace qv
