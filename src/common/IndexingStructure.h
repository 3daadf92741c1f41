// The reduced crystal structure on which all indexing geometry works: the cell, its
// crystal system and centring, the metric tensor of the direct lattice, its inverse
// and the reciprocal cell. Arrays are indexed from 1.
#pragma once
#include <cstdint>
#include <string>

#include "common/LinearAlgebra.h"

namespace qv {

struct IndexingStructure {
  std::string Name;
  std::string BravaisName;               // "Triclinic" ... "Cubic"
  int16_t BravaisIndex = 0;              // 0 Triclinic .. 6 Cubic, -1 none
  std::string Centering;                 // one letter: "P", "C", "F", "I", "R"
  FixedVec<double, 6> Lattice;           // a, b, c [Å]; alpha, beta, gamma [degrees]
  bool RhombohedralCellFlag = false;     // trigonal R lattice on rhombohedral axes
  bool ChangedFlag = false;              // a cell value was edited in the calculator
  Mat3 MetricG;                          // G [Å²]
  Mat3 InvMetricG;                       // G* = G^-1 [Å^-2]
  bool UniqueAxisFlag = false;           // False: unique axis b
  int16_t CellChoice = 0;
  FixedVec<double, 6> ReciprocalLattice; // a*, b*, c* [1/Å]; alpha*, beta*, gamma* [degrees]
};

// The record of the single-crystal calculators and the set of indexed patterns.
inline IndexingStructure CurrentIndexingStructure;

// Clears every field but ReciprocalLattice.
void InitIndexingStructure(IndexingStructure& s);
// Checks Lattice, computes MetricG and InvMetricG, then the reciprocal cell.
void CalcMetricMatrixSingle(IndexingStructure& s);

// The edges a unit cell may have [Å]: far beyond any crystal's on both sides, and near enough
// for the squares and products of the metric to stay numbers.
inline constexpr double kShortestCellEdge = 0.01, kLongestCellEdge = 1e4;

// Why the six values a, b, c [Å], alpha, beta, gamma [degrees] (Lattice order, from 1)
// describe no unit cell, naming the value; empty for a possible cell. A length must be above
// 0 and lie between kShortestCellEdge and kLongestCellEdge, an angle above 0 and below 180
// degrees, and the three angles must close a cell (each smaller than the sum of the other
// two, all three below 360 degrees) with some volume left: angles that flatten it (alpha =
// 0.0001 with right angles beside it) are refused.
std::string CellProblem(const FixedVec<double, 6>& lattice);

// The metric tensor G of the cell a, b, c [Å], alpha, beta, gamma [degrees] and its inverse
// G* (by Gauss-Jordan elimination); shared by the indexing and the crystal-structure records.
void MetricFromCell(double a, double b, double c, double alpha, double beta, double gamma, Mat3& G, Mat3& inverse);
// ReciprocalLattice from InvMetricG.
void DecodeReciprocalCell(IndexingStructure& s);
// arccos x in radians, with cosines within 0.00001 of ±1 taken as ±1.
double GetAngRadFromcosAng(double x);

}  // namespace qv
