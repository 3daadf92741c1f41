#include "common/Spacings.h"

#include <algorithm>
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

void GiveMaxIndicesForExpdMin(int16_t& hmax, int16_t& kmax, int16_t& lmax, float& dMin, const IndexingStructure& s,
                              std::string* raisedNote) {
  try {
    if (!(dMin > 0.0f)) {
      MsgBox("Invalid expected smallest spacing in GiveMaxIndicesForExpdMin: dMin=" + NumText(dMin) +
             " (it must be greater than 0)");
      return;
    }
    // A plane of spacing d has |h| = |g . a| <= |a| / d along every axis, whatever the
    // angles of the cell: the box holds every plane down to dMin, each with all its
    // equivalents.
    const double a = std::sqrt(s.MetricG(1, 1)), b = std::sqrt(s.MetricG(2, 2)), c = std::sqrt(s.MetricG(3, 3));
    if (!(a > 0 && b > 0 && c > 0)) Raise(ErrInvalidCall);
    auto bounds = [&](double d, long& h, long& k, long& l) {
      h = std::max(1L, static_cast<long>(std::floor(a / d)));
      k = std::max(1L, static_cast<long>(std::floor(b / d)));
      l = std::max(1L, static_cast<long>(std::floor(c / d)));
      return (2 * h + 1) * (2 * k + 1) * (2 * l + 1) <= MaxIndexTriples;
    };
    long h, k, l;
    double d = dMin;
    if (!bounds(d, h, k, l)) {
      // Too many triples for one search: the smallest spacing goes up until the box fits,
      // so that no plane above it is lost.
      double lo = d, hi = std::max({a, b, c});
      for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        if (bounds(mid, h, k, l)) hi = mid;
        else lo = mid;
      }
      // A Single just above the bound, the box taken again for it: the filter of the line
      // list compares with the same value.
      d = std::nextafter(static_cast<float>(hi), 1e30f);
      bounds(d, h, k, l);
      const std::string note = "The smallest spacing of the line list is raised from " + FormatNumber(dMin, "0.0000") +
                               " to " + FormatNumber(d, "0.0000") + " Angstrom: at most " +
                               std::to_string(MaxIndexTriples) + " index triples are searched";
      if (raisedNote) *raisedNote = note;
      else MsgBox(note);
      dMin = static_cast<float>(d);
    }
    hmax = I16(h);
    kmax = I16(k);
    lmax = I16(l);
  } catch (const std::exception& e) {
    ShowError("GiveMaxIndicesForExpdMin", e);
  }
}

}  // namespace qv
