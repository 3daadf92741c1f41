// Interplanar spacings d(h k l) in closed form for the seven crystal systems, and
// the largest Miller indices a line list must run through to reach a smallest spacing.
// Lengths in Å, angles in radians. The closed formulas raise their run-time failures
// (the plane (0 0 0), a zero cell length, a 16-bit overflow) to the caller.
#pragma once
#include <string>
#include <cstdint>

#include "common/IndexingStructure.h"

namespace qv {

double dCubic(double a, int16_t h, int16_t k, int16_t l);
double dTetragonal(double a, double c, int16_t h, int16_t k, int16_t l);
double dOrthorhombic(double a, double b, double c, int16_t h, int16_t k, int16_t l);
// Hexagonal axes (hexagonal cells and trigonal cells on hexagonal axes).
double dHexagonal(double a, double c, int16_t h, int16_t k, int16_t l);
// Trigonal cells on rhombohedral axes.
double dRhombohedral(double a, int16_t h, int16_t k, int16_t l, double alpha);
// Unique axis b.
double dMonoclinic(double a, double b, double c, int16_t h, int16_t k, int16_t l, double beta);
// General cell; 0 after its message when the formula has no real value.
double Triclinicd(double a, double b, double c, int16_t h, int16_t k, int16_t l, double alpha, double beta,
                  double gamma);

// Largest index triples in the box -hmax..hmax x -kmax..kmax x -lmax..lmax.
inline constexpr long MaxIndexTriples = 6860;

// hmax, kmax, lmax bounding every plane of spacing dMin [Å] or more: |h| <= a / dMin and
// likewise for k and l, whatever the cell angles. When that box holds more than
// MaxIndexTriples triples, dMin is raised until it fits, with a message, or with its text
// left in *raisedNote when the caller tells it itself; the caller lists no plane below the
// dMin returned. A dMin of 0 or less is refused with a message; the outputs stay unchanged.
void GiveMaxIndicesForExpdMin(int16_t& hmax, int16_t& kmax, int16_t& lmax, float& dMin, const IndexingStructure& s,
                              std::string* raisedNote = nullptr);

}  // namespace qv
