#include "common/Fits.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/LinearAlgebra.h"
#include "common/Messages.h"
#include "platform/Platform.h"

namespace qv {

namespace {

// x^p with 0^0 = 1, failing where the general power function fails.
double Power(double x, int p) {
  if (x == 0.0 && p < 0) Raise(ErrDivisionByZero);
  const double r = std::pow(x, p);
  if (std::isinf(r)) Raise(ErrOverflow);
  return r;
}

}  // namespace

void PolynomialFit(const VbArray<double>& x, const VbArray<double>& y, int16_t order, int16_t N,
                   VbArray<double>& coef) {
  if (order < 0) Raise(ErrSubscript);
  VbArray2<double> B(0, order, 0, order);
  VbArray<double> a(0, order);
  try {
    for (int i = 0; i <= order; ++i) {
      a(i) = 0.0;
      for (int j = 1; j <= N; ++j) a(i) += Power(x(j), i) * y(j);
      for (int k = 0; k <= order; ++k) {
        B(i, k) = 0.0;
        for (int l = 1; l <= N; ++l) B(i, k) += Power(x(l), i + k);
      }
    }
    if (!MatInv_GJ(B, static_cast<int16_t>(order + 1), a)) return;
    for (int j = 0; j <= order; ++j) coef(j) = a(j);
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("PolynomialFit", ". #", e);
  }
}

void Spline(const VbArray<double>& x, const VbArray<double>& y, int16_t n, double yp1, double ypn,
            VbArray<double>& y2, VbArray<double>& u) {
  try {
    if (n < 2) Raise(ErrSubscript);
    if (yp1 >= 9.9e29) {
      y2(1) = 0.0;
      u(1) = 0.0;
    } else {
      y2(1) = -0.5;
      u(1) = Div(3.0, x(2) - x(1)) * (Div(y(2) - y(1), x(2) - x(1)) - yp1);
    }
    for (int i = 2; i <= n - 1; ++i) {
      const double sig = Div(x(i) - x(i - 1), x(i + 1) - x(i - 1));
      const double p = sig * y2(i - 1) + 2.0;
      y2(i) = Div(sig - 1.0, p);
      u(i) = Div((Div(y(i + 1) - y(i), x(i + 1) - x(i)) - Div(y(i) - y(i - 1), x(i) - x(i - 1))) * 6.0,
                 x(i + 1) - x(i - 1));
      u(i) = Div(u(i) - sig * u(i - 1), p);
    }
    double qn = 0.0, un = 0.0;
    if (ypn < 9.9e29) {
      qn = 0.5;
      un = Div(3.0, x(n) - x(n - 1)) * (ypn - Div(y(n) - y(n - 1), x(n) - x(n - 1)));
    }
    y2(n) = Div(un - qn * u(n - 1), qn * y2(n - 1) + 1.0);
    for (int k = n - 1; k >= 1; --k) y2(k) = y2(k) * y2(k + 1) + u(k);
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("Spline", ". #", e);
  }
}

void Splint(const VbArray<double>& xa, const VbArray<double>& ya, const VbArray<double>& y2a, int16_t n, double x,
            double& y) {
  try {
    if (n < 1) Raise(ErrSubscript);
    int klo = 1, khi = n;
    while (khi - klo > 1) {
      const int k = CInt((khi + klo) / 2.0);
      if (xa(k) > x) khi = k;
      else klo = k;
    }
    const double h = xa(khi) - xa(klo);
    if (h == 0.0) {
      // No interval to interpolate in: the caller learns of it through ErrorOccurred.
      y = ya(n);
      ErrorOccurred = true;
      Plat().Beep();
      Plat().Beep();
      return;
    }
    const double a = (xa(khi) - x) / h;
    const double b = (x - xa(klo)) / h;
    y = ((b * b * b - b) * y2a(khi) + (a * a * a - a) * y2a(klo)) * (h * h) / 6.0 + (b * ya(khi) + a * ya(klo));
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("Splint", ". #", e);
  }
}

bool SplineThroughKnots(const VbArray<double>& xa, const VbArray<double>& ya, int16_t n, double yp1, double ypn,
                        VbArray<double>& y2, const std::vector<double>& x, std::vector<double>& y) {
  if (n < 2 || !xa.IsAllocated() || !ya.IsAllocated() || xa.LBound() > 1 || ya.LBound() > 1 || xa.UBound() < n ||
      ya.UBound() < n) {
    MsgBox("A spline needs at least two knots.");
    return false;
  }
  for (int k = 2; k <= n; ++k)
    if (!(xa(k) > xa(k - 1))) {
      MsgBox("The knots of a spline must lie at increasing abscissae; knots " + std::to_string(k - 1) + " and " +
             std::to_string(k) + " do not.");
      return false;
    }
  VbArray<double> work(1, n);
  y2.ReDim(1, n);
  ErrorOccurred = false;
  Spline(xa, ya, n, yp1, ypn, y2, work);
  if (ErrorOccurred) return false;
  y.assign(x.size(), 0.0);
  for (size_t i = 0; i < x.size() && !ErrorOccurred; ++i) Splint(xa, ya, y2, n, x[i], y[i]);
  return !ErrorOccurred;
}

void OrderbyX(VbArray<double>& x, VbArray<double>& y, int16_t& n) {
  try {
    if (n == 1) return;
    const double xn = x(n), yn = y(n);
    for (int i = 1; i < n; ++i) {
      if (x(i) > xn) {
        for (int j = n - 1; j >= i; --j) {
          x(j + 1) = x(j);
          y(j + 1) = y(j);
        }
        x(i) = xn;
        y(i) = yn;
        return;
      }
      if (x(i) == xn) {
        n = static_cast<int16_t>(n - 1);
        return;
      }
    }
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("OrderbyX", ". #", e);
  }
}

}  // namespace qv
