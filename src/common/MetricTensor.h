// Crystal geometry from the metric tensors of an IndexingStructure: scalar products,
// lengths, spacings, angles, perpendiculars, common zones and planes, and the test
// whether a zone axis lies in a plane.
//
// A direction [u v w] uses MetricG, a plane (h k l) uses InvMetricG. "Integer" indices
// are 16-bit, float indices 32-bit; sums are formed in double. Angles in radians.
#pragma once
#include <cstdint>

#include "common/IndexingStructure.h"

namespace qv {

// Scalar products: p^T G q [Å²] and p^T G* q [Å^-2].
float ScalarProductWithMetricGIndexingStructSingle(const IndexingStructure& s, float u1, float v1, float w1,
                                                   float u2, float v2, float w2);
float ScalarProductWithInvMetricGIndexingStructSingle(const IndexingStructure& s, float h1, float k1, float l1,
                                                      float h2, float k2, float l2);
// Square of the length of [u v w] in Å² (no square root taken).
double LengthOfRealVectorFromSingleMetricG(const IndexingStructure& s, int16_t u, int16_t v, int16_t w);
// Interplanar spacing of (h k l) in Å. Clears ErrorOccurred, sets it on failure (result 0).
double dFromSingleInvMetricG(const IndexingStructure& s, int16_t h, int16_t k, int16_t l);
// Spacing of the reciprocal-lattice layers perpendicular to [u v w] in 1/Å; 0 for a null form.
double HStarFromSingleMetricG(const IndexingStructure& s, int16_t u, int16_t v, int16_t w);

// Angles between two directions (G) or two planes (G*), 0..pi.
double AngleFromSingleMetricG(const IndexingStructure& s, int16_t u1, int16_t v1, int16_t w1, int16_t u2,
                              int16_t v2, int16_t w2);
double AngleFromSingleMetricGSingle(const IndexingStructure& s, float u1, float v1, float w1, float u2, float v2,
                                    float w2);
double AngleFromSingleInvMetricG(const IndexingStructure& s, int16_t h1, int16_t k1, int16_t l1, int16_t h2,
                                 int16_t k2, int16_t l2);
double AngleFromSingleInvMetricGSingle(const IndexingStructure& s, float h1, float k1, float l1, float h2, float k2,
                                       float l2);

// (h, k, l) = G·(u, v, w): outputs first, then the direction.
void PlanePerpendicularToDirectionFromMetricG(const IndexingStructure& s, float& h, float& k, float& l, int16_t u,
                                              int16_t v, int16_t w);
void PlanePerpendicularToDirectionFromMetricGSingle(const IndexingStructure& s, float& h, float& k, float& l,
                                                    float u, float v, float w);
// (u, v, w) = G*·(h, k, l): the plane first, then the outputs.
void DirectionPerpendicularToPlaneFromInvMetricG(const IndexingStructure& s, int16_t h, int16_t k, int16_t l,
                                                 float& u, float& v, float& w);

// Cross products of two index triples (no metric): zone of two planes, plane of two
// directions. The N members compute in 16-bit integers; CommonPlaneFor2DirectionsN
// reduces its result to whole proportional numbers.
void CommonZoneFor2PlanesN(const IndexingStructure& s, int16_t h1, int16_t k1, int16_t l1, int16_t h2, int16_t k2,
                           int16_t l2, float& x, float& y, float& z);
void CommonZoneFor2PlanesSingleN(const IndexingStructure& s, float h1, float k1, float l1, float h2, float k2,
                                 float l2, float& x, float& y, float& z);
void CommonPlaneFor2DirectionsSingleN(const IndexingStructure& s, float u1, float v1, float w1, float u2, float v2,
                                      float w2, float& x, float& y, float& z);
void CommonPlaneFor2DirectionsN(const IndexingStructure& s, int16_t u1, int16_t v1, int16_t w1, int16_t u2,
                                int16_t v2, int16_t w2, float& x, float& y, float& z);

// True when the zone [u v w] lies in the plane (h k l) within 0.001 rad.
bool ZoneIsInPlane(const IndexingStructure& s, int16_t u, int16_t v, int16_t w, int16_t h, int16_t k, int16_t l);

}  // namespace qv
