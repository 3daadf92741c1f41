// The complex structure of the sample window: the stack of crystalline layers, each
// placed in the sample's orthonormal "Descartian" frame (z = surface normal and stacking
// direction), the geometry of a layer's cell in that frame, its orientation by Euler
// angles, the relation of its crystal axes to the frame, and the integer reduction of
// the triplets shown to the user. Vectors and matrices are indexed from 1.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/LinearAlgebra.h"
#include "state/SampleState.h"

namespace qv {

inline constexpr double kSamplePi = 3.14159265358979;

// ---------------------------------------------------------------- integer reduction

// Replaces the triplet by the proportional whole numbers of the smallest multiplier of
// its smallest non-small component that fits within tol, trying multipliers up to
// maxIndex. Components below tol count as small; three small components show
// "0,0,0 appeared in ConvertNumbersToIntegers" and leave the triplet as it was.
void ConvertNumbersToIntegers(Vec3& v, double tol, int16_t maxIndex);
// Whole numbers along v, none larger than maxIndex: v scaled to a largest component of 1,
// then multiplied by n = 1, 2, ... maxIndex and rounded; the first of these triplets whose
// direction lies within tol (the sine of the angle) of v's, or, when none does, the one
// closest in direction. Directions are compared as frame * v where a frame is given (a
// cell's base: the angle in the cell, not between the bare triplets). A triplet of length 0
// (or not a number) stays as it was.
void WholeIndicesAlong(Vec3& v, double tol, int16_t maxIndex, const Mat3* frame = nullptr);

// ---------------------------------------------------------------- cell geometry

// a along +x, b in the xy-plane, c with a z component of zero or more. A cell with no
// such c (the angles admit no real third component) is refused with the message
// "Illegal value in Descartian decomposition of transformed vectors in
// GetDescartesOfOriginalS" and false; base is then left as it was.
bool GetDescartesOfOriginalS(const CrystalStructure& s, DescartesBase& base);
// a* = (b x c)/V, b* = (c x a)/V, c* = (a x b)/V. A volume that is not positive shows
// "Error in GetReciprocalBaseInDescartes: Volume of the unit cell = <V>" and returns
// false with the reciprocal base unchanged.
bool GetReciprocalBaseInDescartes(const DescartesBase& real, DescartesBase& reciprocal, double volume);
void CrossProductOfDescartesVectors(const Vec3& a, const Vec3& b, Vec3& c);
// Degrees; cosines within 0.00001 of +-1 give exactly 0 or 180.
double AngleBetweenDescartesVectors(const Vec3& a, const Vec3& b);
// out = M·x + t.
void MultiplyFromRightAndShift(const Vec3& x, const Mat3& M, const Vec3& t, Vec3& out);
// Qnd(i, j) = component i of base vector j of RealBaseInDescartes.
void CopyOrientedBaseToQnd(CrystallineLayer& layer);
// Starting Euler angles of a layer just added (0, 0, 0 for every standard decomposition).
void GetEulerAnglesOfLayer(CrystallineLayer& layer);
// NormInd: the Descartian z axis in Native indices (column 3 of Pnd), as whole numbers by
// WholeIndicesAlong whose direction in the oriented cell lies within 0.01 radian of z (up to
// 10000), so cells of any length and shape give whole indices along the normal.
void GetNormalDirectionIndices(CrystallineLayer& layer);
// ParallelPlaneIndex (the plane parallel to the layer, perpendicular to the Descartian z
// axis, as whole numbers by WholeIndicesAlong within 0.0001 radian and up to 10000),
// ParallelPlaneSpacing (0 when the plane has no length) and RepetitionDistance (the height
// of the cell along z).
void GetParallelPlaneAndRepetitionDistance(CrystallineLayer& layer);
double DescartesZOfNativeVector(const Vec3& v, const CrystallineLayer& layer);
double LengthOfParallelPlaneVector(const CrystallineLayer& layer);
// Extent of the unit cell projected on the direction [u v w] [Angstrom]; a direction of
// length 0 shows "Error in SizeOfCellInSpecifiedDirection: Length of vector u,v,w=0"
// and gives 0.
double SizeOfCellInSpecifiedDirection(const CrystalStructure& s, int16_t u, int16_t v, int16_t w);
// The same along a direction of any real components (its length does not count).
double SizeOfCellAlong(const CrystalStructure& s, const Vec3& t);

// The point file of the cross-section atoms: "Pontok.dat" in the output folder; with no
// output folder set, in the "Output" folder of the data tree below the home folder.
std::string PointsFilePath();
// Writes count, then one "x,y,z" line per point (each value rounded down to five
// decimals), lines ending in CR LF, through a temporary file renamed into place.
// Raises the classic file errors.
void WritePointsFile(const std::string& path, const std::vector<Vec3>& points);

// ---------------------------------------------------------------- the stack

// Layers becomes the single frame record (a 1 Angstrom cube, identity bases and
// matrices, NormInd [0 0 1]); NLayers, NInterfaces and SelectedLayer become 0.
void InitFrameDescartian();
// Fills the geometric fields of a layer whose Structure has just been read: the unrotated
// bases (also as the oriented ones), the Euler angles, Qnd, Pnd, the normal, the parallel
// plane and the repetition distance; motif "SingleCrystal"/"Fixed", origin 0. A cell
// that cannot be decomposed or inverted is refused (message shown) with false.
bool SetUpNewLayer(CrystallineLayer& layer);
// Appends the layer on top of the stack and keeps NInterfaces = NLayers - 1.
void AppendLayer(CrystallineLayer layer);
// Removes layer s (1..NLayers): the records above move down by one.
void DeleteLayerRecord(int16_t s);
// Drops every layer and interface; the name and the sample kind become empty.
void DeleteComplexStructure();
// The rows of the layer list, top layer first: "L n: <name>", "Interface n-1", ...
std::vector<std::string> LayerListRows();
// What row i of a list of count rows names: a layer (layer > 0) or an interface.
struct LayerRowChoice {
  int16_t layer = 0;      // 1..NLayers, or 0 for an interface row
  int16_t interface = 0;  // 1..NInterfaces for an interface row
};
LayerRowChoice ChooseLayerRow(int count, int row);
// Top of layer n - 1 (origin z + thickness), for layer n >= 2.
double TopOfPreviousLayer(int16_t n);
// The index-th signed integer of the text (see the sample window's direction list).
std::string StripNumber(const std::string& text, int16_t indexToBeExamined);

// ---------------------------------------------------------------- orientation

// Z(ksi), X(theta), Z'(phi) and R = Z(ksi)·X(theta)·Z'(phi) for angles in degrees.
void CalcRotationMatrixFromEuler(Mat3& zKsi, Mat3& xTheta, Mat3& zPhi, Mat3& rotate, const Vec3& euler);
// Orients the layer by the Euler angles: rotated bases, Qnd and Pnd, then the normal and
// the parallel plane. A singular Qnd refuses the step (MatInv_GJ's message) with false,
// and the layer keeps its angles, bases and matrices.
bool OrientLayerByEuler(CrystallineLayer& layer, const Vec3& euler);
// The normal, the parallel plane and the repetition distance again (every mode).
void RefreshLayerNormal(CrystallineLayer& layer);

// ---------------------------------------------------------------- relative orientation

// In place, each turned into whole numbers along the product by WholeIndicesAlong (within
// 0.01 radian, up to 10000 as the normal): the Descartian results as they stand, the Native ones measured in
// the cell (directions through Qnd, plane normals through Pnd^T), so that a long or oblique
// cell shows the true direction. A product of length 0 stays as it is.
void ConvertRealToDesc(const CrystallineLayer& layer, Vec3& v);        // Qnd·v
void ConvertRealToNative(const CrystallineLayer& layer, Vec3& v);      // Pnd·v
void ConvertReciprocalToDesc(const CrystallineLayer& layer, Vec3& v);  // Pnd^T·v
void ConvertReciprocalToNative(const CrystallineLayer& layer, Vec3& v);  // Qnd^T·v
// Frame f (0 "0-2: Direct", 1 "3-5: Direct", 2 "6-8: Reciprocal", 3 "9-11: Reciprocal")
// of the relative-orientation window, row k (0..2): the unit triplet e_k and its
// conversion (Qnd, Pnd, Pnd^T, Qnd^T in that order of frames).
struct RelativeOrientationRow {
  Vec3 input, output;
};
RelativeOrientationRow RelativeOrientationOf(const CrystallineLayer& layer, int frame, int row);

// Small vector and matrix helpers shared by the sample code.
double Dot(const Vec3& a, const Vec3& b);
// A base as a matrix (column j = vector j).
Mat3 BaseMatrix(const DescartesBase& b);
// The inverse of m; false (MatInv_GJ's message shown, inv untouched) when m is singular.
bool InvertMatrix(const Mat3& m, Mat3& inv);

}  // namespace qv
