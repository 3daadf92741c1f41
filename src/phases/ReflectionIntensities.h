// One reflection of a phase's structure as one line of its marker (spacing, scattering
// vector, ring radius, label, electron-diffraction intensity), and the scaling of a
// marker's lines to 100.
#pragma once
#include <cstdint>
#include <vector>

#include "common/IndexingStructure.h"
#include "state/MarkerState.h"

namespace qv {

// What one calculation of a marker reads for every reflection, prepared once: the
// structure's metric and, per position entry, the index of its species (atomic number)
// whose amplitude is computed once per reflection.
struct ReflectionContext {
  IndexingStructure cell;
  std::vector<int16_t> speciesZ;     // distinct atomic numbers
  std::vector<size_t> speciesOfSite; // per entry 1..NPositions, at [entry - 1]
  std::vector<double> thermalOfSpecies;  // exp factor exponent -B of each species, or 0
  std::vector<bool> thermalKnown;
  // Phase factors exp(2 pi i n x) of each entry's x, y and z for n = -nmax..nmax, entry by
  // entry (2 nmax + 1 values each); empty until PreparePhaseFactors.
  int hmax = -1, kmax = -1, lmax = -1;
  std::vector<double> cx, sx, cy, sy, cz, sz;
};
// Tabulates the phase factors of the structure's entries for |h| <= hmax, |k| <= kmax,
// |l| <= lmax; reflections inside these bounds then need no trigonometric call per atom.
void PreparePhaseFactors(ReflectionContext& context, int16_t phase, int hmax, int kmax, int lmax);
ReflectionContext PrepareReflectionContext(int16_t phase);

// Offers reflection (h k l) to marker `phase`. A reflection outside every texture zone of
// a textured marker is not counted. An accepted reflection becomes line lineCounter + 1;
// a forbidden one (|F|^2 negligible against the largest value the cell's atoms can give
// at that spacing) is taken back unless IncludeForbiddenLinesFlag, then kept with "F " in
// front of its label. Above 6860 lines: message and stopFlag true. An atom whose
// amplitude cannot be computed contributes 0 and sets ErrorOccurred.
void CoreOfCalculateMarkerForPhase(int16_t phase, int16_t& lineCounter, int16_t h, int16_t k, int16_t l,
                                   bool& stopFlag, const ReflectionContext* context = nullptr);

// Intensity(n) *= 100 / UnitCellMaxAbsIntensity for the marker's lines; MaxIntensity is the
// largest result. A maximum of 0 leaves the intensities at 0.
void NormalizeMarkerIntensitiesTo100(int16_t phase);

}  // namespace qv
