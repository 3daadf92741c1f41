#include "common/DirectionFromAngles.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/Convert.h"
#include "common/IndexVectors.h"
#include "common/LinearAlgebra.h"
#include "common/MetricTensor.h"

namespace qv {

namespace {

// One condition d^T G t = |d| cos(theta): the row G·d and the right-hand side.
void Condition(const IndexingStructure& s, const float (&d)[3], float theta, double (&row)[3], double& rhs) {
  const float len2 = ScalarProductWithMetricGIndexingStructSingle(s, d[0], d[1], d[2], d[0], d[1], d[2]);
  rhs = Sqr(len2) * std::cos(static_cast<double>(theta));
  for (int j = 1; j <= 3; ++j) {
    row[j - 1] = 0.0;
    for (int k = 1; k <= 3; ++k) row[j - 1] += s.MetricG(j, k) * d[k - 1];
  }
}

void StoreReduced(const double (&t)[3], float& x, float& y, float& z) {
  x = CSng(t[0]);
  y = CSng(t[1]);
  z = CSng(t[2]);
  Convert3SinglesToIntegers(x, y, z, 0.0001f, 10000);
}

}  // namespace

void DirectionFromAnglesTo3Directions(const IndexingStructure& s, float u1, float v1, float w1, float u2, float v2,
                                      float w2, float u3, float v3, float w3, float theta1, float theta2,
                                      float theta3, float& x, float& y, float& z) {
  const float d[3][3] = {{u1, v1, w1}, {u2, v2, w2}, {u3, v3, w3}};
  const float theta[3] = {theta1, theta2, theta3};
  double A[3][3], b[3];
  for (int i = 0; i < 3; ++i) Condition(s, d[i], theta[i], A[i], b[i]);
  MatInv_GJ(A, 3, b);
  StoreReduced(b, x, y, z);
}

void DirectionFromAnglesTo4Directions(const IndexingStructure& s, float u1, float v1, float w1, float u2, float v2,
                                      float w2, float u3, float v3, float w3, float u4, float v4, float w4,
                                      float theta1, float theta2, float theta3, float theta4, float& x, float& y,
                                      float& z) {
  const float d[4][3] = {{u1, v1, w1}, {u2, v2, w2}, {u3, v3, w3}, {u4, v4, w4}};
  const float theta[4] = {theta1, theta2, theta3, theta4};
  double M[4][3], b[4];
  for (int i = 0; i < 4; ++i) Condition(s, d[i], theta[i], M[i], b[i]);
  double N[3][3], r[3];
  for (int j = 0; j < 3; ++j) {
    for (int k = 0; k < 3; ++k) {
      N[j][k] = 0.0;
      for (int i = 0; i < 4; ++i) N[j][k] += M[i][k] * M[i][j];
    }
    r[j] = 0.0;
    for (int i = 0; i < 4; ++i) r[j] += M[i][j] * b[i];
  }
  MatInv_GJ(N, 3, r);
  StoreReduced(r, x, y, z);
}

}  // namespace qv
