// A crystal direction from its angles (radians) to three known directions (exact) or
// four (least squares), returned as whole proportional indices. The structure's
// MetricG must be current. Run-time failures pass to the caller; a singular system is
// reported by MatInv_GJ (ErrorOccurred True, outputs without meaning).
#pragma once

#include "common/IndexingStructure.h"

namespace qv {

void DirectionFromAnglesTo3Directions(const IndexingStructure& s, float u1, float v1, float w1, float u2, float v2,
                                      float w2, float u3, float v3, float w3, float theta1, float theta2,
                                      float theta3, float& x, float& y, float& z);

void DirectionFromAnglesTo4Directions(const IndexingStructure& s, float u1, float v1, float w1, float u2, float v2,
                                      float w2, float u3, float v3, float w3, float u4, float v4, float w4,
                                      float theta1, float theta2, float theta3, float theta4, float& x, float& y,
                                      float& z);

}  // namespace qv
