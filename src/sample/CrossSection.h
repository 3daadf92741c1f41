// The cross-section ("X-TEM") sample cut from the complex structure: the viewing
// directions a reference record offers, the sample frame x' y' z' (y' the surface normal,
// z' the viewing direction, x' = y' x z') with the motif extents of every layer along z'
// and x', and the atoms that fill the block.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/LinearAlgebra.h"
#include "state/SampleState.h"

namespace qv {

// The directions [u v w], -9..9 each, [0 0 0] excluded, perpendicular to the record's
// NormInd under its metric (|dot| < 0.00001), in loop order (u outermost).
std::vector<FixedVec<int16_t, 3>> SelectableViewingDirections(const CrystallineLayer& record);
// "u  v  w", each index in "###0".
std::string ViewingDirectionText(double u, double v, double w);
// |NormInd . v| under the record's metric is below 0.0001.
bool IsPerpendicularToSurfaceNormal(const CrystallineLayer& record, const Vec3& v);

// What the dimension clues show for the reference record SelectedLayer.
struct DimensionClues {
  Vec3 xPrimeInNative;
  double motifThickness = 0, maxThickness = 0;
  double motifWidth = 0, maxWidth = 0;
};
// Builds the sample frame (Pnd and Qnd of record 0) and the motif extents of every layer
// from the viewing direction of record SelectedLayer. A viewing direction of length 0, one
// not perpendicular to the surface normal (Descartian test, > 0.0001) or a singular
// matrix is refused with a message and false; nothing is changed then.
bool RefreshDimensionClues(DimensionClues& out);

// Native point of a sample-frame point (psh + InvMatr·(x, y, z)), widening the running
// bounds; bounds within 0.00001 of 0 become 0.
void GetBoundariesInNAtive(double x, double y, double z, const Mat3& invMatr, Vec3& posOut, const Vec3& psh,
                           double& xminN, double& xmaxN, double& yminN, double& ymaxN, double& zminN,
                           double& zmaxN);

// Two layers whose slabs along the surface normal, origin z to origin z + thickness, share
// heights (more than 0.001 A): the lower layer of the stack (below) and the higher (above).
struct SlabOverlap {
  int below = 0, above = 0;
};
// Every such pair among the layers the cross-section fills, lower layer first.
std::vector<SlabOverlap> OverlappingSlabs();
// The question put before overlapping slabs are filled: each pair, its heights and where
// the layer below ends, and how a layer is put on top.
std::string OverlappingSlabsQuestion(const std::vector<SlabOverlap>& overlaps);

inline constexpr int64_t kXTEMStoppedAtOverlap = -2;

// Fills the block 0 <= x' < W, 0 <= z' < T with the atoms of every single-crystal layer in
// its slab of y' and writes them to the point file after each layer. Missing sample
// parameters show "First fill in sample parameters (SampleThickness, SampleWidth, etc.)"
// and return -1. Slabs that overlap are not filled in silence: the user is asked
// (OverlappingSlabsQuestion) and No returns kXTEMStoppedAtOverlap with nothing written. A
// singular layer matrix stops with MatInv_GJ's message and -1; a point file that cannot be
// written shows the file's failure and returns -1. Otherwise returns the number of atoms
// written.
int64_t CalcXTEMSampleAtoms(const std::string& pointsFile);

}  // namespace qv
