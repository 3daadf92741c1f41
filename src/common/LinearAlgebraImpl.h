// Template body of the Gauss-Jordan elimination shared by MatInv_GJ (indices from 0)
// and MatInv_GJ13 (indices from 1). Included by LinearAlgebra.h only.
#pragma once
#include <cmath>
#include <utility>
#include <vector>

#include "common/RuntimeError.h"

namespace qv::detail {

template <class At, class Rhs>
GaussJordanResult GaussJordan(At&& at, Rhs&& rhs, int n, int base) {
  // Work vectors, offset so that index k means base + k.
  std::vector<int> ipiv(static_cast<size_t>(n), 0), indxr(static_cast<size_t>(n)), indxc(static_cast<size_t>(n));
  const int hi = base + n - 1;
  for (int i = 0; i < n; ++i) {
    double big = 0.0;
    int irow = base, icol = base;
    for (int j = base; j <= hi; ++j) {
      if (ipiv[j - base] == 1) continue;
      for (int k = base; k <= hi; ++k) {
        if (ipiv[k - base] != 0) continue;
        const double v = std::fabs(at(j, k));
        if (v >= big) {
          big = v;
          irow = j;
          icol = k;
        }
      }
    }
    ++ipiv[icol - base];
    if (irow != icol) {
      for (int l = base; l <= hi; ++l) std::swap(at(irow, l), at(icol, l));
      std::swap(rhs(irow), rhs(icol));
    }
    indxr[i] = irow;
    indxc[i] = icol;
    const double pivot = at(icol, icol);
    if (pivot == 0.0 || std::isnan(pivot)) return GaussJordanResult::Singular;
    const double pivinv = 1.0 / pivot;
    if (std::isinf(pivinv)) Raise(ErrOverflow);
    at(icol, icol) = 1.0;
    for (int l = base; l <= hi; ++l) at(icol, l) *= pivinv;
    rhs(icol) *= pivinv;
    for (int ll = base; ll <= hi; ++ll) {
      if (ll == icol) continue;
      const double d = at(ll, icol);
      at(ll, icol) = 0.0;
      for (int l = base; l <= hi; ++l) at(ll, l) -= at(icol, l) * d;
      rhs(ll) -= rhs(icol) * d;
    }
  }
  for (int l = n - 1; l >= 0; --l) {
    if (indxr[l] != indxc[l])
      for (int k = base; k <= hi; ++k) std::swap(at(k, indxr[l]), at(k, indxc[l]));
  }
  return GaussJordanResult::Done;
}

}  // namespace qv::detail
