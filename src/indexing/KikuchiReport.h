// The Kikuchi indexing report in the newest result document: the head (source, sample,
// measured values, calibration, photo axes with the trace angles, model, tolerances and the
// expected number of solutions), the solutions with their error assessment, and the
// triangles without zone-angle control.
#pragma once
#include <cstdint>
#include <string>

#include "common/IndexingStructure.h"

namespace qv {

// The model given to the last error assessment.
inline IndexingStructure LastSolutionsModel;

void StartKLReportSourceAndCalibration(const IndexingStructure& model);
void ReportKLResults(const IndexingStructure& model);
void ReportTrianglesWithoutZoneAngleControl(const IndexingStructure& model);
// The three assessment lines of solution n of OrientedKikuchiSolutions (empty after a failure).
std::string AssessError(const IndexingStructure& model, int16_t n);
// "Asses Error of Last": asks for solution numbers until 0 and appends each assessment to the
// report document.
void AssessLastErrors();

// True when the model's texts use four-index (hexagonal) notation.
bool KikuchiFourIndexNotation(const IndexingStructure& model);

}  // namespace qv
