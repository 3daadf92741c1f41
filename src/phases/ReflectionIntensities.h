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
// structure's metric and, per position entry, the index of its species (atomic number and
// thermal term) whose amplitude is computed once per reflection. With temperature factors
// applied, each entry has its own term: the marker's term of its element moved by the
// entry's <u^2> against the element's first entry (-B = -8 pi^2 <u^2> of the entry itself
// while the terms come from the structure).
struct ReflectionContext {
  IndexingStructure cell;
  int16_t table = 0;  // the scattering factors: 0 Weickenmeier-Kohl, 1 four-Gaussian
  std::vector<int16_t> speciesZ;     // atomic number of each species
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

// The scattering factors of the marker's lines: its own table, or the one chosen in the
// structure window (ScatterFactorChoice) where the marker has none recorded.
int16_t ScatteringTableOf(const MarkerRecord& m);
// Whether the table gives the amplitude of atomic number z.
bool ScatteringTableCovers(int16_t table, int16_t z);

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
