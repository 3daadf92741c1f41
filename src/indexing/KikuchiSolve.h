// The solve of three marked Kikuchi line pairs ("Solve Here"): the model structure from a
// structure file, the candidate planes by d, the plane-angle triangles (a triangle and its
// complete negation counted once, by a hash of the nine indices), the zone-angle reduction
// with the beam direction, the traces, the photo axes TEMX and TEMY, the Cartesian copy, the
// orientation matrices and their file, then the report. Every step reports through
// ErrorOccurred and UserAbort; a step that failed or was cancelled ends the solve, which puts
// back what it had changed.
//
// Frames: the photo frame has TEMX to the right, TEMY up and the beam toward the viewer. The
// zone axes of a triangle (cross products of its planes) point to the film side, so the
// steps work with the electron travel; the stored Beam is the direction toward the viewer,
// and each orientation matrix (columns TEMX, TEMY, beam) is a rotation.
//
// A solution whose beam direction, traces or photo axes cannot be found is dropped (never
// passed on with zeros) and counted in KikuchiDroppedSolutions, which the report prints.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/IndexingStructure.h"
#include "common/LinearAlgebra.h"
#include "state/KikuchiState.h"

namespace qv {

// The tolerances of the window (its four boxes).
struct KikuchiSolveSettings {
  int16_t MaxIndex = 25;
  float dTolerance = 7.0f;            // percent
  float PlaneAngleTolerance = 2.0f;   // degrees
  float ZoneAngleTolerance = 3.0f;    // degrees
};
inline KikuchiSolveSettings KikuchiSettings;
// A tolerance box's text as the solve takes it: a number above 0 (a comma or a point as the
// separator); nothing, without a word, for any other text.
std::optional<float> KikuchiToleranceTaken(std::string text);
// The largest plane index box's text as the solve takes it: a whole number from 1 to 32767.
std::optional<int16_t> KikuchiMaxIndexTaken(const std::string& text);

// Photo axes in photo coordinates (set by the photo-axis step) and the matrix last built.
inline float KikuchiTEMXx = 1, KikuchiTEMXy = 0, KikuchiTEMYx = 0, KikuchiTEMYy = 1;
inline Mat3f OrMat;
// Solutions dropped by the present solve (no beam direction, traces or photo axes).
inline int16_t KikuchiDroppedSolutions = 0;
// The trace angles of KikuchiList come from the present solve.
inline bool KikuchiTraceAnglesComputed = false;

// Services of the window that the solve uses; each skipped while unset.
struct KikuchiSolveHooks {
  std::function<void()> HideKikuchiLabels, ResetKLLabels;
  std::function<void()> ShowPlaneAngleTolerance;  // the box shows KikuchiSettings.PlaneAngleTolerance
};
inline KikuchiSolveHooks KikuchiSolveServices;

// The whole solve of "Solve Here" with the tolerances given, which become KikuchiSettings.
// True when it went on to its report; a solve refused (fewer than three pairs), cancelled
// (the model's dialog, the question of the candidates, the search) or failed on its way has
// said why and leaves the solutions, the tolerances and the list as they were.
bool SolveKikuchiTriangle(const KikuchiSolveSettings& settings = KikuchiSettings);

// The model from a structure file chosen in a dialog (flags: UserAbort on cancel,
// ErrorOccurred on failure).
void LoadKLModel(IndexingStructure& model);
// The same from a named file (no dialog).
void ReadKLModel(const std::string& path, IndexingStructure& model);
// What the Info window leaves unfilled of the pattern data the orientation-matrix file
// records ("photo number", "microscope type", ...); tilts typed there count, 0 included.
std::vector<std::string> MissingPatternData();

// The steps, in their order.
void GetIndicesForLinesUsingdOnly(IndexingStructure& model);
// The question after the candidate search: how many planes fit each marked pair's spacing,
// how many triangles the search will try, and "Do you want to continue ?".
std::string CandidateCountsQuestion();
void GetTriangleUsingPlaneAngles(IndexingStructure& model);
void ReduceSolutionsByZoneAngles(IndexingStructure& model);
// The direction whose angles to the three zones of entry n are the measured beam-zone
// angles (proportional whole numbers; it lies on the zones' side). False when there is none.
bool GetBeamFrom3(int16_t n, IndexingStructure& model, float& u, float& v, float& w);
void GetTracesOfKLs(IndexingStructure& model);
void GetTEMXandTEMY(IndexingStructure& model);
void GetAnglesOfTEMXTEMYBeam(IndexingStructure& model);
void FillUpDescartesPre(IndexingStructure& model);
void CalcOrientationMatrix(IndexingStructure& model);
// OrMat from the Cartesian TEMX, TEMY and beam of entry i of DescartesKikuchiSolutions.
void CoreOfCalcOrMat(int16_t i);
// The determinant of OrMat; `notOrthonormal` set when a column is not of unit length or two
// columns are not perpendicular (within 0.01).
float DeterminantOrmat(bool& notOrthonormal);
// Whether the Cartesian TEMX, TEMY and beam of entry k are further than about 1 degree
// from perpendicular.
bool SolutionTEMXYisNOTOrthonormal(int16_t k);
// The cosine of two vectors of an orthonormal frame (32-bit sums).
float CosFromOrthoDotProduct(const float* a, const float* b);

// The whole series of the orientation-matrix file: the dialog, the prompts for missing
// pattern data, then the file with every matrix, written at once. ErrorOccurred and "Save
// cancelled by User ..." after a cancel, of the dialog, of a prompt, or of the question
// whether to replace the file that a name typed with ".orm" twice is shortened to; a failure
// is reported once and leaves no file.
void SaveOrientationMatrices(IndexingStructure& model);

// True when the centring of the model allows the plane.
bool KikuchiPlaneAllowed(const IndexingStructure& model, int16_t h, int16_t k, int16_t l);

// The expected number of right-handed solutions for a crystal system (0 when unknown).
int KikuchiExpectedSolutions(int16_t bravaisN);

}  // namespace qv
