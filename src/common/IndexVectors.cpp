#include "common/IndexVectors.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "platform/Platform.h"

namespace qv {

namespace {

float Nearest(float v) { return static_cast<float>(RoundHalfEven(v)); }
float SgnF(float v) { return static_cast<float>(Sgn(v)); }

// The next value of a 16-bit loop counter.
int16_t NextCount(int16_t i) { return I16(long(i) + 1); }

// One component near zero: P and Q are the other two, P the earlier one.
void ReducePair(float& P, float& Q, float tol, int16_t maxIndex) {
  if (std::fabs(std::fabs(P) - std::fabs(Q)) < tol) {
    P = SgnF(P);
    Q = SgnF(Q);
    return;
  }
  const double rho = static_cast<double>(P) / static_cast<double>(Q);
  if (std::fabs(Q) < std::fabs(P)) {
    const float sq = SgnF(Q);
    for (int16_t i = 1;; i = NextCount(i)) {
      if (i > 1 && i * rho > maxIndex) return;
      Q = sq * i;
      P = CSng(Q * rho);
      const float r = Nearest(P);
      if (std::fabs(P - r) < std::fabs(P) * tol) {
        P = r;
        return;
      }
    }
  } else {
    const float sp = SgnF(P);
    for (int16_t i = 1;; i = NextCount(i)) {
      if (i > 1 && i > maxIndex) return;
      P = sp * i;
      Q = CSng(P / rho);
      const float r = Nearest(Q);
      if (std::fabs(Q - r) < std::fabs(Q) * tol) {
        Q = r;
        return;
      }
    }
  }
}

// No component near zero: S is the smallest, A and B the other two.
void ReduceTriple(float& S, float& A, float& B, float tol, int16_t maxIndex) {
  const double rhoA = static_cast<double>(A) / S;
  const double rhoB = static_cast<double>(B) / S;
  const float ss = SgnF(S);
  for (int16_t i = 1;; i = NextCount(i)) {
    if (i > 1 && (i * rhoA > maxIndex || i * rhoB > maxIndex)) return;
    S = ss * i;
    A = CSng(S * rhoA);
    B = CSng(S * rhoB);
    const float rA = Nearest(A), rB = Nearest(B);
    if (std::fabs(A - rA) < std::fabs(A) * tol && std::fabs(B - rB) < std::fabs(B) * tol) {
      A = rA;
      B = rB;
      return;
    }
  }
}

}  // namespace

void Convert3SinglesToIntegers(float& h, float& k, float& l, float tol, int16_t maxIndex) {
  try {
    const float m = GetMaxOf3Singles(std::fabs(h), std::fabs(k), std::fabs(l));
    if (m == 0.0f) {
      MsgBox("Illegal values: all 3 numbers are zero in Convert3SinglesToIntegers");
      return;
    }
    h = h / m;
    k = k / m;
    l = l / m;
    const bool zh = std::fabs(h) < tol, zk = std::fabs(k) < tol, zl = std::fabs(l) < tol;
    const int z = int(zh) + int(zk) + int(zl);
    if (z == 3) {
      MsgBox("0,0,0 appeared in Convert3SinglesToIntegers");
      return;
    }
    if (z == 2) {
      float* v[3] = {&h, &k, &l};
      for (float* p : v) {
        if (std::fabs(*p) > tol) {
          const float s = SgnF(*p);
          h = k = l = 0.0f;
          *p = s;
          return;
        }
      }
      l = SgnF(l);
      h = k = 0.0f;
      return;
    }
    if (z == 1) {
      if (zh) ReducePair(k, l, tol, maxIndex);
      else if (zk) ReducePair(h, l, tol, maxIndex);
      else ReducePair(h, k, tol, maxIndex);
      return;
    }
    // Smallest magnitude first on ties in the order h, k, l.
    const float ah = std::fabs(h), ak = std::fabs(k), al = std::fabs(l);
    if (ah <= ak && ah <= al) ReduceTriple(h, k, l, tol, maxIndex);
    else if (ak <= al) ReduceTriple(k, h, l, tol, maxIndex);
    else ReduceTriple(l, h, k, tol, maxIndex);
  } catch (const std::exception& e) {
    ShowError("Convert3SinglesToIntegers", ": #", e);
  }
}

void FindIntegerRatio(int16_t& mult, int16_t& num, double ratio) {
  const double e = 1.0 / 1000;
  for (int i = 1; i <= 1000; ++i) {
    const double v = i * std::fabs(ratio);
    const double r = RoundHalfEven(v);
    if (std::fabs(v - r) < e) {
      mult = static_cast<int16_t>(i);
      num = CInt(r);
      return;
    }
  }
  MsgBox("No integer ratios were found for CSL [y/x=" + NumText(ratio) + "]");
}

void ReduceToOdd(int32_t& v) {
  if (v == 0) return;
  while (v == 2 * RoundHalfEven(v / 2.0)) v /= 2;
}

void FindCSLForAngle(int16_t h, int16_t k, int16_t l, float angle, float& angleOut, int32_t& sigma) {
  const int16_t N = I16(long(I16(long(I16(long(h) * h)) + I16(long(k) * k))) + I16(long(l) * l));
  angleOut = 0.0f;
  sigma = 100000000;
  const double rootN = Sqr(N);
  for (int i = 1; i <= 100; ++i) {
    for (int j = 1; j <= 100; ++j) {
      const float theta = CSng(2.0 * std::atan((double(j) / i) * rootN) * 180.0 / 3.14159265358979);
      if (std::fabs(theta - angle) < 10.0f) {
        const int32_t s = CLng(double(N) * j * j + double(i) * i);
        if (s < sigma) {
          sigma = s;
          angleOut = theta;
        }
      }
    }
  }
}

float GetMaxOf3Singles(float a, float b, float c) {
  if (a >= b) return a >= c ? a : c;
  return b >= c ? b : c;
}

float GetAbsMaxOfAbsOf3Singles(float a, float b, float c) {
  float m = std::fabs(a);
  for (float v : {b, c})
    if (std::fabs(v) >= m) m = std::fabs(v);
  return m;
}

float GetAbsMaxOfAbsOf4Singles(float a, float b, float c, float d) {
  float m = std::fabs(a);
  for (float v : {b, c, d})
    if (std::fabs(v) >= m) m = std::fabs(v);
  return m;
}

namespace {

template <class... F>
void NormToAbs10000(const char* name, float absMax, F&... values) {
  try {
    if (!(absMax > 0.0f)) {
      MsgBox("Unexpected value: absMax=" + NumText(absMax));
      return;
    }
    ((values = Nearest(CSng(static_cast<double>(values * 10000.0f) / absMax))), ...);
  } catch (const std::exception& e) {
    ShowError(name, ": #", e);
  }
}

}  // namespace

void Norm3singlesToAbs10000(float& a, float& b, float& c, float absMax) {
  NormToAbs10000("Norm3singlesToAbs10000", absMax, a, b, c);
}

void Norm4singlesToAbs10000(float& a, float& b, float& c, float& d, float absMax) {
  NormToAbs10000("Norm4singlesToAbs10000", absMax, a, b, c, d);
}

}  // namespace qv
