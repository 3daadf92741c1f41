// Curve tools: least-squares polynomials, cubic splines and the ordered insertion of a
// clicked point. Point lists are VbArray<double> used at indices 1..N; polynomial
// coefficients at 0..order (coefficient j multiplies x^j).
#pragma once
#include <cstdint>
#include <vector>

#include "common/VbArray.h"

namespace qv {

// coef(0..order) = least-squares polynomial through (x(j), y(j)), j = 1..N. A singular
// normal system leaves coef as it was and ErrorOccurred True (MatInv_GJ shows its message).
void PolynomialFit(const VbArray<double>& x, const VbArray<double>& y, int16_t order, int16_t N,
                   VbArray<double>& coef);

// Second derivatives y2(1..n) of the cubic spline through the knots; an end slope of
// 9.9e29 or more asks for a natural end. u is a work vector (1..n-1 at least).
void Spline(const VbArray<double>& x, const VbArray<double>& y, int16_t n, double yp1, double ypn,
            VbArray<double>& y2, VbArray<double>& u);

// y = the spline's value at x. Two bracketing knots with the same x (or a table of one
// knot) give ya(n), two beeps and ErrorOccurred True.
void Splint(const VbArray<double>& xa, const VbArray<double>& ya, const VbArray<double>& y2a, int16_t n, double x,
            double& y);

// y(i) = the value at x(i) of the cubic spline through the knots (xa(1..n), ya(1..n)) with
// first derivatives yp1 and ypn at the ends; y2 receives the second derivatives. Fewer than
// two knots, or knots not strictly increasing in xa, are refused with a message; false
// then, and when Spline or Splint failed (ErrorOccurred True).
bool SplineThroughKnots(const VbArray<double>& xa, const VbArray<double>& ya, int16_t n, double yp1, double ypn,
                        VbArray<double>& y2, const std::vector<double>& x, std::vector<double>& y);

// Moves the point just appended at n to its place in x order, or drops it (n - 1)
// when its x is already present.
void OrderbyX(VbArray<double>& x, VbArray<double>& y, int16_t& n);

}  // namespace qv
