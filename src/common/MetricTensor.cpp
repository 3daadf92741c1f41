#include "common/MetricTensor.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/IndexVectors.h"
#include "common/Messages.h"

namespace qv {

namespace {

// p^T M q, with t = M·q formed first.
double QuadraticForm(const Mat3& M, double p1, double p2, double p3, double q1, double q2, double q3) {
  const double q[3] = {q1, q2, q3}, p[3] = {p1, p2, p3};
  double sum = 0.0;
  for (int i = 1; i <= 3; ++i) {
    double t = 0.0;
    for (int j = 1; j <= 3; ++j) t += M(i, j) * q[j - 1];
    sum += p[i - 1] * t;
  }
  return sum;
}

// Angle between p and q in the metric M; throws on a null triple.
double AngleInMetric(const Mat3& M, double p1, double p2, double p3, double q1, double q2, double q3) {
  const double pq = QuadraticForm(M, p1, p2, p3, q1, q2, q3);
  const double pp = QuadraticForm(M, p1, p2, p3, p1, p2, p3);
  const double qq = QuadraticForm(M, q1, q2, q3, q1, q2, q3);
  const double c = Div(pq, Sqr(qq) * Sqr(pp));
  if (std::fabs(std::fabs(c) - 1) > 0.00001) return std::atan(-c / Sqr(1 - c * c)) + 2 * std::atan(1.0);
  return c > 0 ? 0.0 : 3.14159265358979;
}

template <class F>
double Guarded(const char* name, F&& f) {
  try {
    return f();
  } catch (const std::exception& e) {
    ShowError(name, e);
    return 0.0;
  }
}

// The 16-bit cross product p x q, each output stored as soon as it is known.
void CrossN(int16_t p1, int16_t p2, int16_t p3, int16_t q1, int16_t q2, int16_t q3, float& x, float& y, float& z) {
  x = I16(long(I16(long(p2) * q3)) - I16(long(p3) * q2));
  y = I16(long(I16(long(p3) * q1)) - I16(long(p1) * q3));
  z = I16(long(I16(long(p1) * q2)) - I16(long(p2) * q1));
}

void CrossF(double p1, double p2, double p3, double q1, double q2, double q3, float& x, float& y, float& z) {
  x = CSng(p2 * q3 - p3 * q2);
  y = CSng(p3 * q1 - p1 * q3);
  z = CSng(p1 * q2 - p2 * q1);
}

}  // namespace

float ScalarProductWithMetricGIndexingStructSingle(const IndexingStructure& s, float u1, float v1, float w1,
                                                   float u2, float v2, float w2) {
  return static_cast<float>(Guarded("ScalarProductWithMetricGIndexingStructSingle",
                                    [&] { return double(CSng(QuadraticForm(s.MetricG, u1, v1, w1, u2, v2, w2))); }));
}

float ScalarProductWithInvMetricGIndexingStructSingle(const IndexingStructure& s, float h1, float k1, float l1,
                                                      float h2, float k2, float l2) {
  return static_cast<float>(Guarded("ScalarProductWithInvMetricGIndexingStructSingle", [&] {
    return double(CSng(QuadraticForm(s.InvMetricG, h1, k1, l1, h2, k2, l2)));
  }));
}

double LengthOfRealVectorFromSingleMetricG(const IndexingStructure& s, int16_t u, int16_t v, int16_t w) {
  return Guarded("LengthOfRealVectorFromSingleMetricG", [&] { return QuadraticForm(s.MetricG, u, v, w, u, v, w); });
}

double dFromSingleInvMetricG(const IndexingStructure& s, int16_t h, int16_t k, int16_t l) {
  ErrorOccurred = false;
  try {
    return Div(1.0, Sqr(QuadraticForm(s.InvMetricG, h, k, l, h, k, l)));
  } catch (const std::exception& e) {
    ShowError("dFromSingleInvMetricG", e);
    ErrorOccurred = true;
    return 0.0;
  }
}

double HStarFromSingleMetricG(const IndexingStructure& s, int16_t u, int16_t v, int16_t w) {
  return Guarded("HStarFromSingleMetricG", [&] {
    const double q = QuadraticForm(s.MetricG, u, v, w, u, v, w);
    return q > 0 ? 1.0 / std::sqrt(q) : 0.0;
  });
}

double AngleFromSingleMetricG(const IndexingStructure& s, int16_t u1, int16_t v1, int16_t w1, int16_t u2,
                              int16_t v2, int16_t w2) {
  return Guarded("AngleFromSingleMetricG", [&] { return AngleInMetric(s.MetricG, u1, v1, w1, u2, v2, w2); });
}

double AngleFromSingleMetricGSingle(const IndexingStructure& s, float u1, float v1, float w1, float u2, float v2,
                                    float w2) {
  return Guarded("AngleFromSingleMetricGSingle", [&] { return AngleInMetric(s.MetricG, u1, v1, w1, u2, v2, w2); });
}

double AngleFromSingleInvMetricG(const IndexingStructure& s, int16_t h1, int16_t k1, int16_t l1, int16_t h2,
                                 int16_t k2, int16_t l2) {
  return Guarded("AngleFromSingleInvMetricG", [&] { return AngleInMetric(s.InvMetricG, h1, k1, l1, h2, k2, l2); });
}

double AngleFromSingleInvMetricGSingle(const IndexingStructure& s, float h1, float k1, float l1, float h2, float k2,
                                       float l2) {
  return Guarded("AngleFromSingleInvMetricGSingle",
                 [&] { return AngleInMetric(s.InvMetricG, h1, k1, l1, h2, k2, l2); });
}

namespace {

// out(i) = sum_j M(i, j)·in(j), each component stored as soon as it is known.
void Apply(const Mat3& M, double a, double b, double c, float& x, float& y, float& z) {
  float* out[3] = {&x, &y, &z};
  for (int i = 1; i <= 3; ++i) *out[i - 1] = CSng(M(i, 1) * a + M(i, 2) * b + M(i, 3) * c);
}

}  // namespace

void PlanePerpendicularToDirectionFromMetricG(const IndexingStructure& s, float& h, float& k, float& l, int16_t u,
                                              int16_t v, int16_t w) {
  try {
    Apply(s.MetricG, u, v, w, h, k, l);
  } catch (const std::exception& e) {
    ShowError("PlanePerpendicularToDirectionFromMetricG", e);
  }
}

void PlanePerpendicularToDirectionFromMetricGSingle(const IndexingStructure& s, float& h, float& k, float& l,
                                                    float u, float v, float w) {
  try {
    Apply(s.MetricG, u, v, w, h, k, l);
  } catch (const std::exception& e) {
    ShowError("PlanePerpendicularToDirectionFromMetricG", e);
  }
}

void DirectionPerpendicularToPlaneFromInvMetricG(const IndexingStructure& s, int16_t h, int16_t k, int16_t l,
                                                 float& u, float& v, float& w) {
  try {
    Apply(s.InvMetricG, h, k, l, u, v, w);
  } catch (const std::exception& e) {
    ShowError("DirectionPerpendicularToPlaneFromInvMetricG", e);
  }
}

void CommonZoneFor2PlanesN(const IndexingStructure&, int16_t h1, int16_t k1, int16_t l1, int16_t h2, int16_t k2,
                           int16_t l2, float& x, float& y, float& z) {
  try {
    CrossN(h1, k1, l1, h2, k2, l2, x, y, z);
  } catch (const std::exception& e) {
    ShowError("CommonZoneFor2PlanesN", e);
  }
}

void CommonZoneFor2PlanesSingleN(const IndexingStructure&, float h1, float k1, float l1, float h2, float k2,
                                 float l2, float& x, float& y, float& z) {
  try {
    CrossF(h1, k1, l1, h2, k2, l2, x, y, z);
  } catch (const std::exception& e) {
    ShowError("CommonZoneFor2PlanesSingleN", e);
  }
}

void CommonPlaneFor2DirectionsSingleN(const IndexingStructure&, float u1, float v1, float w1, float u2, float v2,
                                      float w2, float& x, float& y, float& z) {
  try {
    CrossF(u1, v1, w1, u2, v2, w2, x, y, z);
  } catch (const std::exception& e) {
    ShowError("CommonPlaneFor2DirectionsSingleN", e);
  }
}

void CommonPlaneFor2DirectionsN(const IndexingStructure&, int16_t u1, int16_t v1, int16_t w1, int16_t u2,
                                int16_t v2, int16_t w2, float& x, float& y, float& z) {
  try {
    CrossN(u1, v1, w1, u2, v2, w2, x, y, z);
    Convert3SinglesToIntegers(x, y, z, static_cast<float>(1.0 / 1000), 1000);
  } catch (const std::exception& e) {
    ShowError("CommonPlaneFor2DirectionsN", e);
  }
}

bool ZoneIsInPlane(const IndexingStructure& s, int16_t u, int16_t v, int16_t w, int16_t h, int16_t k, int16_t l) {
  bool result = false;
  try {
    float nu = 0, nv = 0, nw = 0;
    DirectionPerpendicularToPlaneFromInvMetricG(s, h, k, l, nu, nv, nw);
    Convert3SinglesToIntegers(nu, nv, nw, static_cast<float>(1.0 / 1000), 1000);
    const int16_t iu = CInt(nu), iv = CInt(nv), iw = CInt(nw);
    const double angle = AngleFromSingleMetricG(s, u, v, w, iu, iv, iw);
    result = std::fabs(std::fabs(angle) - 1.570796326794895) < 0.001;
  } catch (const std::exception& e) {
    ShowError("ZoneIsInPlane", ": #", e);
    result = false;
  }
  return result;
}

}  // namespace qv
