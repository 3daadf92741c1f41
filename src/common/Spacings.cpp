#include "common/Spacings.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/MetricTensor.h"
#include "common/NumberText.h"
#include "platform/Platform.h"

namespace qv {

namespace {

double Sq(int16_t i) { return double(i) * double(i); }
double DFromS(double S) { return Sqr(Div(1.0, S)); }

}  // namespace

double dCubic(double a, int16_t h, int16_t k, int16_t l) {
  return DFromS(Div(Sq(h) + Sq(k) + Sq(l), a * a));
}

double dTetragonal(double a, double c, int16_t h, int16_t k, int16_t l) {
  return DFromS(Div(Sq(h) + Sq(k), a * a) + Div(Sq(l), c * c));
}

double dOrthorhombic(double a, double b, double c, int16_t h, int16_t k, int16_t l) {
  return DFromS(Div(Sq(h), a * a) + Div(Sq(k), b * b) + Div(Sq(l), c * c));
}

double dHexagonal(double a, double c, int16_t h, int16_t k, int16_t l) {
  const int16_t hk = I16(long(h) * k);
  return DFromS(Div(4.0, 3 * a * a) * (Sq(h) + hk + Sq(k)) + Div(Sq(l), c * c));
}

double dRhombohedral(double a, int16_t h, int16_t k, int16_t l, double alpha) {
  const int16_t mixed = I16(long(I16(long(I16(long(h) * k)) + I16(long(k) * l))) + I16(long(h) * l));
  const double t = std::tan(alpha / 2);
  const double ca = std::cos(alpha);
  const double num = ((Sq(h) + Sq(k) + Sq(l)) - (1 - t * t) * mixed) * (1 + ca);
  return DFromS(Div(num, a * a * (1 + ca - 2 * ca * ca)));
}

double dMonoclinic(double a, double b, double c, int16_t h, int16_t k, int16_t l, double beta) {
  const double sb2 = std::sin(beta) * std::sin(beta);
  const int16_t hl2 = I16(2L * I16(long(h) * l));
  return DFromS(Div(Sq(h), a * a * sb2) + Div(Sq(k), b * b) + Div(Sq(l), c * c * sb2) -
                Div(hl2 * std::cos(beta), a * c * sb2));
}

double Triclinicd(double a, double b, double c, int16_t h, int16_t k, int16_t l, double alpha, double beta,
                  double gamma) {
  const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
  const double sa = std::sin(alpha), sb = std::sin(beta), sg = std::sin(gamma);
  const double H = h, K = k, L = l;
  const double N = a * a * b * b * c * c * (1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  const double D = H * H * b * b * c * c * sa * sa + K * K * a * a * c * c * sb * sb + L * L * a * a * b * b * sg * sg +
                   2 * H * K * a * b * c * c * (ca * cb - cg) + 2 * K * L * a * a * b * c * (cb * cg - ca) +
                   2 * H * L * a * b * b * c * (cg * ca - cb);
  if ((N < 0 && D > 0) || (N > 0 && D < 0)) {
    MsgBox("Negative number under Sqr in Triclinicd " + InformDeveloperText);
    return 0.0;
  }
  if (D == 0) {
    MsgBox("Division by zero in Triclinicd " + InformDeveloperText);
    return 0.0;
  }
  return std::sqrt(N / D);
}

void GiveMaxIndicesForExpdMin(int16_t& hmax, int16_t& kmax, int16_t& lmax, float dMin, const IndexingStructure& s) {
  try {
    if (!(dMin > 0.0f)) {
      MsgBox("Invalid expected smallest spacing in GiveMaxIndicesForExpdMin: dMin=" + NumText(dMin) +
             " (it must be greater than 0)");
      return;
    }
    // Smallest index whose spacing falls below dMin along one axis.
    auto reach = [&](int axis) {
      for (int16_t i = 1;; i = I16(long(i) + 1)) {
        const int16_t h = axis == 1 ? i : 0, k = axis == 2 ? i : 0, l = axis == 3 ? i : 0;
        const float d = static_cast<float>(dFromSingleInvMetricG(s, h, k, l));
        if (d < dMin) return i;
      }
    };
    int h = reach(1), k = reach(2), l = reach(3);
    while (long(2 * h + 1) * (2 * k + 1) * (2 * l + 1) > MaxIndexTriples) {
      if (h > k && h > l) --h;
      else if (k > h && k > l) --k;
      else if (l > h && l > k) --l;
      else if (h < k && h < l) --k, --l;
      else if (k < h && k < l) --h, --l;
      else if (l < h && l < k) --h, --k;
      else --h, --k, --l;
      if (h < 1) h = 1;
      if (k < 1) k = 1;
      if (l < 1) l = 1;
    }
    hmax = static_cast<int16_t>(h);
    kmax = static_cast<int16_t>(k);
    lmax = static_cast<int16_t>(l);
  } catch (const std::exception& e) {
    ShowError("GiveMaxIndicesForExpdMin", e);
  }
}

}  // namespace qv
