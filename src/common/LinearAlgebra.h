// Small linear algebra: 3x3 products and determinant, and the Gauss-Jordan solver
// that the whole program uses to invert a matrix and solve one linear system.
//
// Index bases are part of each routine's contract:
//   MultiplyFromRightD, MultiplyMatrix, Determinant3x3, MatInv_GJ13: indices from 1
//   MatInv_GJ: indices from 0 (fixed C arrays or VbArray/VbArray2 with lower bound 0)
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

// Fixed-size vector with indices 1..N (plain data, no allocation).
template <class T, int N>
struct FixedVec {
  T e[N]{};
  T& operator()(int i) noexcept { return e[i - 1]; }
  const T& operator()(int i) const noexcept { return e[i - 1]; }
};

// Fixed-size matrix with indices (1..R, 1..C), element (i, j) = row i, column j.
template <class T, int R, int C>
struct FixedMat {
  T e[R][C]{};
  T& operator()(int i, int j) noexcept { return e[i - 1][j - 1]; }
  const T& operator()(int i, int j) const noexcept { return e[i - 1][j - 1]; }
};

using Vec3 = FixedVec<double, 3>;
using Mat3 = FixedMat<double, 3, 3>;
using Mat3f = FixedMat<float, 3, 3>;

// r = M·v. r must not be v.
void MultiplyFromRightD(const Vec3& v, const Mat3& M, Vec3& r);
// C = A·B. C must not be A or B.
void MultiplyMatrix(const Mat3& A, const Mat3& B, Mat3& C);
// det M, each term rounded to single precision.
float Determinant3x3(const Mat3f& M);

// Gauss-Jordan elimination with full pivoting on a (n x n, indices 0..n-1) and one
// right-hand side b (0..n-1): a becomes its inverse and b the solution of a·x = b.
// A singular matrix sets ErrorOccurred and shows the singular-matrix message; other
// run-time failures set ErrorOccurred and show "Error in MatInv_GJ. #...".
// Returns true when the inversion went through (callers may also test ErrorOccurred).
bool MatInv_GJ(VbArray2<double>& a, int16_t n, VbArray<double>& b);
bool MatInv_GJ(double (&a)[3][3], int16_t n, double (&b)[3]);

// The text shown for a singular matrix by MatInv_GJ.
extern const char* const SingularMatrixMessage;

namespace detail {

// Outcome of the shared elimination.
enum class GaussJordanResult { Done, Singular };

// The elimination itself on accessors at(i, j) -> double& and rhs(i) -> double&, indices
// base..base+n-1. Throws on run-time failures (overflow of the pivot's inverse).
template <class At, class Rhs>
GaussJordanResult GaussJordan(At&& at, Rhs&& rhs, int n, int base);

}  // namespace detail
}  // namespace qv

#include "common/LinearAlgebraImpl.h"
