// The crystal base and an orthonormal ("Descartes") frame: x along a, y in the a-b
// plane on the side of b, z along c*. Matrices and vectors are indexed from 1; column j
// of the transformation matrix holds the Cartesian components of base vector j in Å.
#pragma once
#include <cstdint>

#include "common/IndexingStructure.h"
#include "common/LinearAlgebra.h"

namespace qv {

// M from Lattice and gamma* of ReciprocalLattice (the reciprocal cell must be current).
void GetTransfMatrToDescartes(const IndexingStructure& s, Mat3& M);
// The same matrix from Lattice alone; B(3,3) is left alone when the cell admits no real third column.
void GetDescartesOfRealBaseWithIndexingStructure(const IndexingStructure& s, Mat3& B);
// z = x × y.
void GetVectorProductInDescartes(const Vec3& x, const Vec3& y, Vec3& z);

// Gauss-Jordan inversion with full pivoting on indices 1..n: a becomes its inverse and
// b the solution of a·s = b. Sets ErrorOccurred on a singular matrix. Returns true when
// the inversion went through.
bool MatInv_GJ13(VbArray2<double>& a, int16_t n, VbArray<double>& b);
bool MatInv_GJ13(Mat3& a, int16_t n, Vec3& b);

// Components on a, b, c of the Cartesian cross product of two directions.
void CrossProductOfRealVectorsInNative(const IndexingStructure& s, float u1, float v1, float w1, float u2, float v2,
                                       float w2, float& x, float& y, float& z);
void CrossProductOfRealVectorsInNativeN(const IndexingStructure& s, int16_t u1, int16_t v1, int16_t w1, int16_t u2,
                                        int16_t v2, int16_t w2, float& x, float& y, float& z);

}  // namespace qv
