// The misorientation across a grain boundary from the orientation-matrix files of the two
// grains: every pair of solutions (the symmetry variants), the disorientation, and the
// variants that agree with the goniometer readings, reported into the last result document.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/IndexingStructure.h"
#include "common/LinearAlgebra.h"
#include "common/RecordFile.h"

namespace qv {

// One pair of solutions (i of the first file, j of the second).
struct MisorientationRecord {
  float RotationAngle = 0;        // radians, 0..pi
  FixedVec<float, 3> AxisDescartes;  // unit axis in the crystal's orthonormal frame
  FixedVec<float, 3> AxisLab;        // the axis along TEMX, TEMY, beam of the second pattern
  FixedVec<float, 3> AxisNative;     // the axis in lattice components
  int16_t Solution1 = 0;
  int16_t Solution2 = 0;
  float Det1 = 0;
  float Det2 = 0;
};

// The pattern window's records of the last solve.
inline IndexingStructure GrainBoundaryStructure;
inline std::vector<MisorientationRecord> Misorientations;  // pair p at index p - 1

// One orientation-matrix file being read: open from its header call to its last solution.
struct OrientationMatrixReading {
  std::string Path;      // full name
  std::string FileName;  // name without folder and extension
  std::string SampleName, Location;
  float GoniometerTilt = 0, HolderTilt = 0;
  int16_t NSolutions = 0;
  std::optional<RecordReader> File;  // empty while closed
};

// Header call: asks for the file (askFile, dialog "Read Orientation-Matrix #<ordinal>",
// the chosen folder becomes the project-file folder) or opens Path again, then reads the
// header and the crystal (into structure, and transfMat from it). A cancelled dialog shows
// "Read cancelled by User ..." in the status bar; a failure shows "Error in ReadOrMat.
// Error# = ..." or "Error in GetTranfMat : #..." and closes the file. Both set
// ErrorOccurred and return false.
bool ReadOrMatHeader(int16_t ordinal, bool askFile, OrientationMatrixReading& f, Mat3& transfMat,
                     IndexingStructure& structure);
// The next solution: its number (checked against 1..NSolutions) and its matrix. The file
// closes after the last one. A failure is reported as above, closes the file and returns
// false with ErrorOccurred set; so is a matrix that is no rotation ("Solution n of <path>
// is not a rotation: ...").
bool ReadOrMatSolution(OrientationMatrixReading& f, int16_t& number, Mat3f& orMat);
// An orientation matrix as the Kikuchi solve writes it: unit columns (within 0.01),
// perpendicular within 1 degree, right-handed (determinant above 0).
bool IsRotationWithinFilePrecision(const Mat3f& m);

// Angle (radians, 32-bit) and unit axis of a rotation matrix into record p (1-based);
// cosine and sine of the stored angle come back.
void ChkMisorMat(const Mat3f& M, int p, double& c, double& s);
// Angle in degrees between the beam directions of two goniometer settings (degrees):
// TiltDifferenceDegrees, the one holder-tilt angle of the program.
float GoniDiff(float gonio1, float holder1, float gonio2, float holder2);
// Agreement of M with the angle and axis of record p (see the solve's notes); negates the
// record when the transposed elements fit better.
bool ConsistentMisorMat(const Mat3f& M, int p, double c, double s);
void Vote(double d1, double d2, double d4, int16_t& vote);

// "Grain Boundary Setup": the two instruction boxes.
void mnuStructureGBSetup_Click();
// "Grain Boundary Solve".
void mnuStructureGBSolve_Click();

}  // namespace qv
