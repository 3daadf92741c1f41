// The orientation-matrix file (".orm"): what a solved Kikuchi pattern says about the
// orientation of one grain. Text records, one record a line:
//
//   photo number; microscope type; pattern type; sample name; location;
//   goniometer tilt, holder tilt;
//   camera length (pattern types 1-5) or magnification (6-8), no line for any other type;
//   TEMX in photo coordinates (x, y);
//   "[OrientationIndexingStructure]"; crystal-system name; crystal-system number; centring;
//   a, b, c, alpha, beta, gamma; structure name; unique-axis flag; cell choice;
//   three rows of G; three rows of G*; unique-axis flag, cell choice; a*, b*, c*, alpha*,
//   beta*, gamma*; "[OrientationIndexingStructure End]";
//   N; then per solution its number and the three rows of its orientation matrix.
//
// A file of N solutions has 26 + 4N lines, 25 + 4N when the camera-length line is absent.
// The orientation matrix M has as columns TEMX, TEMY and the beam (toward the viewer), each a
// unit vector in the crystal's orthonormal frame (x along a, y in the a-b plane, z along c*):
// it turns photo components into crystal Cartesian components. This is the one place that
// knows the layout; the Kikuchi solve writes through it and the grain-boundary tools read
// through it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/IndexingStructure.h"
#include "common/LinearAlgebra.h"
#include "common/RecordFile.h"

namespace qv {

inline constexpr const char* kOrientationStructureBegin = "[OrientationIndexingStructure]";
inline constexpr const char* kOrientationStructureEnd = "[OrientationIndexingStructure End]";

// The pattern data at the head of the file.
struct OrientationMatrixHead {
  std::string PhotoNumber = "0";
  std::string MicroscopeType;
  int16_t PatternType = 0;  // 0 not defined, 1 SAED, 2 microdiffraction, 3 CBED, 4 LACBED, 5 FFT, 6 BF, 7 DF, 8 HRTEM
  std::string SampleName;
  std::string Location;
  float GoniometerTilt = 0, HolderTilt = 0;  // degrees
  double CameraLength = 0;                   // mm, written for pattern types 1-5
  float Magnification = 0;                   // written for pattern types 6-8
  float TEMXx = 1, TEMXy = 0;                // photo axis TEMX in photo coordinates
};

// One solution: its number and its orientation matrix, (i, j) = row i, column j, from 1.
struct OrientationMatrixSolution {
  int16_t Number = 0;
  Mat3f M;
};

struct OrientationMatrixFileData {
  OrientationMatrixHead Head;
  IndexingStructure Structure;
  std::vector<OrientationMatrixSolution> Solutions;
};

// True when the pattern type carries the camera-length line (1-5), resp. the magnification line (6-8).
bool PatternTypeHasCameraLength(int16_t patternType);
bool PatternTypeHasMagnification(int16_t patternType);

// Record by record, in file order, for callers that write or read the file piece by piece.
void WriteOrientationMatrixHead(RecordWriter& w, const OrientationMatrixHead& head);
void WriteOrientationIndexingStructure(RecordWriter& w, const IndexingStructure& s);
void WriteOrientationMatrixSolution(RecordWriter& w, const OrientationMatrixSolution& solution);

// Items 1-8 (photo number to TEMX). Raises the record reader's errors (62, 13, 6).
void ReadOrientationMatrixHead(RecordReader& r, OrientationMatrixHead& head);
// The block from "[OrientationIndexingStructure]" to its end line; the marker lines are read
// and not compared. The centring keeps the first character of its item (a blank when empty);
// the second unique-axis/cell-choice pair is what the structure keeps. RhombohedralCellFlag is
// not part of the file and is left as it was.
void ReadOrientationIndexingStructure(RecordReader& r, IndexingStructure& s);
// One solution record: its number, then rows 1-3.
void ReadOrientationMatrixSolution(RecordReader& r, OrientationMatrixSolution& solution);

// The whole file, written atomically (a failure leaves no file and an older one untouched).
// The count written is the number of solutions given.
void WriteOrientationMatrixFile(const std::string& path, const OrientationMatrixFileData& data);
// The whole file. Refuses (raises 62 "Input past end of file" or 13 "Type mismatch") a file
// whose count is negative or names more solutions than it holds.
OrientationMatrixFileData ReadOrientationMatrixFile(const std::string& path);

}  // namespace qv
