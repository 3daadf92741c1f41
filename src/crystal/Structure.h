// Plain operations on a CrystalStructure: construct, size, count, measure and reduce it
// to the indexing record. Each reports its own run-time failure in a message box and
// returns what it had reached; none sets ErrorOccurred.
#pragma once
#include <cstdint>

#include "common/IndexingStructure.h"
#include "common/LinearAlgebra.h"
#include "state/CrystalState.h"

namespace qv {

// The crystal-system name of a code 0..6 ("Triclinic" ... "Cubic"); empty otherwise.
const char* CrystalSystemName(int16_t code);
// Lowest and highest space-group number of a crystal system 0..6; 0 otherwise.
int16_t SGMinOfCrystalSystem(int16_t code);
int16_t SGMaxOfCrystalSystem(int16_t code);

// A coordinate within 1e-4 of a multiple of 1/24 taken as that fraction (1 as 0), so that
// special positions written with four decimals (0.6666) or typed rounded (0.3333) are the
// positions they stand for. Values outside 0..1 are returned as they are.
double SnapToTwentyFourths(double v);

// Two positions closer than this are one place, and a coordinate this close below 1 is the
// image at 0 of a position on the near face of the cell: a length, so that the atoms of a
// large cell are neither moved nor merged further than those of a small one.
inline constexpr double kSamePlaceDistance = 0.0002;  // Angstrom
// v folded into 0 <= v < 1 by whole cells; 0 when within kSamePlaceDistance of the far face
// of an axis axisLength Angstrom long (without a length, within 0.00005 of 1).
double FoldIntoCell(double v, double axisLength);

// Empties the record (keeps Name, ReciprocalCell, CellRefinedFlag, PositionsRefinedFlag).
void InitStructure(CrystalStructure& s);
// What the structure window sets as it loads: the structure in hand undefined, without
// elements and crystal system; the coordinate lists in the format the window shows first.
// The project reset gives them too, as the window is made only once.
void StructureWindowLoadValues();
// n = 0: fresh element arrays 1..1; n > 0: 1..n keeping their contents; n < 0: message.
void ReDimStructureEle(CrystalStructure& s, int16_t n);
// n = 1: fresh site arrays 1..1; n > 1: 1..n keeping their contents; n <= 0: message.
void ReDimStructureLongIndex(CrystalStructure& s, int16_t n);
// Sum of the occupancies of sites 1..NPositions (the scratch site is not counted).
float AtomsInCell(CrystalStructure& s);
// Each atom of the asymmetric unit counted once, with the occupancy of its first position.
float AtomsInAsymmetric(CrystalStructure& s);
// MetricMatrix, VolumeSquared, Volume, InverseMetricMatrix, then the reciprocal cell.
void CalcMetricMatrix(CrystalStructure& s);
// ReciprocalCell from InverseMetricMatrix.
void DecodeReciprocalCellFull(CrystalStructure& s);
// CumulAt, the composition in order of first occurrence, CellMass.
void UpdateAtFractions(CrystalStructure& s);
// u^T G v [Angstrom^2].
double DotProduct(const Vec3& u, const Vec3& v, const CrystalStructure& s);
// After a cell refinement: the cell parameters that the crystal system ties together
// follow a (and alpha on rhombohedral axes), then the metric is recomputed.
void UpdateCellParametersFromRefinementBySymmetry(CrystalStructure& s);
// Copies the names, centring, cell, metric and reciprocal cell (computes nothing).
void ExtractIndexingStructure(const CrystalStructure& s, IndexingStructure& is);

}  // namespace qv
